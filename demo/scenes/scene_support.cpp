#include "demo/scenes/scene_support.h"

#include <string>

#include "gfx/screen.h"
#include "platform/pc.h"

namespace {
constexpr int kExitHeapExhausted = 203;
}  // namespace

void LogSceneStart(std::string_view name) { pc::LogEvent("scene\t" + std::string(name) + "\tstart"); }

void LogSceneEnd(std::string_view name) { pc::LogEvent("scene\t" + std::string(name) + "\tend"); }

void ReserveVirtualScreen() {
  VirtualScreen = static_cast<uint8_t*>(pc::DosReserve(kScreenBytes));
  if (VirtualScreen == nullptr) {
    pc::ReportError("Error " + std::to_string(kExitHeapExhausted) +
                    ": not enough memory for the virtual screen");
    pc::Exit(kExitHeapExhausted);
  }
}

void ReleaseVirtualScreen() {
  pc::DosRelease(VirtualScreen);
  VirtualScreen = nullptr;
}
