// The last scene: 47 dotted rings shrinking down a tunnel whose mouth swings
// on a Lissajous path, far rings bright and near rings dim.
#include "demo/scenes/tunnel.h"

#include "demo/scenes/scene_support.h"
#include "demo/scenes/sync.h"
#include "gfx/palette_ops.h"
#include "gfx/picture.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"

namespace {
constexpr uint8_t kColourPicture = 10;
constexpr uint16_t kFrameBlanks = 64;
constexpr uint16_t kStepsPerRing = 4;

// Draws the rings off-screen, shows them, clears the buffer for the next frame, then moves the
// state on. VirtualScreen must be reserved and CircleSine built beforehand.
void TunnelFrame(const QuarterSineTable& radius_curve, const Palette& colours) {
  uint16_t curve_step = Tunnel.TunnelStep;
  for (int distance = 0; distance < kTunnelRings; ++distance) {
    // The index runs from 6 (step 1, distance 0) to 239 (step 4, distance 46). A ring at distance
    // 0 reads entries 6 to 9, then becomes distance 1 and goes on from 11.
    curve_step += 5;
    const uint16_t radius = static_cast<uint16_t>(240 - radius_curve[curve_step]);
    const uint8_t ring = static_cast<uint8_t>((Tunnel.TunnelHead + distance) % kTunnelRings);
    // Near rings dim, far rings bright.
    DacColour shade = PaletteColour(colours, ring + 1);
    // A component of 63 becomes 12 at distance 0 and 63 * 46 / 60 + 12 = 60 at distance 46, within
    // the DAC's limit of 63.
    for (uint8_t& component : shade) component = static_cast<uint8_t>(component * distance / 60 + 12);
    WriteDacEntry(ring + 1, shade);
    DrawCircle(static_cast<uint16_t>(Tunnel.TunnelCentres[ring].x),
               static_cast<uint16_t>(Tunnel.TunnelCentres[ring].y), radius, ring + 1);
  }
  WaitBlanks(kFrameBlanks);
  ShowVirtualScreen();
  ClearVirtualScreen();

  if (++Tunnel.TunnelStep == kStepsPerRing + 1) {
    Tunnel.TunnelStep = 1;
    // Stepping back reuses the slot of the farthest ring for the newest one; the other rings move
    // one place on.
    Tunnel.TunnelHead = Tunnel.TunnelHead == 0 ? kTunnelRings - 1 : Tunnel.TunnelHead - 1;
    Tunnel.TunnelCentres[Tunnel.TunnelHead].x =
        static_cast<int16_t>(160 + CircleSine[Tunnel.SwingAngleX] * 80 / 127);
    Tunnel.TunnelCentres[Tunnel.TunnelHead].y =
        static_cast<int16_t>(100 + CircleSine[Tunnel.SwingAngleY] * 50 / 127);
    // X repeats after 360 new centres and Y after 72, so the whole path closes after 360.
    Tunnel.SwingAngleX = static_cast<uint16_t>((Tunnel.SwingAngleX + 7) % 360);
    Tunnel.SwingAngleY = static_cast<uint16_t>((Tunnel.SwingAngleY + 5) % 360);
  }
}
}  // namespace

void TunnelScene() {
  LogSceneStart("tunnel");
  QuarterSineTable radius_curve{};
  ReserveVirtualScreen();
  BuildQuarterSineTable(radius_curve, 240);
  BuildSineTable(CircleSine, 127);
  const Palette& colours = Pictures[kColourPicture].Palette;
  SetPalette(colours);
  Tunnel = TunnelState{};
  // TunnelFrame clears only after showing, so the first frame needs an empty buffer.
  ClearVirtualScreen();
  WaitForPosition(13, 63);

  do {
    TunnelFrame(radius_curve, colours);
  } while (!PositionReached(18, 63));
  LogPositionWait(18, 63);
  ReleaseVirtualScreen();
  LogSceneEnd("tunnel");
}
