/*
 * Feeds made-up SDL text and key events to a TextInput and checks its text, caret, placeholder and
 * callbacks. The fixture builds one field with a label and a hint and records what the change and
 * end callbacks report. Events go through the static TextInput::handleEvent, so focus decides
 * whether the field receives them.
 */
#include "platform/text_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.loadScene(
        "Home",
        [this](Node& root) {
          Node* n = Node::create("Field", &root);
          n->setSize({600, 100});
          n->addComponent<Image>();
          label = Node::create("Label", n)->addComponent<Text>();
          hint = Node::create("Hint", n)->addComponent<Text>();
          hint->setText("Type here");
          field = n->addComponent<TextInput>();
          field->textLabel = label;
          field->placeholder = hint;
          field->onValueChanged([this](const std::string& t) { changes.push_back(t); });
          field->onEndEdit([this](const std::string& t) { ends.push_back(t); });
        },
        2);
    harness.step();
  }
  // Returns whether a field took the event. The zeroed event and the size minus one keep the
  // copied text terminated, and longer input is cut.
  static bool send(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return TextInput::handleEvent(e);
  }
  static bool key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return TextInput::handleEvent(e);
  }

  std::vector<std::string> changes, ends;  // outlive the harness, whose end blurs the field
  tf::test::Harness harness;
  TextInput* field = nullptr;
  Text* label = nullptr;
  Text* hint = nullptr;
};

TEST_F(TextInputTest, KeyboardGoesToTheFieldOnlyWhileFocused) {
  EXPECT_FALSE(send("x")) << "nothing focused";
  EXPECT_TRUE(harness.active("Hint"));
  harness.tap("Field");
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(send("h\xC3\xA9"));
  EXPECT_TRUE(send("llo"));
  EXPECT_EQ(field->text(), "h\xC3\xA9llo");
  EXPECT_EQ(label->text(), "h\xC3\xA9llo|") << "caret at the end";
  EXPECT_FALSE(harness.active("Hint"));
  // Three steps left from the end of five code points put the caret right after the two-byte é,
  // which one backspace then removes whole.
  for (int i = 0; i < 3; ++i) key(SDLK_LEFT);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "hllo") << "backspace takes the whole code point";
  EXPECT_EQ(label->text(), "h|llo");
  // Delete takes the l after the caret, leaving "hlo", and the O typed at the start makes "Ohlo".
  key(SDLK_DELETE);
  key(SDLK_HOME);
  send("O");
  EXPECT_EQ(field->text(), "Ohlo");
  key(SDLK_RETURN);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Ohlo"});
  EXPECT_EQ(label->text(), "Ohlo");
  EXPECT_EQ(changes.back(), "Ohlo");
  EXPECT_FALSE(key(SDLK_BACKSPACE));
}

TEST_F(TextInputTest, LimitCountsCodePointsAndBadBytesAreDropped) {
  field->setCharacterLimit(3);
  field->focus();
  // The literal is split because a, b, c and d are hex digits and would be read as part of the
  // escape before them. Euro sign, a and b fill the limit of 3, though they take five bytes.
  field->typeText(
      "\xE2\x82\xAC"
      "a\xFF"
      "bcd\n");  // euro sign, a, a stray byte, b c d, newline
  EXPECT_EQ(field->text(),
            "\xE2\x82\xAC"
            "ab");
  EXPECT_EQ(TextInput::codePointCount(field->text()), 3);
  // setText() obeys the limit too, and the caret ends behind the last kept character.
  field->setText("wxyz");
  EXPECT_EQ(field->text(), "wxy");
  EXPECT_EQ(field->caretPosition(), 3);
  const size_t before = changes.size();
  field->setText("wxy");
  EXPECT_EQ(changes.size(), before) << "no change, no event";
  field->setText("");
  EXPECT_EQ(changes.back(), "");
}

}  // namespace
}  // namespace tf
