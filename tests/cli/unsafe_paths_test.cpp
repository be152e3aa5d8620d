// Every reader and writer of sonavel-cli against paths that are no file to read or replace, an
// output that is its own input, and a full disk: each refuses at once with its message and the
// exit status of its kind, and nothing at the path changes.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "cli/cli_test_support.h"
#include "files/atomic_file.h"
#include "platform/keyfile/key_file.h"
#include "settings/registry.h"
#include "unsafe_paths.h"

namespace sonavel {
namespace {

using test::BadPath;
using test::CliResult;
using test::DataBytes;
using test::DataPath;
using test::ReadBytes;
using test::RunCliCommand;
using test::TempDir;

// The reason each kind of path is refused with, as the system words it in the C locale.
const std::map<std::string, std::string>& ReasonOfKind() {
  static const std::map<std::string, std::string> reasons = {
      {"named pipe", "Is a named pipe, not a regular file"},
      {"device node", "Is a device, not a regular file"},
      {"socket", "Is a socket, not a regular file"},
      {"folder", "Is a directory"},
      {"symlink loop", "Too many levels of symbolic links"},
      {"300-byte name part", "File name too long"},
      {"unreadable folder", "Permission denied"},
  };
  return reasons;
}

// One command of the CLI with a bad path in one place. `Args` builds its arguments from the bad
// path and the folders of good inputs and outputs; `status` is the exit status of its kind.
struct CommandCase {
  const char* name;
  const char* ending;  // of the bad path, so that the command takes it for its kind of file
  int status;
  std::vector<std::string> (*Args)(const std::string& bad, const std::string& in, const std::string& out);
  bool badIsKey = false;  // the bad path is the settings key, named by SONAVEL_REGISTRY
};

std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

const CommandCase Commands[] = {
    // Readers: bad input, status 2; the settings key that is there but cannot be read: 1.
    {"export_reads", ".aud", 2, [](auto& bad, auto&, auto&) { return std::vector<std::string>{"export", bad}; }},
    {"results_reads", ".aud", 2, [](auto& bad, auto&, auto&) { return std::vector<std::string>{"results", bad}; }},
    {"chart_reads", ".aud", 2,
     [](auto& bad, auto&, auto& out) { return std::vector<std::string>{"chart", bad, "--out", out + "/c.png"}; }},
    {"report_reads", ".aud", 2,
     [](auto& bad, auto&, auto& out) { return std::vector<std::string>{"report", bad, "--out", out + "/r.pdf"}; }},
    {"report_compares", ".aud", 2,
     [](auto& bad, auto& in, auto& out) {
       return std::vector<std::string>{"report", in + "/a.aud", "--compare", bad, "--out", out + "/r.pdf"};
     }},
    {"report_reads_calibration", ".cal", 2,
     [](auto& bad, auto& in, auto& out) {
       return std::vector<std::string>{"report", in + "/a.aud", "--calibration", bad, "--out", out + "/r.pdf"};
     }},
    {"cal_info_reads", ".cal", 2, [](auto& bad, auto&, auto&) { return std::vector<std::string>{"cal-info", bad}; }},
    {"cal_make_reads", ".json", 2,
     [](auto& bad, auto&, auto& out) { return std::vector<std::string>{"cal-make", bad, "--out", out + "/c.cal"}; }},
    {"import_reads", ".txt", 2,
     [](auto& bad, auto&, auto& out) { return std::vector<std::string>{"import", bad, "--out", out + "/i.aud"}; }},
    {"simulate_reads_settings", ".reg", 2,
     [](auto& bad, auto&, auto& out) {
       return std::vector<std::string>{"simulate", "--settings", bad, "--out", out + "/s.aud"};
     }},
    {"simulate_reads_calibration", ".cal", 2,
     [](auto& bad, auto&, auto& out) {
       return std::vector<std::string>{"simulate", "--calibration", bad, "--out", out + "/s.aud"};
     }},
    {"mixer_reads_fixture", ".txt", 2,
     [](auto& bad, auto&, auto&) { return std::vector<std::string>{"mixer", "--fixture", bad}; }},
    {"settings_reads_key", ".reg", 1, [](auto&, auto&, auto&) { return std::vector<std::string>{"settings"}; },
     true},
    // Writers: a failure of the system, status 1.
    {"export_writes", ".txt", 1,
     [](auto& bad, auto& in, auto&) { return std::vector<std::string>{"export", in + "/a.aud", "--out", bad}; }},
    {"chart_writes", ".png", 1,
     [](auto& bad, auto& in, auto&) { return std::vector<std::string>{"chart", in + "/a.aud", "--out", bad}; }},
    {"report_writes", ".pdf", 1,
     [](auto& bad, auto& in, auto&) { return std::vector<std::string>{"report", in + "/a.aud", "--out", bad}; }},
    {"cal_make_writes", ".cal", 1,
     [](auto& bad, auto& in, auto&) { return std::vector<std::string>{"cal-make", in + "/c.json", "--out", bad}; }},
    {"import_writes", ".aud", 1,
     [](auto& bad, auto& in, auto&) { return std::vector<std::string>{"import", in + "/a.txt", "--out", bad}; }},
    {"tone_writes", ".wav", 1,
     [](auto& bad, auto&, auto&) {
       return std::vector<std::string>{"tone", "--freq", "1000", "--level", "-20", "--out", bad};
     }},
    {"simulate_writes", ".aud", 1,
     [](auto& bad, auto&, auto&) { return std::vector<std::string>{"simulate", "--out", bad}; }},
    {"simulate_writes_text", ".txt", 1,
     [](auto& bad, auto&, auto& out) {
       return std::vector<std::string>{"simulate", "--out", out + "/s.aud", "--txt", bad};
     }},
    {"install_settings_writes", ".reg", 1,
     [](auto& bad, auto&, auto&) { return std::vector<std::string>{"install-settings", "--path", bad}; }},
};

class CliOnBadPaths : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CliOnBadPaths, RefusesAtOnceWithItsMessageAndChangesNothing) {
  const CommandCase& c = GetParam();
  TempDir dir;
  const std::string in = dir.File("in"), out = dir.File("out"), bad = dir.File("bad"), home = dir.File("home");
  for (const std::string& folder : {in, out, bad, home}) std::filesystem::create_directory(folder);
  // Another user (when the tests run as root) reads the inputs and writes the outputs.
  for (const std::string& folder : {out, home}) ::chmod(folder.c_str(), 0777);
  test::PutFile(in + "/a.aud", DataBytes("aud/full.aud"));
  ASSERT_EQ(RunCliCommand({"export", in + "/a.aud", "--out", in + "/a.txt"}).status, 0);
  ASSERT_EQ(RunCliCommand({"cal-info", DataPath("cal/text255.cal"), "--json"}).status, 0);
  test::PutFile(in + "/c.json", RunCliCommand({"cal-info", DataPath("cal/text255.cal"), "--json"}).out);

