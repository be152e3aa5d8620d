#include "archive/archive_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "results/hearing_grade.h"

namespace sonavel {

namespace {

std::string Db(const std::optional<double>& v, char separator) {
  return v ? FormatDecimal(std::nearbyint(*v * 10) / 10, separator) : "–";
}

std::string TimeText(const TestSummary& t) {
  if (!t.TestedAt) return t.TestTimeStamp;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(t.TestedAt->Hour), static_cast<int>(t.TestedAt->Minute));
  return buf;
}

std::string DateText(const TestSummary& t, const RegionalFormat& regional) {
  return t.TestedAt ? FormatShortDate(regional, t.TestedAt->Day) : t.TestDateStamp;
}

}  // namespace

std::string GradeNameOfKey(const std::string& key) {
  const std::optional<WhoGrade> grade = WhoGradeOfKey(key);
  return grade ? WhoGradeName(*grade) : std::string();
}

std::vector<std::string> PersonRowTexts(const PersonSummary& p, const RegionalFormat& regional) {
  return {p.LastName, p.FirstName, FormatShortDate(regional, p.DateOfBirth), p.ReferenceNumber,
          std::to_string(p.Tests)};
}

std::vector<std::string> TestRowTexts(const TestSummary& t, bool baseline, const RegionalFormat& regional) {
  const char sep = regional.DecimalSeparator;
  return {DateText(t, regional),
          TimeText(t),
          Db(t.PtaLeft, sep),
          Db(t.PtaRight, sep),
          t.Grade.empty() ? "–" : GradeNameOfKey(t.Grade),
          t.Verdict.empty() ? "–" : t.Verdict,
          baseline ? "Basis" : "",
          OriginText(t.Origin)};
}

std::string TestLineText(const TestSummary& t, const RegionalFormat& regional) {
  const char sep = regional.DecimalSeparator;
  return DateText(t, regional) + " " + TimeText(t) + " · PTA4 L " + Db(t.PtaLeft, sep) + " / R " +
         Db(t.PtaRight, sep) + " dB HL · " + (t.Verdict.empty() ? "ohne Bewertung" : t.Verdict);
}

std::vector<TestSummary> CompareCandidates(const std::vector<TestSummary>& tests, const std::string& current,
                                           const std::optional<LocalDateTime>& currentTime) {
  std::vector<TestSummary> earlier, later;
  const std::string now = currentTime ? IsoDateTime(*currentTime) : "";
  for (const TestSummary& t : tests) {
    if (t.Id.Text() == current) continue;
    const std::string when = t.TestedAt ? IsoDateTime(*t.TestedAt) : "";
    (!currentTime || when <= now ? earlier : later).push_back(t);
  }
  const auto key = [](const TestSummary& t) { return t.TestedAt ? IsoDateTime(*t.TestedAt) : std::string(); };
  std::stable_sort(earlier.begin(), earlier.end(), [&](const TestSummary& a, const TestSummary& b) { return key(a) > key(b); });
  std::stable_sort(later.begin(), later.end(), [&](const TestSummary& a, const TestSummary& b) { return key(a) < key(b); });
  earlier.insert(earlier.end(), later.begin(), later.end());
  return earlier;
}

}  // namespace sonavel
