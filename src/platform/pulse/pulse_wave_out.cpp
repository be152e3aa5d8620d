#include "platform/pulse/pulse_wave_out.h"

#include <algorithm>
#include <cstring>

#include "audio/output_watch.h"
#include "audio/tone_synthesis.h"
#include "core/utf8.h"
#include "platform/pulse/pulse_output_watch.h"

namespace sonavel {

namespace {
constexpr double ServerTimeout = 3.0;
// A buffer that has not played out this long after its nominal end is given up as failed, so
// that a stalled server never holds up the caller.
}  // namespace

PulseWaveOut::PulseWaveOut(std::shared_ptr<PulseConnection> connection, std::string streamName)
    : c_(std::move(connection)), streamName_(std::move(streamName)) {}

PulseWaveOut::~PulseWaveOut() { Close(); }

int32_t PulseWaveOut::GetNumDevs() {
  std::string error;
  if (!c_->Reconnect(&error) || !c_->Sinks(sinks_, error)) {
    lastError_ = error;
    sinks_.clear();
  }
  return static_cast<int32_t>(sinks_.size());
}

int32_t PulseWaveOut::GetDevCaps(int32_t device, WaveOutCaps& caps) {
  if (sinks_.empty()) GetNumDevs();
  if (device == WaveMapper) {
    caps = {"Standardausgabe des Audioservers", c_->ServerVersionWord(), ""};
    return WaveOk;
  }
  if (device < 0 || device >= static_cast<int32_t>(sinks_.size())) return WaveBadDeviceId;
  const PulseSink& s = sinks_[static_cast<size_t>(device)];
  caps = {Utf8Prefix(s.description.empty() ? s.name : s.description, 32), c_->ServerVersionWord(), s.name};
  return WaveOk;
}

int32_t PulseWaveOut::Open(int32_t device) {
  lastError_.clear();
  if (open_) {
    lastError_ = WaveResultText(WaveAllocated);
    return WaveAllocated;
  }
  std::string name;
  std::string error;
  if (!c_->Reconnect(&error)) {
    lastError_ = error;
    return WaveError;
  }
  if (device != WaveMapper) {
    if (!c_->Sinks(sinks_, error)) {
      lastError_ = error;
      return WaveError;
    }
    if (device < 0 || device >= static_cast<int32_t>(sinks_.size())) {
      lastError_ = WaveResultText(WaveBadDeviceId);
      return WaveBadDeviceId;
    }
    name = sinks_[static_cast<size_t>(device)].name;
  }
  PulseConnection::Lock lock(*c_);
  sinkName_ = name;
  spec_ = {PreferFloat ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16LE, 44100, 2};
  frameBytes_ = pa_frame_size(&spec_);
  const int32_t r = CreateStream();
  open_ = r == WaveOk;
  return r;
}

int32_t PulseWaveOut::CreateStream() {
  written_ = bufferStart_ = bufferEnd_ = 0;
  playing_ = false;
  interrupted_ = false;
  seekToRead_ = resyncPending_ = readAskPending_ = false;
  floats_.clear();
  bytes_.clear();
  if (pa_context_get_state(c_->Context()) != PA_CONTEXT_READY) {
    lastError_ = "Die Verbindung zum Audioserver ist abgebrochen.";
    return WaveError;
  }
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_MEDIA_NAME, streamName_.c_str());
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "test");
  stream_ = pa_stream_new_with_proplist(c_->Context(), streamName_.c_str(), &spec_, nullptr, props);
  pa_proplist_free(props);
  if (!stream_) {
    lastError_ = "Der Audioserver legt keinen Wiedergabestrom an: " + c_->LastErrorText();
    return WaveError;
  }
  pa_stream_set_write_callback(stream_, &PulseWaveOut::OnWrite, this);
  pa_stream_set_underflow_callback(stream_, &PulseWaveOut::OnUnderflow, this);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(TargetLatencyUsec, &spec_));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(TargetLatencyUsec / 4, &spec_));
  attr.fragsize = static_cast<uint32_t>(-1);
  // Full stream volume, given explicitly so that no restored per-application volume or mute
  // changes the calibrated level.
  pa_cvolume volume;
  pa_cvolume_set(&volume, spec_.channels, PA_VOLUME_NORM);
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                    PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_UNMUTED);
  if (pa_stream_connect_playback(stream_, sinkName_.empty() ? nullptr : sinkName_.c_str(), &attr, flags,
                                 &volume, nullptr) < 0) {
    lastError_ = "Der Wiedergabestrom lässt sich nicht verbinden: " + c_->LastErrorText();
    DropStream();
    return WaveError;
  }
  const bool settled = c_->WaitFor(
      [&] {
        const pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
      },
      ServerTimeout);
  if (!settled || pa_stream_get_state(stream_) != PA_STREAM_READY) {
    lastError_ = settled ? "Das Ausgabegerät lässt sich nicht öffnen: " + c_->LastErrorText()
                         : "Der Audioserver antwortet nicht.";
    DropStream();
    return WaveError;
  }
  if (!EnsureFullVolume()) {
    DropStream();
    return WaveError;
  }
  return WaveOk;
}

