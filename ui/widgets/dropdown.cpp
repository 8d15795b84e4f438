/*
 * Runs a pick-one list on top of nodes from a layout. bind() attaches the component and wires the
 * buttons; a click on a row then goes through pick() and setValue() to refresh(), which redraws
 * rows and label from options_ and value_. Option i is shown in row i, so options_ must never grow
 * longer than rows_, which is filled only in bind().
 */
#include "ui/widgets/dropdown.h"

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/ui_platform.h"

namespace tf {

Dropdown* Dropdown::bind(const LayoutView& view, std::string_view name) {
  Node* n = view.node(name);
  if (!n) return nullptr;
  auto* d = n->addComponent<Dropdown>();
  d->layout_ = view.file();
  if (Node* label = n->findChild("Label")) d->label_ = label->getComponent<Text>();
  if (Node* list = n->findChild("Options")) {
    d->list_ = list;
    for (int i = 0;; ++i) {
      Node* row = list->findDescendant("Option" + std::to_string(i));
      Button* b = row ? row->getComponent<Button>() : nullptr;
      // Rows end at the first index with no node or no Button: if Option2 is missing, Option3 is
      // never bound.
      if (!b) break;
      b->onClick(guarded(d, [i](Dropdown& self) { self.pick(i); }));
      d->rows_.emplace_back(b);
    }
  }
  if (auto* b = n->getComponent<Button>()) b->onClick(guarded(d, &Dropdown::toggle));
  // A missing part is only logged; the dropdown is still returned, and later calls check their
  // handles before use.
  if (!d->label_ || !d->list_)
    log::error(view.file() + ": the dropdown \"" + std::string(name) + "\" lacks its Label or Options");
  d->close();
  d->refresh();
  return d;
}

void Dropdown::ClearOptions() {
  options_.clear();
  // The index must go back with the options, or refresh() after the next AddOptions() could read
  // past the end.
  value_ = 0;
  refresh();
}

void Dropdown::AddOptions(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    // New names are appended. With three rows and two options held, adding two more keeps the
    // first and logs the second.
    if (options_.size() >= rows_.size()) {
      log::error(layout_ + ": the dropdown has no row for the option \"" + name + "\"");
      continue;
    }
    options_.push_back(name);
  }
  refresh();
}

void Dropdown::setValue(int index) {
  // An index out of range is ignored and the earlier choice stays.
  if (index < 0 || index >= static_cast<int>(options_.size())) return;
  value_ = index;
  refresh();
}

bool Dropdown::isOpen() const { return list_ && list_->activeSelf(); }

void Dropdown::toggle() {
  UiPlatform::click();
  if (Node* l = list_.get()) l->setActive(!l->activeSelf());
}

void Dropdown::close() {
  if (Node* l = list_.get()) l->setActive(false);
}

void Dropdown::pick(int index) {
  UiPlatform::click();
  setValue(index);
  close();
}

void Dropdown::refresh() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    Button* b = rows_[i].get();
    if (!b) continue;
    const bool used = i < options_.size();
    // Rows without an option are hidden, not removed, so a later AddOptions() can show them again.
    b->node()->setActive(used);
    if (!used) continue;
    if (Node* caption = b->node()->findChild("Text")) {
      if (auto* t = caption->getComponent<Text>()) t->setText(options_[i]);
    }
  }
  // value_ is 0 even with no options, so the empty test must come before the indexing.
  if (Text* t = label_.get()) t->setText(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)]);
}

}  // namespace tf
