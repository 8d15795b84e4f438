#pragma once
// Small helpers the reward and social screens share: the rewarded-video answer, pushing a
// screen with a way on when the scene cannot show it, showing a part that may be absent, the
// day arithmetic and the hh:mm:ss form.
#include <any>
#include <functional>
#include <string>

#include "core/utils/date_time.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/screen_type.h"

namespace tf {

// The screen's record, or null with the contract's log line when it is of another type.
template <class Record>
const Record* screenRecord(const std::any& data) {
  const Record* record = std::any_cast<Record>(&data);
  if (!record) log::error(kWrongRecordMessage);
  return record;
}

// Whether a rewarded video can be shown now.
bool rewardedVideoReady();

// Pushes the screen; when the scene could not show it, logs and runs ifMissing so the flow
// goes on (a video counts as not earned, a flight as finished).
void pushScreenOr(ScreenType type, const std::any& data, const std::function<void()>& ifMissing);

// Shows or hides a node, or the node of a component; an absent one is skipped.
inline void setActive(Node* n, bool on) {
  if (n) n->setActive(on);
}
template <class T>
void setActive(const Handle<T>& h, bool on) {
  if (T* c = h.get()) setActive(c->node(), on);
}
inline void setActive(const Handle<Node>& h, bool on) { setActive(h.get(), on); }

// 00:00 of the date.
DateTime startOfDay(DateTime t);

// "hh:mm:ss" of a span in whole seconds (negative spans read 00:00:00).
std::string clockText(int64_t seconds);

}  // namespace tf
