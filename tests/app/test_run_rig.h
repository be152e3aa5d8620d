// The main window with its test and results windows on the simulated devices and the virtual
// clock, with the full-scale calibration, a simulated listener who presses CTRL through the test
// window's key events, and an operator who works the test window's button.
#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/hearing_test_window.h"
#include "app/main_window.h"
#include "app_test_support.h"
#include "files/audiogram_file.h"
#include "platform/sim/sim_listener.h"
#include "platform/sim/simulation.h"

namespace sonavel::apptest {

struct TestRunRig {
  explicit TestRunRig(const ListenerSettings& listenerSettings = NeverHears(),
                      const std::string& mixerFixture = FullScaleMixerFixture)
      : rig(true, mixerFixture), listenerSettings_(listenerSettings) {
    TfrmMain& w = *rig.window;
    w.FormCreate({});
    Session& s = w.GetSession();
    s.OpenMixerDevice(0);
    AppState& state = w.State();
    state.CalibrationData = FullScaleCalibration(s.MixerAccess.Controls, false);
    state.CalibrationLoaded = true;
    state.Settings.WaveOutDevice = -1;
    w.show();
    // The silent presentations fall where the simulator puts them for this listener.
    s.Procedure().SetCatchTrialSeed(CatchTrialSeedOf(listenerSettings));
    listener = std::make_unique<SimListener>(
        listenerSettings, rig.host, rig.waveOut, rig.mixer, s.MixerAccess, rig.endpoint,
        state.UseEndpointVolume, [this](bool pressed) {
          QKeyEvent key(pressed ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
                        pressed ? Qt::ControlModifier : Qt::NoModifier);
          QCoreApplication::sendEvent(&Window().TestWindow(), &key);
        });
  }

  static ListenerSettings NeverHears() {
    ListenerSettings l;
    l.kind = ListenerKind::Never;
    return l;
  }

  TfrmMain& Window() { return *rig.window; }
  TfrmTest& Test() { return rig.window->TestWindow(); }
  AppState& State() { return rig.window->State(); }
  size_t Presentations() const { return rig.waveOut.Submissions().size(); }
  // At the first pump once `n` presentations have started, `action` runs `delay` seconds after
  // the n-th one's start (during it, for a delay shorter than the tone).
  void DuringPresentation(size_t n, double delay, std::function<void()> action) {
    auto done = std::make_shared<bool>(false);
    rig.host.OnEveryPump([this, n, delay, done, action] {
      if (*done || Presentations() < n) return;
      *done = true;
      rig.host.At(rig.waveOut.Submissions()[n - 1].startSeconds + delay, action);
    });
  }
  // The listener listens at every event pump and hears of the silent presentations.
  void StartListening() {
    listener->Attach();
    Session& s = Window().GetSession();
    hint = std::make_unique<ListenerHint>(*listener, s.Procedure().Observer());
    s.Procedure().SetObserver(hint.get());
  }
  ~TestRunRig() {
    if (hint) Window().GetSession().Procedure().SetObserver(hint->Next());
  }
  // An earlier audiogram of the same person, 10 dB HL everywhere, tested on 01-02-2016 at 8h15,
  // written into the rig's folder; its path.
  std::string WriteEarlierAudiogram(const std::string& name) {
    PatientFile earlier;
    earlier.TestDateStamp = "01-02-2016";
    earlier.TestTimeStamp = "8h15";
    for (int32_t e = 0; e < EarCount; ++e)
      for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) earlier.Threshold[e][slot] = 10;
    const std::string file = rig.Dir(name);
    WriteFile(file, earlier, State().Personal, RegionalDeDe());
    return file;
  }

  MainWindowRig rig;
  ListenerSettings listenerSettings_;
  std::unique_ptr<SimListener> listener;
  std::unique_ptr<ListenerHint> hint;
};

}  // namespace sonavel::apptest
