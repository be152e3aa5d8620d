// Any bytes as JSON for sonavel-cli. The reader never reads out of bounds nor nests without
// bound; a refusal is a UsageError naming a line and column inside the text; a value it accepts
// is all of the text (one byte more is refused, at that byte) and reads as the same value when
// written back, compact or spaced out with every string in escapes. A value that cal-make takes
// goes on through cal-make and cal-info: the entries come back exactly, a plain ASCII text of at
// most 255 characters comes back as it was, and a second round gives the same JSON byte for byte.
//
// Seeds: tests/data/json/ (the shape cal-info --json prints, on one line and laid out by hand
// with a byte order mark and CR LF; every kind of value and escape; nesting at the bound).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/json_reader.h"
#include "core/utf8.h"

namespace {

using sonavel::cli::JsonValue;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "json_reader_fuzz: %s\n", what);
  std::abort();
}

bool Same(const JsonValue& a, const JsonValue& b) {
  if (a.kind != b.kind || a.boolean != b.boolean || a.text != b.text || a.integral != b.integral ||
      a.integer != b.integer || std::memcmp(&a.number, &b.number, sizeof a.number) != 0 ||
      a.items.size() != b.items.size() || a.members.size() != b.members.size())
    return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (!Same(a.items[i], b.items[i])) return false;
  for (size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].first != b.members[i].first || !Same(a.members[i].second, b.members[i].second))
      return false;
  return true;
}

// A string with every character outside printable ASCII, and the quote, the backslash and the
// slash, as \u escapes (surrogate pairs beyond the BMP).
std::string Escaped(const std::string& text) {
  std::string out = "\"";
  char buf[16];
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = sonavel::DecodeUtf8(text, i, cp);
    Check(len > 0, "a string that is not UTF-8");
    i += len;
    if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '\\' && cp != '/') {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      const unsigned u = static_cast<unsigned>(cp) - 0x10000;
      std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xD800 + (u >> 10), 0xDC00 + (u & 0x3FF));
      out += buf;
    }
  }
  return out + "\"";
}

// The value as JSON again, each number as it was written: compact with the CLI's own string
// writer, or spaced out with blanks around every separator and strings all in escapes. Checks
// each node on the way.
void Write(const JsonValue& v, bool spaced, std::string& out) {
  const auto text = [&](const std::string& s) { return spaced ? Escaped(s) : sonavel::cli::JsonString(s); };
  const char* const comma = spaced ? " ,\r\n\t" : ",";
  switch (v.kind) {
    case JsonValue::Kind::Null:
      out += "null";
      return;
    case JsonValue::Kind::Boolean:
      out += v.boolean ? "true" : "false";
      return;
    case JsonValue::Kind::Number:
      Check(!v.text.empty() && std::isfinite(v.number), "a number without text or not finite");
      Check(!v.integral || v.text == std::to_string(v.integer) || (v.text == "-0" && v.integer == 0),
            "a whole number that is not its text");
      out += v.text;
      return;
    case JsonValue::Kind::String:
      out += text(v.text);
      return;
    case JsonValue::Kind::Array:
      out += spaced ? "[ " : "[";
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out += comma;
        Write(v.items[i], spaced, out);
      }
      out += spaced ? " ]" : "]";
      return;
    case JsonValue::Kind::Object:
      out += spaced ? "{ " : "{";
      for (size_t i = 0; i < v.members.size(); ++i) {
        if (i > 0) out += comma;
        out += text(v.members[i].first) + (spaced ? " : " : ":");
        Write(v.members[i].second, spaced, out);
      }
      out += spaced ? " }" : "}";
      return;
  }
}

// "JSON line L, column C: ..." with L and C inside the text (C at most one past its line).
void CheckFaultPlace(std::string_view text, const std::string& message) {
  unsigned long line = 0, column = 0;
  int used = 0;
  Check(std::sscanf(message.c_str(), "JSON line %lu, column %lu: %n", &line, &column, &used) == 2 &&
            used > 0 && message.size() > static_cast<size_t>(used),
        "a refusal that names no place");
  size_t start = 0;
  for (unsigned long l = 1; l < line; ++l) {
    start = text.find('\n', start);
    Check(start != std::string_view::npos, "a refusal past the last line");
    ++start;
  }
  const size_t end = std::min(text.find('\n', start), text.size());
  Check(line >= 1 && column >= 1 && column <= end - start + 1, "a refusal past the end of its line");
}

