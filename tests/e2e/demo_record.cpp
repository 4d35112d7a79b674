#include "demo_record.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "demo/main_flow.h"
#include "platform/gf1.h"
#include "system/system_scope.h"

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

DemoRecord RecordDemoRun(const std::string& bin_dir, const RunSettings& settings) {
  DemoRecord record;
  platform::Machine machine;
  SystemScope scope(machine);
  machine.Dos().SetCurrentDirectory(bin_dir);
  machine.SetTimeLimit(settings.time_limit);

  EventFrames events;
  uint64_t frames_hash = kFnvOffset;  // over every frame's hash in turn
  uint64_t audio_hash = kAudioHashStart;
  std::vector<int16_t> audio;
  // What a host does at its turn: takes the frames and the audio.
  auto take_outputs = [&] {
    while (std::unique_ptr<platform::Frame> frame = machine.Vga().TakeFrame()) {
      const uint64_t hash = FrameHash(*frame);
      frames_hash = Fnv1a(frames_hash, hash);
      events.Frame(*frame, record.frames++, hash);
      if (settings.on_frame) settings.on_frame(*frame);
      machine.Vga().GiveBack(std::move(frame));
    }
    platform::Gf1* card = machine.Gf1();
    card->RenderUpTo(machine.Now());
    audio.clear();
    record.audio_frames += card->TakeOutput(audio);
    audio_hash = AudioHash(audio_hash, audio.data(), audio.size());
  };
  machine.Vga().SetComposing(settings.compose_frames);
  machine.SetHostTurn([&](uint32_t) {
    take_outputs();
    record.audio_frames_in_turns = record.audio_frames;
    if (settings.hold) settings.hold(machine);
  });
  machine.SetEventSink(
      [&](platform::Picoseconds time, std::string_view fields) { events.Event(time, fields); });
  try {
    record.exit_code = RunZwermvonk();
  } catch (const platform::ProgramExit& exit) {
    record.exit_code = exit.code;
  } catch (const platform::TimeLimitReached&) {
    record.time_limit_reached = true;
  }
  machine.SetHostTurn(nullptr);
  take_outputs();
  record.console = machine.Console().Transcript();
  record.closing_screen = machine.Vga().ScreenNow();
  record.lines = events.Finish();
  record.lines += "frames\t" + std::to_string(record.frames) + "\t" + HashText(frames_hash) + "\n";
  record.lines += "audio\t" + std::to_string(record.audio_frames) + "\t" + HashText(audio_hash) + "\n";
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
