#include "platform/glyphgen/geometric_glyphs.h"

#include <algorithm>

namespace glyphgen {
namespace {

using platform::kGlyphHeight;
using platform::kGlyphWidth;

enum Weight : uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };
enum Direction : uint8_t { kUp, kDown, kLeft, kRight };

struct BoxCharacter {
  char32_t character;
  Weight arms[4];  // up, down, left, right
};

// The box drawing characters of code page 437 by the lines that leave the cell.
constexpr BoxCharacter kBoxCharacters[] = {
    {0x2500, {kNone, kNone, kSingle, kSingle}},      // ─
    {0x2502, {kSingle, kSingle, kNone, kNone}},      // │
    {0x250C, {kNone, kSingle, kNone, kSingle}},      // ┌
    {0x2510, {kNone, kSingle, kSingle, kNone}},      // ┐
    {0x2514, {kSingle, kNone, kNone, kSingle}},      // └
    {0x2518, {kSingle, kNone, kSingle, kNone}},      // ┘
    {0x251C, {kSingle, kSingle, kNone, kSingle}},    // ├
    {0x2524, {kSingle, kSingle, kSingle, kNone}},    // ┤
    {0x252C, {kNone, kSingle, kSingle, kSingle}},    // ┬
    {0x2534, {kSingle, kNone, kSingle, kSingle}},    // ┴
    {0x253C, {kSingle, kSingle, kSingle, kSingle}},  // ┼
    {0x2550, {kNone, kNone, kDouble, kDouble}},      // ═
    {0x2551, {kDouble, kDouble, kNone, kNone}},      // ║
    {0x2552, {kNone, kSingle, kNone, kDouble}},      // ╒
    {0x2553, {kNone, kDouble, kNone, kSingle}},      // ╓
    {0x2554, {kNone, kDouble, kNone, kDouble}},      // ╔
    {0x2555, {kNone, kSingle, kDouble, kNone}},      // ╕
    {0x2556, {kNone, kDouble, kSingle, kNone}},      // ╖
    {0x2557, {kNone, kDouble, kDouble, kNone}},      // ╗
    {0x2558, {kSingle, kNone, kNone, kDouble}},      // ╘
    {0x2559, {kDouble, kNone, kNone, kSingle}},      // ╙
    {0x255A, {kDouble, kNone, kNone, kDouble}},      // ╚
    {0x255B, {kSingle, kNone, kDouble, kNone}},      // ╛
    {0x255C, {kDouble, kNone, kSingle, kNone}},      // ╜
    {0x255D, {kDouble, kNone, kDouble, kNone}},      // ╝
    {0x255E, {kSingle, kSingle, kNone, kDouble}},    // ╞
    {0x255F, {kDouble, kDouble, kNone, kSingle}},    // ╟
    {0x2560, {kDouble, kDouble, kNone, kDouble}},    // ╠
    {0x2561, {kSingle, kSingle, kDouble, kNone}},    // ╡
    {0x2562, {kDouble, kDouble, kSingle, kNone}},    // ╢
    {0x2563, {kDouble, kDouble, kDouble, kNone}},    // ╣
    {0x2564, {kNone, kSingle, kDouble, kDouble}},    // ╤
    {0x2565, {kNone, kDouble, kSingle, kSingle}},    // ╥
    {0x2566, {kNone, kDouble, kDouble, kDouble}},    // ╦
    {0x2567, {kSingle, kNone, kDouble, kDouble}},    // ╧
    {0x2568, {kDouble, kNone, kSingle, kSingle}},    // ╨
    {0x2569, {kDouble, kNone, kDouble, kDouble}},    // ╩
    {0x256A, {kSingle, kSingle, kDouble, kDouble}},  // ╪
    {0x256B, {kDouble, kDouble, kSingle, kSingle}},  // ╫
    {0x256C, {kDouble, kDouble, kDouble, kDouble}},  // ╬
};

constexpr Direction Opposite(Direction d) {
  switch (d) {
    case kUp:
      return kDown;
    case kDown:
      return kUp;
    case kLeft:
      return kRight;
    case kRight:
      return kLeft;
  }
  return kUp;
}

// The lines of one arm, drawn from the cell's edge towards the centre. Each
// line ends where it meets the lines across it: at the nearer line of the
// arm on its own side, straight on through the centre when the arm
// continues, or at the farther line of the arm it turns into.
void DrawArm(GlyphCell& cell, const Weight (&arms)[4], Direction arm) {
  const Weight weight = arms[arm];
  if (weight == kNone) return;
  const bool vertical = arm == kUp || arm == kDown;
  const bool from_start = arm == kUp || arm == kLeft;  // comes in from the top or the left edge
  const Direction before = vertical ? kLeft : kUp;     // the arms across it
  const Direction after = vertical ? kRight : kDown;
  const int centre = vertical ? kBoxCentreY : kBoxCentreX;
  const int across_centre = vertical ? kBoxCentreX : kBoxCentreY;
  const int edge = from_start ? 0 : (vertical ? kGlyphHeight : kGlyphWidth) - 1;
  const bool continues = arms[Opposite(arm)] != kNone;
  // Lines of an arm of weight w lie w - 1 dots either side of the centre line.
  auto spread = [](Weight w) { return w == kDouble ? 1 : 0; };
  auto nearer = [&](Direction across) {
    return from_start ? centre - spread(arms[across]) : centre + spread(arms[across]);
  };
  auto farther = [&](Direction across) {
    return from_start ? centre + spread(arms[across]) : centre - spread(arms[across]);
  };

  const int offsets_double[] = {-1, 1};
  const int offsets_single[] = {0};
  const int* offsets = weight == kDouble ? offsets_double : offsets_single;
  const int count = weight == kDouble ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    const int offset = offsets[i];
    int stop = centre;
    if (offset == 0) {
      if (continues) {
        stop = centre;
      } else if (arms[before] != kNone && arms[after] != kNone) {
        stop = from_start ? std::min(nearer(before), nearer(after)) : std::max(nearer(before), nearer(after));
      } else if (arms[before] != kNone) {
        stop = farther(before);
      } else if (arms[after] != kNone) {
        stop = farther(after);
      }
    } else {
      const Direction own_side = offset < 0 ? before : after;
      const Direction other_side = offset < 0 ? after : before;
      if (arms[own_side] != kNone) {
        stop = nearer(own_side);
      } else if (continues) {
        stop = centre;
      } else if (arms[other_side] != kNone) {
        stop = farther(other_side);
      }
    }
    for (int along = std::min(edge, stop); along <= std::max(edge, stop); ++along) {
      const int across = across_centre + offset;
      if (vertical) {
        LightDot(cell, across, along);
      } else {
        LightDot(cell, along, across);
      }
    }
  }
}

