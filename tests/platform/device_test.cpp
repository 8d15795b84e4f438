/*
 * Checks the device id kept in a data folder and the facts gathered about the machine. The tests
 * use temporary folders, so a repeated call on one folder acts as a second run and a call on
 * another as a new installation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/device.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

TEST(DeviceTest, IdIsKeptPerDataFolder) {
  test::TempDir a, b;
  std::string first = Device::uniqueId(a.path());
  // Shape of a random UUID: the third group starts with the version digit 4, the fourth with 8, 9,
  // a or b.
  EXPECT_TRUE(
      std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << first;
  EXPECT_EQ(Device::uniqueId(a.path()), first) << "a second run with the same folder";
  EXPECT_NE(Device::uniqueId(b.path()), first) << "another data folder";
}

TEST(DeviceTest, UnreadableIdFileIsReplacedWithAFreshId) {
  test::TempDir dir;
  std::ofstream(dir.path() / "device_id") << "garbage";
  int errors = 0;
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  std::string id = Device::uniqueId(dir.path());
  log::setSink(nullptr);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(id.size(), 36u);
  // The fresh id must have replaced the garbage, or this call would give another one.
  EXPECT_EQ(Device::uniqueId(dir.path()), id);
}

TEST(DeviceTest, FactsAreFilledAndNamedAsTheServerExpects) {
  test::TempDir dir;
  DeviceFacts f = Device::facts(dir.path());
  EXPECT_EQ(f.operatingSystemFamily, "Linux");
  EXPECT_GT(f.processorCount, 0);
  EXPECT_GT(f.systemMemorySize, 0);
  EXPECT_FALSE(f.processorType.empty());
  EXPECT_EQ(f.deviceType, "Desktop");
  EXPECT_EQ(f.deviceUniqueIdentifier, Device::uniqueId(dir.path()));
  auto fields = f.fields();
  // The tests fix the count and the places of some fields, and flags are spelled "True" or
  // "False".
  ASSERT_EQ(fields.size(), 17u);
  EXPECT_EQ(fields.front().first, "operatingSystem");
  EXPECT_EQ(fields.back(),
            (std::pair<std::string, std::string>{"supportsGyroscope", f.supportsGyroscope ? "True" : "False"}));
  EXPECT_EQ(fields[5], (std::pair<std::string, std::string>{"processorCount", std::to_string(f.processorCount)}));
}

}  // namespace
}  // namespace tf