namespace {

struct StreamQuery {
  bool found = false;
  StreamLevels levels;
};

// With the lock held: the stream's volume and mute as the server has them now.
bool QueryStream(PulseConnection& c, uint32_t index, StreamQuery& q) {
  q = {};
  pa_operation* op = pa_context_get_sink_input_info(
      c.Context(), index,
      [](pa_context*, const pa_sink_input_info* i, int eol, void* u) {
        auto* q = static_cast<StreamQuery*>(u);
        if (eol == 0 && i) {
          q->found = true;
          q->levels = {VolumeOf(i->volume), i->mute != 0, i->sink};
        }
      },
      &q);
  return c.WaitOperation(op, ServerTimeout) && q.found;
}

// With the lock held: whether the server derives the volumes of the sink's streams from the
// sink's own (PulseAudio's flat volumes); then a stream's volume is the sink's, which the run sets.
bool FlatVolume(PulseConnection& c, uint32_t sink) {
  struct Q {
    bool flat = false;
  } q;
  pa_operation* op = pa_context_get_sink_info_by_index(
      c.Context(), sink,
      [](pa_context*, const pa_sink_info* i, int eol, void* u) {
        if (eol == 0 && i) static_cast<Q*>(u)->flat = (i->flags & PA_SINK_FLAT_VOLUME) != 0;
      },
      &q);
  return c.WaitOperation(op, ServerTimeout) && q.flat;
}

}  // namespace

bool PulseWaveOut::EnsureFullVolume() {
  // The stream asked for full volume and no mute; a session manager that restores what was once
  // set for the program's streams may have put it elsewhere while it was made ready.
  const uint32_t index = pa_stream_get_index(stream_);
  StreamQuery q;
  if (index == PA_INVALID_INDEX || !QueryStream(*c_, index, q)) {
    lastError_ = "Der Audioserver nennt die Lautstärke des Wiedergabestroms nicht: " + c_->LastErrorText();
    return false;
  }
  if (!q.levels.Muted && q.levels.Volume == FullStreamVolume(q.levels.Volume.size())) return true;
  const bool flat = FlatVolume(*c_, q.levels.Output);
  const auto full = [flat](const StreamLevels& l) {
    return !l.Muted && (flat || l.Volume == FullStreamVolume(l.Volume.size()));
  };
  if (full(q.levels)) return true;
  const StreamLevels found = q.levels;
  struct Result {
    bool ok = false;
  } volumeSet, muteSet;
  const auto reply = [](pa_context*, int success, void* u) { static_cast<Result*>(u)->ok = success != 0; };
  if (flat) {
    volumeSet.ok = true;
  } else {
    pa_cvolume volume;
    pa_cvolume_set(&volume, spec_.channels, PA_VOLUME_NORM);
    c_->WaitOperation(pa_context_set_sink_input_volume(c_->Context(), index, &volume, reply, &volumeSet),
                      ServerTimeout);
  }
  c_->WaitOperation(pa_context_set_sink_input_mute(c_->Context(), index, 0, reply, &muteSet), ServerTimeout);
  // A server that passes the change on to its graph reports it a moment later.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (volumeSet.ok && muteSet.ok && QueryStream(*c_, index, q) && !full(q.levels) &&
         std::chrono::steady_clock::now() < until)
    c_->WaitFor([] { return false; }, 0.01);
  if (full(q.levels)) return true;
  lastError_ = StreamLevelsRefusedText(found);
  return false;
}

