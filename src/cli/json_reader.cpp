#include "cli/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "cli/cli.h"

namespace sonavel::cli {

JsonValue::JsonValue() = default;

const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const auto& [key, value] : members)
    if (key == name) return &value;
  return nullptr;
}

namespace {

using Json = nlohmann::json;
using Event = Json::parse_event_t;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How far the parser has read. nlohmann's parser takes the text byte by byte through the
// iterator it is given and passes no position to its callback; at a callback, what it has taken
// ends with the token of the event (a number's one byte later: the parser looks at the byte after
// a number unless the text ends there).
struct Progress {
  size_t taken = 0;
  bool ended = false;  // the parser has asked for a byte past the last
};

class TextIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TextIterator(const char* at, Progress* progress) : at_(at), progress_(progress) {}
  reference operator*() const { return *at_; }
  TextIterator& operator++() {
    ++at_;
    ++progress_->taken;
    return *this;
  }
  TextIterator operator++(int) {
    TextIterator was = *this;
    ++*this;
    return was;
  }
  // The parser compares with the end before each byte it takes.
  friend bool operator==(const TextIterator& a, const TextIterator& b) {
    if (a.at_ != b.at_) return false;
    a.progress_->ended = true;
    return true;
  }

 private:
  const char* at_;
  Progress* progress_;
};

