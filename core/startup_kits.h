#pragma once
// The few service-kit calls of start-up, behind plain functions: the kits' headers and the
// shared interface state both name a haptic kind, so start-up code includes only this.
#include <cstdint>
#include <functional>
#include <string>

namespace tf::startup_kits {

void logAnalyticsEvent(const std::string& name);
void logAnalyticsEvent(const std::string& name, const std::string& parameter, int64_t value);
void logAttributionEvent(const std::string& name);
// Starts the social kit when it is not started yet, else reports an app activation to it.
void startOrActivateSocial(std::function<void()> onInit, std::function<void(bool shown)> onHideGame);

}  // namespace tf::startup_kits
