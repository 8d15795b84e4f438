#pragma once
// A headless scene with a screen manager, driven frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ui/screens_manager.h"
#include "ui/transition_manager.h"
#include "ui/ui_motion.h"
#include "ui/ui_platform.h"

namespace tf::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::reset();
    UiMotion::reset();
    UiMotion::install();
    UiPlatform::reset();
    UiPlatform::backKeyDown = [this] { return backDown_; };
    TransitionManager::reset();
    ScreensManager::instance.reset();
    Prefs::openInMemory();
    Clock::useVirtual(Clock::WallTime{});
    FrameTime::reset();
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    World::reset();
    UiMotion::reset();
    UiPlatform::reset();
    log::setSink(nullptr);
  }

  // Registers a scene holding "ScreensManager" with the given settings and loads it.
  ScreensManager* loadScene(ScreensSettings settings, const std::string& name = "Game", int index = 1,
                            std::function<void(Node&)> extra = {}) {
    auto shared = std::make_shared<ScreensSettings>(std::move(settings));
    World::registerScene(name, index, [shared, extra](Node& root) {
      if (extra) extra(root);
      Node::create("ScreensManager", &root)->addComponent<ScreensManager>(*shared);
    });
    World::loadSceneNow(name);
    frames(1);
    return ScreensManager::instance.get();
  }

  // Runs frames of 1/60 s until the given time has passed.
  void advance(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    frames(n);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      const double dt = 1.0 / 60;
      Clock::advance(dt);
      FrameTime::beginFrame(dt);
      World::update();
      World::lateUpdate();
      World::endFrame();
      backDown_ = false;
    }
  }
  // The back key goes down in the next frame.
  void pressBack() {
    backDown_ = true;
    frames(1);
  }

  bool loggedContaining(const std::string& part) const {
    for (auto& e : errors) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> errors;

 private:
  bool backDown_ = false;
};

}  // namespace tf::testing
