#pragma once
// The ten pictures of kobaltje.gfx, in library order. Each maker returns its
// pictures with their palettes; what each may use follows from what the
// scenes do with it (see the comment on each maker).

#include <memory>
#include <string>
#include <vector>

#include "tools/picgen/canvas.h"
#include "tools/picgen/font.h"

namespace picgen {

struct Fonts {
  explicit Fonts(const std::string& dir);
  std::vector<std::string> Paths() const;
  Font sans_bold;
  Font sans_condensed_bold;
  Font serif_italic;
  Font serif_bold;
};

// Pictures 1 and 2: the title and the quill drawn over it.
std::vector<Picture> MakeTitlePictures(const Fonts& fonts);
// Palette 5, the picture show's colour source (also the colours picture 3 is seen in).
Palette6 NightPalette();
// Picture 3: the plasma band.
Picture MakePlasma();
// Picture 4: the interference rings.
Picture MakeInterference();
// Pictures 5 and 6: the night city and the moon.
std::vector<Picture> MakeNightPictures();
// Palette 7, the zoom scene's colours.
Palette6 ZoomPalette();
// Pictures 7 and 8: the fractals.
std::vector<Picture> MakeFractalPictures();
// Picture 9: the emblem.
Picture MakeEmblem();
// Picture 10: the tunnel's ring colours.
Picture MakeRings();

}  // namespace picgen
