#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_test_support.h"
#include "core/regional.h"
#include "files/audiogram_file.h"
#include "test_data.h"

namespace sonavel {
namespace {

// The text of a PDF as poppler reads it, laid out.
std::string PdfText(const std::string& file) {
  return test::CommandOutput("pdftotext -layout '" + file + "' - 2>/dev/null");
}

// An earlier audiogram of `first last` with every measured threshold at `level`.
void WriteEarlier(const std::string& file, const std::string& first, const std::string& last, int32_t level) {
  PatientFile a;
  a.TestDateStamp = "01-02-2016";
  a.TestTimeStamp = "8h15";
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
      a.Reverse[e][r][0] = 6;
      a.Threshold[e][r] = level;
    }
  PersonalData p;
  p.FirstName = first;
  p.LastName = last;
  p.DateOfBirth = {1970, 12, 31};
  WriteFile(file, a, p, RegionalDeDe());
}

// The cells of the table row that starts with `label` (pdftotext -layout keeps a row on one line;
// the chart's axis title of the same words stands alone); empty when there is no such row.
std::vector<std::string> RowCells(const std::string& text, const std::string& label) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, label.size(), label) != 0) continue;
    std::istringstream cells(line.substr(at + label.size()));
    std::vector<std::string> out;
    for (std::string cell; cells >> cell;) out.push_back(cell);
    if (!out.empty()) return out;
  }
  return {};
}

using Cells = std::vector<std::string>;

