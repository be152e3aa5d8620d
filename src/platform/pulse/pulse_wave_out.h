// Wave output through the sound server: its sinks are the devices. One playback stream per open
// device at a low target latency, fed from the stream's write callback: the submitted buffer
// (once or looped, wrapping sample-exactly) and silence before and after it, so the stream runs
// without a break until close and the server never falls back to its idle latency. A submitted
// buffer goes where the server reads next, over the silence queued ahead of it, and the server's
// next timing information says where in the stream that was. A buffer is
// done when the server's playback position (its timing information) has passed its last frame; a
// caller waiting for that (WaitPlayed) sleeps until the position says the last frame is due, and
// is woken by the stream's callbacks when it has passed or the stream ran dry.
// The stream carries 32-bit float samples, which the server converts to its sink's format, so a
// tone near the threshold keeps its shape and level; buffers of 16 bits are converted exactly.
// Once a stream is ready its volume and mute on the server are checked: a session manager may
// have restored what someone once set for the program's streams (WirePlumber does), whatever the
// stream asked for. They are set to full volume and unmuted, or the open fails with a message.
// A server that went away is connected to again at the next list or open.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/tone_synthesis.h"
#include "audio/wave_out.h"
#include "platform/pulse/pulse_connection.h"

namespace sonavel {

// The playback stream's name in the sound server's tools, unless the program gives its own.
constexpr const char* PulseStreamName = "Hörtest";

class PulseWaveOut : public WaveOut {
 public:
  // `streamName` names the playback stream in the sound server's tools.
  explicit PulseWaveOut(std::shared_ptr<PulseConnection> connection,
                        std::string streamName = PulseStreamName);
  ~PulseWaveOut() override;

  int32_t GetNumDevs() override;
  int32_t GetDevCaps(int32_t device, WaveOutCaps& caps) override;
  int32_t Open(int32_t device) override;
  int32_t Write(const uint8_t* data, size_t size, uint32_t loops) override;
  bool TakesFloat() const override { return open_ && spec_.format == PA_SAMPLE_FLOAT32NE; }
  int32_t WriteFloat(std::vector<float>&& samples, uint32_t loops) override;
  WaveState Poll() override;
  void WaitPlayed(int32_t milliseconds) override;
  bool Interrupted() const override;
  int32_t Reset() override;
  int32_t Close() override;
  // Dropping the stream silences it at once.
  bool CloseStopsAtOnce() const override { return true; }
  std::string LastError() const override { return lastError_; }

  // The target latency the stream asks for: the silence kept queued between two buffers. A buffer
  // is written over it, where the server reads next, so it does not lengthen the pause between
  // two tones. Not less than 40 ms: with 15 ms a tone played right after PipeWire's pulse server
  // came back broke up in the middle (the server ran dry without telling the stream).
  static constexpr uint32_t TargetLatencyUsec = 40000;
  // How much of a tone goes to the server at once (a looped tone goes in pieces of this).
  static constexpr uint32_t WriteAheadSeconds = 2;

  // Read at open: false plays a stream of 16 bits, as a device without float would take it
  // (for comparing the two).
  bool PreferFloat = true;

 private:
  static void OnWrite(pa_stream* s, size_t nbytes, void* self);
  static void OnUnderflow(pa_stream* s, void* self);
  // Writes at least `nbytes` (the whole due part of a buffer, up to WriteAheadSeconds) straight
  // into the server's memory: the buffer's frames, silence around them.
  void Fill(size_t nbytes);
  // Asks the server for its timing information, `answered` called with the answer; false when
  // the question could not be sent.
  bool AskTiming(pa_stream_success_cb_t answered);
  // After a write over the queued silence: asks the server where it went and moves the stream
  // positions here to its count.
  void AskWhereWritten();
  // With the lock held: the buffer's frames in the stream's format.
  const uint8_t* BufferData() const;
  size_t BufferSize() const;
  int32_t Keep(DeviceSamples&& samples, uint32_t loops);
  // Takes the buffer now kept (floats_ or bytes_, in the stream's format), with the lock held.
  int32_t Submit(uint32_t loops);
  // With the lock held: the state of the buffer last written, and how long until it is due to
  // have played out (seconds; 0 when it is not playing).
  WaveState PollLocked(double* untilDone = nullptr);
  // With the lock held: whether the buffer has played out, at the stream position `position`.
  bool PastEnd(uint64_t position);
  // From the loop thread: wakes a WaitPlayed once the buffer has played out.
  void SignalIfPlayed();
  // With the lock held.
  int32_t CreateStream();
  // The ready stream at full volume and unmuted on the server; false (and lastError_) when the
  // server does not let it be.
  bool EnsureFullVolume();
  void DropStream();

  std::shared_ptr<PulseConnection> c_;
  std::string streamName_;
  std::vector<PulseSink> sinks_;
  bool open_ = false;
  std::string sinkName_;  // empty: the default sink
  pa_stream* stream_ = nullptr;
  // The stream's format, fixed at open: float in the machine's byte order (little-endian on
  // every desktop the program runs on), or 16 bits.
  pa_sample_spec spec_ = {PA_SAMPLE_FLOAT32NE, 44100, 2};
  size_t frameBytes_ = 8;

  // The buffer in the stream's format (floats_ for a float stream, bytes_ for one of 16 bits)
  // and the stream positions (bytes since the stream started), used under the lock.
  std::vector<float> floats_;
  std::vector<uint8_t> bytes_;
  uint64_t written_ = 0;      // bytes handed to the stream so far
  uint64_t bufferStart_ = 0;  // stream position of the buffer's first byte
  uint64_t bufferEnd_ = 0;    // ... and one past its last (all loops)
  bool playing_ = false;
  bool interrupted_ = false;  // the server ran dry inside the buffer
  bool seekToRead_ = false;   // the next write goes where the server reads next
  bool resyncPending_ = false;  // ... and the server has not yet said where that is
  bool readAskPending_ = false;  // the server was asked for its read index
  std::chrono::steady_clock::time_point submitted_;
  double duration_ = 0;
  std::string lastError_;
  // A WaitPlayed's sleep, woken from the loop thread.
  std::mutex doneMutex_;
  std::condition_variable doneCv_;
  uint64_t doneSignals_ = 0;
};

}  // namespace sonavel
