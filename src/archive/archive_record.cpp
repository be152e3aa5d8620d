#include "archive/archive_record.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "core/sha256.h"
#include "core/utf8.h"
#include "files/audiogram_file.h"
#include "results/reliability.h"
#include "model/parameters.h"
#include "model/settings.h"

namespace sonavel {

namespace {

// The origins of a test in order, each with its key and the archive window's word for it.
struct TestOriginRow {
  TestOrigin Origin;
  const char* Key;
  const char* Text;
};
constexpr TestOriginRow TestOrigins[] = {
    {TestOrigin::Run, "run", "Test"},
    {TestOrigin::Retest, "retest", "Wiederholung"},
    {TestOrigin::Import, "import", "Datei"},
};

const TestOriginRow& RowOf(TestOrigin origin) {
  for (const TestOriginRow& row : TestOrigins)
    if (row.Origin == origin) return row;
  return TestOrigins[0];
}

}  // namespace

const char* OriginKey(TestOrigin origin) { return RowOf(origin).Key; }

const char* OriginText(TestOrigin origin) { return RowOf(origin).Text; }

std::optional<TestOrigin> OriginFromKey(const std::string& key) {
  for (const TestOriginRow& row : TestOrigins)
    if (key == row.Key) return row.Origin;
  return std::nullopt;
}

namespace {

// A value's key in the archive; the first row is what an unknown key stands for.
template <typename E>
struct KeyRow {
  E Value;
  const char* Key;
};
constexpr KeyRow<PersonSex> SexKeys[] = {{PersonSex::Unknown, ""}, {PersonSex::Male, "m"}, {PersonSex::Female, "f"}};
constexpr KeyRow<NoteKind> NoteKindKeys[] = {
    {NoteKind::Comment, "comment"}, {NoteKind::Baseline, "baseline"}, {NoteKind::Sex, "sex"}};

template <typename E, size_t N>
const char* KeyIn(const KeyRow<E> (&rows)[N], E value) {
  for (const KeyRow<E>& row : rows)
    if (row.Value == value) return row.Key;
  return rows[0].Key;
}

template <typename E, size_t N>
E ValueIn(const KeyRow<E> (&rows)[N], const std::string& key) {
  for (const KeyRow<E>& row : rows)
    if (key == row.Key) return row.Value;
  return rows[0].Value;
}

}  // namespace

const char* SexKey(PersonSex sex) { return KeyIn(SexKeys, sex); }

PersonSex SexFromKey(const std::string& key) { return ValueIn(SexKeys, key); }

const char* NoteKindKey(NoteKind kind) { return KeyIn(NoteKindKeys, kind); }

NoteKind NoteKindFromKey(const std::string& key) { return ValueIn(NoteKindKeys, key); }

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string TwoDigits(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(n));
  return buf;
}

}  // namespace

std::string FoldCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    if (cp >= 'A' && cp <= 'Z') cp += 32;
    // Latin-1 capitals (À to Þ, not ×) are their small letter less 32.
    else if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 32;
    AppendUtf8(out, cp);
    i += n;
  }
  return out;
}

Uuid PersonIdOf(const PersonalData& p) {
  const std::string key = FoldCase(Trim(p.LastName)) + "\n" + FoldCase(Trim(p.FirstName)) + "\n" +
                          IsoDate(p.DateOfBirth) + "\n" + FoldCase(Trim(p.ReferenceNumber));
  return NameUuid(PersonNamespace, key);
}

std::string PersonSearchText(const PersonalData& p) {
  const Date& d = p.DateOfBirth;
  return FoldCase(Trim(p.LastName) + " " + Trim(p.FirstName) + " " + Trim(p.ReferenceNumber) + " " +
                  TwoDigits(d.Day) + "." + TwoDigits(d.Month) + "." + std::to_string(d.Year) + " " + IsoDate(d));
}

std::string IsoDate(const Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(d.Year), static_cast<int>(d.Month),
                static_cast<int>(d.Day));
  return buf;
}

std::string IsoDateTime(const LocalDateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d", IsoDate(t.Day).c_str(), static_cast<int>(t.Hour),
                static_cast<int>(t.Minute), static_cast<int>(t.Second));
  return buf;
}

std::optional<Date> ParseIsoDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (!IsValidDate(y, m, d)) return std::nullopt;
  return Date{y, m, d};
}

std::optional<LocalDateTime> ParseIsoDateTime(const std::string& text) {
  if (text.size() < 19 || text[10] != 'T') return std::nullopt;
  const auto day = ParseIsoDate(text.substr(0, 10));
  int h = 0, mi = 0, s = 0;
  if (!day || std::sscanf(text.c_str() + 11, "%2d:%2d:%2d", &h, &mi, &s) != 3) return std::nullopt;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return LocalDateTime{*day, h, mi, s, 0};
}

