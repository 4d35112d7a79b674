#include "host/zwermplay/render.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "host/common/card_audio.h"
#include "host/common/real_time_pacer.h"
#include "host/zwermplay/song_end_rule.h"
#include "host/zwermplay/song_plan.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "player/entry_points.h"
#include "player/player.h"
#include "player/seek.h"
#include "player/song_clock.h"
#include "system/system_scope.h"

namespace zwermplay {
namespace {

using platform::Picoseconds;

constexpr double kPlanMargin = 1.0;

// Thrown from the host's turn to end the music there.
struct StopAtTurn {
  std::string error;  // empty when the listener asked to stop
};

class Renderer {
 public:
  explicit Renderer(const RenderRequest& request)
      : request_(request),
        scope_(machine_),
        end_rule_(request.loops, request.seconds.has_value() || request.endless) {}

  SongPlanResult Plan() {
    if (std::string error = Load(); !error.empty()) return {error, std::nullopt};
    return {{}, planned_seconds_};
  }

  RenderResult Run() {
    if (std::string error = Load(); !error.empty()) return Fail(error);
    card_ = machine_.Gf1();
    card_->SetMutedVoices(request_.silenced_channels);
    result_.sample_rate = card_->OutputRateHz();
    if (request_.on_start) {
      if (std::string error = request_.on_start({result_.sample_rate, planned_seconds_}); !error.empty())
        return Fail(error);
    }
    // What the card made while the module loaded is not music.
    std::vector<int16_t> loading;
    card_->RenderUpTo(machine_.Now());
    card_->TakeOutput(loading);
    for (host::SoundFileWriter* file : request_.files) audio_.AddFile(file);
    audio_.SetDevice(request_.device);
    audio_.SetGainPercent(request_.volume_percent);
    if (request_.device != nullptr) pacer_.emplace(request_.device);

    start_ = machine_.Now();
    if (pacer_) pacer_->Start(start_);
    if (request_.start_order != 0) JumpToOrder(static_cast<uint8_t>(request_.start_order));
    StartMusic();
    // From here on a stop finds the music playing and can end it.
    machine_.SetHostTurn([this](uint32_t) { Turn(); });
    try {
      Play();
    } catch (const StopAtTurn& stop) {
      machine_.SetHostTurn(nullptr);
      if (!stop.error.empty()) return Fail(stop.error);
      result_.stopped = true;
      end_ = machine_.Now();
    }
    machine_.SetHostTurn(nullptr);
    StopMusic();
    if (std::string error = audio_.Drain(*card_, end_); !error.empty()) return Fail(error);
    result_.frames = audio_.FramesTaken();
    result_.music_seconds = Seconds(end_ - start_);
    return result_;
  }

 private:
  // Interrupt by interrupt until the song comes back for the last time or
  // its time is up; the host's turns are taken on the way.
  void Play() {
    // The end rule ends the run as the song plays; the limit stands a second
    // behind its planned end, so that the rule, not the limit, ends it.
    const double limit = request_.seconds   ? *request_.seconds
                         : planned_seconds_ ? *planned_seconds_ + kPlanMargin
                                            : kLongestSongSeconds;
    const Picoseconds end = request_.endless && !request_.seconds ? std::numeric_limits<Picoseconds>::max()
                                                                  : start_ + SecondsToPicoseconds(limit);
    order_ = CurrentOrder();
    row_ = CurrentRow();
    Picoseconds next_progress = start_ + platform::kPicosecondsPerSecond;
    for (;;) {
      const Picoseconds pulse = machine_.Pit().NextPulse();
      if (pulse > end) break;
      machine_.Wait(pulse - machine_.Now());  // takes that interrupt
      // The renderer drives the machine itself: its wait is a touch like any other.
      machine_.TurnPoint();
      const uint8_t new_order = CurrentOrder();
      const uint8_t new_row = CurrentRow();
      if (new_order != order_ || new_row != row_) {
        // The counters name the next row; a row step after row 63 (or a jump or
        // break, which leave the row counter there) began a pattern.
        const bool pattern_change = row_ == 63;
        order_ = new_order;
        row_ = new_row;
        if (pattern_change && end_rule_.EndsAtPattern(order_)) {
          end_ = pulse;
          return;
        }
        if (request_.on_row) request_.on_row({Milliseconds(pulse - start_), order_, row_});
      }
      if (pulse >= next_progress) {
        if (request_.on_progress) request_.on_progress(Seconds(pulse - start_), order_, row_);
        next_progress += platform::kPicosecondsPerSecond;
      }
    }
    machine_.Wait(end - machine_.Now());
    end_ = end;
    if (!request_.seconds && !planned_seconds_) {
      result_.notice = "the song never again starts a pattern at an order it has played; stopped after " +
                       std::to_string(static_cast<int>(kLongestSongSeconds / 60)) +
                       " minutes (--seconds sets the time)";
    }
  }

