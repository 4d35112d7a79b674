#include "host/zwermplay/render.h"

#include <array>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "player/engine/engine.h"
#include "player/engine/engine_state.h"
#include "player/gus/gus.h"
#include "player/player.h"
#include "player/song.h"

namespace zwermplay {
namespace {

using platform::Picoseconds;

class Renderer {
 public:
  explicit Renderer(const RenderRequest& request) : request_(request), scope_(machine_) {}

  RenderResult Run() {
    if (std::string error = Load(); !error.empty()) return Fail(error);
    card_ = machine_.Card();
    result_.sample_rate = card_->OutputRateHz();
    if (request_.on_start) {
      if (std::string error = request_.on_start(result_.sample_rate); !error.empty()) return Fail(error);
    }
    // What the card made while the module loaded is not music.
    card_->RenderUpTo(machine_.Now());
    card_->TakeOutput(audio_);
    audio_.clear();

    start_ = machine_.Now();
    StartMusic();
    const Picoseconds end = request_.seconds ? start_ + SecondsToPicoseconds(*request_.seconds)
                                             : start_ + SecondsToPicoseconds(kLongestSongSeconds);
    bool came_back = false;
    uint8_t order = CurrentOrder();
    uint8_t row = CurrentRow();
    Picoseconds next_progress = start_ + platform::kPicosecondsPerSecond;
    for (int interrupt = 1;; ++interrupt) {
      const Picoseconds pulse = machine_.Timer().NextPulse();
      if (pulse > end) break;
      machine_.Wait(pulse - machine_.Now());  // takes that interrupt
      const uint8_t new_order = CurrentOrder();
      const uint8_t new_row = CurrentRow();
      if (new_order != order || new_row != row) {
        // The counters name the next row; a row step after row 63 (or a jump or
        // break, which leave the row counter there) began a pattern.
        const bool pattern_change = row == 63;
        order = new_order;
        row = new_row;
        if (pattern_change && CameBackForTheLastTime(order)) {
          came_back = true;
          end_ = pulse;
          break;
        }
        if (request_.on_row) request_.on_row({Milliseconds(pulse - start_), order, row});
      }
      if (interrupt % request_.interrupts_per_audio_block == 0) {
        if (std::string error = Drain(machine_.Now()); !error.empty()) return Fail(error);
        if (request_.on_block) request_.on_block(Position());
        if (request_.stop_requested && request_.stop_requested()) {
          result_.stopped = true;
          end_ = machine_.Now();
          break;
        }
      }
      if (pulse >= next_progress) {
        if (request_.on_progress) request_.on_progress(Seconds(pulse - start_), order, row);
        next_progress += platform::kPicosecondsPerSecond;
      }
    }
    if (!came_back && !result_.stopped) {
      machine_.Wait(end - machine_.Now());
      end_ = end;
      if (!request_.seconds) {
        result_.notice = "the song did not come back to an order it had played within " +
                         std::to_string(static_cast<int>(kLongestSongSeconds / 60)) +
                         " minutes; stopped there";
      }
    }
    StopMusic();
    if (std::string error = Drain(end_); !error.empty()) return Fail(error);
    result_.music_seconds = Seconds(end_ - start_);
    return result_;
  }

 private:
  static Picoseconds SecondsToPicoseconds(double seconds) {
    return static_cast<Picoseconds>(seconds * static_cast<double>(platform::kPicosecondsPerSecond));
  }
  static double Seconds(Picoseconds t) { return static_cast<double>(t) / platform::kPicosecondsPerSecond; }
  static double Milliseconds(Picoseconds t) {
    return static_cast<double>(t) / platform::kPicosecondsPerMillisecond;
  }

  std::string Load() {
    // Each render is a fresh start of the program on a fresh PC.
    ResetPlayerInterface();
    ResetSongData();
    ResetGusDriver();
    ResetEngine();
    const std::filesystem::path path(request_.module_path);
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    machine_.Os().SetCurrentDirectory(directory.string());
    ResetGus();
    LoadModule(path.filename().string().c_str(), 0);
    if (!ModuleLoaded) {
      return "the player could not load " + request_.module_path + " (load result " +
             std::to_string(static_cast<int>(LoadError)) + ")";
    }
    if (machine_.Card() == nullptr) return "the stand-in PC has no sound card";
    return {};
  }

  PlayPosition Position() const {
    PlayPosition position{
        Seconds(machine_.Now() - start_), CurrentOrder(), CurrentRow(), PlayedChannels(), {}};
    for (int k = 0; k < position.channels; ++k) {
      position.volumes[k] = Channels[k].Frequency == 0 ? 0 : static_cast<uint8_t>(Channels[k].Volume);
    }
    return position;
  }

  // At the start of each pattern: whether the song has now come back for the last time.
  bool CameBackForTheLastTime(uint8_t order) {
    if (!played_[order]) {
      played_[order] = true;
      return false;
    }
    if (!request_.seconds && !request_.loops) return true;  // once through
    if (request_.loops && ++loops_done_ >= *request_.loops) return true;
    played_.fill(false);  // the next time through starts here
    played_[order] = true;
    return false;
  }

  // Hands the frames rendered up to t to the listener.
  std::string Drain(Picoseconds t) {
    card_->RenderUpTo(t);
    audio_.clear();
    const size_t frames = card_->TakeOutput(audio_);
    result_.frames += frames;
    if (frames == 0 || !request_.on_audio) return {};
    return request_.on_audio(audio_.data(), frames);
  }

  RenderResult Fail(const std::string& error) {
    if (MusicPlaying) StopMusic();
    result_.error = error;
    return result_;
  }

  const RenderRequest& request_;
  platform::Machine machine_;
  platform::MachineScope scope_;
  platform::Gf1* card_ = nullptr;
  Picoseconds start_ = 0;
  Picoseconds end_ = 0;
  std::array<bool, 256> played_{};
  int loops_done_ = 0;
  std::vector<int16_t> audio_;
  RenderResult result_;
};

}  // namespace

RenderResult RenderSong(const RenderRequest& request) { return Renderer(request).Run(); }

}  // namespace zwermplay
