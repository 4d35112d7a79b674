/*
 * Turns scaling taps into triangle strips for SDL_RenderGeometry. Fit builds the column strip and
 * the row strip together for one frame size and view and keeps them until either changes;
 * DrawColumns and DrawRows only hand over what it stored, so it has to run before them.
 */
#include "host/window/sharp_mesh.h"

namespace host {
namespace {

constexpr SDL_Color kUntinted{255, 255, 255, 255};

// Where along a texture of `length` texels a tap's output pixel samples: the
// centre of its source texel, moved towards the next one by its weight.
float TextureCoordinate(const ScaleTap& tap, int length) {
  // Tap {10, 64} of 320 texels gives (10 + 0.5 + 0.25) / 320: a quarter of the way from texel 10's
  // centre to texel 11's, where linear filtering mixes them 3 to 1.
  return (static_cast<float>(tap.source) + 0.5F + static_cast<float>(tap.weight) / kFullWeight) /
         static_cast<float>(length);
}

// Vertex positions along the strip: both ends of the output, and every pixel's centre between.
template <typename AddPair>
void AlongStrip(const std::vector<ScaleTap>& taps, int source_length, AddPair add_pair) {
  if (taps.empty()) return;
  add_pair(0.0F, TextureCoordinate(taps.front(), source_length));
  for (size_t i = 0; i < taps.size(); ++i) {
    // A vertex pair on each pixel's centre makes the interpolated coordinate there exactly the
    // tap's, however unevenly the taps are spaced. The end pairs repeat the outer taps'
    // coordinates, so 4 taps make 6 pairs.
    add_pair(static_cast<float>(i) + 0.5F, TextureCoordinate(taps[i], source_length));
  }
  add_pair(static_cast<float>(taps.size()), TextureCoordinate(taps.back(), source_length));
}

}  // namespace

std::vector<SDL_Vertex> ColumnStrip(const std::vector<ScaleTap>& columns, int source_width, int height) {
  std::vector<SDL_Vertex> vertices;
  AlongStrip(columns, source_width, [&](float x, float u) {
    // The strip starts at x = 0 because it is drawn into a texture; only the row strip carries the
    // view's position.
    vertices.push_back({{x, 0.0F}, kUntinted, {u, 0.0F}});
    vertices.push_back({{x, static_cast<float>(height)}, kUntinted, {u, 1.0F}});
  });
  return vertices;
}

std::vector<SDL_Vertex> RowStrip(const std::vector<ScaleTap>& rows, int source_height, const ViewRect& view) {
  std::vector<SDL_Vertex> vertices;
  const float left = static_cast<float>(view.x);
  const float right = static_cast<float>(view.x + view.width);
  AlongStrip(rows, source_height, [&](float y, float v) {
    vertices.push_back({{left, static_cast<float>(view.y) + y}, kUntinted, {0.0F, v}});
    vertices.push_back({{right, static_cast<float>(view.y) + y}, kUntinted, {1.0F, v}});
  });
  return vertices;
}

std::vector<int> StripTriangles(size_t vertices) {
  std::vector<int> triangles;
  // Each step joins one pair to the next and shares it with the following step: 6 vertices give 0
  // 1 2, 1 3 2, 2 3 4, 3 5 4. Fewer than 4 give no triangles.
  for (int i = 0; i + 3 < static_cast<int>(vertices); i += 2) {
    triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
  }
  return triangles;
}

bool SharpMesh::Fit(int source_width, int source_height, const ViewRect& view) {
  if (source_width == source_width_ && source_height == source_height_ && view == view_) return false;
  source_width_ = source_width;
  source_height_ = source_height;
  view_ = view;
  column_strip_ = ColumnStrip(SharpTaps(source_width, view.width), source_width, source_height);
  column_triangles_ = StripTriangles(column_strip_.size());
  row_strip_ = RowStrip(SharpTaps(source_height, view.height), source_height, view);
  row_triangles_ = StripTriangles(row_strip_.size());
  return true;
}

void SharpMesh::DrawColumns(SDL_Renderer* renderer, SDL_Texture* frame) const {
  SDL_RenderGeometry(renderer, frame, column_strip_.data(), static_cast<int>(column_strip_.size()),
                     column_triangles_.data(), static_cast<int>(column_triangles_.size()));
}

void SharpMesh::DrawRows(SDL_Renderer* renderer, SDL_Texture* columns) const {
  SDL_RenderGeometry(renderer, columns, row_strip_.data(), static_cast<int>(row_strip_.size()),
                     row_triangles_.data(), static_cast<int>(row_triangles_.size()));
}

}  // namespace host
