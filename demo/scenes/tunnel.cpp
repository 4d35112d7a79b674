// The last scene: 47 dotted rings shrinking down a tunnel whose mouth swings
// on a Lissajous path, far rings bright and near rings dim.
#include "demo/scenes/tunnel.h"

#include "demo/scenes.h"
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

void TunnelFrame(const QuarterSineTable& radius_curve, const Palette& colours) {
  TunnelState& t = Tunnel;
  uint16_t n = t.TunnelStep;
  for (int i = 0; i < kTunnelRings; ++i) {
    n += 5;
    const uint16_t radius = static_cast<uint16_t>(240 - radius_curve[n]);
    const uint8_t c = static_cast<uint8_t>((t.TunnelHead + i) % kTunnelRings);
    // Near rings dim, far rings bright.
    DacColour shade = PaletteColour(colours, c + 1);
    for (uint8_t& component : shade) component = static_cast<uint8_t>(component * i / 60 + 12);
    WriteDacEntry(c + 1, shade);
    DrawCircle(static_cast<uint16_t>(t.TunnelCentres[c].x), static_cast<uint16_t>(t.TunnelCentres[c].y),
               radius, c + 1);
  }
  WaitBlanks(kFrameBlanks);
  ShowVirtualScreen();
  ClearVirtualScreen();

  if (++t.TunnelStep == kStepsPerRing + 1) {
    t.TunnelStep = 1;
    t.TunnelHead = t.TunnelHead == 0 ? kTunnelRings - 1 : t.TunnelHead - 1;
    t.TunnelCentres[t.TunnelHead].x = static_cast<int16_t>(160 + CircleSine[t.SwingAngleX] * 80 / 127);
    t.TunnelCentres[t.TunnelHead].y = static_cast<int16_t>(100 + CircleSine[t.SwingAngleY] * 50 / 127);
    t.SwingAngleX = static_cast<uint16_t>((t.SwingAngleX + 7) % 360);
    t.SwingAngleY = static_cast<uint16_t>((t.SwingAngleY + 5) % 360);
  }
}
}  // namespace

void TunnelScene() {
  LogSceneStart("tunnel");
  TunnelState& t = Tunnel;
  QuarterSineTable radius_curve{};
  ReserveVirtualScreen();
  BuildQuarterSineTable(radius_curve, 240);
  BuildSineTable(CircleSine, 127);
  const Palette& colours = Pictures[kColourPicture].Palette;
  SetPalette(colours);
  t = TunnelState{};
  ClearVirtualScreen();
  WaitForPosition(13, 63);

  do {
    TunnelFrame(radius_curve, colours);
  } while (!PositionReached(18, 63));
  LogPositionWait(18, 63);
  ReleaseVirtualScreen();
  LogSceneEnd("tunnel");
}
