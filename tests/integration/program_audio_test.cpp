// The desktop program on the private sound server (run by with_pulse.sh or with_pipewire.sh, on
// Qt's offscreen platform), with the drivers it picks itself: a short New Test and the
// compatibility test's looped tone are recorded from the null sink's monitor and checked sample by
// sample. On PipeWire also what its session manager and a restart of pipewire-pulse do to a test.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "app/application.h"
#include "app/calibration_windows.h"
#include "app/compatibility_test_window.h"
#include "integration/monitor_recorder.h"
#include "integration/null_sink.h"
#include "integration/program_on_null_sink.h"
#include "platform/pulse/pulse_output_watch.h"

namespace sonavel {
namespace {

using test::Bursts;
using test::LevelDb;

std::vector<int16_t> Silence(const std::vector<int16_t>& x, size_t a, size_t b) {
  return {x.begin() + static_cast<ptrdiff_t>(std::min(a, x.size())),
          x.begin() + static_cast<ptrdiff_t>(std::min(b, x.size()))};
}

bool AllZero(const std::vector<int16_t>& x) {
  for (int16_t v : x)
    if (v != 0) return false;
  return true;
}

class ProgramOnNullSink : public ::testing::Test {
 protected:
  void SetUp() override { Listen(); }

  // A stream of silence on the sink and a recorder on its monitor; again after the server was
  // restarted, which takes both.
  void Listen() {
    recorder.reset();
    keepAlive = std::make_unique<test::KeepAlive>();
    ASSERT_TRUE(keepAlive->ok) << "no sound server (run under with_pulse.sh or with_pipewire.sh)";
    recorder = std::make_unique<test::MonitorRecorder>();
    ASSERT_TRUE(recorder->Start(test::MonitorSource()));
    ASSERT_TRUE(recorder->WaitFrames(4410, 10)) << "parec records nothing";
  }

  // Runs a New Test of the program and checks that it completed and that each tone it played
  // arrived on the tested ear at the procedure's level (the calibration at full volume, less
  // `levelOffset`), `toneSeconds` long, in the order of the presentations.
  void ExpectANewTestAsPresented(test::NullSinkProgram& p, double levelOffset, double toneSeconds,
                                 const std::string& what) {
    const size_t from = recorder->Frames();
    const size_t firstShown = p.Presentations.size(), firstBox = p.Boxes.size();

    p.Main().NewTest1Click();

    const AppState& state = p.Main().State();
    std::string boxes;
    for (size_t i = firstBox; i < p.Boxes.size(); ++i) boxes += "\n  " + p.Boxes[i];
    EXPECT_TRUE(state.ResultsPresent) << what << ": the boxes shown:" << boxes;
    EXPECT_FALSE(p.Main().GetSession().Output.IsOpen()) << what;
    for (size_t i = firstBox; i < p.Boxes.size(); ++i)
      EXPECT_EQ(p.Boxes[i].find("Fehler"), std::string::npos) << what << ": " << p.Boxes[i];
    const std::vector<test::Presentation> shown(p.Presentations.begin() + static_cast<ptrdiff_t>(firstShown),
                                                p.Presentations.end());
    ASSERT_FALSE(shown.empty()) << what;
    ASSERT_TRUE(recorder->WaitFrames(recorder->Frames() + 22050, 10)) << what;
    const auto left = recorder->Channel(0), right = recorder->Channel(1);
    const std::vector<test::Burst> bursts = Bursts(left, right, from);
    std::string found;
    for (const test::Burst& b : bursts)
      found += "\n  ear " + std::to_string(b.channel) + ": frames " + std::to_string(b.begin - from) + " .. " +
               std::to_string(b.end - from);
    ASSERT_EQ(bursts.size(), shown.size()) << what << ": a tone was lost, split or added; the tones recorded:" << found;

    const std::vector<int16_t>* channels[2] = {&left, &right};
    double previousLevel = 0;
    for (size_t i = 0; i < bursts.size(); ++i) {
      const test::Burst& b = bursts[i];
      const std::vector<int16_t>& x = *channels[b.channel];
      const int32_t f = state.FrequencyTable[shown[i].slot];
      // The middle of the full-amplitude half, a whole number of periods of both frequencies.
      const size_t a = b.Centre() - 2205, e = b.Centre() + 2205;
      const double level = LevelDb(x, a, e);
      const double expected = InternalLevel(shown[i].levelHL) - levelOffset;
      std::printf("[ program ] %s: tone %2zu: ear %d, %d Hz, %.0f dB HL: %.3f dBFS (expected %.1f), %zu frames\n",
                  what.c_str(), i + 1, shown[i].ear, f, shown[i].levelHL, level, expected, b.end - b.begin);
      EXPECT_EQ(b.channel, shown[i].ear) << what << ": tone " << i + 1;
      EXPECT_TRUE(AllZero(Silence(*channels[1 - b.channel], b.begin, b.end)))
          << what << ": tone " << i + 1 << " on both ears";
      // The whole tone, less the ramps' first and last samples, which round to zero.
      EXPECT_NEAR(static_cast<double>(b.end - b.begin), toneSeconds * 44100, 250) << what << ": tone " << i + 1;
      EXPECT_NEAR(test::Frequency(x, a, e), f, f * 0.001) << what << ": tone " << i + 1;
      EXPECT_NEAR(level, expected, 0.1) << what << ": tone " << i + 1;
      if (i > 0) {
        EXPECT_NEAR(level - previousLevel, shown[i].levelHL - shown[i - 1].levelHL, 0.1)
            << what << ": step to tone " << i + 1;
      }
      previousLevel = level;
    }
  }

