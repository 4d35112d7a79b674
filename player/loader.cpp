#include "player/loader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/pc.h"
#include "player/gus/gus.h"
#include "player/module_source.h"
#include "player/song/module_format.h"
#include "player/song/song.h"

namespace {

constexpr uint32_t kTransferBufferBytes = 65536;
constexpr uint32_t kLargestReadBytes = 65535;  // one read request
constexpr uint8_t kPannedVoices = 16;

// Pan positions of voices 0..15 for 4, 6 and 8 channels: the outer channels a
// little left, the inner ones a little right, unused voices in the middle.
constexpr std::array<uint8_t, kPannedVoices> kPan4{6, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr std::array<uint8_t, kPannedVoices> kPan6{6, 6, 8, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr std::array<uint8_t, kPannedVoices> kPan8{6, 6, 8, 8, 8, 8, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};

std::array<uint8_t, kLongHeaderBytes> HeaderBuffer;
uint8_t* TransferBuffer = nullptr;

uint16_t BigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

// The header: signature, channel count and song fields.
LoadResult ReadHeader() {
  MasterVolume = 64;
  SourceRead(HeaderBuffer.data(), kLongHeaderBytes);
  ChannelCount = 4;
  uint32_t song_fields = SongFieldsOffset(kInstrumentSlots);
  const auto match =
      std::find_if(kModuleSignatures.begin(), kModuleSignatures.end(), [](const ModuleSignature& s) {
        return std::memcmp(HeaderBuffer.data() + kSignatureOffset, s.text, kSignatureBytes) == 0;
      });
  if (match != kModuleSignatures.end()) {
    ChannelCount = match->channels;
    MasterVolume = match->master_volume;
    InstrumentCount = kInstrumentSlots;
  } else {
    // The signature bytes can only match when all 1084 bytes arrived, so a
    // short source always ends up here and is judged by the shorter header.
    if (!SourceRewind()) return LoadResult::kOpenFailed;
    if (SourceRead(HeaderBuffer.data(), kShortHeaderBytes) < kShortHeaderBytes)
      return LoadResult::kHeaderTruncated;
    InstrumentCount = kOldInstrumentSlots;
    song_fields = SongFieldsOffset(kOldInstrumentSlots);
  }
  SongLength = HeaderBuffer[song_fields];
  RestartPosition = HeaderBuffer[song_fields + 1];
  std::copy_n(HeaderBuffer.begin() + song_fields + kOrderListOffsetInSongFields, kOrderListEntries,
              OrderList.begin());
  return LoadResult::kLoaded;
}

// Reads Size bytes in requests of at most 65535: each full 64 KiB as 65535
// bytes and then one.
void ReadPatterns() {
  uint32_t offset = 0;
  for (uint32_t chunk = 0; chunk < PatternStoreBytes / 65536; ++chunk) {
    SourceRead(PatternStore + offset, kLargestReadBytes);
    SourceRead(PatternStore + offset + kLargestReadBytes, 1);
    offset += 65536;
  }
  SourceRead(PatternStore + offset, PatternStoreBytes % 65536);
}

void UploadSample(Instrument& instrument, uint32_t length) {
  SourceRead(TransferBuffer, length);
  instrument.DramStart = DramNext;
  for (uint32_t i = 0; i < length; ++i) WriteDramByte(DramNext + i, TransferBuffer[i]);
  // The card interpolates towards the byte after the last one.
  WriteDramByte(DramNext + length, TransferBuffer[length - 1]);
  DramNext += length + 1;
  instrument.SampleLength = static_cast<uint16_t>(length);
}

void LoadInstrument(uint32_t index) {
  const uint8_t* record = HeaderBuffer.data() + kFirstInstrumentRecordOffset + index * kInstrumentRecordBytes;
  Instrument& instrument = InstrumentTable[index];
  instrument.SampleLength = 0;
  const uint32_t stored_bytes = BigEndian16(record + kRecordLengthOffset) * 2u;
  if (stored_bytes > 4) {
    const uint32_t length = std::min(stored_bytes, kLongestSampleBytes);
    // A sample that would reach past the card's address space gets no card
    // memory (it stays silent) rather than wrapping over the samples at 0.
    if (DramNext + length + 1 <= kCardAddressSpaceBytes) {
      UploadSample(instrument, length);
      SourceSkip(stored_bytes - length);
    } else {
      SourceSkip(stored_bytes);
    }
  } else {
    SourceSkip(stored_bytes);
  }
  instrument.Finetune = record[kRecordFinetuneOffset] & 0x0F;
  instrument.DefaultVolume = record[kRecordVolumeOffset];

  const uint32_t unit = InstrumentCount == kInstrumentSlots ? 2 : 1;  // words, or bytes in the old layout
  const uint32_t loop_start = BigEndian16(record + kRecordLoopStartOffset) * unit;
  const uint32_t loop_length = BigEndian16(record + kRecordLoopLengthOffset) * unit;
  const uint32_t sample_length = instrument.SampleLength;
  if (loop_start > sample_length) {
    // A loop starting past the sample's end is no loop at all.
    instrument.LoopStart = 0;
    instrument.LoopLength = 0;
  } else {
    instrument.LoopStart = static_cast<uint16_t>(loop_start);
    instrument.LoopLength = static_cast<uint16_t>(
        loop_start + loop_length > sample_length ? sample_length - loop_start : loop_length);
  }
}

void SetPanPositions() {
  const auto& row = ChannelCount == 8 ? kPan8 : ChannelCount == 6 ? kPan6 : kPan4;
  for (uint8_t voice = 0; voice < kPannedVoices; ++voice) {
    SelectVoice(voice);
    WriteRegister8(GusRegister::kPan, row[voice]);
  }
}

// Patterns, then the samples; LoadError says how far it got.
void LoadBody() {
  // A store still held from an earlier load that nobody unloaded would
  // otherwise be lost to the heap for good.
  FreePatterns();
  const uint8_t highest = *std::max_element(OrderList.begin(), OrderList.end());
  PatternCount = static_cast<uint16_t>(highest + 1);
  const uint32_t size = uint32_t{PatternCount} * kRowsPerPattern * kCellBytes * ChannelCount;
  PatternStore = static_cast<uint8_t*>(pc::DosReserve(size));
  if (PatternStore == nullptr) {
    LoadError = LoadResult::kOutOfMemory;
    return;
  }
  PatternStoreBytes = size;
  ReadPatterns();

  TransferBuffer = static_cast<uint8_t*>(pc::DosReserve(kTransferBufferBytes));
  if (TransferBuffer == nullptr) {
    FreePatterns();
    LoadError = LoadResult::kOutOfMemory;
    return;
  }
  DramNext = 0;
  for (uint32_t i = 0; i < InstrumentCount; ++i) LoadInstrument(i);
  pc::DosRelease(TransferBuffer);
  TransferBuffer = nullptr;
  LoadError = LoadResult::kLoaded;
}

}  // namespace

LoadResult LoadFromSource() {
  if (!SourceOpen()) {
    LoadError = LoadResult::kOpenFailed;
    return LoadError;
  }
  LoadError = ReadHeader();
  if (LoadError == LoadResult::kLoaded) LoadBody();
  SetPanPositions();
  SourceClose();
  return LoadError;
}

void ResetLoader() {
  HeaderBuffer.fill(0);
  TransferBuffer = nullptr;
}
