#include "platform/alsa/alsa_wave_out.h"

#include <algorithm>
#include <cstring>

#include "audio/tone_synthesis.h"
#include "core/utf8.h"

namespace sonavel {

namespace {
constexpr snd_pcm_uframes_t ChunkFrames = 4410;  // the pieces a write goes in: 100 ms
}  // namespace

namespace {
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// Whether the PCM's hardware parameters take `format` with interleaved stereo access.
bool TakesFormat(snd_pcm_t* pcm, snd_pcm_format_t format) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  return snd_pcm_hw_params_any(pcm, hw) >= 0 &&
         snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         snd_pcm_hw_params_set_channels(pcm, hw, 2) >= 0 &&
         snd_pcm_hw_params_test_format(pcm, hw, format) >= 0;
}
}  // namespace

void SilenceAlsaDiagnostics() { snd_lib_error_set_handler(&Quiet); }

std::vector<AlsaPcm> AlsaPlaybackPcms() {
  SilenceAlsaDiagnostics();
  std::vector<AlsaPcm> pcms;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return pcms;
  for (void** h = hints; *h; ++h) {
    char* name = snd_device_name_get_hint(*h, "NAME");
    char* desc = snd_device_name_get_hint(*h, "DESC");
    char* ioid = snd_device_name_get_hint(*h, "IOID");
    const bool playback = !ioid || std::strcmp(ioid, "Output") == 0;
    if (name && playback) {
      std::string d = desc ? desc : name;
      std::replace(d.begin(), d.end(), '\n', ' ');
      pcms.push_back({name, d});
    }
    std::free(name);
    std::free(desc);
    std::free(ioid);
  }
  snd_device_name_free_hint(hints);
  const auto def =
      std::find_if(pcms.begin(), pcms.end(), [](const AlsaPcm& p) { return p.name == "default"; });
  if (def != pcms.end())
    std::rotate(pcms.begin(), def, def + 1);
  else
    pcms.insert(pcms.begin(), {"default", "Default ALSA Output"});
  return pcms;
}

uint32_t AlsaVersionWord() { return VersionWordFromText(snd_asoundlib_version()); }

AlsaWaveOut::~AlsaWaveOut() { Close(); }

int32_t AlsaWaveOut::GetNumDevs() {
  pcms_ = AlsaPlaybackPcms();
  return static_cast<int32_t>(pcms_.size());
}

int32_t AlsaWaveOut::GetDevCaps(int32_t device, WaveOutCaps& caps) {
  if (pcms_.empty()) GetNumDevs();
  const bool mapper = device == WaveMapper;
  if (mapper) device = 0;
  if (device < 0 || device >= static_cast<int32_t>(pcms_.size())) return WaveBadDeviceId;
  const AlsaPcm& pcm = pcms_[static_cast<size_t>(device)];
  caps = {Utf8Prefix(pcm.description, 32), AlsaVersionWord(), mapper ? std::string() : pcm.name};
  return WaveOk;
}

int32_t AlsaWaveOut::Open(int32_t device) {
  if (device == WaveMapper) return OpenByName("default");
  GetNumDevs();
  if (device < 0 || device >= static_cast<int32_t>(pcms_.size())) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastError_ = WaveResultText(WaveBadDeviceId);
    return WaveBadDeviceId;
  }
  return OpenByName(pcms_[static_cast<size_t>(device)].name);
}

