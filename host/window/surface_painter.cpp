/*
 * Paints frames into the window's surface and hands SDL the parts that changed. Paint places the
 * picture, has Fit renew the taps, compares the frame with the one showing, then draws in two
 * passes: rows of a single source row first, mixed rows after. The surface itself is state between
 * calls, since unchanged rows stay as an earlier call left them.
 */
#include "host/window/surface_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/window/changed_rows.h"
#include "host/window/pixel_rows.h"

namespace host {
namespace {

// The pitch counts bytes and may be more than the width times 4, so the row is found in bytes and
// view.x added in pixels after the cast.
uint32_t* SurfaceRow(SDL_Surface* surface, const ViewRect& view, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<size_t>(view.y + y) * surface->pitch) +
         view.x;
}

}  // namespace

PixelLayout LayoutOf(const SDL_PixelFormat& format) {
  return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

bool SurfacePainter::Usable() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface != nullptr && surface->format->BytesPerPixel == 4;
}

void SurfacePainter::Fit(const platform::Frame& frame, const ViewRect& view) {
  // The blocks are derived from the columns, so the two are renewed together.
  if (frame.width == fitted_width_ && frame.height == fitted_height_ && view == fitted_view_) return;
  columns_ = SharpTaps(frame.width, view.width);
  column_blocks_ = BlocksOf(columns_, frame.width);
  rows_ = SharpTaps(frame.height, view.height);
  fitted_width_ = frame.width;
  fitted_height_ = frame.height;
  fitted_view_ = view;
}

void SurfacePainter::ExpandRow(const platform::Frame& frame, int source_y, const SDL_PixelFormat& format,
                               uint32_t* out) {
  source_row_.resize(frame.width);
  PackRow(&frame.rgb[static_cast<size_t>(source_y) * frame.width * 3], frame.width, LayoutOf(format),
          source_row_.data());
  WidenRow(source_row_.data(), columns_, column_blocks_, out);
}

void SurfacePainter::Paint(const platform::Frame& frame, const platform::Frame* showing) {
  // Fetched on every call, as SDL replaces the surface when the window changes size. painted_ is
  // only compared with it, never read through.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const SDL_PixelFormat& format = *surface->format;
  const ViewRect view = PictureRect(surface->w, surface->h, frame.width, frame.height, scaling_);
  // A new or resized surface, or the picture in a new place: black first, so the bars are.
  const bool fresh = surface != painted_ || surface->w != painted_width_ || surface->h != painted_height_ ||
                     view != painted_view_;
  if (fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(&format, 0, 0, 0));
  painted_ = surface;
  painted_width_ = surface->w;
  painted_height_ = surface->h;
  painted_view_ = view;
  if (view.width == 0 || view.height == 0) return;
  Fit(frame, view);

  // Which source rows differ from the frame on screen; all of them when the
  // surface is new or what it holds is not known.
  const bool whole = fresh || showing == nullptr || showing->width != frame.width ||
                     showing->height != frame.height || showing->rgb.size() != frame.rgb.size();
  const size_t row_bytes = static_cast<size_t>(frame.width) * 3;
  // Stays all true when the whole picture is drawn; otherwise each entry is settled by comparing
  // that row's bytes.
  source_changed_.assign(frame.height, true);
  if (!whole) {
    for (int y = 0; y < frame.height; ++y) {
      const size_t at = static_cast<size_t>(y) * row_bytes;
      source_changed_[y] = std::memcmp(&frame.rgb[at], &showing->rgb[at], row_bytes) != 0;
    }
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const size_t picture_bytes = static_cast<size_t>(view.width) * 4;
  // A source row's own output rows first: the first expanded, the others copied from the one above.
  for (int y = 0; y < view.height; ++y) {
    const ScaleTap& tap = rows_[y];
    if (tap.weight != 0 || !source_changed_[tap.source]) continue;
    uint32_t* row = SurfaceRow(surface, view, y);
    // An equal tap means the row above shows the same source row and was drawn in this same pass,
    // so copying it saves an expansion.
    if (y > 0 && rows_[y - 1] == tap) {
      std::memcpy(row, SurfaceRow(surface, view, y - 1), picture_bytes);
    } else {
      ExpandRow(frame, tap.source, format, row);
    }
  }
  // Then each mixed row from the two rows either side of it, which now show
  // its two source rows.
  for (int y = 1; y + 1 < view.height; ++y) {
    const ScaleTap& tap = rows_[y];
    // With 400 source rows on 1000, rows 0 and 1 show source 0, row 2 mixes sources 0 and 1 by
    // 128, and rows 3 and 4 show source 1. If only source 1 changed, row 2 is mixed again from row
    // 1, left from before, and the new row 3.
    if (tap.weight == 0 || !(source_changed_[tap.source] || source_changed_[tap.source + 1])) continue;
    const uint32_t* above = SurfaceRow(surface, view, y - 1);
    const uint32_t* below = SurfaceRow(surface, view, y + 1);
    uint32_t* row = SurfaceRow(surface, view, y);
    MixRows(above, below, tap.weight, row, view.width);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // The black fill reached the bars as well, which lie outside the picture's rows, so the whole
  // surface is handed over.
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  std::vector<SDL_Rect> rects;
  for (const ViewRect& area : ChangedAreas(rows_, source_changed_, view)) {
    rects.push_back({area.x, area.y, area.width, area.height});
  }
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace host
