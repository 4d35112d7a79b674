#pragma once
// One run of the demo on a fresh stand-in machine inside a web page: the
// console text, the frames and the card's output go to the page, and the
// page paces the machine at the host's turns. Returns the exit code.

namespace host::web {

// data_folder: where the page put kobaltje.mod and kobaltje.gfx. A run not
// ended after max_seconds of virtual time (when above 0) ends with exit code
// 124, as zwermvonk's --max-seconds does.
int RunWebSession(const char* data_folder, double max_seconds);

}  // namespace host::web
