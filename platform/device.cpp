/*
 * Gathers a description of the machine from SDL, uname, /proc and /sys, and makes and stores
 * random UUIDs. Device::facts fills one DeviceFacts, letting sources that cannot be read leave a
 * default or fall back to another. Graphics details come from setGraphics, so it has to run before
 * facts for the renderer's own values to appear. Both kinds of stored id go through loadOrCreate
 * and differ only in the function that makes a new one.
 */
#include "platform/device.h"

#include <SDL.h>
#include <sys/random.h>
#include <sys/utsname.h>

#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/log.h"

namespace tf {
namespace {

struct Graphics {
  // Guards the three values below, so facts copies a matching set even if setGraphics runs on
  // another thread.
  std::mutex mutex;
  std::string type = "Null";
  std::string vendor;
  int memoryMb = 0;
};
Graphics& graphics() {
  static Graphics g;
  return g;
}

// A file that is missing or cannot be read gives an empty string, which callers take as "not
// known".
std::string readFirstLine(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

// The value of the first "key : value" line of /proc/cpuinfo with this key.
std::string cpuInfo(const std::string& key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    std::string k = line.substr(0, colon);
    while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) {
      k.pop_back();
    }
    if (k == key) {
      size_t v = line.find_first_not_of(' ', colon + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
  }
  return "";
}

int processorMhz() {
  // The kernel gives this figure in kHz, so 3600000 becomes 3600 MHz. Without it the "cpu MHz"
  // entry is used, where 2893.202 is cut to 2893; if that is absent too, stod throws on the empty
  // text and the result is 0.
  std::string max = readFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  if (!max.empty()) {
    try {
      return static_cast<int>(std::stol(max) / 1000);
    } catch (const std::exception&) {
    }
  }
  try {
    return static_cast<int>(std::stod(cpuInfo("cpu MHz")));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string pciVendorName(const std::string& id) {
  if (id == "0x10de") return "NVIDIA Corporation";
  if (id == "0x1002") return "Advanced Micro Devices, Inc.";
  if (id == "0x8086") return "Intel Corporation";
  if (id == "0x1af4") return "Red Hat, Inc. (virtio)";
  if (id == "0x15ad") return "VMware";
  if (id == "0x1234") return "QEMU";
  return id;
}

// The first graphics card the kernel lists: vendor and, where the driver tells, video memory.
void graphicsCard(std::string& vendor, int& memoryMb) {
  std::error_code ec;
  // With `ec` given, a folder that cannot be opened yields an empty loop instead of an exception,
  // and both outputs keep their values.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
    auto dev = entry.path() / "device";
    std::string id = readFirstLine(dev / "vendor");
    if (id.empty()) {
      continue;
    }
    vendor = pciVendorName(id);
    std::string vram = readFirstLine(dev / "mem_info_vram_total");
    if (!vram.empty()) {
      try {
        // The driver reports bytes: 8589934592 / 1048576 = 8192 MB.
        memoryMb = static_cast<int>(std::stoll(vram) / (1024 * 1024));
      } catch (const std::exception&) {
      }
    }
    return;
  }
}

void sensors(DeviceFacts& f) {
  // True only if this call started the sensor subsystem, so one that was already running is not
  // shut down below.
  bool started = SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    SDL_SensorType t = SDL_SensorGetDeviceType(i);
    f.supportsAccelerometer |= t == SDL_SENSOR_ACCEL;
    f.supportsGyroscope |= t == SDL_SENSOR_GYRO;
  }
  if (started) {
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
}

bool isUuid(const std::string& s) {
  if (s.size() != 36) {
    return false;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // A dash must stand at exactly these four places and a hex digit, in either case, everywhere
    // else. The version digit is not checked.
    if (dash != (s[i] == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(s[i])))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DeviceFacts::fields() const {
  auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
  return {
      {"operatingSystem", operatingSystem},
      {"deviceModel", deviceModel},
      {"deviceType", deviceType},
      {"deviceUniqueIdentifier", deviceUniqueIdentifier},
      {"operatingSystemFamily", operatingSystemFamily},
      {"processorCount", std::to_string(processorCount)},
      {"processorFrequency", std::to_string(processorFrequency)},
      {"processorType", processorType},
      {"systemMemorySize", std::to_string(systemMemorySize)},
      {"graphicsDeviceType", graphicsDeviceType},
      {"graphicsDeviceVendor", graphicsDeviceVendor},
      {"graphicsMemorySize", std::to_string(graphicsMemorySize)},
      {"supportsVibration", flag(supportsVibration)},
      {"supportsLocationService", flag(supportsLocationService)},
      {"supportsAccelerometer", flag(supportsAccelerometer)},
      {"supportsMotionVectors", flag(supportsMotionVectors)},
      {"supportsGyroscope", flag(supportsGyroscope)},
  };
}

DeviceFacts Device::facts(const std::filesystem::path& dataDir) {
  DeviceFacts f;
  utsname u{};
  if (::uname(&u) == 0) {
    f.operatingSystem = std::string(u.sysname) + " " + u.release + " " + u.machine;
    f.operatingSystemFamily = u.sysname;
    f.deviceModel = u.machine;
  }
  std::string product = readFirstLine("/sys/class/dmi/id/product_name");
  if (!product.empty()) {
    f.deviceModel = product;
  }
  std::string platform = SDL_GetPlatform();
  f.deviceType = platform == "Android" || platform == "iOS" ? "Handheld" : "Desktop";
  f.deviceUniqueIdentifier = uniqueId(dataDir);
  f.processorCount = SDL_GetCPUCount();
  f.processorFrequency = processorMhz();
  f.processorType = cpuInfo("model name");
  if (f.processorType.empty()) {
    f.processorType = u.machine;
  }
  f.systemMemorySize = SDL_GetSystemRAM();
  {
    Graphics& g = graphics();
    std::lock_guard lock(g.mutex);
    f.graphicsDeviceType = g.type;
    f.graphicsDeviceVendor = g.vendor;
    f.graphicsMemorySize = g.memoryMb;
  }
  // An empty vendor means the renderer named none, so the kernel's list is asked. The memory size
  // already copied survives if the card's driver gives no figure.
  if (f.graphicsDeviceVendor.empty()) {
    graphicsCard(f.graphicsDeviceVendor, f.graphicsMemorySize);
  }
  sensors(f);
  return f;
}

void Device::setGraphics(std::string deviceType, std::string vendor, int memoryMb) {
  Graphics& g = graphics();
  std::lock_guard lock(g.mutex);
  g.type = std::move(deviceType);
  g.vendor = std::move(vendor);
  g.memoryMb = memoryMb;
}

namespace {

// Changes `b` in place to mark a version 4 UUID: the high half of byte 6 becomes 4 and the top two
// bits of byte 8 become 10, so 0xff turns into 0x4f and 0xbf. Dashes before bytes 4, 6, 8 and 10
// give groups of 8-4-4-4-12 digits, the layout isUuid accepts.
std::string formatUuid(unsigned char (&b)[16]) {
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      out += '-';
    }
    out += hex[b[i] >> 4];
    out += hex[b[i] & 15];
  }
  return out;
}

// Always from the system's entropy, whatever the game's seed.
std::string entropyUuid() {
  unsigned char b[16];
  // A failed or short read is not topped up; all 16 bytes are drawn again from random_device.
  if (::getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) {
    std::random_device rd;
    for (auto& c : b) {
      c = static_cast<unsigned char>(rd());
    }
  }
  return formatUuid(b);
}

// `make` runs only when the file is absent or its first line is no UUID. If storing fails, the new
// id is still returned, but the next call will not find it in the file.
std::string loadOrCreate(const std::filesystem::path& file, std::string (*make)()) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string stored = readFirstLine(file);
    if (isUuid(stored)) {
      return stored;
    }
    log::error("The id file " + file.filename().string() + " is unreadable; a new id is made");
  }
  std::string id = make();
  if (!Files::writeFileAtomic(file, id + "\n")) {
    log::error("Could not store the id file " + file.filename().string());
  }
  return id;
}

}  // namespace

// The device id stays the player's own: a set game seed does not make it.
std::string Device::uniqueId(const std::filesystem::path& dataDir) {
  return loadOrCreate(dataDir / "device_id", entropyUuid);
}

std::string Device::newUuid() {
  if (!GameRandom::seeded()) {
    return entropyUuid();
  }
  // The standard fixes the output of mt19937, so equal seeds give equal bytes on every platform;
  // the shift keeps the top 8 of each 32-bit draw.
  std::mt19937 gen(GameRandom::seedFor("uuid"));
  unsigned char b[16];
  for (auto& c : b) {
    c = static_cast<unsigned char>(gen() >> 24);
  }
  return formatUuid(b);
}

// Passes newUuid, not entropyUuid, so unlike the device id an id first made here follows the game
// seed when one is set.
std::string Device::loadOrCreateId(const std::filesystem::path& file) { return loadOrCreate(file, Device::newUuid); }

}  // namespace tf
