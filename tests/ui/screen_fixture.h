#pragma once
// A headless scene with a screen manager, run by the test harness on the virtual clock.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"
#include "ui/screens_manager.h"

namespace tf::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override { start(540, 960); }
  void TearDown() override {
    harness.reset();
    log::setSink(nullptr);
  }

  // A fresh harness with a window of that size in pixels.
  void start(int width, int height) {
    harness.reset();
    harness = std::make_unique<tf::test::Harness>(width, height);
    TweenManager::attachToMainLoop();
    errors.clear();
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }

  // Registers a scene holding "ScreensManager" with the given settings and loads it.
  ScreensManager* loadScene(ScreensSettings settings, const std::string& name = "Game", int index = 1,
                            std::function<void(Node&)> extra = {}) {
    auto shared = std::make_shared<ScreensSettings>(std::move(settings));
    harness->loadScene(
        name,
        [shared, extra](Node& root) {
          if (extra) extra(root);
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(*shared);
        },
        index);
    harness->step();
    return ScreensManager::instance.get();
  }

  void advance(double seconds) { harness->stepSeconds(seconds); }
  void pressBack() { harness->back(); }

  bool loggedContaining(const std::string& part) const {
    for (auto& e : errors) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<tf::test::Harness> harness;
  std::vector<std::string> errors;
};

}  // namespace tf::testing
