#pragma once
// The screen: video mode, the blanking wait that is the demo's short time
// base, and the off-screen VirtualScreen with its block operations.

#include <cstdint>

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr uint16_t kScreenPitch = kScreenWidth;                  // offset y * 320 + x
inline constexpr uint32_t kScreenBytes = kScreenWidth * kScreenHeight;  // 64000

// The off-screen image of the scenes that draw off-screen; valid only while
// such a scene runs (it reserves and releases the block).
extern uint8_t* VirtualScreen;

// Writes into and reads from the VirtualScreen; anything outside its 64000
// bytes is dropped or reads as 0.
inline void VirtualScreenWrite(uint32_t offset, uint8_t value) {
  if (offset < kScreenBytes) VirtualScreen[offset] = value;
}

// BIOS set-mode with the whole argument in AX: 0x13 graphics, 3 text.
void SetVideoMode(uint16_t mode);
// Returns at the start of the next blanking interval.
void WaitBlank();
void ClearVirtualScreen();
void ShowVirtualScreen();
void ClearScreenRow(uint16_t row);