int AlsaWaveOut::SetUp(snd_pcm_format_t format) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  int err = 0;
  if ((err = snd_pcm_hw_params_any(pcm_, hw)) < 0 ||
      (err = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1)) < 0 ||
      (err = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
      (err = snd_pcm_hw_params_set_format(pcm_, hw, format)) < 0 ||
      (err = snd_pcm_hw_params_set_channels(pcm_, hw, 2)) < 0 ||
      (err = snd_pcm_hw_params_set_rate(pcm_, hw, 44100, 0)) < 0)
    return err;
  // The small period first: a sound server takes it as its own latency, and a card's position
  // moves in steps no larger. Then as large a buffer as the device gives with it, up to BufferUsec.
  unsigned period = PeriodUsec, buffer = BufferUsec;
  int dir = 0;
  snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period, &dir);
  dir = 0;
  snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer, &dir);
  if ((err = snd_pcm_hw_params(pcm_, hw)) < 0) return err;
  snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
  if ((err = snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames)) < 0 ||
      (err = snd_pcm_hw_params_get_period_size(hw, &periodFrames, &dir)) < 0)
    return err;

  // The lead of silence (all of a buffer smaller than that) starts the PCM.
  const snd_pcm_uframes_t lead = std::min<snd_pcm_uframes_t>(
      bufferFrames, static_cast<snd_pcm_uframes_t>(TargetLatencyUsec) * 44100 / 1000000);
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  if ((err = snd_pcm_sw_params_current(pcm_, sw)) < 0 ||
      (err = snd_pcm_sw_params_set_start_threshold(pcm_, sw, lead)) < 0 ||
      (err = snd_pcm_sw_params_set_avail_min(pcm_, sw, periodFrames)) < 0 ||
      (err = snd_pcm_sw_params(pcm_, sw)) < 0)
    return err;
  bufferFrames_ = bufferFrames;
  leadFrames_ = lead;
  return 0;
}

bool AlsaWaveOut::OpenFloat(const std::string& name) {
  if (snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK | SND_PCM_NO_AUTO_FORMAT) <
      0) {
    pcm_ = nullptr;
    return false;
  }
  if (TakesFormat(pcm_, SND_PCM_FORMAT_FLOAT) && SetUp(SND_PCM_FORMAT_FLOAT) >= 0) return true;
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  return false;
}

int32_t AlsaWaveOut::OpenByName(const std::string& name) {
  SilenceAlsaDiagnostics();
  std::unique_lock<std::mutex> lock(mutex_);
  lastError_.clear();
  if (pcm_) {
    lastError_ = WaveResultText(WaveAllocated);
    return WaveAllocated;
  }
  // Float only where the PCM takes it itself: alsa-lib's own conversion from float for a device
  // of 16 bits truncates instead of rounding, which would play worse than the 16-bit buffer. So
  // the PCM is first opened without that conversion, and opened again as before if it has no
  // float of its own or cannot set it up at this rate and latency.
  float_ = PreferFloat && OpenFloat(name);
  int err = 0;
  if (!float_) {
    // Non-blocking, so that a device held by another program is an error and not a wait.
    err = snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
      pcm_ = nullptr;
      lastError_ = "Das Ausgabegerät \"" + name + "\" lässt sich nicht öffnen: " + snd_strerror(err);
      return err == -EBUSY ? WaveAllocated : (err == -ENOENT ? WaveBadDeviceId : WaveError);
    }
    err = SetUp(SND_PCM_FORMAT_S16_LE);
  }
  frameBytes_ = float_ ? 8 : 4;
  if (err < 0) {
    lastError_ =
        "Das Ausgabegerät \"" + name + "\" nimmt 44100 Hz, 16 Bit, Stereo nicht an: " + snd_strerror(err);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return WaveBadFormat;
  }
  written_ = played_ = bufferStart_ = bufferEnd_ = 0;
  playing_ = failed_ = interrupted_ = false;
  {
    // A PCM that ends on a card names it; one of a sound server's plugins names none.
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    rewinds_ = snd_pcm_info(pcm_, info) == 0 && snd_pcm_info_get_card(info) >= 0;
  }
  silence_.assign(ChunkFrames * frameBytes_, 0);
  floats_.clear();
  bytes_.clear();
  stop_ = false;
  lock.unlock();
  writer_ = std::thread([this] { Run(); });
  return WaveOk;
}

const uint8_t* AlsaWaveOut::BufferData() const {
  return float_ ? reinterpret_cast<const uint8_t*>(floats_.data()) : bytes_.data();
}

size_t AlsaWaveOut::BufferFrames() const { return float_ ? floats_.size() / 2 : bytes_.size() / BytesPerFrame; }

