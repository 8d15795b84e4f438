#pragma once
// The permanent screen shown after the player's data was deleted: a message and one
// OK button that opens the game's store page and quits.
#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"
#include "ui/screens_manager.h"

namespace tf {

class BlockingScreen : public Component {
 public:
  static BlockingScreen* instance() { return _instance.get(); }

  Handle<Node> msg;  // the message text label

  // Shows the no-data message on top of everything and stops the scene's screen manager.
  void showBlockScreen();
  void onBtnOk();

  void awake() override;
  void onDestroy() override;

  // The layout: the message over the game background and the OK button.
  static ScreenPrefab prefab();

 private:
  static inline Handle<BlockingScreen> _instance;
};

}  // namespace tf
