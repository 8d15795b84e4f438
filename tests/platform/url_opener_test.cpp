/*
 * Checks which addresses the opener accepts and what command it builds for them, without starting
 * a program. The fixture swaps the spawn function for one that records the argument list and
 * reports success, and it collects logged warnings. Both hooks capture the fixture, so teardown
 * clears them.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/url_opener.h"

namespace tf {
namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::setSpawn([this](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      return true;
    });
    log::setSink([this](log::Level l, std::string_view m) {
      if (l == log::Level::Warning) warnings.emplace_back(m);
    });
  }
  void TearDown() override {
    UrlOpener::setSpawn(nullptr);
    log::setSink(nullptr);
  }
  std::vector<std::vector<std::string>> spawned;
  std::vector<std::string> warnings;
};

TEST_F(UrlOpenerTest, RefusesOtherSchemesAndShellCharacters) {
  for (const char* url : {"file:///etc/passwd", "javascript:x", "JavaScript:alert(1)", "fb://page/123",
                          "https://example.com/$(touch /tmp/owned)", "https://example.com/a;rm -rf ~",
                          "https://example.com/`id`", "https://example.com/a|b", "http://", "https:///etc",
                          "https://exa mple.com", "https://example.com/\n", "mailto:", "", "/usr/bin/xterm"}) {
    SCOPED_TRACE(url);
    // Cleared for each address, so every refusal has to log exactly one warning of its own.
    warnings.clear();
    EXPECT_FALSE(UrlOpener::open(url));
    EXPECT_EQ(warnings.size(), 1u);
  }
  // A refusal must come before the spawn, so nothing was recorded for the whole list.
  EXPECT_TRUE(spawned.empty());
}

TEST_F(UrlOpenerTest, PassesTheAddressAsOneArgument) {
  std::string url = "https://play.example.com/store/apps/details?id=com.example.tallyfold&hl=en";
  EXPECT_TRUE(UrlOpener::open(url));
  std::string mail = "mailto:support@example.com?subject=User%20feedback%20(Ref%3A%20u1)&body=Tallyfold%20team%2C";
  EXPECT_TRUE(UrlOpener::open(mail));
  ASSERT_EQ(spawned.size(), 2u);
  // The address is a single element of the argument list, so its & stays part of the text and the
  // percent escapes arrive unchanged.
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
  EXPECT_EQ(spawned[1], (std::vector<std::string>{"xdg-open", mail}));
  // Scheme matching ignores case.
  EXPECT_TRUE(UrlOpener::isAllowed("HTTP://EXAMPLE.COM/"));
}

TEST_F(UrlOpenerTest, AFailedStartIsReported) {
  // Replaces the fixture's hook with one that reports a failed start; open has to pass that
  // failure on and log it once.
  UrlOpener::setSpawn([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(UrlOpener::open("https://example.com/"));
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace tf