// nlohmann-json checks the grammar, the escapes and the UTF-8 and reports each value through its
// parser callback; the callback builds the JsonValue and adds what the reader demands beyond the
// grammar: the depth bound, member names given once, numbers a double can hold. The parser itself
// keeps nothing: the callback refuses every finished value, which leaves it out of the parser's
// own document (an open container is kept, or the parser would report nothing inside it).
//
// A fault is named by line and column. The parser's position tells where each event's token ends
// and, at a fault, where it stopped; the token that does not belong begins after the last event's
// token, past blanks and at most one separator.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") end_ = 3;  // the parser passes over a byte order mark
  }

  JsonValue Read() {
    try {
      [[maybe_unused]] const Json nothing = Json::parse(
          TextIterator(s_.data(), &progress_), TextIterator(s_.data() + s_.size(), &progress_),
          [this](int depth, Event event, Json& parsed) { return Take(depth, event, parsed); });
    } catch (const Json::parse_error& error) {
      Fault(error.byte, error.what(), false);
    } catch (const Json::out_of_range&) {  // a number beyond a double
      Fault(0, "", true);
    }
    // nlohmann takes a NUL byte for the end of its input, so "{} \0 junk" passes it.
    const size_t at = SkipBlanks(end_);
    if (at != s_.size()) Fail(at, "unexpected text after the JSON value");
    return std::move(root_);
  }

 private:
  enum class Last { Nothing, Open, Key, Value };

  struct Frame {
    JsonValue value;
    std::string key;                        // of the member whose value comes next
    std::unordered_set<std::string> names;  // of the members so far
  };

  bool Take(int depth, Event event, Json& parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth >= JsonMaxDepth) Fail(progress_.taken - 1, "nested too deeply");
        end_ = progress_.taken;
        stack_.emplace_back();
        stack_.back().value.kind = event == Event::object_start ? JsonValue::Kind::Object : JsonValue::Kind::Array;
        last_ = Last::Open;
        return true;
      case Event::key: {
        end_ = progress_.taken;
        std::string& name = parsed.get_ref<std::string&>();
        Frame& top = stack_.back();
        if (!top.names.insert(name).second) Fail(end_, "member \"" + name + "\" given twice");
        top.key = std::move(name);
        last_ = Last::Key;
        return true;
      }
      case Event::value:
        Attach(Scalar(depth, parsed));
        return false;
      case Event::object_end:
      case Event::array_end: {
        end_ = progress_.taken;
        JsonValue v = std::move(stack_.back().value);
        stack_.pop_back();
        Attach(std::move(v));
        return false;
      }
    }
    return false;
  }

  JsonValue Scalar(int depth, Json& parsed) {
    const size_t at = TokenStart();
    JsonValue v;
    switch (parsed.type()) {
      case Json::value_t::boolean:
        v.kind = JsonValue::Kind::Boolean;
        v.boolean = parsed.get<bool>();
        break;
      case Json::value_t::string:
        v.kind = JsonValue::Kind::String;
        v.text = std::move(parsed.get_ref<std::string&>());
        break;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        v = Number(at, progress_.ended ? progress_.taken : progress_.taken - 1);
        break;
      default:  // null
        break;
    }
    if (v.kind != JsonValue::Kind::Number) end_ = progress_.taken;
    if (depth >= JsonMaxDepth) Fail(at, "nested too deeply");
    return v;
  }

  // nlohmann's own value of a number is not used: the number is read from the text as written,
  // so that "-0" stays negative and the decimal point does not depend on the locale.
  JsonValue Number(size_t at, size_t end) {
    end_ = end;
    JsonValue v;
    v.kind = JsonValue::Kind::Number;
    v.text = std::string(s_.substr(at, end - at));
    const char* b = v.text.data();
    const char* e = b + v.text.size();
    // Refuses what would be infinite or lose every digit (1e999, 1e-999); nlohmann only the former.
    if (std::from_chars(b, e, v.number).ec == std::errc::result_out_of_range) Fail(at, "number out of range");
    if (v.text.find_first_of(".eE") == std::string::npos) {
      const auto [stop, ec] = std::from_chars(b, e, v.integer);
      v.integral = ec == std::errc() && stop == e;
    }
    return v;
  }

  void Attach(JsonValue v) {
    last_ = Last::Value;
    if (stack_.empty()) {
      root_ = std::move(v);
      return;
    }
    Frame& top = stack_.back();
    if (top.value.kind == JsonValue::Kind::Array)
      top.value.items.push_back(std::move(v));
    else
      top.value.members.emplace_back(std::move(top.key), std::move(v));
  }

  char Peek(size_t at) const { return at < s_.size() ? s_[at] : '\0'; }

  size_t SkipBlanks(size_t at) const {
    while (at < s_.size() && IsBlank(s_[at])) ++at;
    return at;
  }

  // Where the token after the last event's begins: past blanks, a separator, blanks.
  size_t TokenStart() const {
    size_t at = SkipBlanks(end_);
    if (Peek(at) == ',' || Peek(at) == ':') at = SkipBlanks(at + 1);
    return at;
  }

  [[noreturn]] void Fail(size_t at, const std::string& what) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw UsageError("JSON line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  }

  // The fault that stopped the parser at `position` (the bytes it read: the last of them is
  // where it stopped): what belonged after the last good token, told by the events so far, and
  // inside a string or a number the parser's finding (`what`).
  [[noreturn]] void Fault(size_t position, std::string what, bool numberOverflow) const {
    const size_t found = std::min(position > 0 ? position - 1 : 0, s_.size());
    // The finding without the text read ("; last read: '...'"), which could contain anything.
    what.resize(std::min(what.size(), what.find("; last read:")));
    size_t at = SkipBlanks(end_);
    if (stack_.empty()) {
      if (last_ == Last::Value) Fail(at, "unexpected text after the JSON value");
      ValueFault(at, found, numberOverflow, what);
    }
    const bool inArray = stack_.back().value.kind == JsonValue::Kind::Array;
    switch (last_) {
      case Last::Open:
        break;
      case Last::Key:
        if (Peek(at) != ':') Fail(at, "\":\" belongs here");
        ValueFault(SkipBlanks(at + 1), found, numberOverflow, what);
      case Last::Nothing:  // not with a container open
      case Last::Value:
        if (Peek(at) != ',') Fail(at, inArray ? "\",\" or \"]\" belongs here" : "\",\" or \"}\" belongs here");
        at = SkipBlanks(at + 1);
        break;
    }
    if (inArray) ValueFault(at, found, numberOverflow, what);
    if (Peek(at) == '"') StringFault(found, what);
    Fail(at, "a member name belongs here");
  }

  // A fault in the token at `at`, where a value belongs.
  [[noreturn]] void ValueFault(size_t at, size_t found, bool numberOverflow, const std::string& what) const {
    if (at >= s_.size()) Fail(at, "the text ends where a value belongs");
    const char c = s_[at];
    if (c == '"') StringFault(found, what);
    if (c == '-' || IsDigit(c)) Fail(numberOverflow ? at : found, numberOverflow ? "number out of range" : "a digit belongs here");
    Fail(at, "unexpected character");
  }

  // A fault inside a string, named after the parser's finding.
  [[noreturn]] void StringFault(size_t found, const std::string& what) const {
    const auto says = [&](const char* words) { return what.find(words) != std::string::npos; };
    if (says("missing closing quote") || (says("after backslash") && found >= s_.size()))
      Fail(s_.size(), "the text ends inside a string");
    static constexpr std::pair<const char*, const char*> findings[] = {
        {"after backslash", "unknown escape"},
        {"4 hex digits", "\\u needs four hex digits"},
        {"must follow U+D800", "lone low surrogate"},
        {"must be followed by U+DC00", "lone high surrogate"},
        {"control character", "control character inside a string"},
        {"UTF-8", "malformed UTF-8"},
    };
    for (const auto& [words, fault] : findings)
      if (says(words)) Fail(found, fault);
    Fail(found, "unexpected character");
  }

  std::string_view s_;
  Progress progress_;
  size_t end_ = 0;  // just past the token of the last event
  Last last_ = Last::Nothing;
  std::vector<Frame> stack_;
  JsonValue root_;
};

}  // namespace

JsonValue ParseJson(std::string_view text) { return Reader(text).Read(); }

}  // namespace sonavel::cli
