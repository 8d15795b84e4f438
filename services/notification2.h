#pragma once
// A short text toast: fades in, stays for remainingTime seconds of game time, fades out and
// removes its object.
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/layout/layout.h"

namespace tf {

class Image;
class Node;
class Text;

class Notification2 : public Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  Handle<Text> msgText;
  Handle<Image> panel;
  float remainingTime = 3;

  void show(const std::string& text);
  void update() override;
  void onDestroy() override;

  // The layout "notification2" built under parent; fully transparent until shown.
  static Notification2* create(Node* parent);

 private:
  void fade(float to);
  bool shown_ = false;
  bool leaving_ = false;
};

}  // namespace tf