void PulseWaveOut::DropStream() {
  if (!stream_) return;
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

void PulseWaveOut::OnWrite(pa_stream*, size_t nbytes, void* self) {
  auto* w = static_cast<PulseWaveOut*>(self);
  w->Fill(nbytes);
  // The server asks for more as it plays: a moment to tell a waiter that the buffer is out.
  if (w->playing_) w->SignalIfPlayed();
}

void PulseWaveOut::OnUnderflow(pa_stream* s, void* self) {
  auto* w = static_cast<PulseWaveOut*>(self);
  // The server ran dry at the stream position it names: inside the buffer, the listener heard a
  // gap in it; before it, the buffer only starts later; after it, it had played whole. A server
  // that names no position is taken at its word while a buffer plays.
  const int64_t at = pa_stream_get_underflow_index(s);
  if (at >= 0 ? static_cast<uint64_t>(at) > w->bufferStart_ && static_cast<uint64_t>(at) < w->bufferEnd_
              : w->playing_)
    w->interrupted_ = true;
  // A waiter looks again: a buffer that ran dry has played out what it had.
  w->SignalIfPlayed();
}

bool PulseWaveOut::Interrupted() const {
  if (!open_) return false;
  PulseConnection::Lock lock(*c_);
  return interrupted_;
}

const uint8_t* PulseWaveOut::BufferData() const {
  return spec_.format == PA_SAMPLE_FLOAT32NE ? reinterpret_cast<const uint8_t*>(floats_.data())
                                             : bytes_.data();
}

size_t PulseWaveOut::BufferSize() const {
  return spec_.format == PA_SAMPLE_FLOAT32NE ? floats_.size() * sizeof(float) : bytes_.size();
}

void PulseWaveOut::Fill(size_t nbytes) {
  // A tone is handed over whole (up to WriteAheadSeconds) as soon as it is due: then it lies in
  // the server's buffer and no late wake-up of this thread can put a gap into it. Silence goes
  // in the pieces the server asks for.
  const uint8_t* data = BufferData();
  const uint64_t size = BufferSize();
  const bool due = playing_ && written_ < bufferEnd_ && size > 0;
  if (due) {
    const uint64_t ahead = static_cast<uint64_t>(WriteAheadSeconds * 44100) * frameBytes_;
    nbytes = static_cast<size_t>(std::max<uint64_t>(nbytes, std::min(bufferEnd_ - written_, ahead)));
  }
  nbytes -= nbytes % frameBytes_;
  while (nbytes > 0 && stream_) {
    // Straight into the server's memory block, which the write then hands over without a copy.
    void* block = nullptr;
    size_t room = nbytes;
    if (pa_stream_begin_write(stream_, &block, &room) < 0 || !block) return;
    room = std::min(room, nbytes);
    room -= room % frameBytes_;
    if (room == 0) {
      pa_stream_cancel_write(stream_);
      return;
    }
    auto* out = static_cast<uint8_t*>(block);
    uint64_t count = 0;  // bytes of the buffer in this piece; silence after them
    if (due && written_ < bufferEnd_) {
      const uint64_t from = written_ - bufferStart_;
      count = std::min<uint64_t>(room, bufferEnd_ - written_);
      for (uint64_t i = 0; i < count;) {
        // Loops wrap at the buffer's end, sample-exactly.
        const uint64_t at = (from + i) % size;
        const uint64_t run = std::min<uint64_t>(count - i, size - at);
        std::memcpy(out + i, data + at, run);
        i += run;
      }
    }
    std::memset(out + count, 0, room - count);
    // A buffer's first piece goes where the server reads next, over the silence queued ahead of
    // it, so that the tone follows its submit by the server's own latency only. Where that lies
    // in the stream the server says in its next timing information.
    const bool overSilence = seekToRead_;
    if (pa_stream_write(stream_, block, room, nullptr, 0,
                        overSilence ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE) != 0)
      return;
    written_ += room;
    nbytes -= room;
    if (overSilence) {
      seekToRead_ = false;
      AskWhereWritten();
    }
  }
}

bool PulseWaveOut::AskTiming(pa_stream_success_cb_t answered) {
  // A stream dropped before the answer takes the question with it; `answered` checks that the
  // stream is still this one's.
  pa_operation* op = pa_stream_update_timing_info(stream_, answered, this);
  if (op) pa_operation_unref(op);
  return op != nullptr;
}

void PulseWaveOut::AskWhereWritten() {
  // The server's answer gives its write index as of now: the library adds what was written here
  // after the question. Its difference to the count here is where the jump went.
  resyncPending_ = AskTiming([](pa_stream* s, int success, void* self) {
    auto* w = static_cast<PulseWaveOut*>(self);
    if (w->stream_ != s) return;
    const pa_timing_info* t = success ? pa_stream_get_timing_info(s) : nullptr;
    if (t && !t->write_index_corrupt) {
      const int64_t shift = t->write_index - static_cast<int64_t>(w->written_);
      for (uint64_t* at : {&w->written_, &w->bufferStart_, &w->bufferEnd_})
        *at = static_cast<uint64_t>(static_cast<int64_t>(*at) + shift);
    }
    // Without the server's word the buffer stays counted behind the silence: it then ends no
    // earlier than it does, so its end is not reported early.
    w->resyncPending_ = false;
    w->SignalIfPlayed();
  });
}

bool PulseWaveOut::PastEnd(uint64_t position) {
  if (resyncPending_ || position < bufferEnd_) return false;
  // The position is the library's interpolation from the server's last word; a server that reads
  // its queue a period at a time (PipeWire's) may not have read up to the end yet, and the next
  // buffer, written where it reads next, would then go into this one's pause. So the server's own
  // read index has to have passed the end too, asked for anew until it has.
  const pa_timing_info* t = pa_stream_get_timing_info(stream_);
  if (t && !t->read_index_corrupt && t->read_index >= static_cast<int64_t>(bufferEnd_)) return true;
  if (!readAskPending_)
    readAskPending_ = AskTiming([](pa_stream* s, int, void* self) {
      auto* w = static_cast<PulseWaveOut*>(self);
      if (w->stream_ != s) return;
      w->readAskPending_ = false;
      w->SignalIfPlayed();
    });
  return false;
}

void PulseWaveOut::SignalIfPlayed() {
  // With the loop's lock held (a callback): the position has passed the buffer's end.
  pa_usec_t usec = 0;
  if (playing_ && stream_ && !interrupted_ &&
      !(pa_stream_get_time(stream_, &usec) == 0 && PastEnd(pa_usec_to_bytes(usec, &spec_))))
    return;
  {
    std::lock_guard<std::mutex> lock(doneMutex_);
    ++doneSignals_;
  }
  doneCv_.notify_all();
}

int32_t PulseWaveOut::Write(const uint8_t* data, size_t size, uint32_t loops) {
  // Converted outside the loop's lock; a float stream takes the 16-bit samples exactly.
  return Keep(DeviceSamplesOfSixteenBit(data, size / BytesPerFrame, TakesFloat()), loops);
}

int32_t PulseWaveOut::WriteFloat(std::vector<float>&& samples, uint32_t loops) {
  return Keep(DeviceSamplesOfFloat(std::move(samples), TakesFloat()), loops);
}

// The buffer becomes the one kept and is submitted; refused, the one kept before stays.
int32_t PulseWaveOut::Keep(DeviceSamples&& samples, uint32_t loops) {
  PulseConnection::Lock lock(*c_);
  floats_.swap(samples.floats);
  bytes_.swap(samples.bytes);
  const int32_t r = Submit(loops);
  if (r != WaveOk) {
    floats_.swap(samples.floats);
    bytes_.swap(samples.bytes);
  }
  return r;
}

int32_t PulseWaveOut::Submit(uint32_t loops) {
  if (const int32_t refusal = SubmitRefusal(
          open_, [this] { return PollLocked() == WaveState::Playing; }, lastError_))
    return refusal;
  if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) {
    lastError_ = "Die Verbindung zum Audioserver ist abgebrochen.";
    return WaveError;
  }
  bufferStart_ = written_;
  bufferEnd_ = written_ + static_cast<uint64_t>(BufferSize()) * (loops == 0 ? 1 : loops);
  duration_ = static_cast<double>(bufferEnd_ - bufferStart_) / static_cast<double>(44100 * frameBytes_);
  submitted_ = std::chrono::steady_clock::now();
  playing_ = true;
  interrupted_ = false;
  // At once, over the silence queued ahead, without waiting for the server's next request.
  seekToRead_ = true;
  Fill(0);
  return WaveOk;
}

