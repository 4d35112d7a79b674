/*
 * Ties a run's turns to the terminal and, once KeepRealTime has made a pacer, to real time. Begin
 * must come first, since Poll and Ended dereference the machine it stores.
 */
#include "host/zwermvonk/desktop_front_end.h"

#include <cstdio>

namespace host {

void DesktopFrontEnd::Begin(platform::Machine& machine) {
  machine_ = &machine;
  terminal_.Attach(machine);
  RestartRealTime(machine.Now());
}

void DesktopFrontEnd::RestartRealTime(platform::Picoseconds now) {
  if (pacer_) pacer_->Start(now);
}

void DesktopFrontEnd::Pace(platform::Picoseconds now) {
  if (pacer_) pacer_->PaceTo(now);
}

void DesktopFrontEnd::Poll(RunControl& control) {
  // After a stop request no further progress line is drawn; Ended still finishes one already on
  // show.
  if (control.StopRequested()) return;
  terminal_.ShowProgress(*machine_, [this] { return outputs_.Written(); });
}

void DesktopFrontEnd::Ended(const RunOutcome& outcome) {
  terminal_.EndProgress(*machine_, [this] { return outputs_.Written(); });
  if (outcome.end == RunEnd::kTimeLimit && max_seconds_) {
    // The limit as given: the machine's clock has gone a little past it.
    char seconds[32];
    // %g drops trailing zeros: 90.0 reads "90", 2.5 stays "2.5".
    std::snprintf(seconds, sizeof seconds, "%g", *max_seconds_);
    terminal_.SayOnFreshLine(std::string("stopped after ") + seconds +
                             " seconds of virtual time (--max-seconds)");
  }
}

}  // namespace host
