/*
 * Creates a uniquely named temporary folder and removes it with its contents on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <vector>

namespace tf::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallyfold-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = ::mkdtemp(buf.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tf::test
