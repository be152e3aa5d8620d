// Reading the hand-built fixtures of tests/data, any file a test reads back whole, and what a tool prints.
#pragma once

#include <cstdio>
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

// What a shell command writes to its standard output; empty when it cannot be started.
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    pclose(pipe);
  }
  return text;
}

}  // namespace sonavel::test
