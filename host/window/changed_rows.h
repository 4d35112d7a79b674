#pragma once
// Which parts of a painted picture must go to the screen: the output rows
// that show a source row that changed, the mixed rows beside it included.

#include <vector>

#include "host/window/live_geometry.h"
#include "host/window/sharp_scaling.h"

namespace host {

// One rectangle, the picture's width, per run of output rows of `view` that
// show a changed source row; rows holds the taps of the view's rows.
std::vector<ViewRect> ChangedAreas(const std::vector<ScaleTap>& rows, const std::vector<bool>& source_changed,
                                   const ViewRect& view);

}  // namespace host
