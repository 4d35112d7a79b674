#include "host/cli/version.h"

namespace cli {

// ZV_VERSION comes from the build's project version, on this file alone, so a
// new version rebuilds one file.
const char* ProjectVersion() { return ZV_VERSION; }

}  // namespace cli
