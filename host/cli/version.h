#pragma once
// The project's version, set once in the build.

namespace cli {

const char* ProjectVersion();

}  // namespace cli
