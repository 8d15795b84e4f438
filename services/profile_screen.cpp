/*
 * Init takes a player id from its record, fills the dialog and starts the opening animation.
 * loadUserProfile splits the path: the own profile is filled at once from Globals::userProfile,
 * while another id opens the loader and waits for getPlayerProfileCallback. With a profile in
 * hand, both go through populateProfile, which also starts the picture load. Late answers are held
 * off by two members: waitingForResponse for the profile and currentUrl for the picture. Closing
 * goes through pop, which tells OnPop before it takes the screen down.
 */
#include "services/profile_screen.h"

#include <exception>
#include <stdexcept>

#include "board/game_core.h"
#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/text_input.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/ads_manager.h"
#include "services/gift_manager.h"
#include "services/notification2.h"
#include "services/reward_support.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/input_dialog_small.h"
#include "ui/list_view/picture_cache.h"
#include "ui/loader.h"

namespace tf {
namespace {

constexpr int kAlignLowerCenter = 7;
constexpr int kDevDiamonds = 2500;
constexpr float kOpenSeconds = 0.464f;
// The background grows from 0.033 s to 0.497 s and the content from 0.056 s to 0.520 s, so the
// content trails by 0.023 s.
constexpr float kBackgroundDelay = 0.033f;
constexpr float kContentDelay = 0.056f;
constexpr float kOpenPeriod = 0.35f;
const Vec3 kToastPosition{0, -775, 0};

// Characters other than spaces.
int compactLength(const std::string& text) {
  // Dropping single bytes does not split a UTF-8 character, because the space byte does not occur
  // inside a longer one. The count is by code point, so a two-byte letter counts once.
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += c;
  }
  return TextInput::codePointCount(compact);
}

}  // namespace

bool Profile::ownProfile() const {
  // An empty id does not count as the own profile, even if the local profile's id is empty too.
  return Globals::userProfile && !m_userId.empty() && m_userId == Globals::userProfile->userId;
}

void Profile::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = screenRecord<ProfileData>(data);
  if (!record) return;
  // Listeners left from an earlier opening go first, so a close is told only to the opener in this
  // record.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  setActive(devPanel, UIGlobals::isDeveloperUser);

  m_userId = record->userId;
  setActive(layoutMid, false);
  loadUserProfile(m_userId);
  setActive(layoutMid, true);

  if (GiftManager* gift = giftManager.get()) gift->init();
  fitDialog(profileDialog.get());
  openingAnimation();
}

void Profile::openingAnimation() {
  if (Node* d = profileDialog.get()) {
    Vec3 p = d->localPosition();
    // Only x is reset to the centre; y and z stay as the layout or fitDialog left them.
    d->setLocalPosition(Vec3{0, p.y, p.z});
  }
  if (Node* bg = dialogBackground.get()) {
    // A tween still running from an earlier opening would fight the new one over the scale, so it
    // is cancelled before the scale is set to zero. The content below follows the same order.
    TweenManager::cancel(bg);
    bg->setLocalScale(Vec3{0, 0, 0});
    tween::scale(bg, 1.f, kOpenSeconds).delay(kBackgroundDelay).ease(Ease::OutBack).period(kOpenPeriod);
  }
  if (Node* c = content.get()) {
    TweenManager::cancel(c);
    c->setLocalScale(Vec3{0, 0, 0});
    tween::scale(c, 1.f, kOpenSeconds).delay(kContentDelay).ease(Ease::OutBack).period(kOpenPeriod);
  }
}

void Profile::setNameEditable(TextInput* field, bool on) {
  if (!field) return;
  if (!on) field->blur();
  field->setEnabled(on);
}

// Decides by ownProfile, so m_userId has to be set first. The own profile needs no request and
// shows exactly one of the login and logout buttons. For another player both buttons and the score
// row are hidden, and the texts and picture are emptied, so the previous player's values do not
// show during the wait.
void Profile::loadUserProfile(const std::string& userId) {
  m_userId = userId;
  setNameEditable(nameInput.get(), false);
  setActive(pencilImage, false);
  if (ownProfile()) {
    const bool loggedIn = Services::social().isLoggedIn();
    setActive(btnFbLogIn, !loggedIn);
    setActive(btnFbLogOut, loggedIn);
    setActive(playerScore, true);
    populateProfile(*Globals::userProfile);
    return;
  }
  setActive(playerScore, false);
  setActive(btnFbLogIn, false);
  setActive(btnFbLogOut, false);
  showPlaceholder();
  if (TextInput* field = nameInput.get()) field->setText("");
  if (Text* t = bestScoreText.get()) t->setText("");
  if (Text* t = starText.get()) t->setText("");
  pushScreenOr(ScreenType::Loader, LoaderData{guarded(this, &Profile::onLoaderPop)}, [] {});
  // Set before the request goes out, so that an answer given during the call would still be
  // accepted.
  waitingForResponse = true;
  AppManager::instance().getPlayerProfile(userId, guarded(this, &Profile::getPlayerProfileCallback));
}

