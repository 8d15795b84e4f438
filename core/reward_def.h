#pragma once
// The reward records of the player economy: configured rewards (configuration row 105), the
// three daily gifts, the steps of a daily-reward month as the server sends them, and the draw
// that picks the daily-gift amounts.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

struct RewardTypes {
  static constexpr int VIDEOAD = 40;
  static constexpr int SHARE = 60;
};

// One configured reward; JSON keys are the member names.
struct RewardDef {
  int type = 0;
  int hints = 0;  // diamonds granted
  int pauses = 0;
  int status = 0;
  std::string msg;  // shown with the offer; holds the amount after a "+"

  // The entries of a JSON list text; an entry that is no reward (not an object, a missing or
  // mistyped type, hints or msg) is logged and left out. nullopt when the text is no JSON list.
  static std::optional<std::vector<RewardDef>> parseList(const std::string& text);
};

// The message with its amount replaced by `amount`: the amount is the run of digits right after
// the first "+" (at the start when there is no "+"), and every whole-number occurrence of it is
// replaced. nullopt when no digits stand there.
std::optional<std::string> rewriteRewardAmount(const std::string& msg, int amount);

// One of the three daily gifts.
struct DailyGift {
  int type = 0;
  int itemQty = 0;
};

// One step of a daily-reward month as configured.
struct DailyReward {
  int id = 0;
  int itemQty = 0;
  int itemOrder = 0;
};

// {"DailyReward": [...]}
struct ListOfDailyReward {
  std::vector<tf::DailyReward> DailyReward;

  // Throws std::runtime_error on anything else (no object, no list, a step without integer
  // id, itemQty and itemOrder).
  static ListOfDailyReward fromJson(const nlohmann::json& in);
};

// A uniform draw of real numbers between two bounds, both included.
class GiftDraw {
 public:
  virtual ~GiftDraw() = default;
  virtual double uniform(double low, double high) = 0;
};

// The draw on a Mersenne twister; tests seed it.
class SeededGiftDraw : public GiftDraw {
 public:
  explicit SeededGiftDraw(uint32_t seed) : engine_(seed) {}
  double uniform(double low, double high) override;

 private:
  std::mt19937 engine_;
};

}  // namespace tf
