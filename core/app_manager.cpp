/*
 * Creates the single AppManager on first use, its constructor installing the server client's
 * environment; a reset destroys the instance first, then replaces that environment with an empty
 * one.
 */
#include "core/app_manager.h"

#include "core/net/zelk_http_request.h"

namespace tf {
namespace {

std::unique_ptr<AppManager> g_instance;

}  // namespace

AppManager& AppManager::instance() {
  if (!g_instance) {
    g_instance.reset(new AppManager());
  }
  return *g_instance;
}

void AppManager::resetInstance() {
  g_instance.reset();
  ZELKHttpRequest::setEnvironment({});
}

AppManager::AppManager() { server_.installEnvironment(); }

void AppManager::EmptyMethod(int, const std::any&) {}

}  // namespace tf
