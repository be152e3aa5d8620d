#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "cli/cli_test_support.h"
#include "cli/json_reader.h"
#include "platform/keyfile/key_file.h"
#include "settings/registry.h"
#include "test_data.h"

namespace sonavel {
namespace {

using test::RunCliCommand;

const std::string Left = "5,10,15,20,25,30,35,40,45,50,55";
const std::string Right = "0,0,10,10,20,20,30,30,40,40,50";

TEST(SimulateCommand, JsonHasTheRunsRecordAndTheFilesAreWritten) {
  test::TempDir dir;
  const auto r = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--txt", dir.File("s.txt"), "--left",
                                Left, "--right", Right, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const cli::JsonValue j = cli::ParseJson(r.out);
  const cli::JsonValue* reverse = j.Find("reverse");
  const cli::JsonValue* threshold = j.Find("threshold");
  ASSERT_TRUE(reverse && threshold && j.Find("messages") && j.Find("presentations") &&
              j.Find("virtualSeconds"));
  ASSERT_EQ(reverse->items.size(), 2u);
  ASSERT_EQ(reverse->items[1].items.size(), 12u);
  ASSERT_EQ(reverse->items[1].items[11].items.size(), 22u);
  ASSERT_EQ(threshold->items.size(), 2u);
  ASSERT_EQ(threshold->items[0].items.size(), 12u);
  EXPECT_EQ(threshold->items[0].items[4].integer, 25);    // 1000 Hz, left: 25 dB HL
  EXPECT_EQ(threshold->items[1].items[0].integer, 1000);  // 125 Hz is not tested by default
  EXPECT_FALSE(j.Find("aborted")->boolean);
  EXPECT_EQ(j.Find("messages")->items.back().text, "Test procedure completed!");
  EXPECT_GT(j.Find("virtualSeconds")->number, 100);

  // The audiogram file reads back to the same thresholds.
  const auto results = RunCliCommand({"results", dir.File("s.aud"), "--json"});
  ASSERT_EQ(results.status, 0) << results.err;
  const cli::JsonValue back = cli::ParseJson(results.out);
  EXPECT_EQ(back.Find("thresholds")->items[0].items[4].integer, 25);
  const std::string txt = test::ReadBytes(dir.File("s.txt"));
  EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 560);
}

// --start sets the virtual clock: the test is dated that day, at that hour plus the run's length.
TEST(SimulateCommand, TheStartDatesTheTest) {
  test::TempDir dir;
  ASSERT_EQ(RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--start", "2024-11-05 09:30"}).status, 0);
  const auto results = RunCliCommand({"results", dir.File("s.aud"), "--json"});
  ASSERT_EQ(results.status, 0) << results.err;
  const std::string line = cli::ParseJson(results.out).Find("dateLine")->text;
  EXPECT_EQ(line.rfind("Testdatum: 05-11-2024 Uhrzeit: 9h", 0), 0u) << line;
}

TEST(SimulateCommand, TheOperatorAndTheListenerFollowTheOptions) {
  test::TempDir dir;
  struct Case {
    std::vector<std::string> options;
    bool aborted;
    std::string lastMessage;
  } cases[] = {
      {{"--abort-at", "40"}, true, "Testprozedur unterbrochen!"},
      {{"--listener", "never"}, false, "Test procedure completed!"},
      // Pressing for every presentation, the silent ones too, is no hearing: the run says so.
      {{"--listener", "always", "--trial-presentations", "3"}, false, "Die Antworten dieses Tests sind unzuverlässig"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"simulate", "--out", dir.File("s.aud"), "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCliCommand(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const cli::JsonValue j = cli::ParseJson(r.out);
    EXPECT_EQ(j.Find("aborted")->boolean, c.aborted) << c.options[0];
    EXPECT_EQ(j.Find("messages")->items.back().text.rfind(c.lastMessage, 0), 0u) << c.options[0];
  }
}

TEST(SimulateCommand, SettingsComeFromTheKeyFile) {
  test::TempDir dir;
  const std::string key = dir.File("Sonavel.reg");
  {
    std::ofstream f(key, std::ios::binary);
    f << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\r\n";
    const char* names[] = {"Test 125Hz",  "Test 250Hz",  "Test 500Hz",  "Test 750Hz",
                           "Test 1000Hz", "Test 1500Hz", "Test 2000Hz", "Test 3000Hz",
                           "Test 4000Hz", "Test 6000Hz", "Test 8000Hz"};
    for (const char* n : names)
      f << "\"" << n << "\"=dword:0000000" << (std::string(n) == "Test 1000Hz" ? 1 : 0) << "\r\n";
    f << "\"Trial Run\"=dword:00000000\r\n\"Retest @ 1kHz\"=dword:00000000\r\n";
  }
  const auto r = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--settings", key, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const cli::JsonValue j = cli::ParseJson(r.out);
  const auto& messages = j.Find("messages")->items;
  // The load stops at the first missing value and says so; the test then runs 1 kHz only, no trial.
  EXPECT_EQ(messages.front().text, RegistryReadFailureText(true, 14));
  EXPECT_NE(messages.front().text.find("„AutoRetest“"), std::string::npos);
  int measured = 0;
  for (const auto& ear : j.Find("threshold")->items)
    for (const auto& t : ear.items) measured += t.integer != 1000;
  EXPECT_EQ(measured, 2);
  for (const auto& m : messages) EXPECT_EQ(m.text.find("Übungsphase"), std::string::npos);
  EXPECT_EQ(messages[1].text, "Soll eine Bedienungsanleitung für die Testperson angezeigt werden?");

  // Once the question has been silenced in the key, it is not asked again.
  {
    std::ofstream f(key, std::ios::binary | std::ios::app);
    f << "\"Das Audiometer muß zunächst kalibriert werden. Möchten Sie detailierte Informationen zur "
         "Kalibrierung?\"=dword:00000001\r\n";
  }
  const auto silenced = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--settings", key, "--json"});
  ASSERT_EQ(silenced.status, 0) << silenced.err;
  const cli::JsonValue silencedJson = cli::ParseJson(silenced.out);
  for (const auto& m : silencedJson.Find("messages")->items)
    EXPECT_EQ(m.text.find("Bedienungsanleitung"), std::string::npos);
}

// A key written on a German desktop ("0,5") drives a test on an English one, and a key written on
// an English desktop ("0.5") one on a German desktop, with the same thresholds: every reader of
// the key's numbers takes either decimal separator. The desktop's language is the one the
// command reads (LC_ALL).
TEST(SimulateCommand, AKeyTravelsBetweenDesktopLanguages) {
  test::TempDir dir;
  const auto key = [&dir](const std::string& name, const std::string& separator) {
    SettingsRecord s = InstallationSettings();
    s.BeepTimeEdit = s.PauseTimeEdit = "0" + separator + "5";
    s.LevelStep = "2" + separator + "5";
    const std::string path = dir.File(name);
    EXPECT_TRUE(InstallKeyFile(path, InstalledKeyValues(s, false)));
    return path;
  };
  const std::string german = key("de.reg", ","), english = key("en.reg", ".");
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  struct Run {
    std::string key, desktop;
  } runs[] = {{german, "en_US.UTF-8"}, {english, "de_DE.UTF-8"}, {german, "de_DE.UTF-8"}, {english, "en_US.UTF-8"}};
  std::vector<std::string> thresholds;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.key + " on " + run.desktop);
    setenv("LC_ALL", run.desktop.c_str(), 1);
    const auto r = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--settings", run.key, "--left", Left,
                                  "--right", Right, "--start", "2024-05-06 10:00", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const cli::JsonValue j = cli::ParseJson(r.out);
    EXPECT_EQ(j.Find("messages")->items.back().text, "Test procedure completed!");
    // Tones and pauses of half a second each, not the defaults' whole seconds.
    EXPECT_LT(j.Find("virtualSeconds")->number / j.Find("presentations")->number, 1.5);
    std::string t;
    for (const auto& ear : j.Find("threshold")->items)
      for (const auto& slot : ear.items) t += std::to_string(slot.integer) + " ";
    thresholds.push_back(t);
  }
  if (saved)
    setenv("LC_ALL", before.c_str(), 1);
  else
    unsetenv("LC_ALL");
  for (const std::string& t : thresholds) EXPECT_EQ(t, thresholds.front());
}

std::array<double, 11> ThresholdsOf(const std::string& list) {
  std::array<double, 11> out{};
  std::istringstream in(list);
  std::string item;
  for (double& t : out) {
    std::getline(in, item, ',');
    t = std::stod(item);
  }
  return out;
}

// A person who knows his thresholds calibrates the simulated card by ear; then a listener is
// tested with that calibration. Whatever the card gives and whatever the calibrating person's
// thresholds are, the test reads the listener's own thresholds on both ears.
TEST(SimulateCommand, ACalibrationByEarComesBeforeTheTestAndTheTestReadsTheTrueThresholds) {
  struct Case {
    double cardLevel;
    std::string calibrator, left, right;
  };
  const Case cases[] = {
      {90, "0,0,0,0,0,0,0,0,0,0,0", "10,10,10,10,10,10,10,10,10,10,10", Right},
      {100, "15,5,0,10,25,0,5,20,35,10,50", Left, Right},
      {75, "30,20,10,0,5,15,25,40,60,70,0", "0,3,12,17,21,18,23,32,39,44,37",
       "22,17,24,16,11,19,27,38,43,47,56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cardLevel << " dB, calibrator " << c.calibrator);
    test::TempDir dir;
    const auto r = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--calibrate-by-ear",
                                  "--calibrator", c.calibrator, "--card-level", std::to_string(c.cardLevel),
                                  "--left", c.left, "--right", c.right, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const cli::JsonValue j = cli::ParseJson(r.out);
    EXPECT_FALSE(j.Find("aborted")->boolean);
    // The card gives cardLevel - 70 dB more than the test's scale: the calibration lowers every
    // page by as much, whatever the calibrating person hears.
    for (const auto& ear : j.Find("calibration")->items) {
      ASSERT_EQ(ear.items.size(), 11u);
      for (const auto& entry : ear.items) {
        const double gain = 20 * std::log10(static_cast<double>(entry.Find("WaveLevel")->integer) / 255.0) +
                            20 * std::log10(static_cast<double>(entry.Find("MasterLevel")->integer) / 255.0);
        EXPECT_NEAR(gain, 70 - c.cardLevel, 0.5);
      }
    }
    const std::array<std::array<double, 11>, 2> truth = {ThresholdsOf(c.left), ThresholdsOf(c.right)};
    double sum = 0;
    int32_t measured = 0;
    const auto& threshold = j.Find("threshold")->items;
    ASSERT_EQ(threshold.size(), 2u);
    for (size_t e = 0; e < 2; ++e) {
      ASSERT_EQ(threshold[e].items.size(), 12u);
      for (size_t slot = 0; slot < 12; ++slot) {
        const int64_t t = threshold[e].items[slot].integer;
        if (t == 1000) continue;  // not tested
        // The last slot is the repeat of 1000 Hz.
        const double error = static_cast<double>(t) - truth[e][slot < 11 ? slot : 4];
        EXPECT_LE(std::abs(error), 3.0) << "ear " << e << " slot " << slot;
        sum += error;
        ++measured;
      }
    }
    ASSERT_GE(measured, 16);  // 250 Hz to 8 kHz and the 1 kHz repeat on each ear, at least
    std::printf("[ by ear ] card %.0f dB: %d thresholds, mean error %+.2f dB\n", c.cardLevel, measured,
                sum / measured);
    EXPECT_LE(std::abs(sum / measured), 1.5);
  }
  // Without the option the output has no calibration.
  test::TempDir dir;
  const auto plain = RunCliCommand({"simulate", "--out", dir.File("s.aud"), "--json"});
  EXPECT_EQ(cli::ParseJson(plain.out).Find("calibration"), nullptr);
}

// The run's reliability in the JSON, in the shape the archive and other programs read; the
// listeners a real test meets; no verdict for a run that did not complete, and none for a file.
TEST(SimulateCommand, TheJsonTellsTheReliabilityOfTheRun) {
  test::TempDir dir;
  const auto run = [&dir](std::vector<std::string> options) {
    std::vector<std::string> args = {"simulate", "--out", dir.File("s.aud"), "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = RunCliCommand(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return cli::ParseJson(r.out);
  };
  const cli::JsonValue reliable = run({"--slope", "2", "--false-alarm", "0.05", "--lapse", "0.02"});
  const cli::JsonValue* r = reliable.Find("reliability");
  ASSERT_NE(r, nullptr);
  std::vector<std::string> keys;
  for (const auto& [name, value] : r->members) keys.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::string>{"verdict", "falseAlarmRate", "catchTrials", "catchTrialResponses",
                                            "heldAtOnset", "tooFast", "crossHearing", "reasons"}));
  EXPECT_EQ(r->Find("verdict")->text, "gut");
  EXPECT_GT(r->Find("catchTrials")->integer, 10);
  EXPECT_EQ(r->Find("catchTrials")->integer, reliable.Find("silentPresentations")->integer);
  EXPECT_TRUE(r->Find("reasons")->items.empty());

  struct Case {
    std::vector<std::string> options;
    std::string verdict;  // empty: no verdict (null)
  } cases[] = {
      {{"--listener", "random", "--press-rate", "1"}, "unzuverlässig"},
      {{"--anticipate"}, "unzuverlässig"},
      {{"--false-alarm", "0.2", "--slope", "4"}, "unzuverlässig"},
      {{"--listener", "stuck"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    const cli::JsonValue j = run(c.options);
    if (c.verdict.empty()) {
      EXPECT_EQ(j.Find("reliability")->kind, cli::JsonValue::Kind::Null);
      EXPECT_TRUE(j.Find("aborted")->boolean);
      EXPECT_EQ(j.Find("messages")->items.back().text.rfind("Der Reaktionstaster war", 0), 0u);
      continue;
    }
    EXPECT_EQ(j.Find("reliability")->Find("verdict")->text, c.verdict);
    EXPECT_FALSE(j.Find("reliability")->Find("reasons")->items.empty());
  }

  // One ear at 0, the other at 90 dB HL, the head letting 50 dB through: the right ear's values
  // carry the mark wherever the ears are 40 dB apart.
  const cli::JsonValue deaf = run({"--left", "0,0,0,0,0,0,0,0,0,0,0", "--right", "90,90,90,90,90,90,90,90,90,90,90",
                                   "--interaural-attenuation", "50"});
  const auto& thresholds = deaf.Find("threshold")->items;
  size_t wide = 0;
  for (size_t slot = 0; slot < 11; ++slot) {
    const int64_t left = thresholds[0].items[slot].integer, right = thresholds[1].items[slot].integer;
    if (left < 1000 && right < 1000 && right - left >= 40) ++wide;
  }
  const auto& marks = deaf.Find("reliability")->Find("crossHearing")->items;
  EXPECT_GT(wide, 0u);
  EXPECT_EQ(marks.size(), wide);
  for (const auto& m : marks) EXPECT_EQ(m.Find("ear")->text, "right");

  // Without silent presentations there are none to count.
  const cli::JsonValue plain = run({"--no-catch-trials"});
  EXPECT_EQ(plain.Find("silentPresentations")->integer, 0);
  EXPECT_EQ(plain.Find("reliability")->Find("catchTrials")->integer, 0);

  // A file records no run: no verdict, and the results say so.
  const auto results = RunCliCommand({"results", dir.File("s.aud"), "--json"});
  const cli::JsonValue back = cli::ParseJson(results.out);
  EXPECT_EQ(back.Find("reliability")->kind, cli::JsonValue::Kind::Null);
  EXPECT_EQ(back.Find("reliabilityText")->text.rfind("Keine Einordnung der Zuverlässigkeit", 0), 0u);
}

// The proof's table, for the listeners asked for; a name no listener has is refused.
TEST(ReliabilityProofCommand, PrintsTheTableOfTheListenersAskedFor) {
  const auto r = RunCliCommand({"reliability-proof", "--seeds", "2", "--threads", "1", "--listener", "stuck"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("| listener | runs | gut | fraglich | unzuverlässig | held-button stop |", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("| stuck button (--listener stuck) | 2 | 0 % | 0 % | 0 % | 100 % | – | – |\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("reliable"), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"reliability-proof", "--listener", "nobody"},
        std::vector<std::string>{"reliability-proof", "--seeds", "0"}}) {
    const auto bad = RunCliCommand(args);
    EXPECT_EQ(bad.status, 2) << testing::PrintToString(args);
  }
}

TEST(SimulateCommand, RefusesBadOptions) {
  test::TempDir dir;
  const std::string out = dir.File("s.aud");
  const std::vector<std::vector<std::string>> cases = {
      {"simulate"},
      {"simulate", "--out", out, "--left", "1,2,3"},
      {"simulate", "--out", out, "--right", "1,2,3,4,5,6,7,8,9,10,x"},
      {"simulate", "--out", out, "--listener", "loud"},
      {"simulate", "--out", out, "--false-alarm", "2"},
      {"simulate", "--out", out, "--slope", "0"},
      {"simulate", "--out", out, "--calibration", test::DataPath("aud/full.aud")},
      {"simulate", "--out", out, "--max-passes", "-1"},
      {"simulate", "--out", out, "--calibrator", "0,0,0,0,0,0,0,0,0,0,0"},
      {"simulate", "--out", out, "--calibrate-by-ear", "--calibrator", "0,0,0,0,0,0,0,0,0,0,2.5"},
      {"simulate", "--out", out, "--calibrate-by-ear", "--calibrator", "0,0,0,0,0,0,0,0,0,0,71"},
      {"simulate", "--out", out, "--calibrate-by-ear", "--calibration", test::DataPath("full-scale.cal")},
      {"simulate", "--out", out, "--card-level", "-3"},
      {"simulate", "--out", out, "--press-rate", "1"},  // only for the random listener
      {"simulate", "--out", out, "--listener", "random", "--press-rate", "0"},
      {"simulate", "--out", out, "--interaural-attenuation", "-1"},
  };
  for (const auto& args : cases) {
    const auto r = RunCliCommand(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace sonavel
