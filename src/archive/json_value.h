// A JSON value with its members in the order they were added, and its text: what the FHIR
// export writes (the core has no JSON library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sonavel {

class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  using Object = std::vector<std::pair<std::string, JsonValue>>;

  JsonValue() = default;  // null
  JsonValue(bool b) : v_(b) {}
  JsonValue(int v) : v_(static_cast<int64_t>(v)) {}
  JsonValue(int64_t v) : v_(v) {}
  JsonValue(double v) : v_(v) {}
  JsonValue(const char* s) : v_(std::string(s)) {}
  JsonValue(std::string s) : v_(std::move(s)) {}
  JsonValue(Array a) : v_(std::move(a)) {}

  static JsonValue MakeObject() {
    JsonValue j;
    j.v_ = Object{};
    return j;
  }
  static JsonValue MakeArray() { return JsonValue(Array{}); }

  // Object: adds a member (returns *this to chain). Array: appends.
  JsonValue& Set(const std::string& key, JsonValue value);
  JsonValue& Push(JsonValue value);

  // Two-space indented text ending without a newline.
  std::string Dump() const;

 private:
  void DumpTo(std::string& out, int indent) const;
  // An array's items or an object's members, one a line between `brackets` ("[]" or "{}"), each
  // the JsonValue that `value` gives after writing what goes before it on its line.
  template <typename Items, typename Value>
  static void DumpItems(std::string& out, int indent, const char* brackets, const Items& items, Value value);

  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

// A JSON string literal, with the quotes.
std::string JsonQuote(const std::string& s);

}  // namespace sonavel
