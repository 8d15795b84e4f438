#pragma once
// The local social network's login in the game window: a panel over everything that asks for
// the name to log in with (prefilled, editable), with a login and a cancel button. It holds the
// screens below while it is up, as the network's own login screen does.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/services/social.h"
#include "ui/layout/layout.h"

namespace tf {

class TextInput;

class StandInLoginPanel : public Component {
 public:
  static constexpr const char* kDefaultName = "Player";

  void show(std::function<void(std::optional<std::string>)> done);
  void onBtnLogin();
  void onBtnCancel();
  bool isShowing() const { return static_cast<bool>(done_); }

  LayoutView view;
  Handle<TextInput> nameField;

 private:
  void close(std::optional<std::string> name);
  std::function<void(std::optional<std::string>)> done_;
  bool lockedScreens_ = false;
};

class StandInNamePrompt : public NamePrompt {
 public:
  void askName(Callback<std::optional<std::string>> done) override;

 private:
  Handle<StandInLoginPanel> panel_;
};

}  // namespace tf