// Leaving the loader gives up the whole profile: pop clears waitingForResponse, and the answer
// that comes later is not used.
void Profile::onLoaderPop() {
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::Loader);
  pop();
}

void Profile::getPlayerProfileCallback(int status, const std::any& response) {
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::Loader);
  if (!waitingForResponse) return;
  waitingForResponse = false;
  // The pointer form of any_cast gives null for another type instead of throwing. A wrong type, an
  // empty pointer and a failed status thus all take the failure path below.
  const auto* profile = std::any_cast<std::shared_ptr<UserProfile>>(&response);
  if (status == Constants::Success && profile && *profile) {
    populateProfile(**profile);
    return;
  }
  // The id is compared again because m_userId may have changed since the request. Closing the
  // dialog closes the profile too, and the same callback runs if the dialog cannot be shown, so
  // the player is not left on an empty profile.
  if (!ownProfile()) {
    InfoData info;
    info.title = Texts::ProfileTexts::title;
    info.infoText = Texts::noInternetMsg;
    info.showOppsImage = true;
    info.textAlignment = kAlignLowerCenter;
    info.onPop = guarded(this, &Profile::pop);
    pushScreenOr(ScreenType::InfoDialog, info, info.onPop);
  }
}

void Profile::populateProfile(const UserProfile& profile) {
  shownFirstName_ = profile.firstName;
  if (TextInput* field = nameInput.get()) field->setText(profile.firstName);
  if (Text* t = bestScoreText.get()) t->setText(AbbreviationUtility::AbbreviateScore(profile.maxScore, 9));
  if (Text* t = starText.get()) t->setText(std::to_string(profile.stars));
  // The current score is filled only for the own profile; loadUserProfile hides its row for other
  // players.
  if (ownProfile()) {
    if (Text* t = scoreText.get()) t->setText(AbbreviationUtility::AbbreviateScore(profile.score, 9));
  }
  getFbImage(profile.facebookId);
}

void Profile::showPlaceholder() {
  if (Image* i = profileImage.get()) {
    i->setPicture(nullptr);
    i->node()->setActive(false);
  }
  setActive(userPlaceholderImage, true);
}

// The placeholder comes back before anything else, so an old picture does not stand beside a new
// name while the new one loads. Without a usable id, currentUrl is emptied, and a download still
// under way for the previous player then fails the tag check in getImageCallback.
void Profile::getFbImage(const std::optional<std::string>& socialId) {
  showPlaceholder();
  if (!socialId || socialId->empty()) {
    currentUrl = "";
    return;
  }
  // Only a plain id goes into an address or a file name.
  if (!PictureCache::fileFor(*socialId)) {
    log::error("Profile: the social id is not a plain id; no picture is asked for");
    currentUrl = "";
    return;
  }
  const std::string url = Settings::text("socialPictureUrl") + "/" + *socialId + "/picture?height=128&width=128";
  // The cache answers from its file when it has one, else downloads and keeps the picture.
  currentUrl = url;
  // currentUrl already holds the address during the call, for an answer that arrives before load
  // returns. Afterwards it holds what load returned, and later answers are compared with that.
  currentUrl = PictureCache::load(
      url, lifeToken(), [h = Handle<Profile>(this)](const std::string& tag, std::shared_ptr<const PixelImage> p) {
        if (Profile* me = h.get()) me->getImageCallback(tag, std::move(p));
      });
}

void Profile::getImageCallback(const std::string& tag, std::shared_ptr<const PixelImage> picture) {
  // A failed load or a picture for an earlier address leaves the placeholder in place.
  if (!picture || tag != currentUrl) return;
  if (Image* i = profileImage.get()) {
    i->setPicture(std::move(picture));
    i->node()->setActive(true);
    setActive(userPlaceholderImage, false);
  }
}

