/*
 * Builds one list row from a layout and manages its left picture. build binds the named parts
 * once; later the list manager writes to them directly. For a picture, the owner sets
 * leftImage1Url, calls showPlaceHolder and then getImage, and the reply reaches onPicture on a
 * later frame. leftImage1Url doubles as the tag of the awaited reply.
 */
#include "ui/list_view/listview_item.h"

#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"
#include "ui/list_view/picture_cache.h"

namespace tf {
namespace {

// A part of the row layout, or null where the row's look has none.
template <class T>
Handle<T> part(Node* root, const char* name) {
  Node* n = root->findDescendant(name);
  return Handle<T>(n ? n->getComponent<T>() : nullptr);
}

}  // namespace

// Returns null when the layout gives no root. Parts the layout lacks become empty handles, so
// users must test each one.
ListviewItem* ListviewItem::build(const std::string& rowLayout, Node* parent) {
  LayoutView view = buildLayout(rowLayout, parent);
  Node* root = view.root();
  if (!root) return nullptr;
  auto* row = root->addComponent<ListviewItem>();
  row->look = rowLayout;
  row->backgroundImage = part<Image>(root, "backgroundImage");
  row->leftBannerImage = part<Image>(root, "leftBannerImage");
  row->leftBannerText = part<Text>(root, "leftBannerText");
  row->leftImage = part<Image>(root, "leftImage");
  row->rightImage = part<Image>(root, "rightImage");
  row->leftImageMask = part<Image>(root, "leftImageMask");
  row->indexText = part<Text>(root, "indexText");
  row->leftText1 = part<Text>(root, "leftText1");
  row->leftText2 = part<Text>(root, "leftText2");
  row->rightText1 = part<Text>(root, "rightText1");
  row->leftImageButton = part<Button>(root, "leftImageButton");
  row->rightButton = part<Button>(root, "rightButton");
  row->rightBtnText = part<Text>(root, "rightBtnText");
  row->rightBtnImage = part<Image>(root, "rightBtnImage");
  row->image1 = part<Image>(root, "image1");
  return row;
}

void ListviewItem::showPlaceHolder() {
  if (Image* image = leftImage.get()) {
    image->setPicture(nullptr);
    image->setSprite(placeHolder);
  }
}

void ListviewItem::getImage() {
  if (leftImage1Url.empty() || !leftImage) return;
  // load may return a cache file's address instead of the one passed in, and the reply carries
  // that same tag, so the field must take the returned value for onPicture to match it. The reply
  // never comes during this call, so the assignment is done in time. Set the web address again
  // before another load.
  leftImage1Url = PictureCache::load(
      leftImage1Url, life_,
      [h = Handle<ListviewItem>(this)](const std::string& tag, std::shared_ptr<const PixelImage> picture) {
        if (ListviewItem* row = h.get()) row->onPicture(tag, std::move(picture));
      });
}

void ListviewItem::onPicture(const std::string& tag, std::shared_ptr<const PixelImage> picture) {
  // A row refilled meanwhile waits for another picture: this one is dropped.
  if (!picture || tag != leftImage1Url) return;
  if (Image* image = leftImage.get()) image->setPicture(std::move(picture));
}

// life_ is the owner handed to PictureCache::load as a weak pointer; releasing it cancels replies
// still on their way.
void ListviewItem::onDestroy() { life_.reset(); }

}  // namespace tf