  std::vector<std::string> skipped;
  const std::vector<BadPath> paths = test::MakeBadPaths(bad, c.ending, ReadBytes(in + "/a.aud"), skipped);
  for (const std::string& why : skipped) std::cout << "[ skipped ] " << why << "\n";
  const std::vector<std::string> folderBefore = test::EntriesOf(bad);

  double slowest = 0;
  for (const BadPath& p : paths) {
    SCOPED_TRACE(p.kind + ": " + p.path);
    const test::PathState before = test::StateOf(p.path);
    std::vector<std::string> argv{SONAVEL_CLI_PATH};
    for (const std::string& a : c.Args(p.path, in, out)) argv.push_back(a);
    std::vector<std::pair<std::string, std::string>> env{{"LC_ALL", "C"}, {"HOME", home},
                                                         {"SONAVEL_AUDIO", "sim"}, {"QT_QPA_PLATFORM", "offscreen"}};
    env.emplace_back("SONAVEL_REGISTRY", c.badIsKey ? p.path : home + "/none.reg");
    std::optional<uid_t> user;
    if (p.asOtherUser) user = test::OtherUser;
    // A hang fails here instead of stopping the tests.
    const test::ProcessResult r = test::RunProcess(argv, env, 10.0, user);
    slowest = std::max(slowest, r.seconds);
    ASSERT_TRUE(r.finished) << "no end within 10 s\n" << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(p.path), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(ReasonOfKind().at(p.kind)), std::string::npos) << r.err;
    EXPECT_EQ(test::StateOf(p.path), before);
  }
  // No temporary file left beside the paths, and nothing made there.
  EXPECT_EQ(test::EntriesOf(bad), folderBefore);
  test::UnlockBadPaths(bad);
  std::cout << "[ timing  ] " << c.name << ": slowest refusal " << slowest << " s\n";
}

INSTANTIATE_TEST_SUITE_P(EveryReaderAndWriter, CliOnBadPaths, ::testing::ValuesIn(Commands),
                         [](const auto& info) { return std::string(info.param.name); });

