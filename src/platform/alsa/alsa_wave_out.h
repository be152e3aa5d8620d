// Wave output through alsa-lib when no sound server answers: the playback PCMs that the
// configuration lists ("default" first). The PCM gets a large buffer, but only a little silence
// is kept queued in it, and that is taken back when a buffer is submitted (rewound on a card,
// dropped on a sound server's plugin), so that a tone starts at once; a submitted buffer (once or looped) goes in
// whole, as far as the PCM's buffer holds it, as soon as it is due, so that a late wake-up of the
// writer thread cannot put a gap into it, straight from the buffer. A buffer is done when the
// PCM's delay says its last frame has left the device; a caller waiting for that (WaitPlayed)
// sleeps until the delay says it is due and is woken by the writer thread when it has passed. The PCM is fed 32-bit float samples when it takes them itself (the
// sound server's PCM), else 16 bits as alsa-lib would otherwise convert the floats for a 16-bit
// device by truncation.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/tone_synthesis.h"
#include "audio/wave_out.h"

namespace sonavel {

struct AlsaPcm {
  std::string name;
  std::string description;
};

// alsa-lib writes its own diagnostics to stderr; the program reports failures itself.
void SilenceAlsaDiagnostics();

// The playback PCMs of the configuration, "default" first.
std::vector<AlsaPcm> AlsaPlaybackPcms();
// alsa-lib's version as a version word.
uint32_t AlsaVersionWord();

class AlsaWaveOut : public WaveOut {
 public:
  AlsaWaveOut() = default;
  ~AlsaWaveOut() override;

  int32_t GetNumDevs() override;
  int32_t GetDevCaps(int32_t device, WaveOutCaps& caps) override;
  // Devices are the listed PCMs; WaveMapper is "default".
  int32_t Open(int32_t device) override;
  // Opens a PCM by its ALSA name (for tests and tools).
  int32_t OpenByName(const std::string& name);
  int32_t Write(const uint8_t* data, size_t size, uint32_t loops) override;
  bool TakesFloat() const override;
  int32_t WriteFloat(std::vector<float>&& samples, uint32_t loops) override;
  WaveState Poll() override;
  void WaitPlayed(int32_t milliseconds) override;
  bool Interrupted() const override;
  int32_t Reset() override;
  int32_t Close() override;
  // The close drops what is queued: silent at once.
  bool CloseStopsAtOnce() const override { return true; }
  std::string LastError() const override;

  // The silence kept queued between two buffers (taken back at a submit). Not less: the PCM in
  // front of a PipeWire server with its period of 1024 frames does not start on 20 ms.
  static constexpr unsigned TargetLatencyUsec = 30000;
  // The PCM's buffer asked for (a device may give less: then a tone goes in as it drains) and
  // its period.
  static constexpr unsigned BufferUsec = 2000000;
  static constexpr unsigned PeriodUsec = 10000;
  // What a card's PCM keeps of the silence ahead of a buffer: the card may have fetched it.
  static constexpr unsigned RewindMarginUsec = 5000;

  // Read at open: false plays 16 bits even where the PCM takes float (for comparing the two).
  bool PreferFloat = true;

 private:
  void Run();
  // With the lock held: hands the PCM what it should have now: silence up to the lead, a buffer
  // that is due as far as the PCM's buffer holds it.
  void TopUp();
  // With the lock held: after a failed call `err`, recovers the PCM (an underrun has played
  // everything written); false, and the device failed, when it cannot.
  bool Recover(int err);
  // With the lock held: `played_` from the PCM's delay.
  void UpdatePlayed();
  // With the lock held: writes up to `frames` frames at the write position (the buffer's frames
  // where it is due, from the buffer itself; silence elsewhere); what writei returned.
  snd_pcm_sframes_t WriteDue(snd_pcm_uframes_t frames);
  // With the lock held: the buffer's frames in the PCM's format.
  const uint8_t* BufferData() const;
  size_t BufferFrames() const;
  // With the lock held: the state of the buffer last written, and (when playing) the seconds
  // until it is due to have played out.
  WaveState PollLocked(double* untilDone = nullptr);
  // Sets up the open PCM at 44100 Hz stereo in `format` with the large buffer, a small period
  // and a start as soon as the lead is queued; a negative error code when it refuses.
  int SetUp(snd_pcm_format_t format);
  // Opens the PCM without alsa-lib's format conversion and sets it up for float; false (and no
  // PCM open) when it has no float of its own. With the lock held.
  bool OpenFloat(const std::string& name);
  // Takes the buffer in the PCM's format (converted before, outside the lock).
  int32_t Submit(DeviceSamples&& samples, uint32_t loops);
  // With the lock held, before a buffer is written: the silence queued ahead of it taken back, so
  // that the buffer follows its submit by the device's own latency only. False when the device
  // failed.
  bool TakeBackSilence();

  std::vector<AlsaPcm> pcms_;
  snd_pcm_t* pcm_ = nullptr;
  std::thread writer_;
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable doneCv_;  // the buffer has played out, or the PCM failed or ran dry
  bool float_ = false;     // the PCM's format: float or 16 bits, fixed at open
  size_t frameBytes_ = 4;  // bytes per frame in that format
  std::vector<float> floats_;           // the buffer of a float PCM
  std::vector<uint8_t> bytes_;          // ... of a 16-bit PCM
  std::vector<uint8_t> silence_;        // a chunk of silence in the PCM's format
  snd_pcm_uframes_t bufferFrames_ = 0;  // the PCM's buffer, as it was set up
  snd_pcm_uframes_t leadFrames_ = 0;    // the silence kept queued
  uint64_t written_ = 0;                // frames handed to the PCM since open
  uint64_t played_ = 0;                 // frames that have left it, from its delay
  uint64_t bufferStart_ = 0, bufferEnd_ = 0;
  bool playing_ = false;
  bool interrupted_ = false;  // the PCM ran dry inside the buffer
  bool failed_ = false;
  bool rewinds_ = false;   // the PCM ends on a card: queued silence is rewound, not dropped
  std::chrono::steady_clock::time_point submitted_;
  double duration_ = 0;
  std::string lastError_;
};

}  // namespace sonavel