void Profile::onBtnFbLoginClick() {
  SoundController::playClickEffects();
  // The same callback serves as the screen's result and as the way on when the screen cannot be
  // shown. Its bool is ignored, because onFbScreenPop reads the resulting state afresh.
  auto done = guarded(this, [](Profile& p, bool) { p.onFbScreenPop(); });
  pushScreenOr(ScreenType::FBScreen, FBScreenData{"", "", FBAction::Login, done}, [done] { done(false); });
}

void Profile::onBtnFbLogoutClick() {
  SoundController::playClickEffects();
  if (auto p = Globals::userProfile) {
    UserProfile copy = *p;
    AppManager::instance().updateUserProfile(copy, false);
  }
  auto done = guarded(this, [](Profile& p, bool) { p.onFbScreenPop(); });
  pushScreenOr(ScreenType::FBScreen, FBScreenData{"", "", FBAction::Logout, done}, [done] { done(false); });
}

void Profile::onFbScreenPop() {
  showPlaceholder();
  // Login or logout may have put another profile into Globals, so the id is read again instead of
  // kept. The developer flag and its panel are refreshed below for the same reason.
  m_userId = Globals::userProfile ? Globals::userProfile->userId : "";
  loadUserProfile(m_userId);
  UIGlobals::isDeveloperUser = AppManager::instance().isDeveloper();
  setActive(devPanel, UIGlobals::isDeveloperUser);
}

void Profile::onNameEndEditingInputField(const std::string& text) {
  auto profile = Globals::userProfile;
  if (!profile) return;
  // Spaces do not count towards the minimum of five: "Al ex" has four characters and is refused,
  // "Al exa" has five and is saved with its space. An unchanged name is neither saved nor
  // complained about, however short it is.
  if (compactLength(text) > 4 && text != profile->firstName) {
    // The edit is made on a copy, so the shared profile is not altered here before
    // updateUserProfile gets the new name.
    UserProfile copy = *profile;
    copy.firstName = text;
    shownFirstName_ = text;
    AppManager::instance().updateUserProfile(copy, true);
    return;
  }
  if (text != profile->firstName) {
    if (TextInput* field = nameInput.get()) field->setText(profile->firstName);
    showNotification("Name should have at least 5 characters");
  }
}

void Profile::showNotification(const std::string& text) {
  // At most one toast of this screen stands at a time; a second message replaces the first instead
  // of covering it.
  if (Notification2* old = noti.get()) old->node()->destroy();
  Node* canvas = World::find("Canvas");
  // The toast hangs on the canvas, or on this node's parent when there is none, and not under this
  // screen. It would outlive the screen, which is why CleanUp and onDestroy destroy it through
  // noti.
  Notification2* toast = Notification2::create(canvas ? canvas : node()->parent());
  if (!toast) return;
  toast->node()->setLocalScale(1.f);
  toast->node()->setLocalPosition(kToastPosition);
  noti = toast;
  toast->show(text);
}

// ---- Developer panel ------------------------------------------------------------------------

void Profile::onBtnDevOptions() {
  SoundController::playClickEffects();
  pushScreenOr(ScreenType::DeveloperOptionScreen, DeveloperOptionScreenData{}, [] {});
}

void Profile::onBtnDevChoosePieces() {
  SoundController::playClickEffects();
  InputDialogData input;
  input.minCharLimit = 4;
  input.maxCharLimit = 200;
  input.invalidVals = {"err"};
  input.inputFieldText = "Like 1,12,2";
  // The pieces go to the rules of the running board. Without a board the text is only logged as
  // unusable, and the profile closes either way.
  input.onSave = guarded(this, [](Profile& p, const std::string& text) {
    GameCore* core = GameCore::Instance();
    if (core && core->rules()) {
      core->rules()->onNewDevBlockExpsEntered(text);
    } else {
      log::info("Choose pieces: no board in this scene");
    }
    p.OnBtnBack();
  });
  pushScreenOr(ScreenType::InputDialogSmall, input, [] {});
}

void Profile::onBtnMaxDebug() {
  SoundController::playClickEffects();
  AdsManager::instance().checkNetworkIntegration();
}

void Profile::onBtnGetDiamonds() {
  SoundController::playClickEffects();
  auto profile = Globals::userProfile;
  if (!profile) return;
  UserProfile copy = *profile;
  copy.stars += kDevDiamonds;
  AppManager::instance().updateUserProfile(copy, true);
  // The diamonds go to the local player whichever profile is open, so the number on screen changes
  // only when that profile is the own one. With 10 stars it then reads 2510.
  if (ownProfile()) {
    if (Text* t = starText.get()) t->setText(std::to_string(copy.stars));
  }
}

