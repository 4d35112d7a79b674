/*
 * Draws frames into an SDL window's surface, scaled by nearest pixel into the rectangle
 * LetterboxRect gives. Paint converts a source row to the surface's pixel format, spreads it
 * across the view, and copies the finished row wherever the next output row shows the same source
 * row. The painted_ fields remember the surface last drawn on, so the bars are blackened only when
 * it changes.
 */
#include "host/zwermvonk/surface_painter.h"

#include <SDL.h>

#include <cstring>

#include "host/recording/video_picture.h"
#include "host/zwermvonk/live_geometry.h"

namespace host {

// Paint writes each pixel as one 32-bit word, so it needs four bytes per pixel. It repeats this
// test because SDL can replace the surface when the window is resized.
bool SurfacePainter::Usable() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface != nullptr && surface->format->BytesPerPixel == 4;
}

void SurfacePainter::Paint(const platform::Frame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const SDL_PixelFormat& format = *surface->format;
  // A new or resized surface: black first, so the bars are.
  const bool fresh = surface != painted_ || surface->w != painted_width_ || surface->h != painted_height_;
  if (fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(&format, 0, 0, 0));
  painted_ = surface;
  painted_width_ = surface->w;
  painted_height_ = surface->h;
  const ViewRect view = LetterboxRect(surface->w, surface->h);
  if (view.width == 0 || view.height == 0) return;

  source_x_.resize(view.width);
  for (int x = 0; x < view.width; ++x) source_x_[x] = NearestSource(x, frame.width, view.width);
  source_row_.resize(frame.width);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  int packed_y = -1;
  const uint8_t* previous = nullptr;
  for (int y = 0; y < view.height; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<size_t>(view.y + y) * surface->pitch) +
                view.x;
    const int source_y = NearestSource(y, frame.height, view.height);
    // With 200 rows shown as 1200, one output row in six is built and the other five are copied
    // from the row above.
    if (source_y == packed_y) {
      std::memcpy(out, previous, static_cast<size_t>(view.width) * 4);
    } else {
      const uint8_t* in = &frame.rgb[static_cast<size_t>(source_y) * frame.width * 3];
      for (int x = 0; x < frame.width; ++x, in += 3) {
        source_row_[x] = (uint32_t{in[0]} << format.Rshift) | (uint32_t{in[1]} << format.Gshift) |
                         (uint32_t{in[2]} << format.Bshift) | format.Amask;
      }
      // 1600 / 320 is exactly 5, so each pixel is written five times running. A 720-wide text
      // frame gives 2 x 720 = 1440, not 1600, and goes through the column table.
      const int repeat = view.width / frame.width;
      if (repeat * frame.width == view.width) {
        // A whole number of output pixels to each (the graphics frame at the window's own scales).
        uint32_t* run = out;
        for (int x = 0; x < frame.width; ++x) {
          for (int k = 0; k < repeat; ++k) *run++ = source_row_[x];
        }
      } else {
        for (int x = 0; x < view.width; ++x) out[x] = source_row_[source_x_[x]];
      }
      packed_y = source_y;
    }
    previous = reinterpret_cast<const uint8_t*>(out);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect picture{view.x, view.y, view.width, view.height};
  // Fresh bars have to reach the window too; later frames push just the picture.
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
  }
}

}  // namespace host
