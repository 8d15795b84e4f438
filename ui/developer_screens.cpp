/*
 * Implements the developer screens on top of one shared base. Each prefab() builds its layout
 * through build(), which also binds the close button, and then binds its own buttons. Init passes
 * the record to accept(), which sets the pop event. The options screen pushes the others through
 * the screen manager and edits the block weights in the database. The sound screen works on the
 * live audio sources and writes preferences only on closing, while the vibration screen sets a
 * global kind and the database screen only reads.
 */
#include "ui/developer_screens.h"

#include <cmath>
#include <cstdio>

#include "board/rules/complexity_manager.h"
#include "core/data/database_manager.h"
#include "core/data/record_fields.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/ui_globals.h"
#include "platform/audio.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/haptics.h"
#include "platform/services/services.h"
#include "platform/ui_text.h"
#include "ui/input_dialog_small.h"
#include "ui/ui_platform.h"
#include "ui/widgets/dropdown.h"

namespace tf {
namespace {

ScreensManager* screens() { return ScreensManager::instance.get(); }

// The one-line dialog of the developer screens: 4 to 200 characters, "err" refused.
InputDialogData devInput(std::string title, std::string text, std::function<void(const std::string&)> onSave) {
  // Returned by value, so a caller can still add to it, as the weights dialog does with
  // isAcceptable.
  InputDialogData d;
  d.title = std::move(title);
  d.minCharLimit = 4;
  d.maxCharLimit = 200;
  d.invalidVals = {"err"};
  d.onSave = std::move(onSave);
  d.inputFieldText = std::move(text);
  return d;
}

std::shared_ptr<FeaturesConfig> weightsRow() {
  DatabaseManager* db = DatabaseManager::instance();
  auto row = db ? db->GetFeaturesConfig(DeveloperOptionScreen::kWeightsRow) : nullptr;
  // A row with an empty tag2 counts as missing, so callers have one null check for no database, no
  // row and no weights.
  return row && !row->tag2.empty() ? row : nullptr;
}

}  // namespace

// ---- shared ----

void DeveloperScreen::OnBtnBack() {
  UiPlatform::click();
  // Runs before the event and the pop, so the sound screen has written its volumes by the time a
  // listener of OnPop runs.
  beforeClose();
  OnPop.invoke();
  if (ScreensManager* sm = screens()) sm->popScreen(type_);
}

// ---- options ----

void DeveloperOptionScreen::Init(const std::any& data) { accept<DeveloperOptionScreenData>(data); }

void DeveloperOptionScreen::onBtnSoundOption() {
  UiPlatform::click();
  if (ScreensManager* sm = screens()) sm->pushScreen(ScreenType::DeveloperSoundScreen, DeveloperSoundScreenData{});
}

void DeveloperOptionScreen::onBtnVibrationOption() {
  UiPlatform::click();
  if (ScreensManager* sm = screens()) {
    sm->pushScreen(ScreenType::DeveloperVibrationScreen, DeveloperVibrationScreenData{});
  }
}

void DeveloperOptionScreen::onBtnProbabilities() {
  UiPlatform::click();
  auto row = weightsRow();
  ScreensManager* sm = screens();
  if (!row || !sm) return;
  InputDialogData d = devInput("Prob Values", row->tag2, guarded(this, &DeveloperOptionScreen::onProbValuesSaved));
  // The dialog uses the same parser as onProbValuesSaved, so both accept the same texts.
  d.isAcceptable = [](const std::string& text) { return ComplexityManager::parseWeights(text).has_value(); };
  sm->pushScreen(ScreenType::InputDialogSmall, d);
}

void DeveloperOptionScreen::onProbValuesSaved(const std::string& text) {
  // Fetched again because the row may have changed while the dialog was open. A non-null row also
  // shows that the database manager exists, which the save below relies on.
  auto row = weightsRow();
  if (!row) return;
  if (!ComplexityManager::parseWeights(text)) {
    log::error("Prob Values: \"" + text + "\" is not six non-negative integers with a positive sum; nothing stored");
    return;
  }
  // Works on a copy, so the fetched row keeps its old weights if the save fails.
  FeaturesConfig changed = *row;
  changed.tag2 = text;
  if (!DatabaseManager::instance()->SaveFeaturesConfig(changed)) return;
  // Reached only after a successful save, so the draw is not told to update for weights that were
  // not stored.
  if (ComplexityManager* draw = ComplexityManager::instance()) draw->updatePiecesProbabs();
}

void DeveloperOptionScreen::onBtnDatabase() {
  UiPlatform::click();
  if (ScreensManager* sm = screens()) sm->pushScreen(ScreenType::DevDBScreen, DevDBScreenData{});
}

ScreenPrefab DeveloperOptionScreen::prefab() {
  return [](Node* parent) -> Node* {
    auto* s = build<DeveloperOptionScreen>(parent, "developer_options");
    if (!s) return nullptr;
    s->view_.onClick("SoundBtn", guarded(s, &DeveloperOptionScreen::onBtnSoundOption));
    s->view_.onClick("VibrationBtn", guarded(s, &DeveloperOptionScreen::onBtnVibrationOption));
    s->view_.onClick("ProbabilitiesBtn", guarded(s, &DeveloperOptionScreen::onBtnProbabilities));
    s->view_.onClick("DatabaseBtn", guarded(s, &DeveloperOptionScreen::onBtnDatabase));
    return s->node();
  };
}

// ---- sound ----

namespace {

using Source = Handle<AudioSource> SoundController::*;
// Pointers to members, not to sources, so the handle is looked up in the current SoundController
// at each use. This table, kPlays, kRows and prefKeys() share one index: 1 means blockMergeSource,
// playBlockMergeSfx, "MergeRow" and "merg". A new source needs an entry at the same place in all
// four, and a higher kSources.
const std::array<Source, DeveloperSoundScreen::kSources> kSourceFields = {
    &SoundController::clickSource, &SoundController::blockMergSource, &SoundController::blockPlacedSource,
    &SoundController::gameOverSource, &SoundController::gameOpenSource};
const std::array<void (*)(), DeveloperSoundScreen::kSources> kPlays = {
    &SoundController::playClickEffects, &SoundController::playBlockMergeSfx, &SoundController::playBlockPlacedSfx,
    &SoundController::playGameOverSfx, &SoundController::playGameOpenSfx};
const std::array<const char*, DeveloperSoundScreen::kSources> kRows = {"ClickRow", "MergeRow", "PlacedRow", "OverRow",
                                                                       "OpenRow"};

std::string tenthsText(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

}  // namespace

const std::array<const char*, DeveloperSoundScreen::kSources>& DeveloperSoundScreen::prefKeys() {
  // The keys name stored values: with a changed spelling, the volume saved under the old key would
  // no longer be found and would read as 1.
  static const std::array<const char*, kSources> keys = {"click", "merg", "placed", "over", "open"};
  return keys;
}

float DeveloperSoundScreen::toTenths(float v) {
  // NaN and infinities can't be rounded to a useful step, so they become full volume.
  if (!std::isfinite(v)) return 1.f;
  // Rounds first and clamps after, in whole tenths: 0.84 becomes 8.4, then 8, then 0.8, while 1.7
  // becomes 17, is held at 10 and gives 1.
  return std::clamp(std::round(v * 10.f), 0.f, 10.f) / 10.f;
}

AudioSource* DeveloperSoundScreen::source(int i) const {
  SoundController* sounds = SoundController::instance();
  // The range check has to come before the table is indexed. A null result covers a missing
  // controller, a bad index and an empty handle alike.
  if (!sounds || i < 0 || i >= kSources) return nullptr;
  return (sounds->*kSourceFields[static_cast<size_t>(i)]).get();
}

float DeveloperSoundScreen::volume(int i) const {
  AudioSource* s = source(i);
  // Real volumes here are never negative after toTenths or step, so -1 can mark a missing source;
  // showVolumes prints it as "-".
  return s ? s->volume() : -1.f;
}

// Opening the screen also changes the live sound: each source is set to its stored volume, or to 1
// when nothing is stored. This happens before showVolumes, which reads the sources and not the
// preferences.
void DeveloperSoundScreen::Init(const std::any& data) {
  if (!accept<DeveloperSoundScreenData>(data)) return;
  for (int i = 0; i < kSources; ++i) {
    const char* key = prefKeys()[static_cast<size_t>(i)];
    const float stored = Prefs::getFloat(key, 1.f);
    const float v = toTenths(stored);
    // A value already in tenths comes back unchanged, so the exact comparison warns only about
    // values that were rounded, clamped or not finite.
    if (v != stored)
      log::warning(std::string("The volume \"") + key + "\" of " + std::to_string(stored) + " reads as " +
                   tenthsText(v));
    if (AudioSource* s = source(i)) s->setVolume(v);
  }
  showVolumes();
}

void DeveloperSoundScreen::step(int i, int tenths) {
  UiPlatform::click();
  AudioSource* s = source(i);
  if (!s) return;
  // Counts in whole tenths, so float error does not build up over many clicks. From 0.9 a step up
  // gives 10 / 10 = 1; one more gives 1.1, which the next line refuses, leaving the volume at 1.
  const float next = std::round(s->volume() * 10.f + static_cast<float>(tenths)) / 10.f;
  if (next >= 0.f && next <= 1.f) s->setVolume(next);
  showVolumes();
}

void DeveloperSoundScreen::onBtnUp(int i) { step(i, 1); }
void DeveloperSoundScreen::onBtnDown(int i) { step(i, -1); }

void DeveloperSoundScreen::onBtnPlay(int i) {
  UiPlatform::click();
  // Plays through the controller's own function for the effect, not through the source directly,
  // and doesn't need source(i) to be present here.
  if (i >= 0 && i < kSources) kPlays[static_cast<size_t>(i)]();
}

void DeveloperSoundScreen::showVolumes() {
  for (int i = 0; i < kSources; ++i) {
    if (Text* t = valueTexts_[static_cast<size_t>(i)].get()) {
      const float v = volume(i);
      t->setText(v < 0 ? "-" : tenthsText(v));
    }
  }
}

void DeveloperSoundScreen::beforeClose() {
  for (int i = 0; i < kSources; ++i) {
    // A missing source is skipped, so its stored volume is kept and not overwritten with -1.
    if (AudioSource* s = source(i)) Prefs::setFloat(prefKeys()[static_cast<size_t>(i)], s->volume());
  }
  Prefs::save();
}

ScreenPrefab DeveloperSoundScreen::prefab() {
  return [](Node* parent) -> Node* {
    auto* s = build<DeveloperSoundScreen>(parent, "developer_sound");
    if (!s) return nullptr;
    for (int i = 0; i < kSources; ++i) {
      const std::string row = std::string("Rows/") + kRows[static_cast<size_t>(i)];
      s->valueTexts_[static_cast<size_t>(i)] = s->view_.text(row + "/Value");
      // Captures i by value because the click comes long after the loop variable is gone.
      s->view_.onClick(row + "/Up", guarded(s, [i](DeveloperSoundScreen& d) { d.onBtnUp(i); }));
      s->view_.onClick(row + "/Down", guarded(s, [i](DeveloperSoundScreen& d) { d.onBtnDown(i); }));
      s->view_.onClick(row + "/Play", guarded(s, [i](DeveloperSoundScreen& d) { d.onBtnPlay(i); }));
    }
    return s->node();
  };
}

// ---- vibration ----

void DeveloperVibrationScreen::Init(const std::any& data) {
  if (!accept<DeveloperVibrationScreenData>(data)) return;
  Dropdown* d = dropdown.get();
  if (!d) return;
  // Init can run again on the same screen, and without this the kinds would be listed twice.
  d->ClearOptions();
  std::vector<std::string> names;
  // Adds the names in the order of allHapticKinds(), because the test and select buttons use the
  // dropdown's value as an index into that list. Sorting or filtering the names here would pick
  // the wrong kind.
  for (HapticKind k : allHapticKinds()) names.emplace_back(hapticKindName(k));
  d->AddOptions(names);
}

void DeveloperVibrationScreen::onBtnTest() {
  UiPlatform::click();
  Dropdown* d = dropdown.get();
  if (!d) return;
  log::debug("Selected Item = " + std::to_string(d->value()));
  Services::haptics().play(allHapticKinds()[static_cast<size_t>(d->value())]);
}

void DeveloperVibrationScreen::onBtnSelect() {
  UiPlatform::click();
  Dropdown* d = dropdown.get();
  if (!d) return;
  // Sets only the global; nothing in this screen writes the choice to preferences or the database.
  UIGlobals::hapticType = allHapticKinds()[static_cast<size_t>(d->value())];
  if (Text* t = selectedText.get()) t->setText(hapticKindName(UIGlobals::hapticType));
}

ScreenPrefab DeveloperVibrationScreen::prefab() {
  return [](Node* parent) -> Node* {
    auto* s = build<DeveloperVibrationScreen>(parent, "developer_vibration");
    if (!s) return nullptr;
    s->dropdown = Dropdown::bind(s->view_, "KindDropdown");
    s->selectedText = s->view_.text("SelectedText");
    s->view_.onClick("TestBtn", guarded(s, &DeveloperVibrationScreen::onBtnTest));
    s->view_.onClick("SelectBtn", guarded(s, &DeveloperVibrationScreen::onBtnSelect));
    return s->node();
  };
}

// ---- database ----

namespace {

// Long values (a saved game) are cut to keep the listing on the screen.
constexpr size_t kLongestValue = 44;

bool isToken(const std::string& name) { return name == "pushDeviceToken" || name == "fbAccessToken"; }

std::string masked(const std::string& token) {
  // A token of four characters or fewer shows none of them, so "abcd" gives "****" and "abcdef"
  // gives "****cdef".
  return "****" + (token.size() > 4 ? token.substr(token.size() - 4) : std::string());
}

}  // namespace

std::string DevDBScreen::listing(const nlohmann::ordered_json& row) {
  std::string out;
  for (const auto& [name, value] : row.items()) {
    // Strings are taken as they are, since dump() would add quotes and escapes; numbers, booleans
    // and nested values go through dump().
    std::string text = value.is_null() ? "" : value.is_string() ? value.get<std::string>() : value.dump();
    // Masks before the cut below, so the last four characters come from the whole token. A null
    // token stays empty, which tells it apart from a stored one.
    if (isToken(name) && !value.is_null()) text = masked(text);
    // Keeps 41 characters and adds three dots, so a cut value is exactly 44 long; a value of 44 is
    // left whole.
    if (text.size() > kLongestValue) text = text.substr(0, kLongestValue - 3) + "...";
    out += name + ": " + text + "\n";
  }
  return out;
}

void DevDBScreen::Init(const std::any& data) {
  // With true, a record without a callback leaves the listener of an earlier Init in place.
  if (!accept<DevDBScreenData>(data, true)) return;
  if (Text* t = responseText.get()) t->setText(std::to_string(Globals::userProfile ? Globals::userProfile->stars : 0));
}

void DevDBScreen::onBtnProfile() {
  UiPlatform::click();
  DatabaseManager* db = DatabaseManager::instance();
  auto profile = db ? db->GetUserProfile() : nullptr;
  if (!profile) log::error("DevDBScreen: no stored profile to list");
  // Without a profile the text is emptied, so an earlier listing can't be taken for the current
  // one.
  if (Text* t = responseText.get()) t->setText(profile ? listing(records::toJson(*profile)) : std::string());
}

void DevDBScreen::onBtnMilestone() {
  UiPlatform::click();
  DatabaseManager* db = DatabaseManager::instance();
  auto milestone = db ? db->GetMileStoneDefById(kMilestoneExp) : std::nullopt;
  if (Text* t = responseText.get()) t->setText(milestone ? listing(records::toJson(*milestone)) : std::string());
}

void DevDBScreen::onBtnQuery() {
  UiPlatform::click();
  if (ScreensManager* sm = screens()) {
    sm->pushScreen(ScreenType::InputDialogSmall, devInput("", "Like 1,12,2", [](const std::string&) {}));
  }
}

ScreenPrefab DevDBScreen::prefab() {
  return [](Node* parent) -> Node* {
    auto* s = build<DevDBScreen>(parent, "dev_db_screen");
    if (!s) return nullptr;
    s->responseText = s->view_.text("ResponseText");
    s->view_.onClick("ProfileBtn", guarded(s, &DevDBScreen::onBtnProfile));
    s->view_.onClick("MilestoneBtn", guarded(s, &DevDBScreen::onBtnMilestone));
    s->view_.onClick("QueryBtn", guarded(s, &DevDBScreen::onBtnQuery));
    return s->node();
  };
}

// Calling prefab() here only makes the builder functions; no node is created until one of them is
// run with a parent.
std::vector<ScreenTemplate> developerScreenTemplates() {
  return {
      ScreenTemplate(ScreenType::DeveloperOptionScreen, DeveloperOptionScreen::prefab()),
      ScreenTemplate(ScreenType::DeveloperSoundScreen, DeveloperSoundScreen::prefab()),
      ScreenTemplate(ScreenType::DeveloperVibrationScreen, DeveloperVibrationScreen::prefab()),
      ScreenTemplate(ScreenType::DevDBScreen, DevDBScreen::prefab()),
  };
}

}  // namespace tf
