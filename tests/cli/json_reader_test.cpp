#include "cli/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "cli/cli.h"

namespace sonavel::cli {
namespace {

TEST(JsonReader, ReadsTheGrammar) {
  const JsonValue v = ParseJson(
      " {\"a\": [1, -0, 2.5e3, true, false, null], \"s\": "
      "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e4\\ud83d\\ude00ö\", "
      "\"o\": {}} \n");
  ASSERT_EQ(v.kind, JsonValue::Kind::Object);
  const auto& a = v.Find("a")->items;
  ASSERT_EQ(a.size(), 6u);
  EXPECT_TRUE(a[0].integral);
  EXPECT_EQ(a[0].integer, 1);
  EXPECT_TRUE(a[1].integral);
  EXPECT_FALSE(a[2].integral);
  EXPECT_EQ(a[2].number, 2500);
  EXPECT_TRUE(a[3].boolean);
  EXPECT_EQ(a[5].kind, JsonValue::Kind::Null);
  EXPECT_EQ(v.Find("s")->text, "\"\\/\b\f\n\r\tä😀ö");
  EXPECT_TRUE(v.Find("o")->members.empty());
  EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(JsonReader, RefusesWhatTheGrammarDoesNotAllow) {
  const char* const cases[] = {
      "",
      "{",
      "{\"a\":1,}",
      "[1,]",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[1e]",
      "[NaN]",
      "[Infinity]",
      "{'a':1}",
      "{\"a\" 1}",
      "{\"a\":1}x",
      "{\"a\":1,\"a\":2}",
      "[\"\t\"]",
      "[\"\\x\"]",
      "[\"\\u12\"]",
      "[\"\\ud800\"]",
      "[\"\\udc00\"]",
      "[\"\xC3\"]",
      "[\"\xC0\xAF\"]",
      "[1e999]",
      "// c\n[]",
      "[tru]",
      "nul",
  };
  for (const char* text : cases) EXPECT_THROW(ParseJson(text), UsageError) << text;

  std::string deep(JsonMaxDepth + 1, '[');
  deep += std::string(JsonMaxDepth + 1, ']');
  EXPECT_THROW(ParseJson(deep), UsageError);
  std::string fine(JsonMaxDepth, '[');
  fine += std::string(JsonMaxDepth, ']');
  EXPECT_NO_THROW(ParseJson(fine));
}

TEST(JsonReader, NamesWhereTheFaultIs) {
  try {
    ParseJson("{\n  \"a\": [1,\n   ]\n}");
    ADD_FAILURE() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), "JSON line 3, column 4: unexpected character");
  }
}

TEST(JsonReader, ReadsNumbersAsWritten) {
  struct Case {
    const char* text;
    bool integral;
    int64_t integer;
    double number;
  };
  const Case cases[] = {
      {"-0", true, 0, -0.0},
      {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0},
      {"-9223372036854775808", true, INT64_MIN, -9223372036854775808.0},
      {"9223372036854775808", false, 0, 9223372036854775808.0},
      {"18446744073709551616", false, 0, 18446744073709551616.0},
      {"1E2", false, 0, 100},
      {"-0.0", false, 0, -0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonValue v = ParseJson(std::string("[") + c.text + "]").items.at(0);
    EXPECT_EQ(v.kind, JsonValue::Kind::Number);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.integral, c.integral);
    if (c.integral) {
      EXPECT_EQ(v.integer, c.integer);
    }
    EXPECT_EQ(v.number, c.number);
    EXPECT_EQ(std::signbit(v.number), std::signbit(c.number));
  }
}

// The faults the reader finds beyond what the parser underneath checks, and where a fault is
// placed: at the token that does not belong, at the end of a repeated name, and inside a string
// or a number at the byte where it shows.
TEST(JsonReader, PlacesEachFault) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"a\": 1,\n \"a\": 2}", "line 2, column 5: member \"a\" given twice"},
      {"{\"\\u0061\": 1, \"a\": 2}", "line 1, column 18: member \"a\" given twice"},
      {std::string(JsonMaxDepth, '[') + "\"x\"", "line 1, column 33: nested too deeply"},
      {"[1, 1e-999]", "line 1, column 5: number out of range"},
      {"[1e999]", "line 1, column 2: number out of range"},
      {std::string("{} \0 []", 7), "line 1, column 4: unexpected text after the JSON value"},
      {"\xEF\xBB\xBF[1,]", "line 1, column 7: unexpected character"},
      {"{\"a\" 1}", "line 1, column 6: \":\" belongs here"},
      {"[1 2]", "line 1, column 4: \",\" or \"]\" belongs here"},
      {"{\"a\": 1 \"b\": 2}", "line 1, column 9: \",\" or \"}\" belongs here"},
      {"{\"a\": 1,}", "line 1, column 9: a member name belongs here"},
      {"{\"a\": tru}", "line 1, column 7: unexpected character"},
      {"{\"a\": [1,\n  \"x\" ", "line 2, column 7: \",\" or \"]\" belongs here"},
      {"[1.]", "line 1, column 4: a digit belongs here"},
      {"\"abc", "line 1, column 5: the text ends inside a string"},
      {"[\"x\\q\"]", "line 1, column 5: unknown escape"},
      {"[\"ab\xC3(\"]", "line 1, column 6: malformed UTF-8"},
      {"[\"\\ud800x\"]", "line 1, column 9: lone high surrogate"},
      {"[\"\\u12x4\"]", "line 1, column 7: \\u needs four hex digits"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseJson(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), "JSON " + message) << text;
    }
  }
}

}  // namespace
}  // namespace sonavel::cli
