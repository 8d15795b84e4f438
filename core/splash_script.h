#pragma once
// The driver of the "Splash" scene: settings, the facade's first use, the forced-update stop,
// the start-up sequence, the wait for the player's country, the consent gate and "Home".
#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui_text.h"

namespace tf {

struct AppVersions;

class SplashScript : public Component {
 public:
  // Set by the scene's layout: the update panel (parked off-screen) and its message.
  Handle<Node> ForcedUpdatePanel;
  Handle<Text> updateMessage;
  // Rounds of the country wait.
  int timeCount = 1;

  // Seconds of one round of the country wait, and the most rounds.
  static constexpr float kRoundSeconds = 0.3f;
  static constexpr int kMaxRounds = 13;

  // The consent screen, installed by the layer that owns the screens: shows it with accept as
  // what its accept button does; false when the screen could not be shown.
  using ConsentScreen = std::function<bool(std::function<void()> accept)>;
  static void setConsentScreen(ConsentScreen show);

  void start() override;

  // The update panel's button: opens the new version's store address.
  void onBtnUpdateClick();

 private:
  Routine startUp();
  Routine countryWait();
  // True when the consent screen was shown (it goes on to "Home" once accepted).
  bool consentGate();
};

}  // namespace tf
