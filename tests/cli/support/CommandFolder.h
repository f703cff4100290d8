#pragma once

// A folder of a test's own for the files a command writes, and what tests
// read back from them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessaly::cli::testing {

inline const std::filesystem::path kData = std::filesystem::path(TESSALY_TEST_DATA_DIR);

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything after the second line: a generated file's second line names the
// net by the path it was given.
inline std::string AfterCaption(const std::string& text) {
  return text.substr(text.find('\n', text.find('\n') + 1) + 1);
}

class CommandFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string In(const char* name) const { return (folder_ / name).string(); }

  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() /
      ("tessaly_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
       std::to_string(::getpid()));
};

}  // namespace tessaly::cli::testing