WaveState PulseWaveOut::PollLocked(double* untilDone) {
  if (untilDone) *untilDone = 0;
  if (!open_ || !playing_) return WaveState::Idle;
  if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY ||
      pa_context_get_state(c_->Context()) != PA_CONTEXT_READY) {
    lastError_ = "Die Verbindung zum Audioserver ist während der Wiedergabe abgebrochen.";
    return WaveState::Failed;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - submitted_).count();
  pa_usec_t usec = 0;
  const bool timed = pa_stream_get_time(stream_, &usec) == 0;
  const uint64_t position = timed ? pa_usec_to_bytes(usec, &spec_) : 0;
  const WaveState state = PlayoutState(timed && PastEnd(position), elapsed, duration_);
  if (state == WaveState::Done) playing_ = false;
  if (state == WaveState::Failed)
    lastError_ = "Die Wiedergabe kommt nicht voran: der Audioserver spielt nicht ab.";
  if (state == WaveState::Playing && untilDone) {
    // Not before the buffer's duration has passed, nor before the position reaches its end.
    const double byPosition =
        timed ? static_cast<double>(bufferEnd_ - std::min(position, bufferEnd_)) / (44100.0 * frameBytes_)
              : 0;
    *untilDone = std::max(duration_ - elapsed, byPosition);
  }
  return state;
}

