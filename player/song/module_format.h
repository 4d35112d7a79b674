#pragma once
// The module file (the ProTracker format) as laid out on disk: the header's
// fields, the instrument records, the signatures of the 31-instrument layout,
// and the size of patterns and cells. Numbers in the file are big-endian.
// The player's loader, zwermplay's check and the composer's writer and reader
// all take the layout from here.

#include <array>
#include <cstdint>

inline constexpr uint32_t kModuleTitleBytes = 20;  // at offset 0
inline constexpr int kInstrumentSlots = 31;        // records in the 31-instrument layout
inline constexpr int kOldInstrumentSlots = 15;     // records in the old layout, which has no signature
inline constexpr int kOrderListEntries = 128;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kCellBytes = 4;  // per channel and row

// Instrument records follow the title, one per slot.
inline constexpr uint32_t kFirstInstrumentRecordOffset = kModuleTitleBytes;
inline constexpr uint32_t kInstrumentRecordBytes = 30;
// Fields of a record, from its start.
inline constexpr uint32_t kInstrumentNameBytes = 22;     // at 0
inline constexpr uint32_t kRecordLengthOffset = 22;      // 16 bits: sample length in words
inline constexpr uint32_t kRecordFinetuneOffset = 24;    // low four bits: 0..7 = +0..+7, 8..15 = -8..-1
inline constexpr uint32_t kRecordVolumeOffset = 25;      // 8 bits
inline constexpr uint32_t kRecordLoopStartOffset = 26;   // 16 bits: words, bytes in the old layout
inline constexpr uint32_t kRecordLoopLengthOffset = 28;  // 16 bits: same unit

// After the records: the song length, the restart position, then the order list.
constexpr uint32_t SongFieldsOffset(int instrument_slots) {
  return kFirstInstrumentRecordOffset + static_cast<uint32_t>(instrument_slots) * kInstrumentRecordBytes;
}
inline constexpr uint32_t kOrderListOffsetInSongFields = 2;

// The 31-instrument layout ends its header with a signature; the patterns
// follow the header, then the samples in instrument order.
inline constexpr uint32_t kSignatureOffset =
    SongFieldsOffset(kInstrumentSlots) + kOrderListOffsetInSongFields + kOrderListEntries;  // 1080
inline constexpr uint32_t kSignatureBytes = 4;
inline constexpr uint32_t kLongHeaderBytes = kSignatureOffset + kSignatureBytes;  // 1084
inline constexpr uint32_t kShortHeaderBytes =
    SongFieldsOffset(kOldInstrumentSlots) + kOrderListOffsetInSongFields + kOrderListEntries;  // 600

// The signatures of the 31-instrument layout, in the order they are compared,
// with the channels each stands for and the player's volume scale for it. Any
// other four bytes mean the old layout with four channels.
struct ModuleSignature {
  char text[kSignatureBytes];
  uint16_t channels;
  uint16_t master_volume;
};
inline constexpr std::array<ModuleSignature, 5> kModuleSignatures{{
    {{'M', '.', 'K', '.'}, 4, 64},
    {{'F', 'L', 'T', '4'}, 4, 64},
    {{'6', 'C', 'H', 'N'}, 6, 48},
    {{'8', 'C', 'H', 'N'}, 8, 32},
    {{'O', 'C', 'T', 'A'}, 8, 32},
}};

// The largest file the format describes: the long header, as many patterns of
// 8 channels as an order entry can name (256), and 31 samples of the longest
// length a record gives (65 535 words). A larger file is no module, so a
// reader never needs to read one whole.
inline constexpr uint64_t kLargestModuleBytes = kLongHeaderBytes +
                                                uint64_t{256} * kRowsPerPattern * 8 * kCellBytes +
                                                uint64_t{kInstrumentSlots} * 0xFFFF * 2;