GlyphCell BoxGlyph(const BoxCharacter& box) {
  GlyphCell cell{};
  for (Direction arm : {kUp, kDown, kLeft, kRight}) DrawArm(cell, box.arms, arm);
  return cell;
}

// Shades: a quarter, a half and three quarters of the dots lit, evenly
// spread over the first eight dots of each line. The ninth stays dark, as on
// the VGA, which repeats the eighth dot only for the line characters 0xC0 to
// 0xDF: an eight-dot pattern cannot run on seamlessly over nine dots.
GlyphCell Shade(int level) {
  GlyphCell cell{};
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth - 1; ++x) {
      const bool quarter = (x + 2 * (y % 2)) % 4 == 0;
      const bool lit = level == 1 ? quarter : level == 2 ? (x + y) % 2 == 0 : !quarter;
      if (lit) LightDot(cell, x, y);
    }
  }
  return cell;
}

// Blocks: the dots from (x0, y0) to (x1, y1) inclusive. The left half is four
// dots wide and the right half five, as on the VGA, where the ninth dot
// repeats the eighth.
GlyphCell Block(int x0, int y0, int x1, int y1) {
  GlyphCell cell{};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) LightDot(cell, x, y);
  }
  return cell;
}

}  // namespace

std::optional<GlyphCell> GeometricGlyph(char32_t character) {
  for (const BoxCharacter& box : kBoxCharacters) {
    if (box.character == character) return BoxGlyph(box);
  }
  constexpr int kLastDot = kGlyphWidth - 1;
  constexpr int kLastLine = kGlyphHeight - 1;
  switch (character) {
    case 0x2580:  // ▀
      return Block(0, 0, kLastDot, kGlyphHeight / 2 - 1);
    case 0x2584:  // ▄
      return Block(0, kGlyphHeight / 2, kLastDot, kLastLine);
    case 0x2588:  // █
      return Block(0, 0, kLastDot, kLastLine);
    case 0x258C:  // ▌
      return Block(0, 0, 3, kLastLine);
    case 0x2590:  // ▐
      return Block(4, 0, kLastDot, kLastLine);
    case 0x2591:  // ░
      return Shade(1);
    case 0x2592:  // ▒
      return Shade(2);
    case 0x2593:  // ▓
      return Shade(3);
    default:
      return std::nullopt;
  }
}

}  // namespace glyphgen