std::string UtcNowText() {
  using namespace std::chrono;
  static std::mutex mutex;
  static int64_t last = 0;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  {
    // Notes are ordered by their time: two written in the same millisecond still follow each other.
    const std::lock_guard<std::mutex> lock(mutex);
    if (ms <= last) ms = last + 1;
    last = ms;
  }
  const int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
  const int64_t rest = ms - days * 86400000;
  const Date d = DateFromSerial(days + 25569);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%03dZ", IsoDate(d).c_str(), static_cast<int>(rest / 3600000),
                static_cast<int>(rest / 60000 % 60), static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

std::optional<LocalDateTime> TestedAtFromStamps(const std::string& dateStamp, const std::string& timeStamp) {
  int d = 0, m = 0, y = 0, h = 0, mi = 0;
  char c = 0;
  if (std::sscanf(dateStamp.c_str(), "%2d-%2d-%4d%c", &d, &m, &y, &c) != 3 || !IsValidDate(y, m, d))
    return std::nullopt;
  LocalDateTime t{{y, m, d}, 0, 0, 0, 0};
  if (std::sscanf(timeStamp.c_str(), "%2dh%2d%c", &h, &mi, &c) == 2 && h >= 0 && h <= 23 && mi >= 0 && mi <= 59) {
    t.Hour = h;
    t.Minute = mi;
  }
  return t;
}

ArchivedTest TestFromRun(const AppState& state, TestOrigin origin, const CalibrationHeader& header,
                         const std::string& calibrationSha256, const RunEnvironment& environment,
                         const RegionalFormat& regional) {
  ArchivedTest t;
  t.Id = RandomUuid();
  t.PersonId = PersonIdOf(state.Personal);
  t.Origin = origin;
  if (origin == TestOrigin::Retest)
    if (auto earlier = ParseUuid(state.ArchiveTestId)) t.RetestOf = *earlier;
  t.TestedAt = TestedAtFromStamps(state.CurrentAudiogram.TestDateStamp, state.CurrentAudiogram.TestTimeStamp);
  t.Audiogram = state.CurrentAudiogram;
  t.Personal = state.Personal;
  t.DateFormat = regional.ShortDateFormat;
  for (int32_t p = 0; p < TestParameterCount; ++p)
    t.Parameters[p] = TestParameterText(state.Settings, static_cast<TestParameter>(p));
  t.Reject1st = state.Settings.Reject1st;
  t.Frequencies = state.FrequencyTable;
  t.Selected[TrialSlot] = state.Settings.Trial;
  for (int32_t s = 1; s <= MeasuredSlotCount; ++s) t.Selected[s] = FrequencyCheck(state.Settings, s);
  t.Selected[RepeatSlot] = state.Settings.Retest;
  if (state.LastRun) {
    t.Run = *state.LastRun;
    t.RunReliability = AssessReliability(*state.LastRun, state.CurrentAudiogram);
  }
  if (state.CalibrationLoaded) t.Calibration = ArchivedCalibration{header, state.CalibrationData, calibrationSha256};
  t.Environment = environment;
  t.StoredAt = UtcNowText();
  return t;
}

ArchivedTest TestFromAudiogramFile(const std::string& bytes, const RegionalFormat& regional, int32_t currentYear,
                                   const RunEnvironment& environment) {
  const auto content = ParseAudiogramFile(bytes);
  if (!content) throw SonavelError(InvalidAudiogramText, MessageIcon::Error);
  ArchivedTest t;
  ApplyAudiogramFile(*content, t.Audiogram, t.Personal, regional, currentYear, true);
  t.SourceSha256 = Sha256Hex(bytes);
  t.Id = NameUuid(ImportedFileNamespace, t.SourceSha256);
  t.PersonId = PersonIdOf(t.Personal);
  t.Origin = TestOrigin::Import;
  t.TestedAt = TestedAtFromStamps(t.Audiogram.TestDateStamp, t.Audiogram.TestTimeStamp);
  t.DateFormat = regional.ShortDateFormat;
  for (int32_t p = 0; p < TestParameterCount; ++p) t.Parameters[p] = TestParameters[p].Default;
  t.Environment = environment;
  // The file says nothing of the machine's zone at the time of the test.
  t.Environment.UtcOffsetMinutes.reset();
  t.StoredAt = UtcNowText();
  return t;
}

RegionalFormat RegionalOfTest(const ArchivedTest& test, const RegionalFormat& base) {
  if (test.DateFormat.empty() || test.DateFormat == base.ShortDateFormat) return base;
  return MakeRegionalFormat(base.Name, test.DateFormat, base.LongTimeFormat, base.DecimalSeparator);
}

std::string AudiogramFileOfTest(const ArchivedTest& test, const RegionalFormat& base) {
  return AudiogramFileBytes(test.Audiogram, test.Personal, RegionalOfTest(test, base));
}

void OpenTestInto(const ArchivedTest& test, AppState& state) {
  state.CurrentAudiogram = test.Audiogram;
  state.Personal = test.Personal;
  state.ResultsPresent = true;
  state.LastRun = test.Run;
  state.Comparison.reset();
  if (test.Calibration) {
    state.MeasuredWith = MeasuredCalibration::Kept;
    state.KeptCalibration = test.Calibration->Header;
  } else {
    state.MeasuredWith = MeasuredCalibration::NotRecorded;
    state.KeptCalibration.reset();
  }
  state.ArchiveTestId = test.Id.Text();
}

EarlierAudiogram EarlierOf(const ArchivedTest& test) {
  EarlierAudiogram e;
  e.Audiogram = test.Audiogram;
  e.Personal = test.Personal;
  e.FileName = "Archiv: " + test.Audiogram.TestDateStamp + " " + test.Audiogram.TestTimeStamp;
  return e;
}

}  // namespace sonavel
