#pragma once
// The listener's side of live playback: the keys read from the terminal, the
// pause (held in the host's turn, so the machine's clock stands still), the
// volume, and the status line.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "host/zwermplay/raw_terminal.h"
#include "host/zwermplay/render.h"
#include "host/zwermplay/status_line.h"

namespace zwermplay {

class LiveControls {
 public:
  // The status line goes to `terminal` when `descriptor`, where that stream
  // writes, is a terminal; `song` gives the title, the song's length in
  // orders and the total time. The volume keys start from volume_percent,
  // the channel keys from silenced_channels (bit k for channel k + 1).
  LiveControls(std::FILE* terminal, int descriptor, const StatusInfo& song, int volume_percent,
               uint32_t silenced_channels);

  // Keys are read from standard input when it is a terminal. Take them once
  // the sound device is open (its library then turns Ctrl-C into a stop
  // request, which the terminal's keys leave alone), give them back before it closes.
  void TakeKeys();
  void GiveKeysBack();

  TurnReply OnTurn(const PlayPosition& position);
  int VolumePercent() const { return volume_percent_; }
  uint32_t SilencedChannels() const { return silenced_; }
  // After a stop: +1 or -1 when the listener asked for the next or the
  // previous module rather than to quit; cleared by reading it.
  std::optional<int> TakeModuleStep() { return std::exchange(module_step_, std::nullopt); }
  // Ends the status line with a newline, if one is shown.
  void EndStatusLine();

 private:
  TurnReply TakeInput(const PlayPosition& position);
  // A channel's number: mutes or unmutes it, or after s (solo) solos it,
  // or, when it is soloed already, lets every channel sound again.
  void ChannelKey(int channel, int channels, bool solo);
  void ShowStatus(const PlayPosition& position, bool now);
  void ShowKeys();
  int Columns() const;

  std::FILE* terminal_;
  int descriptor_;
  bool status_wanted_;
  StatusInfo song_;
  std::optional<RawTerminal> keys_;
  bool paused_ = false;
  int volume_percent_;
  uint32_t silenced_;
  bool solo_next_ = false;  // s was the last key
  std::optional<int> module_step_;
  std::optional<int> pending_order_;  // a jump not yet reached
  bool status_shown_ = false;
  std::string shown_line_;
  std::chrono::steady_clock::time_point status_clock_;
};

}  // namespace zwermplay
