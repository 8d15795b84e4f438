#pragma once
// Points start-up's push and attribution steps at their managers.
namespace tf {

void installPushAndAttribution();

}  // namespace tf
