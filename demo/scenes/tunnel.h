#pragma once
// The last scene, and its running state, open for tests.

#include <array>
#include <cstdint>

// The circle tunnel from row 63 of order 13 until row 63 of order 18. Leaves
// mode 13h set.
void TunnelScene();

inline constexpr int kTunnelRings = 47;

struct TunnelPoint {
  int16_t x = 160;
  int16_t y = 100;

  bool operator==(const TunnelPoint&) const = default;
};

struct TunnelState {
  std::array<TunnelPoint, kTunnelRings> TunnelCentres{};  // ring c's centre
  uint8_t TunnelHead = 0;                                 // the newest centre; steps down, 0 wrapping to 46
  uint16_t TunnelStep = 1;                                // 1..4 frames within a ring's place
  uint16_t SwingAngleX = 0;
  uint16_t SwingAngleY = 0;

  bool operator==(const TunnelState&) const = default;
};
extern TunnelState Tunnel;
