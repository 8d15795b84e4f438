#pragma once
// The hidden screens of the game's developers, reached from the developer panel of the
// profile screen: an options screen leading to the others, the volumes of five sound
// effects, the haptic kind of merges, and a look into the stored profile and a milestone row.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/component.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"

namespace tf {

class AudioSource;
class Dropdown;
class Text;

// What the developer screens share: the close event, the record check and the way out.
class DeveloperScreen : public Component, public IScreen {
 public:
  ScreenEvent<> OnPop;

  void CleanUp() override { OnPop.removeAllListeners(); }
  // Click, then the pop event, then the pop of the screen's type.
  void OnBtnBack() override;
  void onDestroy() override { OnPop.removeAllListeners(); }

 protected:
  explicit DeveloperScreen(ScreenType type) : type_(type) {}
  // The record when it is of type R (the pop event then holds its callback: always replaced,
  // or, with keepWithoutCallback, only when the record carries one); else null, logged.
  template <class R>
  const R* accept(const std::any& data, bool keepWithoutCallback = false) {
    view_.applyTheme();
    const auto* record = std::any_cast<R>(&data);
    if (!record) {
      log::error(kWrongRecordMessage);
      return nullptr;
    }
    if (!keepWithoutCallback || record->onPop) {
      OnPop.removeAllListeners();
      OnPop.addListener(record->onPop);
    }
    return record;
  }
  virtual void beforeClose() {}
  // Builds the layout under parent with a screen S on its root and its CloseBtn bound to
  // OnBtnBack; null when the layout cannot be built.
  template <class S>
  static S* build(Node* parent, const char* layout) {
    LayoutView view = buildLayout(layout, parent);
    if (!view) return nullptr;
    auto* s = view.root()->template addComponent<S>();
    s->view_ = view;
    view.onClick("CloseBtn", guarded(static_cast<DeveloperScreen*>(s), &DeveloperScreen::OnBtnBack));
    return s;
  }

  LayoutView view_;

 private:
  ScreenType type_;
};

class DeveloperOptionScreen : public DeveloperScreen {
 public:
  // The configuration row whose tag2 holds the weights of new blocks.
  static constexpr int kWeightsRow = 810;

  DeveloperOptionScreen() : DeveloperScreen(ScreenType::DeveloperOptionScreen) {}
  void Init(const std::any& data) override;

  void onBtnSoundOption();
  void onBtnVibrationOption();
  // The weights dialog, only while row 810 holds weights.
  void onBtnProbabilities();
  void onBtnDatabase();
  // Stores the weights in row 810 when the row still holds weights and the text is six
  // non-negative integers with a positive sum; the board's draw re-sums its weights.
  void onProbValuesSaved(const std::string& text);

  // The layout "developer_options".
  static ScreenPrefab prefab();
};

class DeveloperSoundScreen : public DeveloperScreen {
 public:
  // The sources in row order, with their preference keys.
  static constexpr int kSources = 5;
  static const std::array<const char*, kSources>& prefKeys();

  DeveloperSoundScreen() : DeveloperScreen(ScreenType::DeveloperSoundScreen) {}
  void Init(const std::any& data) override;

  // A step of 0.1 up or down, refused when it would leave 0..1.
  void onBtnUp(int source);
  void onBtnDown(int source);
  void onBtnPlay(int source);
  // The live volume of a source (-1 when the source is missing).
  float volume(int source) const;

  // A volume as the screen keeps it: rounded to tenths and held within 0..1.
  static float toTenths(float v);

  static ScreenPrefab prefab();

 protected:
  // Writes the five volumes.
  void beforeClose() override;

 private:
  AudioSource* source(int i) const;
  void step(int source, int tenths);
  void showVolumes();
  std::array<Handle<Text>, kSources> valueTexts_;
};

class DeveloperVibrationScreen : public DeveloperScreen {
 public:
  DeveloperVibrationScreen() : DeveloperScreen(ScreenType::DeveloperVibrationScreen) {}
  void Init(const std::any& data) override;

  // Logs the chosen row and plays its kind.
  void onBtnTest();
  // The chosen kind becomes the kind of merges and milestones.
  void onBtnSelect();

  Handle<Dropdown> dropdown;
  Handle<Text> selectedText;

  static ScreenPrefab prefab();
};

class DevDBScreen : public DeveloperScreen {
 public:
  // The milestone row the screen lists.
  static constexpr int kMilestoneExp = 608;

  DevDBScreen() : DeveloperScreen(ScreenType::DevDBScreen) {}
  void Init(const std::any& data) override;

  void onBtnProfile();
  void onBtnMilestone();
  // An input dialog whose text is not used.
  void onBtnQuery();

  Handle<Text> responseText;

  // "name: value" lines; the tokens show only their last four characters.
  static std::string listing(const nlohmann::ordered_json& row);

  static ScreenPrefab prefab();
};

// The template rows of the four screens for a scene's screen table.
std::vector<ScreenTemplate> developerScreenTemplates();

}  // namespace tf