snd_pcm_sframes_t AlsaWaveOut::WriteDue(snd_pcm_uframes_t frames) {
  const uint64_t total = BufferFrames();
  if (!playing_ || written_ >= bufferEnd_ || total == 0)
    return snd_pcm_writei(pcm_, silence_.data(), std::min<snd_pcm_uframes_t>(frames, ChunkFrames));
  // The buffer's frames up to its end or the next wrap of a loop (sample-exactly), from the
  // buffer itself.
  const uint64_t at = (written_ - bufferStart_) % total;
  const uint64_t run = std::min<uint64_t>({frames, bufferEnd_ - written_, total - at});
  return snd_pcm_writei(pcm_, BufferData() + at * frameBytes_, static_cast<snd_pcm_uframes_t>(run));
}

bool AlsaWaveOut::Recover(int err) {
  // An underrun: everything written so far has played; a buffer that had begun and not ended
  // there has a gap.
  if (err == -EPIPE) {
    played_ = written_;
    if (playing_ && written_ > bufferStart_ && written_ < bufferEnd_) interrupted_ = true;
  }
  if (snd_pcm_recover(pcm_, err, 1) >= 0) return true;
  failed_ = true;
  lastError_ = std::string("Das Ausgabegerät ist ausgefallen: ") + snd_strerror(err);
  return false;
}

void AlsaWaveOut::TopUp() {
  // Twice at most: a second round after recovering from an underrun.
  for (int round = 0; round < 2 && !failed_; ++round) {
    const snd_pcm_sframes_t avail = snd_pcm_avail(pcm_);
    if (avail < 0) {
      if (!Recover(static_cast<int>(avail))) return;
      continue;
    }
    const auto room = std::min<uint64_t>(static_cast<uint64_t>(avail), bufferFrames_);
    const uint64_t queued = bufferFrames_ - room;
    uint64_t want = queued < leadFrames_ ? leadFrames_ - queued : 0;
    // A tone that is due goes in whole: a late wake-up of this thread cannot put a gap into it.
    if (playing_ && written_ < bufferEnd_) want = std::max(want, bufferEnd_ - written_);
    want = std::min(want, room);
    while (want > 0) {
      const snd_pcm_sframes_t n = WriteDue(static_cast<snd_pcm_uframes_t>(want));
      if (n == -EAGAIN) return;
      if (n < 0) {
        if (!Recover(static_cast<int>(n))) return;
        break;
      }
      written_ += static_cast<uint64_t>(n);
      want -= static_cast<uint64_t>(n);
    }
    if (want == 0) return;
  }
}

void AlsaWaveOut::UpdatePlayed() {
  snd_pcm_sframes_t delay = 0;
  if (!failed_ && snd_pcm_delay(pcm_, &delay) == 0 && delay >= 0) {
    const uint64_t now = written_ - std::min<uint64_t>(written_, static_cast<uint64_t>(delay));
    played_ = std::max(played_, now);
  }
}

void AlsaWaveOut::Run() {
  // Every call into the PCM is made with the lock held, so a submit or a reset may make its own.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    TopUp();
    UpdatePlayed();
    if (playing_ && played_ >= bufferEnd_) doneCv_.notify_all();
    cv_.wait_for(lock, std::chrono::microseconds(PeriodUsec), [this] { return stop_.load(); });
  }
}

bool AlsaWaveOut::TakesFloat() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pcm_ && float_;
}

int32_t AlsaWaveOut::Write(const uint8_t* data, size_t size, uint32_t loops) {
  // Converted outside the lock; a float PCM takes the 16-bit samples exactly.
  return Submit(DeviceSamplesOfSixteenBit(data, size / BytesPerFrame, TakesFloat()), loops);
}

int32_t AlsaWaveOut::WriteFloat(std::vector<float>&& samples, uint32_t loops) {
  return Submit(DeviceSamplesOfFloat(std::move(samples), TakesFloat()), loops);
}