  // The host's turn: the audio, real time, then the listener.
  void Turn() {
    if (std::string error = audio_.Drain(*card_, machine_.Now()); !error.empty()) throw StopAtTurn{error};
    if (pacer_) pacer_->PaceTo(machine_.Now());
    if (request_.stop_requested && request_.stop_requested()) throw StopAtTurn{};
    if (!request_.on_turn) return;
    const TurnReply reply = request_.on_turn(Position());
    if (reply.stop) throw StopAtTurn{};
    if (reply.volume_percent) audio_.SetGainPercent(*reply.volume_percent);
    if (reply.jump_to) Jump(static_cast<uint8_t>(*reply.jump_to));
    if (reply.silenced_channels) card_->SetMutedVoices(*reply.silenced_channels);
  }

  // The listener's move: a new time through the song starts at the order.
  void Jump(uint8_t order) {
    JumpToOrder(order);
    end_rule_.StartAfresh();
    const double now = Seconds(machine_.Now() - start_);
    const std::optional<double> rest = PlanRunSeconds(order, CurrentSongClock(), end_rule_);
    planned_total_ = RunSeconds(rest ? std::optional<double>(now + *rest) : std::nullopt);
    // What the counters now report, so that the next row step counts as the start of a pattern.
    order_ = order == 0 ? 0 : static_cast<uint8_t>(order - 1);
    row_ = 63;
  }

  static Picoseconds SecondsToPicoseconds(double seconds) {
    return static_cast<Picoseconds>(seconds * static_cast<double>(platform::kPicosecondsPerSecond));
  }
  static double Seconds(Picoseconds t) { return static_cast<double>(t) / platform::kPicosecondsPerSecond; }
  static double Milliseconds(Picoseconds t) {
    return static_cast<double>(t) / platform::kPicosecondsPerMillisecond;
  }

  std::string Load() {
    // Each render is a fresh start of the program on a fresh PC (the system
    // scope started the player afresh).
    const std::filesystem::path path(request_.module_path);
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    machine_.Dos().SetCurrentDirectory(directory.string());
    ResetGus();
    LoadModule(path.filename().string().c_str(), 0);
    if (!ModuleLoaded) {
      return "the player could not load " + request_.module_path + " (load result " +
             std::to_string(static_cast<int>(GetLoadError())) + ")";
    }
    if (machine_.Gf1() == nullptr) return "the stand-in PC has no sound card";
    planned_seconds_ = RunSeconds(
        PlanRunSeconds(static_cast<uint8_t>(request_.start_order), StartingSongClock(), end_rule_));
    planned_total_ = planned_seconds_;
    return {};
  }

  // The run's length from the end rule's plan and --seconds.
  std::optional<double> RunSeconds(std::optional<double> by_rule) const {
    if (!request_.seconds) return by_rule;
    return by_rule ? std::min(*by_rule, *request_.seconds) : *request_.seconds;
  }

  // From the player's snapshot, which unlike a position query does not move
  // the machine's clock.
  PlayPosition Position() const {
    const PlayerSnapshot snapshot = ReadPlayerSnapshot();
    PlayPosition position{};
    position.music_seconds = Seconds(machine_.Now() - start_);
    position.order = snapshot.order;
    position.row = snapshot.row;
    position.speed = snapshot.speed;
    position.tempo = snapshot.ticks_per_second * 5 / 2;
    position.channels = snapshot.channels;
    position.total_seconds = planned_total_;
    for (int k = 0; k < position.channels; ++k) position.volumes[k] = snapshot.channel[k].volume;
    return position;
  }

  RenderResult Fail(const std::string& error) {
    if (MusicPlaying) StopMusic();
    result_.error = error;
    return result_;
  }

  const RenderRequest& request_;
  platform::Machine machine_;
  SystemScope scope_;
  platform::Gf1* card_ = nullptr;
  host::CardAudio audio_;
  std::optional<host::RealTimePacer> pacer_;
  Picoseconds start_ = 0;
  Picoseconds end_ = 0;
  uint8_t order_ = 0;
  uint8_t row_ = 0;
  SongEndRule end_rule_;
  std::optional<double> planned_seconds_;  // from the start
  std::optional<double> planned_total_;    // from the start, as planned again at the last jump
  RenderResult result_;
};

}  // namespace

RenderResult RenderSong(const RenderRequest& request) { return Renderer(request).Run(); }

SongPlanResult PlanSong(const RenderRequest& request) { return Renderer(request).Plan(); }

}  // namespace zwermplay
