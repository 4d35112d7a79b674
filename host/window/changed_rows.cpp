/*
 * Walks the output rows once, top to bottom, and joins neighbouring rows that show a changed
 * source row into one rectangle.
 */
#include "host/window/changed_rows.h"

namespace host {

std::vector<ViewRect> ChangedAreas(const std::vector<ScaleTap>& rows, const std::vector<bool>& source_changed,
                                   const ViewRect& view) {
  // Out-of-range sources count as unchanged, so asking for source + 1 below the last row is
  // harmless.
  const auto changed = [&](int source) {
    return source >= 0 && static_cast<size_t>(source) < source_changed.size() && source_changed[source];
  };
  std::vector<ViewRect> areas;
  int run_start = -1;
  const int height = std::min(view.height, static_cast<int>(rows.size()));
  // The extra step at y == height closes a run that reaches the bottom: with height 4 and rows 2
  // and 3 changed, y = 4 adds a rectangle 2 rows high.
  for (int y = 0; y <= height; ++y) {
    const bool shows_change =
        y < height && (changed(rows[y].source) || (rows[y].weight != 0 && changed(rows[y].source + 1)));
    if (shows_change && run_start < 0) run_start = y;
    if (!shows_change && run_start >= 0) {
      areas.push_back({view.x, view.y + run_start, view.width, y - run_start});
      run_start = -1;
    }
  }
  return areas;
}

}  // namespace host
