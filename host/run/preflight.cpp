/*
 * Tries the song on a machine of its own before the run, to find a card port mismatch or a scene
 * cue the song never reaches. CheckBeforeRun prepares that machine, detects the card, loads the
 * module and traces its path, and gathers the findings in a report. The helpers read what the
 * player's calls leave behind, so they work only after those calls and inside the system scope.
 */
#include "host/run/preflight.h"

#include <cstdio>
#include <optional>

#include "demo/data_files.h"
#include "demo/song_cues.h"
#include "host/common/song_time.h"
#include "player/detect_gus.h"
#include "player/entry_points.h"
#include "player/player.h"
#include "player/song_clock.h"
#include "player/song_path.h"
#include "system/system_scope.h"

namespace host {
namespace {

// Port 544 gives 0x220; the longest result, 0xFFFF, fits the buffer with its terminator.
std::string Hex(uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%X", port);
  return text;
}

std::string Describe(SongPathPosition p) {
  return "order " + std::to_string(p.order) + " row " + std::to_string(p.row);
}

// After DetectGus: where the player will look for the card, against where it is.
std::optional<std::string> PortNotice(const platform::MachineProfile& profile) {
  const uint16_t port = GetGusPort();
  // Without a card, or with both ports equal, there is no mismatch to tell of.
  if (!profile.card_fitted || port == profile.card_base_port) return std::nullopt;
  const std::string asked =
      GusPresent ? "ULTRASND asks for the sound card at port " + Hex(port)
                 : "the player looks for the sound card at port " + Hex(port) + " (ULTRASND names none)";
  return asked + ", but the card is at " + Hex(profile.card_base_port) + ": the demo runs without sound";
}

std::string SongError() {
  const SongPath path = TraceSongPath();
  const std::optional<size_t> cue = FirstCueNeverMet(path);
  // An empty result means no unmet cue was found; a cue's index counts from 0 but is shown from 1.
  if (!cue) return {};
  return std::string(kModuleFileName) + ": the song never reaches " + Describe(kSceneCues[*cue]) +
         ", where the scenes wait (cue " + std::to_string(*cue + 1) + " of " +
         std::to_string(kSceneCues.size()) + "): after " + Describe(path.positions.back()) + " it plays " +
         Describe(path.positions[path.loop_start]) + " again";
}

}  // namespace

PreflightReport CheckBeforeRun(const platform::MachineProfile& profile,
                               const std::function<void(platform::Machine&)>& prepare) {
  PreflightReport report;
  platform::Machine machine(profile);
  // Comes before DetectGus, so that detection runs on the machine as the caller set it up.
  prepare(machine);
  {
    SystemScope scope(machine);
    DetectGus();
    if (std::optional<std::string> notice = PortNotice(profile)) report.notices.push_back(*notice);
    LoadModule(kModuleFileName, 0);
    // A module that does not load is the program's own to report.
    if (ModuleLoaded) {
      report.error = SongError();
      const SongPath path = TraceSongPath();
      // With no such step, music_seconds_to_end keeps its initial value.
      if (const std::optional<uint64_t> end = StepMeetingTheLastCue(path)) {
        report.music_seconds_to_end = InterruptSeconds(InterruptsToStep(path, StartingSongClock(), *end));
      }
    }
    UnloadModule();
  }
  return report;
}

}  // namespace host