// Every number of the report as text: each cell of the threshold table, both averages, the grade,
// the category, the inaccurate results, the 1 kHz repeat, and the calibration's date and sound card.
TEST(ReportCommand, TheReportHoldsEveryNumberAsText) {
  test::TempDir dir;
  const auto r =
      test::RunCliCommand({"report", test::DataPath("aud/full.aud"), "--out", dir.File("r.pdf"),
                           "--calibration", test::DataPath("cal/text255.cal"), "--today", "2026-12-11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(dir.File("r.pdf"));
  // 125 Hz has no result in either ear: no column.
  EXPECT_EQ(RowCells(text, "Frequenz (Hz)"),
            (Cells{"250", "500", "750", "1000", "1500", "2000", "3000", "4000", "6000", "8000"}))
      << text;
  EXPECT_EQ(RowCells(text, "Rechts (dB HL)"),
            (Cells{"10", "20*", "20", "20", "25", "20", "25", "30", "35", "–"}));
  EXPECT_EQ(RowCells(text, "Links (dB HL)"),
            (Cells{"12", "22", "–", "20", "–", "17*", "25", "30", "35", "40"}));
  for (const char* expected :
       {"Test vom 07-03-2018 um 14h30", "31.12.1970",
        "Gemessen mit der Kalibrierung nach Gehör vom 07.03.2018 14:30:00",
        "Soundkarte: Intern; Kopfhörer: Kopfhörer HDA 200; kalibriert von:",
        "PTA4 (0,5/1/2/4 kHz): rechts 22,5 dB HL, links 22,25 dB HL",
        "WHO-Grad (besseres Ohr, links): leichtgradig", "Hörkategorie: 4",
        "Testwiederholung emfohlen für die Frequenzen: 2000Hz (L); 500Hz (R);",
        "weicht von der ersten Messung um -5dB ab", "Unterschrift", "Erstellt mit Sonavel am 11.12.2026"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("Vergleich"), std::string::npos);

  // Without --calibration the report does not claim one.
  const auto bare = test::RunCliCommand(
      {"report", test::DataPath("aud/full.aud"), "--out", dir.File("bare.pdf"), "--today", "2026-12-11"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  const std::string bareText = PdfText(dir.File("bare.pdf"));
  EXPECT_NE(bareText.find("Die Audiogrammdatei hält nicht fest, mit welcher Kalibrierung gemessen wurde."),
            std::string::npos)
      << bareText;
  EXPECT_EQ(bareText.find("Soundkarte"), std::string::npos);
}

TEST(ReportCommand, AComparisonShowsTheChangesAndTheShift) {
  test::TempDir dir;
  WriteEarlier(dir.File("earlier.aud"), "", "", 10);
  const auto r = test::RunCliCommand({"report", test::DataPath("aud/full.aud"), "--out", dir.File("r.pdf"),
                                      "--compare", dir.File("earlier.aud"), "--today", "2026-12-11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(dir.File("r.pdf"));
  // Against 10 everywhere; a slot without a result now has no change (right 8000, left 750 and
  // 1500).
  EXPECT_EQ(RowCells(text, "Änderung rechts"),
            (Cells{"0", "+10", "+10", "+10", "+15", "+10", "+15", "+20", "+25"}))
      << text;
  EXPECT_EQ(RowCells(text, "Änderung links"), (Cells{"+2", "+12", "+10", "+7", "+15", "+20", "+25", "+30"}));
  for (const char* expected :
       {"Vergleich mit dem Test vom 01-02-2016 8h15",
        // 2, 3 and 4 kHz: left 17, 25, 30 and right 20, 25, 30 against 10 each
        "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts ja (+15 dB), links ja (+14 dB)",
        "4000 Hz (L) +20", "8000 Hz (L) +30"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// The report judges as `results` does: the same options, for the audiogram and the earlier one.
TEST(ReportCommand, TheAnalysisOptionsOfResultsApply) {
  test::TempDir dir;
  struct Case {
    std::vector<std::string> options;
    std::string file;
    Cells right, left;
  } cases[] = {
      {{},
       "aud/full.aud",
       {"10", "20*", "20", "20", "25", "20", "25", "30", "35", "–"},
       {"12", "22", "–", "20", "–", "17*", "25", "30", "35", "40"}},
      // Four reversals are enough: right 500 Hz is accurate; left 2000 Hz still spreads too wide.
      {{"--min-reversals", "4"},
       "aud/full.aud",
       {"10", "20", "20", "20", "25", "20", "25", "30", "35", "–"},
       {"12", "22", "–", "20", "–", "17*", "25", "30", "35", "40"}},
      // Without a threshold section: left 2000 Hz is 17 without the first reversal, 16 with it.
      {{}, "aud/no_threshold.aud", {}, {}},
      {{"--reject-first", "off"}, "aud/no_threshold.aud", {}, {}},
  };
  std::vector<std::string> left2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " " + c.file);
    std::vector<std::string> args = {"report",    test::DataPath(c.file),
                                     "--out",     dir.File("r.pdf"),
                                     "--compare", test::DataPath("aud/no_threshold.aud")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = test::RunCliCommand(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(dir.File("r.pdf"));
    if (!c.right.empty()) {
      EXPECT_EQ(RowCells(text, "Rechts (dB HL)"), c.right) << text;
      EXPECT_EQ(RowCells(text, "Links (dB HL)"), c.left);
    } else {
      const Cells hz = RowCells(text, "Frequenz (Hz)");
      const Cells left = RowCells(text, "Links (dB HL)");
      const auto at = std::find(hz.begin(), hz.end(), "2000") - hz.begin();
      ASSERT_LT(static_cast<size_t>(at), left.size()) << text;
      left2000.push_back(left[static_cast<size_t>(at)]);
      // The earlier file is read the same way: no change anywhere.
      for (const std::string& change : RowCells(text, "Änderung links")) EXPECT_EQ(change, "0");
    }
  }
  EXPECT_EQ(left2000, (Cells{"17*", "16*"}));
}

// A listener who never answers, in the simulated test: the slots that rose above the ceiling
// are "no response" (the level then starts again low, so the next slot runs out of time at
// 45 dB HL without a result, and so on in turn).
TEST(ReportCommand, NoResponseAtTheCeilingAfterARealTest) {
  test::TempDir dir;
  ASSERT_EQ(test::RunCliCommand({"simulate", "--out", dir.File("never.aud"), "--listener", "never"}).status,
            0);
  const auto r = test::RunCliCommand({"report", dir.File("never.aud"), "--out", dir.File("r.pdf")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(dir.File("r.pdf"));
  const Cells hz = RowCells(text, "Frequenz (Hz)");
  EXPECT_FALSE(hz.empty()) << text;
  for (const char* row : {"Rechts (dB HL)", "Links (dB HL)"}) {
    const Cells cells = RowCells(text, row);
    ASSERT_EQ(cells.size(), hz.size()) << row << "\n" << text;
    for (const std::string& cell : cells) EXPECT_TRUE(cell == ">70" || cell == "–") << cell;
    EXPECT_NE(std::find(cells.begin(), cells.end(), ">70"), cells.end()) << row;
  }
  EXPECT_NE(text.find("↓ keine Antwort bis 70 dB HL"), std::string::npos);
}

// Nothing is written for a damaged or foreign input, nor for another person's file unasked.
TEST(ReportCommand, RefusedInputWritesNothing) {
  test::TempDir dir;
  WriteEarlier(dir.File("other.aud"), "Max", "Muster", 10);
  const std::string out = dir.File("r.pdf");
  std::vector<std::vector<std::string>> cases = {
      {"report", test::DataPath("cal/empty_texts.cal"), "--out", out},
      {"report", test::DataPath("aud/full.aud"), "--out", out, "--compare", test::DataPath("cal/empty_texts.cal")},
      {"report", test::DataPath("aud/full.aud"), "--out", out, "--compare", dir.File("missing.aud")},
      {"report", test::DataPath("aud/full.aud"), "--out", out, "--compare", dir.File("other.aud")},
      {"report", test::DataPath("aud/full.aud")},
  };
  for (const auto& args : cases) {
    const auto r = test::RunCliCommand(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_NE(test::RunCliCommand(cases[3]).err.find("Max Muster"), std::string::npos);

  // A damaged audiogram, cut anywhere, as the report's file or as the earlier one: the message
  // names the file and says what is wrong with it.
  const std::string full = test::DataBytes("aud/full.aud");
  for (size_t size : {size_t{0}, size_t{12}, size_t{40}, size_t{1000}, full.size() - 1}) {
    const std::string cut = dir.File("cut" + std::to_string(size) + ".aud");
    std::ofstream(cut, std::ios::binary) << full.substr(0, size);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"report", cut, "--out", out},
             {"report", test::DataPath("aud/full.aud"), "--out", out, "--compare", cut}}) {
      SCOPED_TRACE(testing::PrintToString(args));
      const auto r = test::RunCliCommand(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_NE(r.err.find(cut + ": File is not a valid Audiogram!"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }

  cases[3].push_back("--other-person");
  EXPECT_EQ(test::RunCliCommand(cases[3]).status, 0);
  // A folder that is not there: the run fails and leaves nothing behind.
  const auto r = test::RunCliCommand({"report", test::DataPath("aud/full.aud"), "--out", dir.File("no/r.pdf")});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

}  // namespace
}  // namespace sonavel
