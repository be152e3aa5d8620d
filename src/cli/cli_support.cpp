#include "cli/cli_support.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/error.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "results/reliability.h"

namespace sonavel::cli {

namespace {

std::optional<RegionalFormat> ProfileOfLocaleName(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string name(value);
  name = name.substr(0, name.find_first_of(".@"));
  return RegionalProfile(name);
}

}  // namespace

RegionalFormat RegionalFromOptions(const Options& options) {
  if (const auto locale = options.Value("locale")) {
    auto profile = RegionalProfile(*locale);
    if (!profile) throw UsageError("option --locale: \"" + *locale + "\" is not de_DE or en_US");
    return *profile;
  }
  for (const char* variable : {"LC_ALL", "LC_TIME"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return ProfileOfLocaleName(value).value_or(RegionalDeDe());
  }
  return RegionalDeDe();
}

LocalDateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime d;
  d.Day = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  d.Hour = tm.tm_hour;
  d.Minute = tm.tm_min;
  d.Second = tm.tm_sec;
  return d;
}

namespace {

// "YYYY-MM-DD", or with `withTime` also "YYYY-MM-DD HH:MM", as a local date and time.
std::optional<LocalDateTime> ReadIsoDateTime(const std::string& text, bool withTime) {
  const size_t size = text.size();
  if (size != 10 && !(withTime && size == 16)) return std::nullopt;
  for (size_t i = 0; i < size; ++i) {
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 ? ':' : '0';
    if (expected == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != expected) return std::nullopt;
  }
  const auto date = ReadDateText(text.substr(0, 10), '-', DateOrder::YearMonthDay, 2000);
  if (!date) return std::nullopt;
  LocalDateTime d;
  d.Day = *date;
  if (size == 16) {
    d.Hour = std::stoi(text.substr(11, 2));
    d.Minute = std::stoi(text.substr(14, 2));
    if (d.Hour > 23 || d.Minute > 59) return std::nullopt;
  }
  return d;
}

// The date (and with `withTime` the time) of option --name, or now when it is not given.
LocalDateTime DateTimeOption(const Options& options, const std::string& name, bool withTime) {
  const auto text = options.Value(name);
  if (!text) return LocalNow();
  const auto d = ReadIsoDateTime(*text, withTime);
  if (!d)
    throw UsageError("option --" + name + ": \"" + *text + "\" is not a date YYYY-MM-DD" +
                     (withTime ? " or YYYY-MM-DD HH:MM" : ""));
  return *d;
}

}  // namespace

LocalDateTime ClockFromOptions(const Options& options) { return DateTimeOption(options, "today", false); }

LocalDateTime StartFromOptions(const Options& options) { return DateTimeOption(options, "start", true); }

void ApplyAnalysisOptions(const Options& options, SettingsRecord& settings) {
  if (const auto reject = options.Value("reject-first")) {
    if (*reject != "on" && *reject != "off") throw UsageError("option --reject-first: must be on or off");
    settings.Reject1st = *reject == "on";
  }
  if (const auto min = options.Value("min-reversals")) {
    if (!ParseWholeNumber(*min))
      throw UsageError("option --min-reversals: \"" + *min + "\" is not a whole number");
    settings.ReverseEdit = *min;
  }
}

std::set<std::string> WithAnalysisOptions(std::set<std::string> valueOptions) {
  valueOptions.insert(AnalysisOptionNames.begin(), AnalysisOptionNames.end());
  return valueOptions;
}

namespace {

// A file that is not of its kind is bad input named by its file; a file that cannot be read
// at all already names itself in the reader's text.
template <typename Read>
void ReadInput(const std::string& file, const char* invalidText, Read read) {
  try {
    read();
  } catch (const SonavelError& e) {
    if (std::string(e.what()) == invalidText) throw UsageError(file + ": " + invalidText);
    throw;
  }
}

}  // namespace

void ReadAudiogramInput(const std::string& file, AppState& state, const RegionalFormat& regional,
                        const LocalDateTime& now) {
  ReadInput(file, InvalidAudiogramText, [&] { ReadFile(file, state, regional, now.Day.Year); });
}

EarlierAudiogram ReadEarlierAudiogramInput(const std::string& file, const RegionalFormat& regional,
                                           const LocalDateTime& now, bool Reject1st) {
  EarlierAudiogram earlier;
  ReadInput(file, InvalidAudiogramText,
            [&] { earlier = ReadEarlierAudiogram(file, regional, now.Day.Year, Reject1st); });
  return earlier;
}

void ReadCalibrationInput(const std::string& file, AppState& state, CalibrationHeader& header) {
  ReadInput(file, InvalidCalibrationText, [&] { ReadCal(file, state, header); });
}

namespace {

}  // namespace

bool SamePlace(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

void RefuseOutputOverInput(const std::string& option, const std::string& out,
                           const std::vector<std::string>& inputs) {
  for (const std::string& in : inputs)
    if (SamePlace(out, in))
      throw UsageError("option --" + option + ": \"" + out + "\" is the input file" +
                       (in != out ? " \"" + in + "\"" : "") + "; nothing was written");
}

std::string JsonInts(const int32_t* values, size_t count) {
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) out += (i ? ", " : "") + std::to_string(values[i]);
  return out + "]";
}

std::string JsonCalibrationEntries(const CalibrationTable& table) {
  std::string json = "[";
  for (int32_t e = 0; e < EarCount; ++e) {
    json += e > 0 ? ", [" : "[";
    for (int32_t k = 1; k <= MeasuredSlotCount; ++k) {
      const CalibrationEntry& c = table[e][k];
      json += (k > 1 ? ", " : "") + std::string("{\"WaveLevel\": ") + std::to_string(c.WaveLevel) +
              ", \"MasterLevel\": " + std::to_string(c.MasterLevel) +
              ", \"GainLevel\": " + std::to_string(c.GainLevel) +
              ", \"LevelOffset\": " + JsonDouble(c.LevelOffset) + "}";
    }
    json += "]";
  }
  return json + "]";
}

std::string JsonCrossHearing(const std::vector<CrossHearingMark>& marks) {
  std::string out;
  for (const CrossHearingMark& m : marks)
    out += (out.empty() ? "{" : ", {") + std::string("\"ear\": ") + JsonString(m.Ear == LeftEar ? "left" : "right") +
           ", \"frequency\": " + std::to_string(m.Frequency) + "}";
  return "[" + out + "]";
}

std::string JsonReliability(const Reliability* r) {
  if (!r) return "null";
  std::string reasons;
  for (const std::string& reason : r->Reasons) reasons += (reasons.empty() ? "" : ", ") + JsonString(reason);
  return "{\"verdict\": " + JsonString(VerdictWord(r->Verdict)) + ", \"falseAlarmRate\": " +
         JsonDouble(r->FalseAlarmRate) + ", \"catchTrials\": " + std::to_string(r->CatchTrials) +
         ", \"catchTrialResponses\": " + std::to_string(r->CatchTrialResponses) +
         ", \"heldAtOnset\": " + std::to_string(r->HeldAtOnset) + ", \"tooFast\": " + std::to_string(r->TooFast) +
         ", \"crossHearing\": " + JsonCrossHearing(r->CrossHearing) + ", \"reasons\": [" + reasons + "]}";
}

std::string JsonDouble(double value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  return FormatDecimal(value, '.');
}

}  // namespace sonavel::cli
