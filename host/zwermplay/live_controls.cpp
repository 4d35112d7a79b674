/*
 * Handles the listener's side of playback from inside the host's turn: OnTurn reads the keys,
 * holds the thread while paused, redraws the status line and returns what playback is to change.
 * TakeInput turns key presses into a TurnReply and updates the pause, volume and mute state that
 * ShowStatus draws from. A requested jump is remembered until the song gets there, so repeated
 * arrow keys add up and the display shows the target. Typed keys are read only between TakeKeys
 * and GiveKeysBack.
 */
#include "host/zwermplay/live_controls.h"

#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "host/sdl/live_input.h"
#include "host/zwermplay/keys.h"

namespace zwermplay {
namespace {

constexpr std::chrono::milliseconds kStatusInterval{50};
constexpr std::chrono::milliseconds kPausedPoll{10};
constexpr int kVolumeStep = 10;
constexpr int kColumnsUnknown = 80;
constexpr char kClearToEnd[] = "\x1b[K";

}  // namespace

LiveControls::LiveControls(std::FILE* terminal, int descriptor, const StatusInfo& song, int volume_percent,
                           uint32_t silenced_channels)
    : terminal_(terminal),
      descriptor_(descriptor),
      status_wanted_(isatty(descriptor) != 0),
      song_(song),
      volume_percent_(volume_percent),
      silenced_(silenced_channels) {}

void LiveControls::TakeKeys() { keys_.emplace(STDIN_FILENO); }

void LiveControls::GiveKeysBack() { keys_.reset(); }

TurnReply LiveControls::OnTurn(const PlayPosition& position) {
  TurnReply reply = TakeInput(position);
  // Paused, the turn holds: the machine waits here, its clock still. A move
  // is let through, so the song goes there and holds again at the next turn.
  while (paused_ && !reply.stop && !reply.jump_to) {
    ShowStatus(position, false);
    std::this_thread::sleep_for(kPausedPoll);
    reply = TakeInput(position);
  }
  ShowStatus(position, false);
  return reply;
}

TurnReply LiveControls::TakeInput(const PlayPosition& position) {
  TurnReply reply;
  reply.stop = host::PollStopRequest();
  // The stop request is polled before this return, so it gets through even when no keys are being
  // read.
  if (!keys_ || !keys_->active()) return reply;
  // The target is kept while turns report row 63 and dropped at the first turn on another row;
  // from then on position.order counts again.
  if (pending_order_ && position.row != 63) pending_order_.reset();
  for (const KeyPress& press : ParseKeys(keys_->ReadTyped())) {
    const Key key = press.key;
    // Moves count from the pending target if there is one: at order 5, three kForward presses in
    // one read give 6, 7 and 8, and the reply carries 8.
    const int order = pending_order_.value_or(position.order);
    // Each key takes the solo flag and clears it, so s followed by a key other than a digit leaves
    // nothing armed, unless that key is s again.
    const bool solo = std::exchange(solo_next_, false);
    switch (key) {
      case Key::kPause:
        paused_ = !paused_;
        break;
      case Key::kQuit:
        reply.stop = true;
        // Drops a module step asked for earlier, so that TakeModuleStep reports a plain quit.
        module_step_.reset();
        break;
      case Key::kBack:
        reply.jump_to = pending_order_ = std::max(order - 1, 0);
        break;
      case Key::kForward:
        reply.jump_to = pending_order_ = order + 1;
        break;
      case Key::kNextModule:
      case Key::kPreviousModule:
        reply.stop = true;
        module_step_ = key == Key::kNextModule ? 1 : -1;
        break;
      case Key::kSolo:
        solo_next_ = true;
        break;
      case Key::kChannel:
        ChannelKey(press.channel, position.channels, solo);
        reply.silenced_channels = silenced_;
        break;
      case Key::kAllOn:
        silenced_ = 0;
        reply.silenced_channels = silenced_;
        break;
      case Key::kLouder:
      case Key::kSofter:
        volume_percent_ = std::clamp(volume_percent_ + (key == Key::kLouder ? kVolumeStep : -kVolumeStep), 0,
                                     kLoudestVolumePercent);
        reply.volume_percent = volume_percent_;
        break;
      case Key::kHelp:
        ShowKeys();
        break;
    }
    ShowStatus(position, true);
  }
  return reply;
}

void LiveControls::ChannelKey(int channel, int channels, bool solo) {
  // In a 4-channel module the keys 5 to 8 do nothing.
  if (channel > channels) return;
  const uint32_t bit = 1u << (channel - 1);
  if (!solo) {
    silenced_ ^= bit;
    return;
  }
  const uint32_t all = (1u << channels) - 1;
  const uint32_t others = all & ~bit;
  // With 4 channels, soloing channel 2 makes others 13 (binary 1101); if just those are silenced
  // already, the same keys set the mask to 0. Masking with all leaves out channels the module
  // lacks, so a start mask of 0xFD, as --solo 2 yields, also counts as channel 2 soloed.
  silenced_ = (silenced_ & all) == others ? 0 : others;
}

void LiveControls::ShowStatus(const PlayPosition& position, bool now) {
  if (!status_wanted_) return;
  const auto clock = std::chrono::steady_clock::now();
  // Unforced draws are spaced at least 50 ms apart; a key press passes now as true and skips the
  // wait.
  if (!now && status_shown_ && clock - status_clock_ < kStatusInterval) return;
  status_clock_ = clock;
  StatusInfo status = song_;
  status.order = pending_order_.value_or(position.order);
  // Until a pending jump is reached, the line shows row 0 of the target in place of the reported
  // row.
  status.row = pending_order_ ? 0 : position.row;
  status.speed = position.speed;
  status.tempo = position.tempo;
  status.elapsed_seconds = position.music_seconds;
  status.total_seconds = position.total_seconds;
  // position.channels must not exceed the number of entries in position.volumes.
  status.levels.assign(position.volumes.begin(), position.volumes.begin() + position.channels);
  status.paused = paused_;
  status.volume_percent = volume_percent_;
  status.silenced = silenced_;
  const std::string line = FormatStatus(status, Columns());
  if (status_shown_ && line == shown_line_) return;  // a held pause shows one line
  // The carriage return draws over the old line, and kClearToEnd wipes what a longer one left
  // behind.
  std::fprintf(terminal_, "\r%s%s", line.c_str(), kClearToEnd);
  std::fflush(terminal_);
  shown_line_ = line;
  status_shown_ = true;
}

void LiveControls::ShowKeys() {
  if (!status_wanted_) return;
  // Above the status line, which is drawn again below it.
  std::fprintf(terminal_, "\r%s%s", kClearToEnd, KeysHelp(Columns()).c_str());
  std::fflush(terminal_);
  // Makes the next ShowStatus draw even if its text equals shown_line_.
  status_shown_ = false;
}

void LiveControls::EndStatusLine() {
  if (!status_shown_) return;
  std::fputs("\n", terminal_);
  std::fflush(terminal_);
  status_shown_ = false;
}

int LiveControls::Columns() const {
  const int columns = TerminalColumns(descriptor_);
  return columns > 0 ? columns : kColumnsUnknown;
}

}  // namespace zwermplay