WaveState PulseWaveOut::Poll() {
  if (!open_) return WaveState::Idle;
  PulseConnection::Lock lock(*c_);
  return PollLocked();
}

void PulseWaveOut::WaitPlayed(int32_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (open_) {
    double untilDone = 0;
    uint64_t seen = 0;
    {
      PulseConnection::Lock lock(*c_);
      if (PollLocked(&untilDone) != WaveState::Playing) return;
      std::lock_guard<std::mutex> done(doneMutex_);
      seen = doneSignals_;
    }
    // Until the position says the last frame is due (a little after, so that it has passed),
    // or the stream's callbacks say it has; at least a millisecond, so that a position that
    // lags does not spin.
    const auto due = Clock::now() + std::chrono::microseconds(
                                        std::max<int64_t>(1000, static_cast<int64_t>(untilDone * 1e6) + 200));
    const Clock::time_point until = std::min(deadline, due);
    std::unique_lock<std::mutex> lock(doneMutex_);
    doneCv_.wait_until(lock, until, [&] { return doneSignals_ != seen; });
    if (Clock::now() >= deadline) return;
  }
}

int32_t PulseWaveOut::Reset() {
  if (!open_) return WaveInvalidHandle;
  PulseConnection::Lock lock(*c_);
  // Taking the stream away silences it at once; a fresh one keeps the device running.
  DropStream();
  const int32_t r = CreateStream();
  if (r != WaveOk) open_ = false;
  return r;
}

int32_t PulseWaveOut::Close() {
  if (!open_) return WaveInvalidHandle;
  PulseConnection::Lock lock(*c_);
  DropStream();
  playing_ = false;
  open_ = false;
  return WaveOk;
}

}  // namespace sonavel