void Profile::onBtnTestScreen() {
  SoundController::playClickEffects();
  pushScreenOr(ScreenType::DevDialogsTestScreen, DevDialogsTestScreenData{}, [] {});
}

void Profile::onBtnCrashTest() {
  SoundController::playClickEffects();
  AppManager::instance().logAnalyticsEvents("Test_" + Globals::AppVersion, true);
  // Raised and reported here: no error may cross the main loop.
  try {
    throw std::runtime_error("test exception for version: " + Globals::AppVersion);
  } catch (const std::exception& e) {
    log::error(e.what());
    Services::crashReporter().recordException(e.what(), "Profile crash test");
  }
}

// ---- Closing --------------------------------------------------------------------------------

void Profile::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

void Profile::pop() {
  waitingForResponse = false;
  // The listeners have to hear of the close before popScreen, since CleanUp removes them.
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::Profile);
}

void Profile::CleanUp() {
  OnPop.removeAllListeners();
  TweenManager::cancel(this);
  // With the address emptied, a picture that arrives after the close fails the tag check and is
  // not put on the hidden screen.
  currentUrl = "";
  showPlaceholder();
  if (Notification2* n = noti.get()) n->node()->destroy();
}

void Profile::onDestroy() {
  OnPop.removeAllListeners();
  if (Notification2* n = noti.get()) n->node()->destroy();
}

// Returns a builder that makes the dialog under the given parent and wires it, or gives null when
// the layout cannot be built. No player data is loaded here; that waits for Init.
ScreenPrefab Profile::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("profile", parent);
    if (!view) return nullptr;
    auto* p = view.root()->addComponent<Profile>();
    p->view_ = view;
    p->profileDialog = view.node("profileDialog");
    p->dialogBackground = view.node("dialogBackground");
    p->content = view.node("content");
    p->devPanel = view.node("devPanel");
    p->playerScore = view.node("playerScore");
    p->layoutMid = view.node("layoutMid");
    p->pencilImage = view.node("pencilImage");
    p->scoreText = view.text("scoreText");
    p->bestScoreText = view.text("bestScoreText");
    p->starText = view.text("starText");
    p->btnFbLogIn = view.button("btnFbLogIn");
    p->btnFbLogOut = view.button("btnFbLogOut");
    p->profileImage = view.image("profileImage");
    p->userPlaceholderImage = view.image("userPlaceholderImage");
    p->dialogBG = view.image("dialogBackground");
    p->closeBtnImage = view.image("closeBtn");
    p->rowBGs = {view.image("bestScoreRow"), view.image("playerScore")};
    p->mainBtnImage = {view.image("btnFbLogIn"), view.image("btnFbLogOut")};
    // The name field is optional: without its node nameInput stays empty, and the code that uses
    // it checks for that.
    if (Node* field = view.node("nameInput")) {
      auto* input = field->addComponent<TextInput>();
      input->textLabel = view.text("nameText");
      input->setCharacterLimit(40);
      input->onEndEdit(guarded(p, [](Profile& me, const std::string& text) { me.onNameEndEditingInputField(text); }));
      p->nameInput = input;
    }
    // The gift manager sits on the same root as the profile. It only gets its button here; Init
    // starts it at each opening.
    auto* manager = view.root()->addComponent<GiftManager>();
    manager->giftBtn = view.node("giftBtn");
    p->giftManager = manager;
    view.onClick("giftBtn", guarded(manager, &GiftManager::onBtnGiftClick));
    view.onClick("closeBtn", guarded(p, &Profile::OnBtnBack));
    view.onClick("btnFbLogIn", guarded(p, &Profile::onBtnFbLoginClick));
    view.onClick("btnFbLogOut", guarded(p, &Profile::onBtnFbLogoutClick));
    view.onClick("btnDevOptions", guarded(p, &Profile::onBtnDevOptions));
    view.onClick("btnDevChoosePieces", guarded(p, &Profile::onBtnDevChoosePieces));
    view.onClick("btnMaxDebug", guarded(p, &Profile::onBtnMaxDebug));
    view.onClick("btnGetDiamonds", guarded(p, &Profile::onBtnGetDiamonds));
    view.onClick("btnTestScreen", guarded(p, &Profile::onBtnTestScreen));
    view.onClick("btnCrashTest", guarded(p, &Profile::onBtnCrashTest));
    return view.root();
  };
}

}  // namespace tf
