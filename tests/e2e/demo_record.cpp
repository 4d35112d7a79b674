#include "demo_record.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "host/run/demo_run.h"

namespace e2e {
namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t Fnv1a(uint64_t hash, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// Eight bytes, lowest first, so that the record is the same on every host.
uint64_t Fnv1a(uint64_t hash, uint64_t value) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return Fnv1a(hash, bytes, sizeof bytes);
}

// The frame hash: FNV-1a's step over 8-byte little-endian words, each
// followed by folding the high half down so that every bit reaches the low
// ones; a tenth of the byte-wise work for the 192000 bytes of every frame.
uint64_t FrameHash(const platform::Frame& frame) {
  static_assert(platform::kScreenWidth * platform::kScreenHeight * 3 % 8 == 0 &&
                platform::kTextFrameWidth * platform::kTextFrameHeight * 3 % 8 == 0);
  uint64_t hash = kFnvOffset;
  for (size_t i = 0; i < frame.rgb.size(); i += 8) {
    uint64_t word = 0;
    for (int k = 7; k >= 0; --k) word = word << 8 | frame.rgb[i + k];
    hash = (hash ^ word) * kFnvPrime;
    hash ^= hash >> 29;
  }
  return hash;
}

// Events wait for their frame: the host takes frames at its turns, after the
// retraces, so an event's frame is known once a later frame has been taken.
class EventFrames {
 public:
  void Event(platform::Picoseconds time, std::string_view fields) {
    waiting_.push_back(std::to_string(time) + "\t" + std::string(fields) + "\tframe\t");
    waiting_times_.push_back(time);
  }
  void Frame(const platform::Frame& frame, uint64_t number, uint64_t hash) {
    WriteWaiting(frame.time);
    shown_ = std::to_string(number) + "\t" + HashText(hash);
  }
  // Writes the events still waiting: the last frame taken was theirs.
  std::string Finish() {
    WriteWaiting(platform::kNever);
    return std::move(lines_);
  }

 private:
  void WriteWaiting(platform::Picoseconds frame_time) {
    size_t i = 0;
    for (; i < waiting_.size() && waiting_times_[i] < frame_time; ++i) lines_ += waiting_[i] + shown_ + "\n";
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    waiting_times_.erase(waiting_times_.begin(), waiting_times_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::vector<std::string> waiting_;
  std::vector<platform::Picoseconds> waiting_times_;
  std::string shown_ = "none";
  std::string lines_;
};

}  // namespace

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

uint64_t AudioHash(uint64_t hash, const int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint16_t bits = static_cast<uint16_t>(samples[i]);
    const uint8_t bytes[2] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)};
    hash = Fnv1a(hash, bytes, 2);
  }
  return hash;
}

namespace {

// What the record keeps of a run: the hashes of every frame and all the
// sound, each frame for the caller, and the closing screen.
class RecordOutputs : public host::RunOutputs {
 public:
  RecordOutputs(DemoRecord& record, EventFrames& events, const RunSettings& settings)
      : record_(record), events_(events), settings_(settings) {}

  bool TakeFrames() const override { return settings_.compose_frames; }
  void TakeSound(const int16_t* interleaved_stereo, size_t frames) override {
    record_.audio_frames += frames;
    audio_hash_ = AudioHash(audio_hash_, interleaved_stereo, frames * 2);
  }
  void TakeFrame(const platform::Frame& frame) override {
    const uint64_t hash = FrameHash(frame);
    frames_hash_ = Fnv1a(frames_hash_, hash);
    events_.Frame(frame, record_.frames++, hash);
    if (settings_.on_frame) settings_.on_frame(frame);
  }
  void TakeClosingScreen(const platform::Frame& frame) override { record_.closing_screen = frame; }
  std::string Error() const override { return {}; }

  uint64_t FramesHash() const { return frames_hash_; }
  uint64_t AudioHashNow() const { return audio_hash_; }

 private:
  DemoRecord& record_;
  EventFrames& events_;
  const RunSettings& settings_;
  uint64_t frames_hash_ = kFnvOffset;  // over every frame's hash in turn
  uint64_t audio_hash_ = kAudioHashStart;
};

// A host with no devices, as fast as it goes, that may hold on to its turn.
class RecordFrontEnd : public host::FrontEnd {
 public:
  RecordFrontEnd(DemoRecord& record, const RunSettings& settings) : record_(record), settings_(settings) {}

  void Say(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
  void Begin(platform::Machine& machine) override { machine_ = &machine; }
  void Poll(host::RunControl& /*control*/) override {
    record_.audio_frames_in_turns = record_.audio_frames;
    if (settings_.hold) settings_.hold(*machine_);
  }

 private:
  DemoRecord& record_;
  const RunSettings& settings_;
  platform::Machine* machine_ = nullptr;
};

}  // namespace

DemoRecord RecordDemoRun(const std::string& bin_dir, const RunSettings& settings) {
  DemoRecord record;
  host::RunSetup setup;
  setup.prepare = [&bin_dir](platform::Machine& machine) { machine.Dos().SetCurrentDirectory(bin_dir); };
  setup.time_limit = settings.time_limit;
  host::DemoRun run(setup);
  EventFrames events;
  run.Machine().SetEventSink(
      [&](platform::Picoseconds time, std::string_view fields) { events.Event(time, fields); });
  RecordOutputs outputs(record, events, settings);
  RecordFrontEnd front_end(record, settings);
  const host::RunOutcome outcome = run.Run(front_end, &outputs);
  record.exit_code = outcome.exit_code;
  record.time_limit_reached = outcome.end == host::RunEnd::kTimeLimit;
  record.console = run.Machine().Console().Transcript();
  record.lines = events.Finish();
  record.lines += "frames\t" + std::to_string(record.frames) + "\t" + HashText(outputs.FramesHash()) + "\n";
  record.lines +=
      "audio\t" + std::to_string(record.audio_frames) + "\t" + HashText(outputs.AudioHashNow()) + "\n";
  record.lines += "exit\t" +
                  (record.time_limit_reached ? std::string("time limit") : std::to_string(record.exit_code)) +
                  "\n";
  return record;
}

std::string WithoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '#') kept += line + "\n";
  }
  return kept;
}

}  // namespace e2e
