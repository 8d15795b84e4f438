/*
 * Drives the information, choice, input and loader dialogs through a real screen manager and
 * checks both what the user sees and what the caller hears. A test pushes a data record, lets the
 * dialog open, then taps nodes by name or presses back; the outcome returns through callbacks in
 * the record that write to the test's locals. The base fixture holds the manager and a click
 * counter, and the input and loader fixtures add their own helpers. Time moves only when a test
 * advances it, so pushes and animations need frames before their effect is checked.
 */
#include <string>

#include "core/texts.h"
#include "platform/text_input.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "screen_fixture.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/info_dialog.h"
#include "ui/input_dialog_small.h"
#include "ui/loader.h"
#include "ui/standard_dialogs.h"
#include "ui/ui_platform.h"

namespace tf::testing {
namespace {

// Looks nodes up by name below a screen's root, so the tests depend on the node names in the
// templates rather than on the dialogs' fields.
class DialogsTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    open();
  }
  // Kept apart from SetUp so that a test can start another display size and load the screens again
  // on it.
  void open() {
    manager = loadScene(standardScreensSettings());
    UiPlatform::playClickEffects = [this] { ++clicks; };
  }
  Node* part(ScreenType type, const std::string& name) {
    Node* root = manager->screenObject(type);
    return root ? root->findDescendant(name) : nullptr;
  }
  // A missing node or Text reads as "<missing>", which keeps it apart from a text that is present
  // but empty.
  std::string textOf(ScreenType type, const std::string& name) {
    Node* n = part(type, name);
    Text* t = n ? n->getComponent<Text>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  // Asks for the whole chain of parents, so a node under a hidden parent counts as not shown.
  bool shown(ScreenType type, const std::string& name) {
    Node* n = part(type, name);
    return n && n->activeInHierarchy();
  }
  // A real tap on the centre of the node's rectangle.
  void tap(ScreenType type, const std::string& name) {
    Node* n = part(type, name);
    ASSERT_NE(n, nullptr) << name;
    Rect r = n->localRect();
    // The rectangle need not start at the node's origin, so its middle is worked out first: x =
    // -100 with w = 200 gives 0. That point is then taken to world space, where the tap lands.
    harness->tap(n->localToWorld({r.x + r.w / 2, r.y + r.h / 2}));
  }
  // The wait of just over a second lets the opening finish, so that a tap by position meets the
  // dialog in its final place.
  void pushAndSettle(ScreenType type, const std::any& data) {
    manager->pushScreen(type, data);
    advance(1.05);
  }

  ScreensManager* manager = nullptr;
  int clicks = 0;
};

TEST_F(DialogsTest, InfoDialogShowsItsRecordAndEveryWayOutReportsOnce) {
  for (const char* way : {"OkBtn", "CloseBtn", "back"}) {
    SCOPED_TRACE(way);
    int closed = 0;
    InfoData data{"NOTICE", "Line one\nLine two", false, 7, [&] { ++closed; }};
    pushAndSettle(ScreenType::InfoDialog, data);
    EXPECT_EQ(textOf(ScreenType::InfoDialog, "Title"), "NOTICE");
    EXPECT_EQ(textOf(ScreenType::InfoDialog, "InfoText"), "Line one\nLine two");
    EXPECT_EQ(part(ScreenType::InfoDialog, "InfoText")->getComponent<Text>()->alignment(), TextAlign::Bottom);
    if (std::string(way) == "back") {
      pressBack();
    } else {
      tap(ScreenType::InfoDialog, way);
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(manager->stackCount(), 0);
  }
  // Clicks add up over the three rounds, one for each way out, so the back key gives a click as
  // well.
  EXPECT_EQ(clicks, 3);
}

TEST_F(DialogsTest, InfoDialogWhoseOkShowsTheNextMessageClosesOnceAndShowsIt) {
  // OK's callback shows the next message in the same dialog; the dialog then pops itself.
  int first = 0, second = 0;
  pushAndSettle(
      ScreenType::InfoDialog,
      InfoData{"ONE", "first", false, 4, [&] {
                 ++first;
                 manager->pushScreen(ScreenType::InfoDialog, InfoData{"TWO", "second", false, 4, [&] { ++second; }});
               }});
  // The callback pushes the second message while the first is still closing. The stack must end at
  // one entry, with the new record shown and its own callback not yet run.
  tap(ScreenType::InfoDialog, "OkBtn");
  advance(1.05);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(manager->stackCount(), 1);
  EXPECT_EQ(textOf(ScreenType::InfoDialog, "InfoText"), "second");
  EXPECT_EQ(manager->screenObject(ScreenType::InfoDialog)->localPosition().x, 0) << "on screen";
  tap(ScreenType::InfoDialog, "OkBtn");
  // The second OK must run the callback of the second record alone; the first stays at 1.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(manager->stackCount(), 0);
}

TEST_F(DialogsTest, DialogsRefuseARecordOfAnotherTypeAndKeepTheirContent) {
  int closed = 0;
  pushAndSettle(ScreenType::InfoDialog, InfoData{"FIRST", "kept", false, 4, [&] { ++closed; }});
  // A pop by the caller runs no callback, so closed is still 0 when the wrong record arrives.
  manager->popScreen(ScreenType::InfoDialog);
  pushAndSettle(ScreenType::InfoDialog, LoaderData{});
  EXPECT_TRUE(loggedContaining("The passed object is not of expected type"));
  EXPECT_EQ(textOf(ScreenType::InfoDialog, "InfoText"), "kept");
  EXPECT_EQ(manager->stackCount(), 1) << "stays pushed";
  pressBack();
  // The refused push leaves the old text in place but must not leave the old callback armed, or
  // backing out would report to the first caller.
  EXPECT_EQ(closed, 0) << "an earlier caller never hears a later push";
  EXPECT_EQ(manager->stackCount(), 0);

  errors.clear();
  for (ScreenType t : {ScreenType::ChoiceDialogSmallTwoBtns, ScreenType::InputDialogSmall, ScreenType::Loader}) {
    manager->pushScreen(t, InfoData{});
  }
  // A push applies at the end of a frame, so a short advance is needed before the errors can be
  // counted, one for each dialog.
  advance(0.02);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_FALSE(shown(ScreenType::ChoiceDialogSmallTwoBtns, "Btn1"));
}

TEST_F(DialogsTest, ChoiceDialogButtonsBackAndClose) {
  std::string heard;
  auto record = [&](size_t buttons) {
    ChoiceDialogSmallTwoBtnsData d;
    d.title = "Delete data?";
    d.message = "This cannot be undone.";
    const char* captions[] = {"Yes", "No"};
    for (size_t i = 0; i < buttons; ++i) {
      d.buttonTexts.push_back(captions[i]);
      d.buttonColors.push_back(ButtonColor::Red);
      // The index is captured by value because the callback runs after the loop has ended; heard
      // is captured by reference and outlives the dialog.
      d.buttonCallbacks.push_back([&heard, i] { heard += "button" + std::to_string(i + 1); });
    }
    d.onPop = [&] { heard += "pop"; };
    return d;
  };
  struct Case {
    const char* name;
    size_t buttons;
    const char* action;
    const char* expected;
  };
  const Case cases[] = {
      {"one button pressed", 1, "Btn1", "button1"},
      {"second of two pressed", 2, "Btn2", "button2"},
      {"back key", 2, "back", "pop"},
      {"close button", 1, "CloseBtn", "pop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    pushAndSettle(ScreenType::ChoiceDialogSmallTwoBtns, record(c.buttons));
    // The record holds "Delete data?"; the dialog shows its title in capitals and leaves the
    // message as given.
    EXPECT_EQ(textOf(ScreenType::ChoiceDialogSmallTwoBtns, "Title"), "DELETE DATA?");
    EXPECT_EQ(textOf(ScreenType::ChoiceDialogSmallTwoBtns, "Message"), "This cannot be undone.");
    EXPECT_TRUE(shown(ScreenType::ChoiceDialogSmallTwoBtns, "Btn1"));
    EXPECT_EQ(shown(ScreenType::ChoiceDialogSmallTwoBtns, "Btn2"), c.buttons == 2);
    EXPECT_EQ(part(ScreenType::ChoiceDialogSmallTwoBtns, "Btn1")->findChild("Text")->getComponent<Text>()->text(),
              "Yes");
    if (std::string(c.action) == "back") {
      pressBack();
    } else {
      tap(ScreenType::ChoiceDialogSmallTwoBtns, c.action);
    }
    // The exact comparison also proves that a button press does not report a pop as well, which
    // would read "button1pop".
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(manager->stackCount(), 0);
  }

  ChoiceDialogSmallTwoBtnsData empty = record(1);
  empty.buttonCallbacks[0] = nullptr;
  heard.clear();
  pushAndSettle(ScreenType::ChoiceDialogSmallTwoBtns, empty);
  tap(ScreenType::ChoiceDialogSmallTwoBtns, "Btn1");
  // A button without a callback still closes the dialog, and the pop callback, which this record
  // does have, stays silent.
  EXPECT_EQ(heard, "");
  EXPECT_EQ(manager->stackCount(), 0);
}

TEST_F(DialogsTest, ChoiceDialogWithBadArraysOpensWithoutButtons) {
  ChoiceDialogSmallTwoBtnsData tooMany;
  // The three arrays have equal lengths here, so the number of buttons is the one thing wrong with
  // this record. The next one has two texts and two callbacks but a single colour.
  tooMany.buttonTexts = {"a", "b", "c"};
  tooMany.buttonColors.assign(3, ButtonColor::Green);
  tooMany.buttonCallbacks.assign(3, nullptr);
  ChoiceDialogSmallTwoBtnsData mismatched;
  mismatched.buttonTexts = {"a", "b"};
  mismatched.buttonColors = {ButtonColor::Red};
  mismatched.buttonCallbacks.assign(2, nullptr);
  struct Case {
    ChoiceDialogSmallTwoBtnsData data;
    const char* message;
  };
  for (const auto& c :
       {Case{tooMany, "The Choice Dialog does not have enough buttons"},
        Case{mismatched, "The Length of buttons[], buttonColors[] and buttonCallbacks[] should be the same"}}) {
    errors.clear();
    pushAndSettle(ScreenType::ChoiceDialogSmallTwoBtns, c.data);
    EXPECT_TRUE(loggedContaining(c.message)) << c.message;
    EXPECT_FALSE(shown(ScreenType::ChoiceDialogSmallTwoBtns, "Btn1"));
    EXPECT_FALSE(shown(ScreenType::ChoiceDialogSmallTwoBtns, "Btn2"));
    // The dialog opens in spite of the bad record, so it has to be closed before the next case.
    pressBack();
    EXPECT_EQ(manager->stackCount(), 0);
  }
}

class InputDialogTest : public DialogsTest {
 protected:
  // The save callback keeps the pointer, so the vector must outlive the pushed dialog.
  InputDialogData record(std::vector<std::string>* saved) {
    InputDialogData d;
    d.title = "Your name";
    d.placeHolder = "Type here";
    d.minCharLimit = 4;
    d.maxCharLimit = 200;
    d.invalidVals = {"Guest", "admin"};
    d.onSave = [saved](const std::string& t) { saved->push_back(t); };
    return d;
  }
  TextInput* field() { return part(ScreenType::InputDialogSmall, "InputField")->getComponent<TextInput>(); }
  // Taps the field first because text goes to the focused input. The focus check guards the call
  // through focused() that follows.
  void type(const std::string& text) {
    tap(ScreenType::InputDialogSmall, "InputField");
    ASSERT_EQ(TextInput::focused(), field());
    TextInput::focused()->typeText(text);
  }
  std::string error() { return textOf(ScreenType::InputDialogSmall, "ErrorText"); }
};

TEST_F(InputDialogTest, InputRules) {
  struct Case {
    const char* typed;
    std::string error;  // empty: saved
  };
  const Case cases[] = {
      {"a  b  c", "Name should have at least 4 characters"},
      {"admin", Texts::inputDlgInvalidErrorMsg},
      {"Guest", Texts::inputDlgInvalidErrorMsg},
      {"ab cd", ""},
      {"gu est", ""},
  };
  // Spaces do not count towards the minimum of 4: "a  b  c" has seven characters but three letters
  // and is refused, while "ab cd" has four letters and passes. "gu est" passes too, as it is not
  // one of the refused names.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> saved;
    pushAndSettle(ScreenType::InputDialogSmall, record(&saved));
    type(c.typed);
    tap(ScreenType::InputDialogSmall, "SaveBtn");
    if (c.error.empty()) {
      EXPECT_EQ(saved, std::vector<std::string>{c.typed}) << "saved with its spaces";
      EXPECT_EQ(manager->stackCount(), 0);
    } else {
      EXPECT_EQ(error(), c.error);
      EXPECT_TRUE(saved.empty());
      EXPECT_EQ(manager->stackCount(), 1) << "refused input never closes it";
      // Refused input leaves the dialog open, so it is cancelled here to give the next case a
      // fresh push.
      tap(ScreenType::InputDialogSmall, "CancelBtn");
    }
  }
}

TEST_F(InputDialogTest, RefusalShakesThePanelAndTypingClearsTheError) {
  std::vector<std::string> saved;
  pushAndSettle(ScreenType::InputDialogSmall, record(&saved));
  EXPECT_EQ(part(ScreenType::InputDialogSmall, "CancelBtn")->findChild("Text")->getComponent<Text>()->text(),
            Texts::ButtonsTexts::cancel);
  type("abc");
  tap(ScreenType::InputDialogSmall, "SaveBtn");
  Node* box = part(ScreenType::InputDialogSmall, "DialogBox");
  // Keeps the lowest x seen over 30 frames, since the panel is back in place by the end and a
  // single reading would miss the shake.
  float furthest = 0;
  for (int i = 0; i < 30; ++i) {
    harness->step();
    furthest = std::min(furthest, box->localPosition().x);
  }
  EXPECT_LT(furthest, -5.f) << "the panel shakes toward -30";
  EXPECT_NEAR(box->localPosition().x, 0.f, 0.01f) << "and ends where it began";
  EXPECT_FALSE(error().empty());
  // Typing goes on without another tap, so the field must keep its focus after a refusal.
  TextInput::focused()->typeText("d");
  EXPECT_EQ(error(), "");
  tap(ScreenType::InputDialogSmall, "SaveBtn");
  // The field still held "abc", so the one typed letter makes up the four characters needed.
  EXPECT_EQ(saved, std::vector<std::string>{"abcd"});
}

TEST_F(InputDialogTest, CancelReportsNothingAndTheNextPushStartsEmpty) {
  std::vector<std::string> saved;
  pushAndSettle(ScreenType::InputDialogSmall, record(&saved));
  type("someone");
  pressBack();
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(manager->stackCount(), 0);
  // The same record is pushed again, so an empty field means that the text of the cancelled round
  // was dropped.
  pushAndSettle(ScreenType::InputDialogSmall, record(&saved));
  EXPECT_EQ(field()->text(), "");
  EXPECT_TRUE(shown(ScreenType::InputDialogSmall, "Placeholder"));
  EXPECT_EQ(textOf(ScreenType::InputDialogSmall, "Placeholder"), "Type here");
  tap(ScreenType::InputDialogSmall, "CancelBtn");

  InputDialogData preset = record(&saved);
  preset.inputFieldText = "Preset name";
  pushAndSettle(ScreenType::InputDialogSmall, preset);
  EXPECT_EQ(field()->text(), "Preset name");
  tap(ScreenType::InputDialogSmall, "SaveBtn");
  // The vector holds this one entry, which shows that neither of the cancelled rounds saved
  // anything.
  EXPECT_EQ(saved, std::vector<std::string>{"Preset name"});
}

TEST_F(InputDialogTest, FieldNeverTakesMoreThanTheMaximumCodePoints) {
  std::vector<std::string> saved;
  InputDialogData d = record(&saved);
  d.maxCharLimit = 5;
  // Lowered along with the maximum so that the length minimum cannot be what decides this case.
  d.minCharLimit = 1;
  pushAndSettle(ScreenType::InputDialogSmall, d);
  type("h\xC3\xA9llo w\xC3\xB6rld");  // héllo wörld
  // The limit counts code points, not bytes: the five characters kept take six bytes, because the
  // accented letter needs two.
  EXPECT_EQ(field()->text(), "h\xC3\xA9llo");
  tap(ScreenType::InputDialogSmall, "SaveBtn");
  EXPECT_EQ(saved, std::vector<std::string>{"h\xC3\xA9llo"});
}

TEST_F(InputDialogTest, ErrorMessagesCarryTheLimits) {
  std::vector<std::string> saved;
  pushAndSettle(ScreenType::InputDialogSmall, record(&saved));
  auto* dialog = manager->screenObject(ScreenType::InputDialogSmall)->getComponent<InputDialogSmall>();
  EXPECT_EQ(dialog->minErrorMsg, "Name should have at least 4 characters");
  EXPECT_EQ(dialog->maxErrorMsg, "Name should not have more than 200 characters");
}

TEST_F(DialogsTest, DialogPanelsShrinkOnlyOnDisplaysTallerThanSixteenByNine) {
  struct Case {
    int width, height;
    float scale;
  };
  // The limit is a height to width ratio of 16:9, about 1.78. 2400/1080 is about 2.22 and shrinks
  // to 0.8; 960/540 is exactly at the limit and 1600/1200 is about 1.33, so both keep full size.
  for (auto c : {Case{1080, 2400, 0.8f}, Case{540, 960, 1.f}, Case{1200, 1600, 1.f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    start(c.width, c.height);
    // The screens are loaded again after the display changes, so that manager refers to the new
    // scene.
    open();
    pushAndSettle(ScreenType::ChoiceDialogSmallTwoBtns, ChoiceDialogSmallTwoBtnsData{});
    pushAndSettle(ScreenType::InputDialogSmall, InputDialogData{});
    EXPECT_NEAR(part(ScreenType::ChoiceDialogSmallTwoBtns, "Dialog")->localScale().x, c.scale, 1e-4);
    EXPECT_NEAR(part(ScreenType::InputDialogSmall, "Dialog")->localScale().x, c.scale, 1e-4);
  }
}

class LoaderTest : public DialogsTest {
 protected:
  Node* dot(int i) { return part(ScreenType::Loader, "Dot" + std::to_string(i)); }
  float alphaOf(int i) { return dot(i)->getComponent<Image>()->alpha(); }
};

// Follows the first dot through its cycle by advancing time in steps that add up: near full size
// at the start, small at about 0.75 s, faded at about 1.45 s and grown again at about 2.15 s.
TEST_F(LoaderTest, DotsPulseEachBehindTheOneBefore) {
  manager->pushScreen(ScreenType::Loader, LoaderData{});
  harness->step(2);  // the push applies at the end of the first frame
  EXPECT_NEAR(dot(1)->localScale().x, 1.f, 0.05f);
  // The second dot is still waiting for its turn, so this is its alpha before its pulse begins.
  EXPECT_NEAR(alphaOf(2), 0.8f, 1e-4);
  advance(0.35);
  EXPECT_LT(dot(1)->localScale().x, 0.6f);
  EXPECT_NEAR(dot(2)->localScale().x, 1.f, 0.05f) << "the second starts 0.35 s later";
  advance(0.4);
  EXPECT_NEAR(dot(1)->localScale().x, 0.2f, 0.03f);
  advance(0.7);
  EXPECT_NEAR(alphaOf(1), 0.2f, 0.1f) << "shrink phase fades it";
  advance(0.7);
  EXPECT_NEAR(dot(1)->localScale().x, 1.f, 0.1f) << "grow phase";
  EXPECT_NEAR(alphaOf(1), 1.f, 0.1f);

  manager->pushScreen(ScreenType::Loader, LoaderData{});  // a second push does not restart it
  harness->step();
  // A restart would put the dot back at full size, as in the first check; staying below 0.99 shows
  // that the running animation went on.
  EXPECT_LT(dot(1)->localScale().x, 0.99f);
  manager->popScreen(ScreenType::Loader);
  harness->step();
  // Read one frame after the pop, so that the clean-up has run before the scale is compared over
  // the next half second.
  const Vec3 frozen = dot(1)->localScale();
  advance(0.5);
  EXPECT_EQ(dot(1)->localScale(), frozen) << "stopped at clean-up";
}

// Separates the two ways a loader closes: by the code that opened it, which needs no notice, and
// by the user, which its caller has to hear about.
TEST_F(LoaderTest, CallerPopGetsNoCallbackBackingOutDoesAndTheLastCallerWins) {
  int first = 0, second = 0;
  manager->pushScreen(ScreenType::Loader, LoaderData{[&] { ++first; }});
  manager->popScreen(ScreenType::Loader);
  EXPECT_EQ(first, 0);

  manager->pushScreen(ScreenType::Loader, LoaderData{[&] { ++first; }});
  // The second push replaces the record of a loader that is already open, so the callback of the
  // first one is dropped and no second stack entry appears.
  manager->pushScreen(ScreenType::Loader, LoaderData{[&] { ++second; }});
  advance(1.05);
  tap(ScreenType::Loader, "CloseBtn");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(manager->stackCount(), 0) << "one pop closes it for both";
}

}  // namespace
}  // namespace tf::testing
