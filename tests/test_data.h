// Reading the hand-built fixtures of tests/data, and any file a test reads back whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sonavel::test {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string DataPath(const std::string& name) { return std::string(SONAVEL_TEST_DATA) + "/" + name; }

inline std::string DataBytes(const std::string& name) { return ReadBytes(DataPath(name)); }

}  // namespace sonavel::test
