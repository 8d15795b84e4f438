#include "ui/info_dialog.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/dialog_layout.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {

void InfoDialog::applyTheme() {
  UiTheme::applySprite(gameBG.get(), UiSprite::GameBG);
  UiTheme::applySprite(closeBtnImage.get(), UiSprite::Btn_Close);
  UiTheme::applySprite(topBannerImage.get(), UiSprite::TopBanner);
  for (auto& img : mainBtnImage) UiTheme::applySprite(img.get(), UiSprite::Btn_Type_Main);
  for (auto& t : texts) UiTheme::applyText(t.get());
  for (auto& t : btnsTexts) UiTheme::applyText(t.get());
}

void InfoDialog::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<InfoData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  if (Text* t = title.get()) t->setText(record->title);
  if (Text* t = infoText.get()) {
    t->setText(record->infoText);
    if (record->textAlignment >= 0 && record->textAlignment <= 8) {
      t->setAlignment(static_cast<TextAlign>(record->textAlignment));
    }
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
}

void InfoDialog::CleanUp() { OnPop.removeAllListeners(); }

void InfoDialog::OnBtnBack() {
  UiPlatform::click();
  OnPop.invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InfoDialog);
}

ScreenPrefab InfoDialog::prefab() {
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "InfoDialog");
    Image* bg = layout::image(root, "BG", {0, 0}, {1080, 1920}, UiSprite::GameBG);
    Image* banner = layout::image(root, "TopBanner", {0, 850}, {1080, 220}, UiSprite::TopBanner);
    Text* titleLabel = layout::text(banner->node(), "Title", {0, 0}, {760, 160}, 64, true);
    auto close =
        layout::button(banner->node(), "CloseBtn", {445, 0}, {110, 110}, UiSprite::Btn_Close, "\u2715", 56);
    Text* message = layout::text(root, "InfoText", {0, 80}, {900, 1100}, 50, false);
    message->setLineSpacing(14);
    auto ok = layout::button(root, "OkBtn", {0, -620}, {520, 160}, UiSprite::Btn_Type_Main, "OK", 60);

    auto* dialog = root->addComponent<InfoDialog>();
    dialog->title = titleLabel;
    dialog->infoText = message;
    dialog->gameBG = bg;
    dialog->topBannerImage = banner;
    dialog->closeBtnImage = close.image;
    dialog->mainBtnImage = {ok.image};
    dialog->texts = {titleLabel, message};
    dialog->btnsTexts = {ok.caption, close.caption};
    Handle<InfoDialog> self(dialog);
    ok.button->onClick([self] {
      if (self) self->onBtnOk();
    });
    close.button->onClick([self] {
      if (self) self->OnBtnBack();
    });
    return root;
  };
}

}  // namespace tf
