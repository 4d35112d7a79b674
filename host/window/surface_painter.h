#pragma once
// The way to show frames in a window that is drawn on the processor anyway
// (no GPU: SDL's dummy driver, Mesa's software rasterizers): each frame is
// scaled nearest-neighbour straight into the window's own surface, a source
// row packed once and every output row copied from it, and only the rows
// that changed since the frame on screen are drawn and handed on. That is
// several times cheaper than a renderer's generic stretch of a texture.

#include <cstdint>
#include <vector>

#include "platform/frame.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_PixelFormat;

namespace host {

class SurfacePainter {
 public:
  explicit SurfacePainter(SDL_Window* window) : window_(window) {}

  // Whether the window's surface is one it can paint (32 bits a pixel).
  bool Usable() const;
  // Scales the frame into its 4:3 place, letterboxed in black, and shows it.
  // showing, when not null, is the frame the surface holds whole: the rows
  // the two share are left as they are.
  void Paint(const platform::Frame& frame, const platform::Frame* showing);

 private:
  SDL_Window* window_;
  SDL_Surface* painted_ = nullptr;  // the surface painted last, to notice a new one
  int painted_width_ = 0;
  int painted_height_ = 0;
  // One source row in the surface's format, then at the picture's width.
  void ExpandRow(const platform::Frame& frame, int source_y, const SDL_PixelFormat& format);

  std::vector<uint32_t> source_row_;
  std::vector<uint32_t> expanded_;
  std::vector<int> source_x_;
  std::vector<bool> source_changed_;
};

}  // namespace host
