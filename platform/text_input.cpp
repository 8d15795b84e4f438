/*
 * Edits a line of UTF-8 text in units of code points and sends keyboard events to the one field
 * that has focus. handleEvent passes SDL events to typeText or pressKey, which split the text into
 * code points, edit at the caret, join it again and call changed(). That redraws the labels and
 * then tells the listeners. Focus is a single shared handle, so focusing a field first blurs the
 * previous one, which ends its edit.
 */
#include "platform/text_input.h"

#include <SDL.h>

#include <vector>

#include "platform/node.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

Handle<TextInput> g_focused;

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xE2 shifted right by 4 is 0xE, so 3 bytes. A
  // continuation byte such as 0x82 fits no pattern and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

// The valid code points of a text, each as its own string.
std::vector<std::string> codePoints(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = sequenceLength(s, i);
    // Only one byte is skipped, so reading picks up again at the next valid sequence and the text
    // after a bad byte survives.
    if (n == 0) {
      ++i;
      continue;
    }
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string join(const std::vector<std::string>& cps, size_t from = 0, size_t to = std::string::npos) {
  std::string out;
  for (size_t i = from; i < cps.size() && i < to; ++i) out += cps[i];
  return out;
}

}  // namespace

int TextInput::codePointCount(std::string_view utf8) {
  int count = 0;
  for (size_t i = 0; i < utf8.size(); ++count) {
    size_t n = sequenceLength(utf8, i);
    i += n == 0 ? 1 : n;
  }
  return count;
}

void TextInput::setText(std::string_view text) {
  auto cps = codePoints(text);
  if (limit_ > 0 && cps.size() > static_cast<size_t>(limit_)) cps.resize(limit_);
  std::string next = join(cps);
  // The caret moves to the end even when the text turns out the same, so that case still needs a
  // refresh, but listeners are not called.
  caret_ = static_cast<int>(cps.size());
  if (next == text_) {
    refresh();
    return;
  }
  text_ = std::move(next);
  changed();
}

void TextInput::setCharacterLimit(int codePoints) {
  limit_ = codePoints < 0 ? 0 : codePoints;
  // setText does the cutting, so a lower limit also moves the caret to the end and notifies
  // listeners; text that already fits is left alone.
  if (limit_ > 0 && codePointCount(text_) > limit_) setText(text_);
}

bool TextInput::isFocused() const { return g_focused.get() == this; }
TextInput* TextInput::focused() { return g_focused.get(); }

void TextInput::focus() {
  if (isFocused()) return;
  // The other field must blur while it still holds the handle, because blur() does nothing for a
  // field without focus and its end-edit handlers would not run.
  if (TextInput* other = g_focused.get()) other->blur();
  g_focused = this;
  caret_ = codePointCount(text_);
  // Without SDL video the field still takes focus and edits, but text input is not switched on.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  refresh();
}

void TextInput::blur() {
  if (!isFocused()) return;
  g_focused.reset();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  refresh();
  // Focus is already released here, so a handler that calls blur() does not start a second round.
  // The loop runs over a copy because a handler may register another one, which could move the
  // vector's storage.
  auto handlers = endEdit_;
  for (auto& h : handlers) h(text_);
}

void TextInput::typeText(std::string_view utf8) {
  auto cps = codePoints(text_);
  auto add = codePoints(utf8);
  std::erase_if(add, [](const std::string& cp) { return cp == "\n" || cp == "\r" || cp == "\t"; });
  if (limit_ > 0) {
    // With a limit of 5 and 3 code points present the room is 2, so typing "abcd" inserts "ab".
    // The comparison comes first to keep the unsigned subtraction from wrapping.
    const size_t room = cps.size() >= static_cast<size_t>(limit_) ? 0 : limit_ - cps.size();
    if (add.size() > room) add.resize(room);
  }
  if (add.empty()) return;
  cps.insert(cps.begin() + caret_, add.begin(), add.end());
  caret_ += static_cast<int>(add.size());
  text_ = join(cps);
  changed();
}

void TextInput::pressKey(Key key) {
  auto cps = codePoints(text_);
  const int n = static_cast<int>(cps.size());
  switch (key) {
    case Key::Backspace:
      if (caret_ == 0) return;
      // The caret steps back first and then names the code point to remove: "abc" with the caret
      // at 2 loses index 1 and becomes "ac" with the caret at 1.
      cps.erase(cps.begin() + --caret_);
      text_ = join(cps);
      changed();
      return;
    case Key::Delete:
      if (caret_ >= n) return;
      cps.erase(cps.begin() + caret_);
      text_ = join(cps);
      changed();
      return;
    case Key::Left: caret_ = caret_ > 0 ? caret_ - 1 : 0; break;
    case Key::Right: caret_ = caret_ < n ? caret_ + 1 : n; break;
    case Key::Home: caret_ = 0; break;
    case Key::End: caret_ = n; break;
    // blur() refreshes by itself, so this returns instead of falling through to the refresh below.
    case Key::Enter: blur(); return;
  }
  refresh();
}

bool TextInput::handleEvent(const SDL_Event& event) {
  TextInput* field = g_focused.get();
  // The result says whether the event was used; with no field focused it stays free for other
  // input handling.
  if (!field) return false;
  if (event.type == SDL_TEXTINPUT) {
    field->typeText(event.text.text);
    return true;
  }
  if (event.type != SDL_KEYDOWN) return false;
  switch (event.key.keysym.sym) {
    case SDLK_BACKSPACE: field->pressKey(Key::Backspace); return true;
    case SDLK_DELETE: field->pressKey(Key::Delete); return true;
    case SDLK_LEFT: field->pressKey(Key::Left); return true;
    case SDLK_RIGHT: field->pressKey(Key::Right); return true;
    case SDLK_HOME: field->pressKey(Key::Home); return true;
    case SDLK_END: field->pressKey(Key::End); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: field->pressKey(Key::Enter); return true;
    default: return false;
  }
}

void TextInput::changed() {
  // Labels are updated first, so a listener sees them in step with the text it receives.
  refresh();
  auto handlers = valueChanged_;
  for (auto& h : handlers) h(text_);
}

void TextInput::refresh() {
  if (Text* label = textLabel.get()) {
    if (isFocused()) {
      auto cps = codePoints(text_);
      // The caret is a "|" in the label only, never in text_: "abc" with the caret at 1 shows as
      // "a|bc".
      label->setText(join(cps, 0, caret_) + "|" + join(cps, caret_));
    } else {
      label->setText(text_);
    }
  }
  if (Text* ph = placeholder.get()) {
    if (ph->node()) ph->node()->setActive(text_.empty() && !isFocused());
  }
}

void TextInput::onDisable() { blur(); }

void TextInput::onDestroy() {
  // Unlike onDisable, this gives up focus without calling the end-edit handlers.
  if (isFocused()) g_focused.reset();
}

}  // namespace tf