int32_t AlsaWaveOut::Submit(DeviceSamples&& samples, uint32_t loops) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A device that failed refuses every further buffer, and keeps saying why.
  if (pcm_ && failed_) return WaveError;
  if (const int32_t refusal = SubmitRefusal(
          pcm_ != nullptr, [this] { return playing_ && played_ < bufferEnd_; }, lastError_))
    return refusal;
  if (!TakeBackSilence()) return WaveError;
  floats_ = std::move(samples.floats);
  bytes_ = std::move(samples.bytes);
  bufferStart_ = written_;
  bufferEnd_ = written_ + static_cast<uint64_t>(BufferFrames()) * (loops == 0 ? 1 : loops);
  duration_ = static_cast<double>(bufferEnd_ - bufferStart_) / 44100.0;
  submitted_ = std::chrono::steady_clock::now();
  playing_ = true;
  interrupted_ = false;
  TopUp();
  return WaveOk;
}

bool AlsaWaveOut::TakeBackSilence() {
  // Nothing but silence is queued once the last buffer has left the device.
  if (rewinds_) {
    // A card's PCM keeps running: what it has not yet fetched is written again. A little stays,
    // as the card may already hold it.
    const snd_pcm_sframes_t can = snd_pcm_rewindable(pcm_);
    const auto keep = static_cast<snd_pcm_sframes_t>(RewindMarginUsec * 44100 / 1000000);
    if (can > keep) {
      const snd_pcm_sframes_t back = snd_pcm_rewind(pcm_, static_cast<snd_pcm_uframes_t>(can - keep));
      if (back > 0) written_ -= std::min<uint64_t>(written_, static_cast<uint64_t>(back));
      played_ = std::min(played_, written_);
    }
    return true;
  }
  // A sound server's PCM has passed on what it was given: it is dropped there, and the buffer
  // starts the PCM again.
  snd_pcm_drop(pcm_);
  played_ = written_;
  const int err = snd_pcm_prepare(pcm_);
  return err >= 0 || Recover(err);
}

WaveState AlsaWaveOut::PollLocked(double* untilDone) {
  if (untilDone) *untilDone = 0;
  if (!pcm_) return WaveState::Idle;
  if (failed_) return WaveState::Failed;
  if (!playing_) return WaveState::Idle;
  UpdatePlayed();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - submitted_).count();
  const WaveState state = PlayoutState(played_ >= bufferEnd_, elapsed, duration_);
  if (state == WaveState::Done) playing_ = false;
  if (state == WaveState::Failed)
    lastError_ = "Die Wiedergabe kommt nicht voran: das Ausgabegerät spielt nicht ab.";
  if (state == WaveState::Playing && untilDone)
    *untilDone = std::max(duration_ - elapsed,
                          static_cast<double>(bufferEnd_ - std::min(played_, bufferEnd_)) / 44100.0);
  return state;
}

WaveState AlsaWaveOut::Poll() {
  std::lock_guard<std::mutex> lock(mutex_);
  return PollLocked();
}

void AlsaWaveOut::WaitPlayed(int32_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    double untilDone = 0;
    if (PollLocked(&untilDone) != WaveState::Playing) return;
    // Until the delay says the last frame is due (a little after, so that it has left), or the
    // writer thread says it has; at least a millisecond, so that a delay that lags does not spin.
    const Clock::time_point due =
        Clock::now() + std::chrono::microseconds(std::max<int64_t>(1000, static_cast<int64_t>(untilDone * 1e6) + 200));
    doneCv_.wait_until(lock, std::min(deadline, due));
    if (Clock::now() >= deadline) return;
  }
}

bool AlsaWaveOut::Interrupted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pcm_ && interrupted_;
}

int32_t AlsaWaveOut::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pcm_) return WaveInvalidHandle;
  // Silent at once: what is queued is dropped, and the lead of silence starts the PCM again.
  snd_pcm_drop(pcm_);
  playing_ = false;
  played_ = written_;
  if (const int err = snd_pcm_prepare(pcm_); err < 0 && !Recover(err)) return WaveError;
  TopUp();
  return WaveOk;
}

int32_t AlsaWaveOut::Close() {
  if (!pcm_) return WaveInvalidHandle;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (writer_.joinable()) writer_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  playing_ = false;
  return WaveOk;
}

std::string AlsaWaveOut::LastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

}  // namespace sonavel
