#include <gtest/gtest.h>

#ifdef SONAVEL_HAVE_PLATFORM

#include <cstdlib>
#include <filesystem>

#include "archive/archive_fixture.h"
#include "cli/cli_test_support.h"
#include "cli/json_reader.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "files/text_export.h"
#include "test_data.h"

namespace sonavel {
namespace {

using test::RunCliCommand;

// The simulator keeps its run as the program does; the archive gives back the very file it
// wrote, lists the test as JSON, shows it, exports the text and FHIR, and marks a baseline.
TEST(ArchiveCommand, SimulatedRunIsKeptAndComesBack) {
  test::TempDir dir;
  const std::string url = "sqlite:" + dir.File("archive.sqlite");
  const auto run = RunCliCommand({"simulate", "--out", dir.File("run.aud"), "--archive", url, "--json",
                                  "--start", "2026-11-27 10:15"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string id = cli::ParseJson(run.out).Find("archiveId")->text;
  ASSERT_EQ(id.size(), 36u) << run.out;

  const auto list = RunCliCommand({"archive", "list", "--json", "--archive", url});
  ASSERT_EQ(list.status, 0) << list.err;
  const cli::JsonValue tests = cli::ParseJson(list.out);
  ASSERT_EQ(tests.items.size(), 1u);
  EXPECT_EQ(tests.items[0].Find("id")->text, id);
  EXPECT_EQ(tests.items[0].Find("date")->text.rfind("2026-11-27T10:", 0), 0u);
  ASSERT_TRUE(tests.items[0].Find("person") && tests.items[0].Find("verdict"));

  ASSERT_EQ(RunCliCommand({"archive", "export", id.substr(0, 8), "--out", dir.File("back.aud"), "--archive", url}).status, 0);
  EXPECT_EQ(test::ReadBytes(dir.File("back.aud")), test::ReadBytes(dir.File("run.aud")));
  ASSERT_EQ(RunCliCommand({"archive", "export", id, "--out", dir.File("back.txt"), "--archive", url}).status, 0);
  ASSERT_EQ(RunCliCommand({"export", dir.File("run.aud"), "--out", dir.File("run.txt")}).status, 0);
  EXPECT_EQ(test::ReadBytes(dir.File("back.txt")), test::ReadBytes(dir.File("run.txt")));
  ASSERT_EQ(RunCliCommand({"archive", "fhir", id, "--out", dir.File("b.json"), "--archive", url}).status, 0);
  EXPECT_EQ(cli::ParseJson(test::ReadBytes(dir.File("b.json"))).Find("resourceType")->text, "Bundle");
  const auto show = RunCliCommand({"archive", "show", id, "--json", "--archive", url});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(cli::ParseJson(show.out).Find("baseline")->kind, cli::JsonValue::Kind::Null);
  EXPECT_EQ(RunCliCommand({"archive", "baseline", id, "--archive", url}).status, 0);

  // An aborted run is not kept.
  const auto aborted = RunCliCommand({"simulate", "--out", dir.File("aborted.aud"), "--archive", url, "--json",
                                      "--abort-at", "60"});
  ASSERT_EQ(aborted.status, 0) << aborted.err;
  EXPECT_TRUE(cli::ParseJson(aborted.out).Find("aborted")->boolean);
  EXPECT_EQ(cli::ParseJson(aborted.out).Find("archiveId")->kind, cli::JsonValue::Kind::Null);
  EXPECT_EQ(cli::ParseJson(RunCliCommand({"archive", "list", "--json", "--archive", url}).out).items.size(), 1u);

  EXPECT_EQ(RunCliCommand({"archive", "show", "00000000", "--archive", url}).status, cli::ExitUsage);
  EXPECT_EQ(RunCliCommand({"archive", "export", id, "--out", dir.File("x.doc"), "--archive", url}).status,
            cli::ExitUsage);
  EXPECT_EQ(RunCliCommand({"archive", "list", "--archive", "mysql://x"}).status, cli::ExitUsage);
}

// Bringing a folder of audiogram files in: each file once, however often it is imported; a file
// that is no audiogram is named and the others still come in.
TEST(ArchiveCommand, ImportFolderKeepsEachFileOnce) {
  test::TempDir dir;
  const std::string url = "sqlite:" + dir.File("archive.sqlite");
  std::filesystem::create_directories(dir.Path() / "files");
  for (const char* name : {"full.aud", "umlauts.aud", "no_reverse.aud"})
    std::filesystem::copy_file(test::DataPath(std::string("aud/") + name), dir.Path() / "files" / name);
  WriteWholeFile((dir.Path() / "files" / "broken.AUD").string(), "no audiogram");
  const auto first = RunCliCommand({"archive", "import", (dir.Path() / "files").string(), "--archive", url});
  EXPECT_EQ(first.status, cli::ExitUsage);
  EXPECT_EQ(first.out, "imported 3, already in the archive 0, refused 1\n");
  EXPECT_NE(first.err.find("broken.AUD"), std::string::npos);
  const auto again = RunCliCommand({"archive", "import", (dir.Path() / "files").string(), "--archive", url});
  EXPECT_EQ(again.out, "imported 0, already in the archive 3, refused 1\n");
  const auto list = RunCliCommand({"archive", "list", "--json", "--archive", url});
  ASSERT_EQ(cli::ParseJson(list.out).items.size(), 3u);
  // An imported file comes back with its record and personal data (its pad bytes, which mean
  // nothing, are written as Save writes them).
  const auto original = ParseAudiogramFile(test::DataBytes("aud/full.aud"));
  ASSERT_TRUE(original);
  bool found = false;
  for (const auto& item : cli::ParseJson(list.out).items) {
    const std::string out = dir.File(item.Find("id")->text + ".aud");
    ASSERT_EQ(RunCliCommand({"archive", "export", item.Find("id")->text, "--out", out, "--archive", url}).status, 0);
    const auto back = ParseAudiogramFile(test::ReadBytes(out));
    ASSERT_TRUE(back);
    if (back->Reverse == original->Reverse) {
      found = true;
      EXPECT_EQ(back->PersonalTexts[0], original->PersonalTexts[0]);
      EXPECT_EQ(back->PersonalTexts[1], original->PersonalTexts[1]);
      EXPECT_EQ(back->Threshold, original->Threshold);
      EXPECT_EQ(back->TestDateStamp, original->TestDateStamp);
    }
  }
  EXPECT_TRUE(found);
}

// Four processes storing 25 tests each into one file at the same time leave exactly 100.
TEST(ArchiveCommand, FourWritersAtOnceLeaveEveryTest) {
  test::TempDir dir;
  const std::string url = "sqlite:" + dir.File("archive.sqlite");
  ASSERT_EQ(std::system(test::FourWritersCommand(dir.Path(), url).c_str()), 0);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(test::ReadBytes(dir.File("out" + std::to_string(p))), "imported 25, already in the archive 0, refused 0\n");
  const auto list = RunCliCommand({"archive", "list", "--json", "--archive", url});
  EXPECT_EQ(cli::ParseJson(list.out).items.size(), 100u);
}

}  // namespace
}  // namespace sonavel

#endif