// A folder of its own for the files of cal-make and cal-info, in memory where there is /dev/shm;
// removed at exit (the name is never freed, so that it outlives the other statics).
const std::string& WorkFolder() {
  static const std::string* const folder = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "sonavel-json-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return new std::string(pattern);
  }();
  static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(*folder); }) == 0;
  (void)removedAtExit;
  return *folder;
}

int Cli(const std::vector<std::string>& args, std::string& out) {
  std::ostringstream o, e;
  sonavel::cli::Io io{o, e};
  const int status = sonavel::cli::RunCli(args, io);
  out = o.str();
  return status;
}

// JSON through cal-make and back through cal-info --json; false when cal-make refuses it.
bool CalibrationRound(const std::string& json, std::string& back) {
  const std::string in = WorkFolder() + "/c.json";
  const std::string cal = WorkFolder() + "/c.cal";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << json;
  std::string out;
  const int made = Cli({"cal-make", in, "--out", cal}, out);
  Check(made == sonavel::cli::ExitOk || made == sonavel::cli::ExitUsage, "cal-make failed on its input");
  if (made != sonavel::cli::ExitOk) return false;
  Check(Cli({"cal-info", cal, "--json"}, back) == sonavel::cli::ExitOk,
        "cal-info refused what cal-make wrote");
  return true;
}

bool PlainAscii(const std::string& s) {
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return s.size() <= 255;
}

void CheckCalibration(std::string_view text, const JsonValue& in) {
  std::string back;
  if (!CalibrationRound(std::string(text), back)) return;
  const JsonValue out = sonavel::cli::ParseJson(back);
  for (const char* name :
       {"Person", "Headphones", "Soundcard", "Comment", "CalibrationDate", "CalibrationTime"}) {
    const std::string& was = in.Find(name)->text;
    if (PlainAscii(was))
      Check(out.Find(name)->text == was, "a plain text changed on its way through the file");
  }
  for (size_t e = 0; e < 2; ++e)
    for (size_t k = 0; k < 11; ++k) {
      const JsonValue& a = in.Find("entries")->items[e].items[k];
      const JsonValue& b = out.Find("entries")->items[e].items[k];
      for (const char* name : {"WaveLevel", "MasterLevel", "GainLevel"})
        Check(a.Find(name)->integer == b.Find(name)->integer, "a level changed on its way through the file");
      const JsonValue& x = *a.Find("LevelOffset");
      const JsonValue& y = *b.Find("LevelOffset");
      if (x.kind == JsonValue::Kind::Number)
        Check(y.kind == JsonValue::Kind::Number && std::memcmp(&x.number, &y.number, sizeof x.number) == 0,
              "a LevelOffset changed on its way through the file");
      else
        Check(y.kind == JsonValue::Kind::String && y.text == x.text, "a non-finite LevelOffset changed");
    }
  std::string again;
  Check(CalibrationRound(back, again), "cal-make refused what cal-info printed");
  Check(again == back, "a second round through cal-make and cal-info changed the JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonValue v;
  try {
    v = sonavel::cli::ParseJson(text);
  } catch (const sonavel::cli::UsageError& e) {
    CheckFaultPlace(text, e.what());
    return 0;
  }
  for (const bool spaced : {false, true}) {
    std::string again;
    Write(v, spaced, again);
    Check(Same(sonavel::cli::ParseJson(again), v), "the value written back reads as another");
  }

  // The value was all of the text: one byte more is refused, and placed where it stands.
  const std::string longer = std::string(text) + "x";
  try {
    sonavel::cli::ParseJson(longer);
    Check(false, "a text accepted with a byte more after it");
  } catch (const sonavel::cli::UsageError& e) {
    const size_t lineStart = text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1;
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    Check(std::string(e.what()) == "JSON line " + std::to_string(line) + ", column " +
                                       std::to_string(text.size() - lineStart + 1) +
                                       ": unexpected text after the JSON value",
          "a byte after the value refused as something else or elsewhere");
  }
  if (v.kind == JsonValue::Kind::Object && v.Find("entries") != nullptr) CheckCalibration(text, v);
  return 0;
}
