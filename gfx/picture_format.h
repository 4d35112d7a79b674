#pragma once
// The picture library file (.gfx) as laid out on disk: a plain sequence of
// records, one per picture, each kPictureRecordHeaderBytes + Width x Height
// bytes. Numbers in the file are little-endian.
//   0..3     writer tag "ZVGF" (the demo never reads it)
//   4..5     Width
//   6..7     Height
//   8..9     writer format version (the demo never reads it)
//   10..777  palette: 256 x (red, green, blue), 6-bit DAC values 0..63
//   778..    pixels, row-major from the top-left, one byte each
// The demo's loader, the picture table and zwermgfx all take the layout from here.

#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 4> kPictureWriterTag = {'Z', 'V', 'G', 'F'};  // at offset 0
inline constexpr uint32_t kPictureSizeOffset = 4;                                  // Width, then Height
inline constexpr uint32_t kPictureVersionOffset = 8;
inline constexpr uint16_t kPictureWriterVersion = 1;
inline constexpr uint32_t kPicturePaletteOffset = 10;
inline constexpr uint32_t kPicturePaletteBytes = 768;
inline constexpr uint8_t kLargestDacValue = 63;
inline constexpr uint32_t kPictureRecordHeaderBytes = kPicturePaletteOffset + kPicturePaletteBytes;  // 778

// The loader reserves Width x Height + kPictureSlackBytes for a picture (the
// scaled drawing routines may read one or two bytes past the last pixel), in
// a block whose size must fit in 16 bits.
inline constexpr uint32_t kPictureSlackBytes = 10;
inline constexpr uint32_t kLargestPictureBlockBytes = 65535;
inline constexpr uint32_t kMostPicturePixels = kLargestPictureBlockBytes - kPictureSlackBytes;

// Records fill the picture table from slot 1 on; slot 0 stays empty.
inline constexpr int kPictureSlotCount = 64;
inline constexpr int kFirstPictureSlot = 1;
inline constexpr uint32_t kMostPictureRecords = kPictureSlotCount - kFirstPictureSlot;  // 63

// The largest library the format allows: the most records, each of the most
// pixels. A larger file is no picture library, so a reader never needs to read one whole.
inline constexpr uint64_t kLargestPictureLibraryBytes =
    uint64_t{kMostPictureRecords} * (kPictureRecordHeaderBytes + kMostPicturePixels);
