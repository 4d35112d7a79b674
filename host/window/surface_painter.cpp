#include "host/window/surface_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/recording/video_picture.h"
#include "host/window/live_geometry.h"

namespace host {
namespace {

template <int kTimes>
void RepeatEach(const std::vector<uint32_t>& pixels, uint32_t* out) {
  for (const uint32_t pixel : pixels) {
    for (int k = 0; k < kTimes; ++k) *out++ = pixel;
  }
}

}  // namespace

bool SurfacePainter::Usable() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface != nullptr && surface->format->BytesPerPixel == 4;
}

void SurfacePainter::ExpandRow(const platform::Frame& frame, int source_y, const SDL_PixelFormat& format) {
  const uint8_t* in = &frame.rgb[static_cast<size_t>(source_y) * frame.width * 3];
  for (int x = 0; x < frame.width; ++x, in += 3) {
    source_row_[x] = (uint32_t{in[0]} << format.Rshift) | (uint32_t{in[1]} << format.Gshift) |
                     (uint32_t{in[2]} << format.Bshift) | format.Amask;
  }
  const int width = static_cast<int>(expanded_.size());
  // A whole number of output pixels to each (the graphics frame at the
  // window's own scales) with the count known to the compiler: several
  // times faster than a loop over it.
  switch (width % frame.width == 0 ? width / frame.width : 0) {
    case 1:
      std::memcpy(expanded_.data(), source_row_.data(), expanded_.size() * 4);
      return;
    case 2:
      return RepeatEach<2>(source_row_, expanded_.data());
    case 3:
      return RepeatEach<3>(source_row_, expanded_.data());
    case 4:
      return RepeatEach<4>(source_row_, expanded_.data());
    case 5:
      return RepeatEach<5>(source_row_, expanded_.data());
    default:
      for (int x = 0; x < width; ++x) expanded_[x] = source_row_[source_x_[x]];
  }
}

void SurfacePainter::Paint(const platform::Frame& frame, const platform::Frame* showing) {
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
  // Which source rows differ from the frame on screen; all of them when the
  // surface is new or what it holds is not known.
  const bool whole = fresh || showing == nullptr || showing->width != frame.width ||
                     showing->height != frame.height || showing->rgb.size() != frame.rgb.size();
  const size_t row_bytes = static_cast<size_t>(frame.width) * 3;
  source_changed_.assign(frame.height, true);
  if (!whole) {
    for (int y = 0; y < frame.height; ++y) {
      const size_t at = static_cast<size_t>(y) * row_bytes;
      source_changed_[y] = std::memcmp(&frame.rgb[at], &showing->rgb[at], row_bytes) != 0;
    }
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  expanded_.resize(view.width);
  int expanded_y = -1;
  int first_drawn = view.height;
  int last_drawn = -1;
  for (int y = 0; y < view.height; ++y) {
    const int source_y = NearestSource(y, frame.height, view.height);
    if (!source_changed_[source_y]) continue;
    first_drawn = std::min(first_drawn, y);
    last_drawn = y;
    if (source_y != expanded_y) {
      ExpandRow(frame, source_y, format);
      expanded_y = source_y;
    }
    // The row is built where the cache holds it, and copied out whole.
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(view.y + y) * surface->pitch +
                    static_cast<size_t>(view.x) * 4,
                expanded_.data(), expanded_.size() * 4);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
  } else if (last_drawn >= 0) {
    const SDL_Rect drawn{view.x, view.y + first_drawn, view.width, last_drawn - first_drawn + 1};
    SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
  }
}

}  // namespace host