// An output that is the input (under its own name, a hard link or a symbolic link) would be
// replaced by what is made from it: refused before anything is written.
TEST(CliOutputs, AnOutputThatIsItsOwnInputIsRefused) {
  TempDir dir;
  const std::string aud = dir.File("same.aud"), txt = dir.File("same.txt"), json = dir.File("c.json"),
                    key = dir.File("Sonavel.reg"), other = dir.File("other.aud");
  test::PutFile(aud, DataBytes("aud/full.aud"));
  test::PutFile(other, DataBytes("aud/full.aud"));
  ASSERT_EQ(RunCliCommand({"export", aud, "--out", txt}).status, 0);
  test::PutFile(json, RunCliCommand({"cal-info", DataPath("cal/text255.cal"), "--json"}).out);
  ASSERT_EQ(RunCliCommand({"install-settings", "--path", key}).status, 0);
  std::filesystem::create_hard_link(aud, dir.File("hard.aud"));
  std::filesystem::create_symlink(aud, dir.File("link.aud"));

  const std::vector<std::vector<std::string>> cases = {
      {"export", aud, "--out", aud},
      {"export", aud, "--out", dir.File("hard.aud")},
      {"chart", aud, "--out", dir.File("link.aud")},
      {"report", aud, "--out", aud},
      {"report", aud, "--compare", other, "--out", other},
      {"cal-make", json, "--out", json},
      {"import", txt, "--out", txt},
      {"simulate", "--settings", key, "--out", key},
      {"simulate", "--out", dir.File("s.aud"), "--txt", dir.File("s.aud")},
  };
  const std::map<std::string, std::string> before = {
      {aud, ReadBytes(aud)}, {txt, ReadBytes(txt)}, {json, ReadBytes(json)}, {key, ReadBytes(key)},
      {other, ReadBytes(other)}};
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const CliResult r = RunCliCommand(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.err.find("is the input file") != std::string::npos ||
                r.err.find("name the same file") != std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  for (const auto& [path, bytes] : before) EXPECT_EQ(ReadBytes(path), bytes) << path;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.aud")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.aud")));
}

// The temporary file's name fits wherever the final name fits: names of 249 and 255 bytes.
TEST(CliOutputs, TheLongestNamesAreWritten) {
  TempDir dir;
  for (const size_t length : {249u, 255u}) {
    const std::string name = dir.File(std::string(length - 4, 'l') + ".txt");
    const CliResult r = RunCliCommand({"export", DataPath("aud/full.aud"), "--out", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(name), RunCliCommand({"export", DataPath("aud/full.aud")}).out);
  }
  EXPECT_EQ(test::EntriesOf(dir.Path().string()).size(), 2u);  // no temporary file left
}

// A full disk (a small file system of its own, filled): every writer fails with the system's
// reason and leaves the earlier file as it was, byte for byte.
TEST(CliOutputs, OnAFullDiskEveryWriterFailsAndKeepsTheEarlierFile) {
  TempDir dir;
  test::SmallDisk disk(dir.File("disk"), 512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string aud = dir.File("a.aud"), txt = dir.File("a.txt"), json = dir.File("c.json");
  test::PutFile(aud, DataBytes("aud/full.aud"));
  ASSERT_EQ(RunCliCommand({"export", aud, "--out", txt}).status, 0);
  test::PutFile(json, RunCliCommand({"cal-info", DataPath("cal/text255.cal"), "--json"}).out);

  // Each writer with the earlier file it would replace, made before the disk is filled.
  const std::vector<std::pair<std::string, std::vector<std::string>>> writers = {
      {"e.txt", {"export", aud, "--out", disk.File("e.txt")}},
      {"c.png", {"chart", aud, "--out", disk.File("c.png")}},
      {"r.pdf", {"report", aud, "--out", disk.File("r.pdf")}},
      {"c.cal", {"cal-make", json, "--out", disk.File("c.cal")}},
      {"i.aud", {"import", txt, "--out", disk.File("i.aud")}},
      {"t.wav", {"tone", "--freq", "1000", "--level", "-20", "--beep", "0.1", "--out", disk.File("t.wav")}},
      {"s.aud", {"simulate", "--out", disk.File("s.aud")}},
      {"s.txt", {"simulate", "--out", dir.File("s.aud"), "--txt", disk.File("s.txt")}},
      {"k.reg", {"install-settings", "--path", disk.File("k.reg")}},
  };
  std::map<std::string, std::string> earlier;
  for (const auto& [name, args] : writers) {
    const std::string bytes = "earlier " + name + "\n";
    test::PutFile(disk.File(name), bytes);
    earlier[name] = bytes;
  }
  disk.Fill();
  for (const auto& [name, args] : writers) {
    SCOPED_TRACE(name);
    const CliResult r = RunCliCommand(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(disk.File(name)), earlier[name]);
  }

  // The settings key: a write that finds no room names the value and keeps the key.
  const std::string key = disk.File("key.reg");
  ASSERT_TRUE(std::filesystem::remove(disk.File(".filler")));
  ASSERT_TRUE(InstallKeyFile(key, InstalledKeyValues(InstallationSettings(), false)));
  const std::string keyBytes = ReadBytes(key);
  disk.Fill();
  KeyFileStore store({key, ""});
  try {
    WriteRegistry(store, SettingsRecord{});
    ADD_FAILURE() << "the store did not fail";
  } catch (const SonavelError& e) {
    EXPECT_NE(std::string(e.what()).find("Failed to set data for 'Test 125Hz'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(key), keyBytes);
  for (const std::string& entry : test::EntriesOf(dir.File("disk")))
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;  // no temporary file left
}

}  // namespace
}  // namespace sonavel
