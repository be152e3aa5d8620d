#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "archive/archive_fixture.h"
#include "archive/fhir.h"
#include "cli/cli_test_support.h"
#include "cli/json_reader.h"
#include "files/atomic_file.h"
#include "test_data.h"

namespace sonavel {
namespace {

using cli::JsonValue;

const JsonValue& At(const JsonValue& v, const std::string& key) {
  const JsonValue* f = v.Find(key);
  if (!f) throw std::runtime_error("no member " + key);
  return *f;
}

std::vector<const JsonValue*> Resources(const JsonValue& bundle, const std::string& type) {
  std::vector<const JsonValue*> out;
  for (const JsonValue& e : At(bundle, "entry").items)
    if (At(At(e, "resource"), "resourceType").text == type) out.push_back(&At(e, "resource"));
  return out;
}

// The panel and one member per ear and frequency with a result or no response: the codes of the
// one table (125 Hz in the program's own system), dB HL in UCUM's "dB", the method, the
// no-response slot as an interpretation without a value, the verdict and the cross-hearing mark.
TEST(FhirExport, BundleOfThePanelAndItsMembers) {
  const ArchivedTest t = test::SampleTest();
  const JsonValue bundle = cli::ParseJson(FhirBundle(t, PersonSex::Female));
  EXPECT_EQ(At(bundle, "resourceType").text, "Bundle");
  EXPECT_EQ(At(bundle, "type").text, "collection");
  const auto patients = Resources(bundle, "Patient");
  ASSERT_EQ(patients.size(), 1u);
  EXPECT_EQ(At(*patients[0], "gender").text, "female");
  EXPECT_EQ(At(*patients[0], "birthDate").text, "1958-03-14");
  EXPECT_EQ(At(At(*patients[0], "name").items[0], "family").text, "Müller");
  ASSERT_EQ(Resources(bundle, "Device").size(), 1u);

  const auto observations = Resources(bundle, "Observation");
  const JsonValue* panel = nullptr;
  std::map<std::string, const JsonValue*> members;  // by code
  for (const JsonValue* o : observations) {
    const JsonValue& coding = At(At(*o, "code"), "coding").items[0];
    if (At(coding, "code").text == AudiometryPanelCode)
      panel = o;
    else
      members[At(coding, "system").text + "|" + At(coding, "code").text] = o;
  }
  ASSERT_TRUE(panel);
  // 11 frequencies of the left ear, 10 with a result and the no-response slot of the right.
  EXPECT_EQ(members.size(), 22u);
  EXPECT_EQ(At(*panel, "hasMember").items.size(), 22u);
  EXPECT_EQ(At(*panel, "effectiveDateTime").text, "2026-11-27T10:15:00+01:00");
  EXPECT_EQ(At(At(At(*panel, "method"), "coding").items[0], "code").text, "automated");
  const JsonValue& verdict = At(At(*panel, "component").items[0], "valueCodeableConcept");
  EXPECT_EQ(At(verdict, "text").text, "fraglich");

  for (const AudiometryMemberCode& code : AudiometryMemberCodes) {
    for (int32_t e = 0; e < EarCount; ++e) {
      const std::string key = std::string(code.System) + "|" + (e == LeftEar ? code.Left : code.Right);
      ASSERT_TRUE(members.count(key)) << key;
      const JsonValue& o = *members[key];
      const int32_t slot = [&] {
        for (int32_t s = 0; s < MeasuredSlotCount; ++s)
          if (DefaultFrequencyTable[s + 1] == code.Hz) return s;
        return -1;
      }();
      if (e == RightEar && code.Hz == 8000) {
        EXPECT_FALSE(o.Find("valueQuantity"));
        EXPECT_EQ(At(At(At(o, "interpretation").items[0], "coding").items[0], "code").text, "no-response");
        continue;
      }
      const JsonValue& q = At(o, "valueQuantity");
      EXPECT_EQ(At(q, "value").integer, t.Audiogram.Threshold[e][slot]) << key;
      EXPECT_EQ(At(q, "system").text, UcumSystem);
      EXPECT_EQ(At(q, "code").text, "dB");
    }
  }
  EXPECT_EQ(std::string(AudiometryMemberCodes[0].System), SonavelCodeSystem);
  const JsonValue& marked = *members[std::string(LoincSystem) + "|89023-6"];  // right, 4000 Hz
  EXPECT_EQ(At(At(marked, "interpretation").items[0], "text").text, "Überhören möglich – Vertäubung nötig");
}

// The official FHIR R4 JSON schema, through the npm validator that scripts/setup installs: a
// full test, one without a run's record, calibration or names (an imported file), and one whose
// machine did not know its zone.
TEST(FhirExport, ValidatesAgainstTheOfficialSchema) {
  const char* env = std::getenv("SONAVEL_FHIR_VALIDATOR");
  const std::string validator = env && *env ? env : SONAVEL_FHIR_VALIDATOR_DIR;
  if (!std::filesystem::exists(validator + "/package.json"))
    GTEST_SKIP() << "the FHIR schema validator is not installed at " << validator << " (scripts/setup installs it)";
  if (test::CommandOutput("command -v node").empty()) GTEST_SKIP() << "node is not installed (scripts/setup installs it)";

  test::TempDir dir;
  ArchivedTest plain = test::SampleTest(1);
  plain.Run.reset();
  plain.RunReliability.reset();
  plain.Calibration.reset();
  plain.Personal = {};
  plain.Environment = {};
  ArchivedTest noZone = test::SampleTest(2);
  noZone.Environment.UtcOffsetMinutes.reset();
  noZone.TestedAt.reset();
  const std::vector<std::pair<ArchivedTest, PersonSex>> cases = {
      {test::SampleTest(), PersonSex::Male}, {plain, PersonSex::Unknown}, {noZone, PersonSex::Female}};
  std::string files;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string file = dir.File("bundle" + std::to_string(i) + ".json");
    WriteWholeFile(file, FhirBundle(cases[i].first, cases[i].second));
    files += " '" + file + "'";
  }
  const std::string command = "node '" + std::string(SONAVEL_TEST_SOURCE) + "/archive/validate_fhir.js' '" +
                              validator + "'" + files + " 2>&1; echo \"exit=$?\"";
  const std::string out = test::CommandOutput(command);
  if (out.find("exit=77") != std::string::npos) GTEST_SKIP() << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
}  // namespace sonavel