  std::unique_ptr<test::KeepAlive> keepAlive;
  std::unique_ptr<test::MonitorRecorder> recorder;
};

TEST_F(ProgramOnNullSink, ANewTestPlaysEachToneOnTheTestedEarAtTheProceduresLevel) {
  const double levelOffset = 10;  // 75 dB HL, the step past the ceiling, at -5 dBFS: no clipping
  test::NullSinkProgram p(test::TwoFrequencyTest("0.4", "0.4"));
  ASSERT_TRUE(p.Start(levelOffset)) << p.Error;
  ExpectANewTestAsPresented(p, levelOffset, 0.4, "New Test");
  // Both ears, two slots each, 55 .. 75 dB HL.
  EXPECT_EQ(p.Presentations.size(), 20u);
}

TEST_F(ProgramOnNullSink, TheCompatibilityTestsToneLoopsOnTheRightEarAtTheTypedLevel) {
  test::NullSinkProgram p(SettingsRecord{});
  ASSERT_TRUE(p.Start(0)) << p.Error;
  TfrmMain& w = p.Main();
  w.UpdateMenus();
  ASSERT_TRUE(w.TestCompatibility1->isEnabled());
  w.TestCompatibility1->trigger();
  TfrmCompatibilityTest& t = w.Calibration().CompatibilityTest();
  ASSERT_TRUE(t.isVisible());

  t.Threshold->setText("-20");
  emit t.Threshold->editingFinished();
  t.rdoRightEar->setChecked(true);
  t.tbrFrequency->setValue(7);  // 1000 Hz
  ASSERT_EQ(t.Rules().Frequency(), 1000);
  // Every volume slider the card has at full: the thumb at the top.
  for (VolumeColumn* column : {t.WaveColumn, t.MasterColumn, t.GainColumn})
    if (column->Slider->isVisible()) column->Slider->setValue(column->Slider->minimum());
  EXPECT_EQ(t.Rules().MasterSlider().Value, t.Rules().MasterSlider().Maximum);

  const size_t from = recorder->Frames();
  t.OnButton->click();
  ASSERT_TRUE(t.Rules().TonePlaying());
  // Pump while the tone loops: the window stays alive as it would on a desktop.
  while (recorder->Frames() < from + 5 * 44100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  t.close();
  EXPECT_FALSE(w.GetSession().Output.IsOpen());

  const auto left = recorder->Channel(0), right = recorder->Channel(1);
  const size_t onset = test::FirstNonZero(right, from);
  ASSERT_LT(onset + 3 * 44100, right.size()) << "no tone recorded";
  EXPECT_TRUE(AllZero(Silence(left, from, right.size()))) << "the left ear heard the tone";
  // The full-amplitude middle of the first second, a whole number of periods.
  const double level = LevelDb(right, onset + 13230, onset + 13230 + 17640);
  std::printf("[ program ] compatibility test tone: %.3f dBFS on the right ear (typed -20)\n", level);
  EXPECT_NEAR(level, -20, 0.1);
  int largest = 0;
  for (size_t n = onset; n < onset + 2 * 44100; ++n) largest = std::max(largest, std::abs(right[n] - right[n + 44100]));
  EXPECT_LE(largest, test::ServerCopiesExactly() ? 0 : test::ResampledCounts)
      << "the tone does not repeat every 44100 frames";
}

// --- PipeWire with WirePlumber ------------------------------------------------------------------

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status == -1 ? -1 : WEXITSTATUS(status);
}

// A stream that is not the program's but has its media role: pacat playing silence, started and
// stopped by its pid.
class RoleStream {
 public:
  RoleStream() {
    const char* argv[] = {"pacat", "--playback", "--property=media.role=test", "--raw", "/dev/zero", nullptr};
    if (posix_spawnp(&pid_, "pacat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  }
  ~RoleStream() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  RoleStream(const RoleStream&) = delete;
  RoleStream& operator=(const RoleStream&) = delete;

  // Its sink-input on the server and what the server has for it (waits for it to appear).
  bool Read(uint32_t& index, StreamLevels& levels) {
    std::string error;
    const std::shared_ptr<PulseConnection> c = PulseConnection::Connect(error);
    if (!c || pid_ <= 0) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      {
        PulseConnection::Lock lock(*c);
        struct Q {
          std::string pid;
          bool found = false;
          uint32_t index = 0;
          StreamLevels levels;
        } q;
        q.pid = std::to_string(pid_);
        pa_operation* op = pa_context_get_sink_input_info_list(
            c->Context(),
            [](pa_context*, const pa_sink_input_info* i, int eol, void* u) {
              auto* q = static_cast<Q*>(u);
              const char* pid = eol == 0 && i ? pa_proplist_gets(i->proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
              if (!pid || q->pid != pid) return;
              q->found = true;
              q->index = i->index;
              q->levels = {VolumeOf(i->volume), i->mute != 0, i->sink};
            },
            &q);
        if (c->WaitOperation(op, 2) && q.found) {
          index = q.index;
          levels = q.levels;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

// WirePlumber keeps what someone once set for a stream of the program's media role (here another
// program of that role, set with pactl) in its state folder and gives it to every later stream of
// that role: a volume of 50 % put every tone 18 dB low, a mute made a test of silence. The next
// test plays every tone at the calibrated level all the same.
TEST_F(ProgramOnNullSink, PipeWireRestoresAStreamVolumeOrMuteAndTheTestStillPlaysAtTheCalibratedLevel) {
  const char* state = std::getenv("XDG_STATE_HOME");
  ASSERT_TRUE(state) << "run under with_pipewire.sh";
  const std::string saved = std::string(state) + "/wireplumber/restore-stream";
  const double levelOffset = 10;
  SettingsRecord settings = test::TwoFrequencyTest("0.4", "0.4");
  settings.Check4000 = false;
  test::NullSinkProgram p(settings);
  ASSERT_TRUE(p.Start(levelOffset)) << p.Error;
  struct Case {
    const char* what;
    const char* set;  // pactl's command and value, for the other program's stream
    const char* kept;  // what WirePlumber's state then holds for the role
  };
  // PipeWire names the role "Test"; 50 % of the volume slider is a factor of 0.125.
  const Case cases[] = {
      {"stream volume 50 %", "set-sink-input-volume %u 50%%", "Output/Audio:media.role:Test:channelVolumes=0.125;0.125;"},
      {"stream muted", "set-sink-input-mute %u 1", "Output/Audio:media.role:Test:mute=true"},
  };
  for (const Case& c : cases) {
    {
      RoleStream other;
      uint32_t index = 0;
      StreamLevels levels;
      ASSERT_TRUE(other.Read(index, levels)) << c.what << ": pacat plays no stream";
      char command[80];
      std::snprintf(command, sizeof command, c.set, index);
      ASSERT_EQ(Shell(std::string("pactl ") + command), 0) << c.what;
      // WirePlumber writes its state a second after the change.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      std::string text;
      while (text.find(c.kept) == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(saved);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      ASSERT_NE(text.find(c.kept), std::string::npos) << c.what << ": WirePlumber saved\n" << text;
    }
    {
      // It is given to the next stream of the role, whatever that asks for.
      RoleStream next;
      uint32_t index = 0;
      StreamLevels levels;
      ASSERT_TRUE(next.Read(index, levels)) << c.what;
      EXPECT_TRUE(levels.Muted || levels.Volume != FullStreamVolume(levels.Volume.size()))
          << c.what << ": WirePlumber restored nothing, so this test shows nothing";
    }
    ExpectANewTestAsPresented(p, levelOffset, 0.4, c.what);
  }
}

// pipewire-pulse is restarted (a crash, an update): the program connects again at the next test.
// While the server is gone, the check before the test says so at once and nothing is cleared.
TEST_F(ProgramOnNullSink, PipeWireTheNextTestRunsAfterTheServerWasRestarted) {
  const char* control = std::getenv("SONAVEL_PULSE_CONTROL");
  ASSERT_TRUE(control) << "run under with_pipewire.sh";
  const double levelOffset = 10;
  SettingsRecord settings = test::TwoFrequencyTest("0.4", "0.4");
  settings.Check4000 = false;
  test::NullSinkProgram p(settings);
  ASSERT_TRUE(p.Start(levelOffset)) << p.Error;
  ExpectANewTestAsPresented(p, levelOffset, 0.4, "before the restart");

  recorder.reset();
  keepAlive.reset();
  ASSERT_EQ(Shell(std::string(control) + " stop"), 0);
  const size_t boxes = p.Boxes.size(), shown = p.Presentations.size();
  const auto asked = std::chrono::steady_clock::now();
  p.Main().NewTest1Click();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  std::printf("[ program ] New Test with the server gone: refused after %.0f ms\n", 1000 * took);
  EXPECT_LT(took, 1.0);
  ASSERT_EQ(p.Boxes.size(), boxes + 1);
  EXPECT_NE(p.Boxes.back().find("Es kann kein Ton gespielt werden."), std::string::npos) << p.Boxes.back();
  EXPECT_EQ(p.Presentations.size(), shown);
  EXPECT_TRUE(p.Main().State().ResultsPresent);

  ASSERT_EQ(Shell(std::string(control) + " start"), 0);
  Listen();
  ExpectANewTestAsPresented(p, levelOffset, 0.4, "after the restart");
}

}  // namespace
}  // namespace sonavel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sonavel::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
