#pragma once
// Where the loader's bytes come from: a file from a base offset on, or a block
// of memory. Either way a read past the source's end gives zeros, so a
// truncated module reads as one whose missing bytes are 0.

#include <cstdint>

void SelectFileSource(const char* file_name, uint32_t base_offset);
void SelectMemorySource(const uint8_t* address, uint32_t size);

// Opens the file and seeks to the base offset (memory: back to the first byte);
// false when the file does not open or the seek fails (the file is closed again).
bool SourceOpen();
// Reads count bytes (at most 65535, one read request); returns how many the
// source held, the rest of the buffer is zero-filled.
uint32_t SourceRead(void* buffer, uint32_t count);
// Moves on by count bytes without reading them.
void SourceSkip(uint32_t count);
// Back to the module's first byte; false when the seek fails.
bool SourceRewind();
void SourceClose();

// No source selected, as at program start.
void ResetModuleSource();
