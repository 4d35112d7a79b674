#pragma once
// The way to show frames in a window that is drawn on the processor anyway
// (no GPU: SDL's dummy driver, Mesa's software rasterizers): each frame is
// scaled straight into the window's own surface, each source row expanded
// once into its first output row and copied to the rest of its block, mixed
// rows made from the rows on either side, and only the rows that show a
// source row changed since the frame on screen are drawn and handed on. That
// is several times cheaper than a renderer's generic stretch of a texture.

#include <cstdint>
#include <vector>

#include "host/window/live_geometry.h"
#include "host/window/pixel_rows.h"
#include "host/window/sharp_scaling.h"
#include "platform/frame.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_PixelFormat;

namespace host {

// The colours' places in a surface of that format.
PixelLayout LayoutOf(const SDL_PixelFormat& format);

class SurfacePainter {
 public:
  SurfacePainter(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling) {}

  // Whether the window's surface is one it can paint (32 bits a pixel).
  bool Usable() const;
  // Scales the frame into its place, letterboxed in black, and shows it.
  // showing, when not null, is the frame the surface holds whole: the rows
  // the two share are left as they are.
  void Paint(const platform::Frame& frame, const platform::Frame* showing);

 private:
  // The taps for a picture of the frame's size at `view`, when either changed.
  void Fit(const platform::Frame& frame, const ViewRect& view);
  // One source row in the surface's format, scaled to the picture's width at out.
  void ExpandRow(const platform::Frame& frame, int source_y, const SDL_PixelFormat& format, uint32_t* out);

  SDL_Window* window_;
  Scaling scaling_;
  SDL_Surface* painted_ = nullptr;  // the surface painted last, to notice a new one
  int painted_width_ = 0;
  int painted_height_ = 0;
  ViewRect painted_view_;

  int fitted_width_ = 0;  // the frame size the taps are for
  int fitted_height_ = 0;
  ViewRect fitted_view_;
  std::vector<ScaleTap> columns_;
  ColumnBlocks column_blocks_;
  std::vector<ScaleTap> rows_;

  std::vector<uint32_t> source_row_;
  std::vector<bool> source_changed_;
};

}  // namespace host
