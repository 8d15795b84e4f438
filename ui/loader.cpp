#include "ui/loader.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/dialog_layout.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

constexpr float kFadeSeconds = 0.7f;
constexpr float kStartAlpha = 0.8f;
constexpr float kLowAlpha = 0.2f;

}  // namespace

void Loader::applyTheme() {
  UiTheme::applySprite(screenBG.get(), UiSprite::GameBG);
  UiTheme::applySprite(closeBtnImage.get(), UiSprite::Btn_Close);
  UiTheme::applySprite(topbanner.get(), UiSprite::TopBanner);
  for (auto& t : texts) UiTheme::applyText(t.get());
}

void Loader::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<LoaderData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  if (!isScreenLoaderStarted) {
    isScreenLoaderStarted = true;
    startDots();
  }
}

void Loader::fadeTo(Image* dot, float alpha) { tween::alpha(dot, alpha, kFadeSeconds); }

void Loader::startDots() {
  if (ScreenLoaderDots.empty() || !ScreenLoaderDots[0]) return;
  orgColor = ScreenLoaderDots[0]->color();
  Handle<Loader> self(this);
  for (size_t i = 0; i < ScreenLoaderDots.size(); ++i) {
    Image* dot = ScreenLoaderDots[i].get();
    if (!dot) continue;
    TweenManager::cancel(dot->node());
    dot->node()->setLocalScale(1.f);
    dot->setColor(orgColor.withAlpha(kStartAlpha));
    pendingStarts_.push_back(TweenManager::delayedCall(this, static_cast<float>(i) * addDelay, [self, i] {
      if (!self || i >= self->ScreenLoaderDots.size()) return;
      Image* d = self->ScreenLoaderDots[i].get();
      if (!d) return;
      self->fadeTo(d, 1);
      tween::scale(d->node(), self->startPos, self->time).onComplete([self, i] {
        if (self) self->shrink(i);
      });
    }));
  }
}

void Loader::shrink(size_t i) {
  Image* dot = ScreenLoaderDots[i].get();
  if (!dot) return;
  TweenManager::cancel(dot->node());
  fadeTo(dot, kLowAlpha);
  Handle<Loader> self(this);
  tween::scale(dot->node(), startPos, time).onComplete([self, i] {
    if (self) self->grow(i);
  });
}

void Loader::grow(size_t i) {
  Image* dot = ScreenLoaderDots[i].get();
  if (!dot) return;
  TweenManager::cancel(dot->node());
  fadeTo(dot, 1);
  Handle<Loader> self(this);
  tween::scale(dot->node(), Vec3{1, 1, 1}, time).onComplete([self, i] {
    if (self) self->shrink(i);
  });
}

void Loader::stop() {
  if (!isScreenLoaderStarted) return;
  for (TweenId id : pendingStarts_) TweenManager::cancel(id);
  pendingStarts_.clear();
  for (auto& dot : ScreenLoaderDots) {
    if (dot) TweenManager::cancel(dot->node());
  }
  isScreenLoaderStarted = false;
}

void Loader::OnBtnBack() {
  UiPlatform::click();
  OnPop.invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::Loader);
}

void Loader::CleanUp() {
  OnPop.removeAllListeners();
  stop();
}

ScreenPrefab Loader::prefab() {
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "Loader");
    Image* bg = layout::image(root, "BG", {0, 0}, {1080, 1920}, UiSprite::GameBG);
    Image* banner = layout::image(root, "TopBanner", {0, 850}, {1080, 220}, UiSprite::TopBanner);
    Text* title = layout::text(banner->node(), "Title", {0, 0}, {760, 160}, 64, true, "LOADING");
    auto close =
        layout::button(banner->node(), "CloseBtn", {445, 0}, {110, 110}, UiSprite::Btn_Close, "\u2715", 56);
    Node* spinner = Node::create("Spinner", root);
    spinner->setSize({520, 160});
    std::vector<Handle<Image>> dots;
    for (int i = 0; i < 4; ++i) {
      dots.emplace_back(layout::plain(spinner, "Dot" + std::to_string(i + 1), {-195.f + 130.f * i, 0},
                                      {96, 96}, UiTheme::textColor(), 48));
    }

    auto* loader = root->addComponent<Loader>();
    loader->titleText = title;
    loader->spinner = spinner;
    loader->screenBG = bg;
    loader->closeBtnImage = close.image;
    loader->topbanner = banner;
    loader->texts = {title, close.caption};
    loader->ScreenLoaderDots = std::move(dots);
    Handle<Loader> self(loader);
    close.button->onClick([self] {
      if (self) self->OnBtnBack();
    });
    return root;
  };
}

}  // namespace tf
