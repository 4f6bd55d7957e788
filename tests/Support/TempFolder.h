#pragma once
// A fresh folder under the system's temporary folder, made unique by mkdtemp and removed with
// everything in it when the test is done. `name` shows in the folder's name
// ("magicschool-<name>-XXXXXX"), so a leftover tells which test made it.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

namespace tests {

struct TempFolder {
  std::filesystem::path root;

  explicit TempFolder(std::string_view name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("magicschool-" + std::string(name) + "-XXXXXX")).string();
    root = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace tests
