#pragma once
// The user's wish to stop a live run.

namespace host {

// Takes the waiting events; true when one asks to stop (the run's stop key,
// Esc, in the window; closing it) or a stop signal has come. SDL turns the signals into a quit
// event itself when no handler of the program's own was installed first.
bool PollStopRequest();

}  // namespace host
