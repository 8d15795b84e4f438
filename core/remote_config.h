#pragma once
// Remote configuration: the type codes of the configuration rows, how their tags read as
// numbers, the time rules the scheduled calls share, and the concern behind AppManager that
// reads, schedules and downloads the rows and runs the stored SQL.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/utils/date_time.h"

namespace tf {

class AppManager;
struct FeaturesConfig;

struct FeaturesTypes {
  static constexpr int REWARDED_ADS = 0;
  static constexpr int INTERSTITIAL_ADS = 19;
  static constexpr int FACEBOOK_LOGIN = 40;
  static constexpr int SHARE = 43;
  static constexpr int APP_REVIEW = 50;
  static constexpr int IPBasedLocation = 70;
  static constexpr int RewardDef = 105;
  static constexpr int SqlsDef = 109;
  static constexpr int FeaturesConfig = 113;
  static constexpr int UserProgress = 117;
  static constexpr int UpdateUserProfile = 201;
  static constexpr int UserSession = 600;
  static constexpr int UploadConnMatrix = 610;
  static constexpr int PiecesProbabs = 810;
  static constexpr int POWER_UPS = 1100;
};

// Row types that have no name: the server clock, and the first daily-reward month.
inline constexpr int kServerClockType = -1;
inline constexpr int kDailyRewardMonthFloor = 201600;

// A decimal integer with optional blanks around it and an optional sign; nullopt otherwise
// (also outside the int range).
std::optional<int> parseTagInteger(std::string_view text);
// A numeric tag of a row that exists: its integer, or 0 when it holds none.
int tagInt(const std::optional<std::string>& tag);

// The scheduled-call time rule: status exactly 100 and now later than lastRun plus the tag1
// minutes. A lastRun that is no date-time counts as due at once.
bool scheduledCallDue(int status, const std::optional<std::string>& tag1, std::string_view lastRun, DateTime now);

class RemoteConfig {
 public:
  explicit RemoteConfig(AppManager& app) : app_(app) {}

  std::shared_ptr<FeaturesConfig> GetFeaturesConfig(int type);
  // The row exists, its status is above 0 and now is later than its actDt.
  bool isFeatureAvailable(int type);
  // The scheduled-call rule; on true the row's dt becomes now and is saved.
  bool doCallAPI(int type);
  // Stamps the row with now and saves it when the scheduled-call rule lets the call go.
  bool stampIfDue(FeaturesConfig& row);
  // At most once a minute: the configuration download and the geolocation retry when due.
  void APIScheduler();
  // Sends "GetConfigs" with the newest stored change time.
  void getFeaturesConfigFromCloud(bool onlyFetchDailyRewards);
  // Stores the rows of a "GetConfigs" reply; throws on a row that cannot be taken.
  void ingestConfigs(const nlohmann::json& payload);
  // Runs the active shipped statements in sqlOrder (as text); a failing one is logged.
  void runSqls();

  // Set by the owner of that rule: the geolocation request of the scheduler.
  std::function<void()> onIPLocationRetry;

 private:
  AppManager& app_;
};

}  // namespace tf
