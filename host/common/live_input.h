#pragma once
// The user's wish to stop a live run.

namespace host {

// Takes the waiting events; true when one asks to stop: Esc in the window,
// closing it, or an interrupt or termination signal (SDL turns those into a
// quit event while its window or sound device is open, so they must be
// looked for here or they would be lost).
bool PollStopRequest();

}  // namespace host
