/*
 * Writes the scenes' tab-separated log entries, and pairs the reserving of the VirtualScreen block
 * with its release.
 */
#include "demo/scenes/scene_support.h"

#include <string>

#include "demo/fatal_error.h"
#include "gfx/screen.h"
#include "platform/pc.h"

void LogSceneStart(std::string_view name) { pc::LogEvent("scene\t" + std::string(name) + "\tstart"); }

void LogSceneEnd(std::string_view name) { pc::LogEvent("scene\t" + std::string(name) + "\tend"); }

void ReserveVirtualScreen() {
  VirtualScreen = static_cast<uint8_t*>(pc::DosReserve(kScreenBytes));
  if (VirtualScreen == nullptr) EndWithError(kExitHeapExhausted, "not enough memory for the virtual screen");
}

void ReleaseVirtualScreen() {
  pc::DosRelease(VirtualScreen);
  // Clears the shared pointer so it does not keep the address of a released block.
  VirtualScreen = nullptr;
}
