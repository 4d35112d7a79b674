#pragma once
// Sharp scaling on the GPU, in two passes through the renderer's own
// filtering: a strip of triangles whose texture coordinates put each output
// pixel's centre where bilinear sampling gives the mix its tap asks for (a
// texel's centre for a pixel of one colour), first across the columns into a
// picture of the final width, then down its rows into the window.

#include <SDL.h>

#include <vector>

#include "host/window/live_geometry.h"
#include "host/window/sharp_scaling.h"

namespace host {

// The strip that draws a source_width-wide texture, `height` rows tall, across
// columns.size() output columns from x = 0.
std::vector<SDL_Vertex> ColumnStrip(const std::vector<ScaleTap>& columns, int source_width, int height);
// The strip that draws a texture of view.width columns and source_height rows
// down rows.size() output rows into `view`.
std::vector<SDL_Vertex> RowStrip(const std::vector<ScaleTap>& rows, int source_height, const ViewRect& view);
// The triangles of a strip of the given number of vertices (in pairs across it).
std::vector<int> StripTriangles(size_t vertices);

// Both strips for one frame size and view, made again only when either changes.
class SharpMesh {
 public:
  // True when the strips are new (the columns' texture then wants the new size).
  bool Fit(int source_width, int source_height, const ViewRect& view);
  void DrawColumns(SDL_Renderer* renderer, SDL_Texture* frame) const;
  void DrawRows(SDL_Renderer* renderer, SDL_Texture* columns) const;

 private:
  int source_width_ = 0;
  int source_height_ = 0;
  ViewRect view_;
  std::vector<SDL_Vertex> column_strip_;
  std::vector<int> column_triangles_;
  std::vector<SDL_Vertex> row_strip_;
  std::vector<int> row_triangles_;
};

}  // namespace host
