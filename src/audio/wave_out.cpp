#include "audio/wave_out.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/tone_synthesis.h"
#include "mixer/mixer_discovery.h"

namespace sonavel {

std::string WaveOutEntryText(const WaveOutCaps& caps) {
  return caps.Name + " Driver Version " + DriverVersionText(caps.DriverVersion & 0xFFFF);
}

uint32_t VersionWordFromText(const std::string& version) {
  unsigned major = 0, minor = 0;
  if (std::sscanf(version.c_str(), "%u.%u", &major, &minor) < 1) return 0;
  return ((major > 255 ? 255 : major) << 8) | (minor > 255 ? 255 : minor);
}

WaveState PlayoutState(bool playedOut, double elapsedSeconds, double durationSeconds) {
  if (playedOut && elapsedSeconds >= durationSeconds) return WaveState::Done;
  if (elapsedSeconds > durationSeconds + PlayoutStallSeconds) return WaveState::Failed;
  return WaveState::Playing;
}

int32_t WaveOut::WriteFloat(std::vector<float>&& samples, uint32_t loops) {
  const size_t frames = samples.size() / 2;
  std::vector<uint8_t> bytes(frames * BytesPerFrame);
  SixteenBitFromFloat(samples.data(), frames, bytes.data());
  return Write(bytes.data(), bytes.size(), loops);
}

void WaveOut::WaitPlayed(int32_t milliseconds) {
  if (milliseconds > 0 && Poll() == WaveState::Playing)
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string WaveResultText(int32_t code) {
  switch (code) {
    case WaveOk:
      return "";
    case WaveBadDeviceId:
      return "Das Audioausgabegerät ist nicht vorhanden.";
    case WaveAllocated:
      return "Das Audioausgabegerät wird bereits verwendet.";
    case WaveInvalidHandle:
      return "Kein Audioausgabegerät geöffnet.";
    case WaveNoDriver:
      return "Kein Audiosystem antwortet.";
    case WaveNoMemory:
      return "Zu wenig Speicher für die Audioausgabe.";
    case WaveBadFormat:
      return "Das Audioausgabegerät unterstützt das Format 44100 Hz, 16 Bit, Stereo nicht.";
    case WaveStillPlaying:
      return "Das Audioausgabegerät spielt noch.";
    default:
      return "Das Audioausgabegerät meldet einen Fehler.";
  }
}

int32_t SubmitRefusal(bool open, const std::function<bool()>& stillPlaying, std::string& lastError) {
  const int32_t refusal = !open ? WaveInvalidHandle : stillPlaying() ? WaveStillPlaying : WaveOk;
  lastError = WaveResultText(refusal);
  return refusal;
}

}  // namespace sonavel
