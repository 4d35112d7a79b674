#pragma once
// The picture library: every picture of the demo, read from one file into
// the Pictures table (gfx/picture.h), slots 1 upward.

#include <cstdint>

// Reads the whole library. Every failure ends the program with its exit code
// and a one-line report: the system's error code when the file cannot be
// opened (2: not found), 100 when the file ends inside a record or breaks the
// format's limits, 203 when the heap cannot hold a picture.
void LoadPictureLibrary(const char* file_name);

// Releases a slot's pixels and empties its size; its palette stays readable.
// A slot without pixels is left as it is.
void FreePicture(uint8_t slot);
