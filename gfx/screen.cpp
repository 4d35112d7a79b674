#include "gfx/screen.h"

#include <cstring>

#include "platform/pc.h"

namespace {
// Bits 0 and 1 of the status: bit 0 is display-disabled, bit 1 reads 0 on a VGA.
constexpr uint8_t kBlankingMask = 3;
}  // namespace

void SetVideoMode(uint16_t mode) { pc::VideoBios(mode); }

void WaitBlank() {
  // While blanking, wait for the display; then wait for the next blanking.
  pc::PortRead8Until(platform::kInputStatusPort, kBlankingMask, false);
  pc::PortRead8Until(platform::kInputStatusPort, kBlankingMask, true);
}

void ClearVirtualScreen() { std::memset(VirtualScreen, 0, kScreenBytes); }

void ShowVirtualScreen() { pc::VideoCopy(0, VirtualScreen, kScreenBytes); }

void ClearScreenRow(uint16_t row) {
  const uint16_t start = static_cast<uint16_t>(row * kScreenPitch);
  pc::VideoFill(start, 0, kScreenPitch);
}
