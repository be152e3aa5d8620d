#include "cli/json_reader.h"

#include <charconv>
#include <cstddef>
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// nlohmann-json checks the grammar, the escapes and the UTF-8 and hands over the document as
// events; this builds the JsonValue from them and adds what the reader demands beyond the
// grammar: the depth bound, member names given once, numbers a double can hold.
//
// The events carry no positions, yet a fault is named by line and column. The handler therefore
// follows the text itself: every event belongs to the next token after the last one, past blanks
// and at most one separator, and since nlohmann has checked that token, its length follows from
// its first character. When nlohmann reports a fault, the text after the last good token tells
// which token is wrong and what belonged there; only a fault inside a string or a number is
// placed at the byte where nlohmann found it.
class Builder {
 public:
  explicit Builder(std::string_view text) : s_(text) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") end_ = 3;
  }

  JsonValue Take() { return std::move(root_); }

  // After a parse that nlohmann accepted: whether the value is all of the text. nlohmann takes a
  // NUL byte for the end of its input, so "{} \0 junk" passes it.
  bool AtEnd() {
    const size_t at = SkipBlanks(end_);
    return at == s_.size() || Refuse(at, "unexpected text after the JSON value");
  }

  // The fault that stopped the parse.
  [[noreturn]] void Throw() const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < faultAt_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw UsageError("JSON line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                     fault_);
  }

  // The event interface of nlohmann::json::sax_parse, in its own names.
  bool null() { return Scalar(JsonValue{}, 4); }

  bool boolean(bool value) {
    JsonValue v;
    v.kind = JsonValue::Kind::Boolean;
    v.boolean = value;
    return Scalar(std::move(v), value ? 4 : 5);
  }

  // nlohmann's own value and text of a number are not used: the number is read from the text as
  // written, so that "-0" stays negative and the decimal point does not depend on the locale.
  bool number_integer(nlohmann::json::number_integer_t) { return Number(); }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return Number(); }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return Number(); }

  bool string(std::string& value) {
    const size_t at = TokenStart();
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.text = std::move(value);
    return Scalar(std::move(v), StringLength(at));
  }

  bool binary(nlohmann::json::binary_t&) { return false; }  // not in JSON text

  bool start_object(std::size_t) { return Open(JsonValue::Kind::Object); }
  bool start_array(std::size_t) { return Open(JsonValue::Kind::Array); }

  bool key(std::string& name) {
    const size_t at = TokenStart();
    end_ = at + StringLength(at);
    Frame& top = stack_.back();
    if (!top.names.insert(name).second) return Refuse(end_, "member \"" + name + "\" given twice");
    top.key = std::move(name);
    last_ = Last::Key;
    return true;
  }

  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    // nlohmann's position counts the bytes it read; the last of them is where it stopped.
    const size_t found = std::min(position > 0 ? position - 1 : 0, s_.size());
    // The lexer's finding, without the text read ("; last read: '...'"), which could contain anything.
    std::string what = error.what();
    what.resize(std::min(what.size(), what.find("; last read:")));
    size_t at = SkipBlanks(end_);
    if (stack_.empty()) {
      if (last_ == Last::Value) return Refuse(at, "unexpected text after the JSON value");
      return ValueFault(at, found, error.id, what);
    }
    const bool inArray = stack_.back().value.kind == JsonValue::Kind::Array;
    switch (last_) {
      case Last::Open:
        break;
      case Last::Key:
        if (Peek(at) != ':') return Refuse(at, "\":\" belongs here");
        return ValueFault(SkipBlanks(at + 1), found, error.id, what);
      case Last::Nothing:  // not with a container open
      case Last::Value:
        if (Peek(at) != ',')
          return Refuse(at, inArray ? "\",\" or \"]\" belongs here" : "\",\" or \"}\" belongs here");
        at = SkipBlanks(at + 1);
        break;
    }
    return inArray ? ValueFault(at, found, error.id, what) : NameFault(at, found, what);
  }

 private:
  enum class Last { Nothing, Open, Key, Value };

  struct Frame {
    JsonValue value;
    std::string key;                        // of the member whose value comes next
    std::unordered_set<std::string> names;  // of the members so far
  };

  char Peek(size_t at) const { return at < s_.size() ? s_[at] : '\0'; }

  size_t SkipBlanks(size_t at) const {
    while (at < s_.size() && IsBlank(s_[at])) ++at;
    return at;
  }

  // Where the token of the current event begins: past blanks, the separator before it, blanks.
  size_t TokenStart() const {
    size_t at = SkipBlanks(end_);
    if (Peek(at) == ',' || Peek(at) == ':') at = SkipBlanks(at + 1);
    return at;
  }

  // The length of a string token that nlohmann has accepted, quotes included.
  size_t StringLength(size_t at) const {
    size_t i = at + 1;
    while (i < s_.size() && s_[i] != '"') i += s_[i] == '\\' ? 2 : 1;
    return i + 1 - at;
  }

  // The length of a number token that nlohmann has accepted.
  size_t NumberLength(size_t at) const {
    size_t i = at;
    if (Peek(i) == '-') ++i;
    if (Peek(i) == '0') {
      ++i;
    } else {
      while (IsDigit(Peek(i))) ++i;
    }
    if (Peek(i) == '.') {
      ++i;
      while (IsDigit(Peek(i))) ++i;
    }
    if (Peek(i) == 'e' || Peek(i) == 'E') {
      ++i;
      if (Peek(i) == '+' || Peek(i) == '-') ++i;
      while (IsDigit(Peek(i))) ++i;
    }
    return i - at;
  }

  bool Refuse(size_t at, std::string what) {
    faultAt_ = at;
    fault_ = std::move(what);
    return false;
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

  bool Scalar(JsonValue v, size_t length) {
    const size_t at = TokenStart();
    if (stack_.size() >= JsonMaxDepth) return Refuse(at, "nested too deeply");
    end_ = at + length;
    Attach(std::move(v));
    return true;
  }

  bool Number() {
    const size_t at = TokenStart();
    JsonValue v;
    v.kind = JsonValue::Kind::Number;
    v.text = std::string(s_.substr(at, NumberLength(at)));
    const char* b = v.text.data();
    const char* e = b + v.text.size();
    // Refuses what would be infinite or lose every digit (1e999, 1e-999); nlohmann only the former.
    if (std::from_chars(b, e, v.number).ec == std::errc::result_out_of_range)
      return Refuse(at, "number out of range");
    if (v.text.find_first_of(".eE") == std::string::npos) {
      const auto [end, ec] = std::from_chars(b, e, v.integer);
      v.integral = ec == std::errc() && end == e;
    }
    const size_t length = v.text.size();
    return Scalar(std::move(v), length);
  }

  bool Open(JsonValue::Kind kind) {
    const size_t at = TokenStart();
    if (stack_.size() >= JsonMaxDepth) return Refuse(at, "nested too deeply");
    end_ = at + 1;
    stack_.emplace_back();
    stack_.back().value.kind = kind;
    last_ = Last::Open;
    return true;
  }

  bool Close() {
    end_ = TokenStart() + 1;
    JsonValue v = std::move(stack_.back().value);
    stack_.pop_back();
    Attach(std::move(v));
    return true;
  }

  // A fault in the token at `at`, where a value belongs.
  bool ValueFault(size_t at, size_t found, int id, const std::string& what) {
    if (at >= s_.size()) return Refuse(at, "the text ends where a value belongs");
    const char c = s_[at];
    if (c == '"') return StringFault(found, what);
    if (c == '-' || IsDigit(c)) {
      constexpr int NumberOverflow = 406;  // nlohmann's out_of_range code for a number
      return id == NumberOverflow ? Refuse(at, "number out of range") : Refuse(found, "a digit belongs here");
    }
    return Refuse(at, "unexpected character");
  }

  // A fault in the token at `at`, where a member name belongs.
  bool NameFault(size_t at, size_t found, const std::string& what) {
    if (Peek(at) == '"') return StringFault(found, what);
    return Refuse(at, "a member name belongs here");
  }

  // A fault inside a string, named after nlohmann's finding.
  bool StringFault(size_t found, const std::string& what) {
    const auto says = [&](const char* part) { return what.find(part) != std::string::npos; };
    if (says("missing closing quote") || (says("after backslash") && found >= s_.size()))
      return Refuse(s_.size(), "the text ends inside a string");
    if (says("after backslash")) return Refuse(found, "unknown escape");
    if (says("4 hex digits")) return Refuse(found, "\\u needs four hex digits");
    if (says("must follow U+D800")) return Refuse(found, "lone low surrogate");
    if (says("must be followed by U+DC00")) return Refuse(found, "lone high surrogate");
    if (says("control character")) return Refuse(found, "control character inside a string");
    if (says("UTF-8")) return Refuse(found, "malformed UTF-8");
    return Refuse(found, "unexpected character");
  }

  std::string_view s_;
  size_t end_ = 0;  // just past the last token of an event
  Last last_ = Last::Nothing;
  std::vector<Frame> stack_;
  JsonValue root_;
  size_t faultAt_ = 0;
  std::string fault_ = "unexpected character";
};

}  // namespace

JsonValue ParseJson(std::string_view text) {
  Builder builder(text);
  if (!nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder) || !builder.AtEnd())
    builder.Throw();
  return builder.Take();
}

}  // namespace sonavel::cli
