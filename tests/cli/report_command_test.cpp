#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli/cli_test_support.h"
#include "core/regional.h"
#include "files/audiogram_file.h"
#include "test_data.h"

namespace sonavel {
namespace {

// The text of a PDF as poppler reads it, laid out.
std::string PdfText(const std::string& file) {
  const std::string command = "pdftotext -layout '" + file + "' - 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    pclose(pipe);
  }
  return text;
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

TEST(ReportCommand, TheReportHoldsEveryNumberAsText) {
  test::TempDir dir;
  const auto r = test::RunCliCommand(
      {"report", test::DataPath("aud/full.aud"), "--out", dir.File("r.pdf"), "--today", "2026-12-11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(dir.File("r.pdf"));
  for (const char* expected :
       {"Test vom 07-03-2018 um 14h30", "31.12.1970", "Keine Kalibrierung geladen",
        // the threshold table (an inaccurate result starred), both averages and the grade
        "250", "8000", "20*", "17*", "40", "PTA4 (0,5/1/2/4 kHz): rechts 22,5 dB HL, links 22,25 dB HL",
        "WHO-Grad (besseres Ohr, links): leichtgradig", "Hörkategorie: 4",
        "Testwiederholung emfohlen für die Frequenzen: 2000Hz (L); 500Hz (R);",
        "weicht von der ersten Messung um -5dB ab", "Unterschrift", "Erstellt mit Sonavel am 11.12.2026"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("Vergleich"), std::string::npos);
}

TEST(ReportCommand, AComparisonShowsTheChangesAndTheShift) {
  test::TempDir dir;
  WriteEarlier(dir.File("earlier.aud"), "", "", 10);
  const auto r = test::RunCliCommand({"report", test::DataPath("aud/full.aud"), "--out", dir.File("r.pdf"),
                                      "--compare", dir.File("earlier.aud"), "--today", "2026-12-11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(dir.File("r.pdf"));
  for (const char* expected :
       {"Vergleich mit dem Test vom 01-02-2016 8h15", "Änderung rechts", "Änderung links",
        // 2, 3 and 4 kHz: left 17, 25, 30 and right 20, 25, 30 against 10 each
        "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts ja (+15 dB), links ja (+14 dB)",
        "4000 Hz (L) +20", "8000 Hz (L) +30"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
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

  cases[3].push_back("--other-person");
  EXPECT_EQ(test::RunCliCommand(cases[3]).status, 0);
  // A folder that is not there: the run fails and leaves nothing behind.
  const auto r = test::RunCliCommand({"report", test::DataPath("aud/full.aud"), "--out", dir.File("no/r.pdf")});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

}  // namespace
}  // namespace sonavel
