#pragma once
// What the scenes share beside the pacing: their entries in the event log and
// the VirtualScreen's block from the DOS heap.

#include <string_view>

// "scene\t<name>\tstart" and "scene\t<name>\tend".
void LogSceneStart(std::string_view name);
void LogSceneEnd(std::string_view name);

// Reserves the 64000-byte VirtualScreen; when the heap cannot supply it the
// program ends with code 203 after a one-line report.
void ReserveVirtualScreen();
// Gives the block back; the VirtualScreen is invalid afterwards.
void ReleaseVirtualScreen();
