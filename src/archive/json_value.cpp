#include "archive/json_value.h"

#include <cmath>
#include <cstdio>

namespace sonavel {

JsonValue& JsonValue::Set(const std::string& key, JsonValue value) {
  if (!std::holds_alternative<Object>(v_)) v_ = Object{};
  std::get<Object>(v_).emplace_back(key, std::move(value));
  return *this;
}

JsonValue& JsonValue::Push(JsonValue value) {
  if (!std::holds_alternative<Array>(v_)) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(value));
  return *this;
}

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonValue::Dump() const {
  std::string out;
  DumpTo(out, 0);
  return out;
}

void JsonValue::DumpTo(std::string& out, int indent) const {
  if (std::holds_alternative<std::monostate>(v_)) {
    out += "null";
  } else if (const auto* b = std::get_if<bool>(&v_)) {
    out += *b ? "true" : "false";
  } else if (const auto* i = std::get_if<int64_t>(&v_)) {
    out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&v_)) {
    if (!std::isfinite(*d)) {
      out += "null";
    } else if (*d == std::floor(*d) && std::fabs(*d) < 1e15) {
      out += std::to_string(static_cast<int64_t>(*d));
    } else {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", *d);
      out += buf;
    }
  } else if (const auto* s = std::get_if<std::string>(&v_)) {
    out += JsonQuote(*s);
  } else if (const auto* a = std::get_if<Array>(&v_)) {
    DumpItems(out, indent, "[]", *a, [](std::string&, const JsonValue& item) -> const JsonValue& { return item; });
  } else if (const auto* o = std::get_if<Object>(&v_)) {
    DumpItems(out, indent, "{}", *o, [](std::string& line, const auto& member) -> const JsonValue& {
      line += JsonQuote(member.first) + ": ";
      return member.second;
    });
  }
}

template <typename Items, typename Value>
void JsonValue::DumpItems(std::string& out, int indent, const char* brackets, const Items& items, Value value) {
  if (items.empty()) {
    out += brackets;
    return;
  }
  out += brackets[0];
  out += '\n';
  for (size_t k = 0; k < items.size(); ++k) {
    out += std::string(static_cast<size_t>(indent) + 2, ' ');
    value(out, items[k]).DumpTo(out, indent + 2);
    out += k + 1 < items.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + brackets[1];
}

}  // namespace sonavel
