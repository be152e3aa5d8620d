#include "platform/qt/report_pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "platform/qt/qpainter_canvas.h"
#include "results/report.h"
#include "test_data.h"

namespace sonavel {
namespace {

bool HavePoppler() { return !test::CommandOutput("command -v pdftotext pdfinfo").empty(); }

// A line of the page as poppler reads it: its words joined and its box in points.
struct PageLine {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

struct PageLayout {
  double width = 0, height = 0;
  std::vector<PageLine> lines;
};

PageLayout LayoutOf(const std::string& pdf) {
  const std::string xml = test::CommandOutput("pdftotext -bbox-layout '" + pdf + "' - 2>/dev/null");
  PageLayout out;
  std::smatch m;
  if (std::regex_search(xml, m, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re"))) {
    out.width = std::stod(m[1]);
    out.height = std::stod(m[2]);
  }
  const std::regex line(
      R"re(<line xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([\s\S]*?)</line>)re");
  const std::regex word(R"re(<word[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), line); it != std::sregex_iterator(); ++it) {
    PageLine l{"", std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
    const std::string words = (*it)[5];
    for (auto w = std::sregex_iterator(words.begin(), words.end(), word); w != std::sregex_iterator(); ++w)
      l.text += (l.text.empty() ? "" : " ") + (*w)[1].str();
    out.lines.push_back(l);
  }
  return out;
}

// The fullest page a report can have: every personal text, every calibration text at the file's
// 255 characters, every slot of both ears an outlier with its result starred, the 1 kHz repeat
// off, the ears apart, no response at one slot, and a comparison in which every slot changed.
ReportContent MaximalReport() {
  AppState state;
  state.ResultsPresent = true;
  state.Personal.LastName = std::string(255, 'W');
  state.Personal.FirstName = std::string(255, 'M');
  state.Personal.ReferenceNumber = std::string(255, '8');
  std::string words;
  while (words.size() < 250) words += "Hörgeräteversorgung ";
  state.Personal.Organisation = words.substr(0, 255);
  state.Personal.Comment = words.substr(0, 255);
  PatientFile& a = state.CurrentAudiogram;
  a.TestDateStamp = "07-03-2018";
  a.TestTimeStamp = "14h30";
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t r = 0; r < RecordSlotCount; ++r) {
      a.Reverse[e][r] = {3, 10, 30, 12};
      a.Reverse[e][r][SpreadElement] = 18;
      a.Threshold[e][r] = e == RightEar ? 10 : 40;
    }
  a.Threshold[LeftEar][RepeatRecordSlot] = 55;
  a.Threshold[LeftEar][0] = 55;  // 45 dB above the right ear: cross-hearing, drawn open
  a.Threshold[RightEar][10] = NoResult;
  a.Reverse[RightEar][10] = {0, 72};
  EarlierAudiogram earlier;
  earlier.Audiogram = a;
  earlier.Audiogram.TestDateStamp = "01-02-2016";
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t r = 0; r < RecordSlotCount; ++r) earlier.Audiogram.Threshold[e][r] = -10;
  earlier.Personal = state.Personal;
  state.Comparison = earlier;
  state.CalibrationLoaded = true;
  state.MeasuredWith = MeasuredCalibration::Earlier;
  // A run whose every rule found something: the reliability line at its longest.
  RunRecord run{{}, true};
  for (int32_t i = 0; i < 60; ++i) {
    PresentationRecord p;
    p.FrequencySlot = 5;
    p.LevelHL = -30;
    p.CatchTrial = i % 2 == 0;
    p.HeldAtOnset = i % 3 == 0;
    p.Heard = true;
    p.ResponseMs = i % 3 == 0 ? -1 : (i % 5 == 0 ? 100 : 100 + 37 * i);
    run.Presentations.push_back(p);
  }
  state.LastRun = run;
  CalibrationHeader header;
  header.CalibrationDate = "07.03.2018";
  header.CalibrationTime = "14:30:00";
  for (std::string* text : {&header.Soundcard, &header.Headphones, &header.Person})
    *text = words.substr(0, 255);
  return BuildReport(state, header, RegionalDeDe(), {{2026, 12, 11}, 9, 30, 0, 0});
}

// Whatever the report holds, it is one page: every line inside the page, none over the signature
// or the footer, and no line of the content left out.
TEST(ReportPdf, TheFullestReportIsOnePageWithItsSignatureAndFooter) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  EnsureOffscreenGuiApplication();
  const ReportContent report = MaximalReport();
  const std::string pdf = (std::filesystem::temp_directory_path() / "sonavel-maximal-report.pdf").string();
  WriteReportPdf(report, pdf);

  const std::string info = test::CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;

  const PageLayout page = LayoutOf(pdf);
  ASSERT_GT(page.width, 500);
  ASSERT_FALSE(page.lines.empty());
  const PageLine* signature = nullptr;
  const PageLine* footer = nullptr;
  std::string all;
  for (const PageLine& l : page.lines) {
    if (l.text == report.SignatureLine) signature = &l;
    if (l.text == report.Footer) footer = &l;
    all += l.text + "\n";
  }
  ASSERT_NE(signature, nullptr) << all;
  ASSERT_NE(footer, nullptr) << all;
  EXPECT_LT(signature->yMax, footer->yMin);
  for (const PageLine& l : page.lines) {
    SCOPED_TRACE(l.text);
    EXPECT_GE(l.xMin, 0);
    EXPECT_LE(l.xMax, page.width);
    EXPECT_GE(l.yMin, 0);
    EXPECT_LE(l.yMax, page.height);
    if (&l != signature && &l != footer) {
      EXPECT_LT(l.yMax, signature->yMin);
    }
  }

  // Each line of the content is there, at least its beginning (a long one ends in "…").
  std::vector<std::string> lines = {report.Title, report.TestLine};
  for (const auto* group :
       {&report.CalibrationLines, &report.GradeLines, &report.ReliabilityLines, &report.SystemLines,
        &report.ComparisonLines})
    lines.insert(lines.end(), group->begin(), group->end());
  const std::string text = test::CommandOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null");
  for (const std::string& line : lines) EXPECT_NE(text.find(line.substr(0, 24)), std::string::npos) << line;
  EXPECT_NE(text.find("…"), std::string::npos);
  for (const char* cell : {">70", "10*", "40*", "+20", "+50"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell;
  // A failed page stays for a look.
  if (!HasFailure())
    std::filesystem::remove(pdf);
  else
    ADD_FAILURE() << "the page: " << pdf;
}

// Only a PDF that Qt finished goes to a file: one cut anywhere, or missing a byte before its
// cross-reference table, is refused before the earlier file is touched.
TEST(ReportPdf, OnlyAFinishedPdfIsWritten) {
  EnsureOffscreenGuiApplication();
  const std::string pdf = (std::filesystem::temp_directory_path() / "sonavel-finished-report.pdf").string();
  WriteReportPdf(MaximalReport(), pdf);
  const std::string whole = test::ReadBytes(pdf);
  std::filesystem::remove(pdf);
  EXPECT_TRUE(CompletePdf(whole));
  for (const size_t cut : {size_t{0}, size_t{9}, whole.size() / 2, whole.size() - 8, whole.size() - 6})
    EXPECT_FALSE(CompletePdf(whole.substr(0, cut))) << cut;
  std::string shifted = whole;
  shifted.erase(whole.size() / 3, 1);
  EXPECT_FALSE(CompletePdf(shifted));
  EXPECT_THROW(WritePdfFile(pdf, whole.substr(0, whole.size() / 2)), FileError);
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace sonavel
