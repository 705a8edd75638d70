#pragma once
// A scratch data folder for one test, named after it: an empty templates folder and the
// shipped animation library (the runtime loads it at start), so a fixture's own templates
// are all the content there is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace dftest {

inline std::filesystem::path MakeScratchData(const std::string& prefix) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "data" / "templates");
  std::filesystem::create_directory_symlink(std::filesystem::path(DAYFALL_SOURCE_DIR) / "data" / "anim",
                                            root / "data" / "anim");
  return root;
}

}  // namespace dftest
