#pragma once
// Facts about the device the game runs on (OS, model, processor, memory, graphics, sensors),
// read from SDL, uname, /proc and /sys, and the game's own device id: a random UUID kept in
// the data folder, never the machine's id.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tf {

struct DeviceFacts {
  std::string operatingSystem;  // kernel name, release and machine
  std::string deviceModel;      // the board's product name, else the machine type
  std::string deviceType;       // "Desktop", "Handheld" or "Unknown"
  std::string deviceUniqueIdentifier;
  std::string operatingSystemFamily;  // "Linux"
  int processorCount = 0;
  int processorFrequency = 0;  // MHz
  std::string processorType;
  int systemMemorySize = 0;        // MB
  std::string graphicsDeviceType;  // the renderer's back end, "Null" without one
  std::string graphicsDeviceVendor;
  int graphicsMemorySize = 0;  // MB, 0 when unknown
  bool supportsVibration = false;
  bool supportsLocationService = false;
  bool supportsAccelerometer = false;
  bool supportsMotionVectors = false;
  bool supportsGyroscope = false;

  // Every fact by its name as text: numbers in decimal, flags "True"/"False".
  std::vector<std::pair<std::string, std::string>> fields() const;
};

class Device {
 public:
  static DeviceFacts facts(const std::filesystem::path& dataDir);
  // The id stored in dataDir/device_id, made on first use; the same for every run.
  static std::string uniqueId(const std::filesystem::path& dataDir);

  // The renderer reports its back end once it has one.
  static void setGraphics(std::string deviceType, std::string vendor, int memoryMb);

  // A random (version 4) UUID, drawn from the game seed when one is set (see GameRandom).
  static std::string newUuid();
  // The id kept in this file; a new UUID is written when the file is missing or unreadable.
  static std::string loadOrCreateId(const std::filesystem::path& file);
};

}  // namespace tf
