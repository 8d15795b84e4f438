#pragma once
// A one-line text input field: takes the keyboard while focused (SDL text input, UTF-8),
// with a caret, backspace and delete, left/right/home/end, and enter to end the edit.
// The limit counts code points; input beyond it is cut. Shows its text in a label and a
// placeholder label while the text is empty.
#include <functional>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/object.h"

union SDL_Event;

namespace tf {

class Text;

class TextInput : public Component, public PointerHandler {
 public:
  using TextHandler = std::function<void(const std::string&)>;

  Handle<Text> textLabel;    // shows the text (and the caret while focused)
  Handle<Text> placeholder;  // shown while the text is empty

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit, invalid UTF-8 dropped); the caret goes to the end.
  void setText(std::string_view text);
  // Limit in code points; 0 for none.
  int characterLimit() const { return limit_; }
  void setCharacterLimit(int codePoints);
  int caretPosition() const { return caret_; }  // in code points

  void onValueChanged(TextHandler h) { valueChanged_.push_back(std::move(h)); }
  void onEndEdit(TextHandler h) { endEdit_.push_back(std::move(h)); }

  bool isFocused() const;
  void focus();
  void blur();

  // What the keyboard does to the focused field; the main loop feeds SDL events through handleEvent.
  enum class Key { Backspace, Delete, Left, Right, Home, End, Enter };
  void typeText(std::string_view utf8);
  void pressKey(Key key);
  static TextInput* focused();
  static bool handleEvent(const SDL_Event& event);

  // Code points in a UTF-8 text (an invalid byte counts as one).
  static int codePointCount(std::string_view utf8);

  unsigned pointerEvents() const override { return Click; }
  void onPointerClick(const PointerEvent&) override { focus(); }
  void onDisable() override;
  void onDestroy() override;
  void awake() override { refresh(); }

 private:
  void changed();
  void refresh();

  std::string text_;
  int limit_ = 0;
  int caret_ = 0;
  std::vector<TextHandler> valueChanged_;
  std::vector<TextHandler> endEdit_;
};

}  // namespace tf
