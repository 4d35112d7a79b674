/*
 * Reads a file of records laid end to end, with no count or index: each record's width and height
 * give its length, and so the start of the next. LoadPictureLibrary walks them until the file
 * ends, giving each the next slot of Pictures, which holds the pixel block until FreePicture
 * releases it. Failures go to EndWithError, which never returns, so the readers hand back no
 * error.
 */
#include "demo/picture_library.h"

#include <string>

#include "demo/fatal_error.h"
#include "gfx/picture.h"
#include "gfx/picture_format.h"
#include "platform/pc.h"

namespace {
const char* DosErrorText(uint16_t error) {
  switch (error) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    default:
      return "cannot open the file";
  }
}

struct Library {
  const char* name;
  uint16_t handle;
};

// A short read counts as a failure just like a reported error, so callers may use the whole buffer
// afterwards; record serves only the message.
void ReadExactly(const Library& library, void* buffer, uint32_t count, int record) {
  uint32_t got = 0;
  const uint16_t error = pc::DosRead(library.handle, buffer, count, &got);
  if (error != 0 || got != count) {
    EndWithError(kExitReadPastEnd, library.name, "the file ends inside record " + std::to_string(record));
  }
}

uint16_t ReadWord(const Library& library, int record) {
  uint8_t bytes[2] = {};
  ReadExactly(library, bytes, 2, record);
  // Low byte first: 0x40 then 0x01 gives 320.
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Reads the record at record_start into slot, and returns the position after its last pixel.
uint32_t ReadRecord(const Library& library, uint32_t record_start, int slot) {
  PictureSlot& picture = Pictures[slot];
  const int record = slot - kFirstPictureSlot + 1;
  pc::DosSeek(library.handle, record_start + kPictureSizeOffset);
  picture.Width = ReadWord(library, record);
  picture.Height = ReadWord(library, record);
  pc::DosSeek(library.handle, record_start + kPicturePaletteOffset);
  ReadExactly(library, picture.Palette.data(), static_cast<uint32_t>(picture.Palette.size()), record);

  // A record beyond the format's block size would get a block of a few
  // bytes, so it is refused before anything is read.
  const uint32_t pixel_count = static_cast<uint32_t>(picture.Width) * picture.Height;
  // The product of two 16-bit sizes cannot overflow 32 bits, so this test sees the true count.
  if (pixel_count > kMostPicturePixels) {
    const std::string size = std::to_string(picture.Width) + "x" + std::to_string(picture.Height);
    picture.Width = 0;
    picture.Height = 0;
    EndWithError(
        kExitReadPastEnd, library.name,
        "record " + std::to_string(record) + " is " + size + ", more pixels than a picture can hold");
  }
  picture.Pixels = static_cast<uint8_t*>(pc::DosReserve(pixel_count + kPictureSlackBytes));
  if (picture.Pixels == nullptr) {
    picture.Width = 0;
    picture.Height = 0;
    EndWithError(kExitHeapExhausted, library.name, "not enough memory for record " + std::to_string(record));
  }
  // No seek here: the palette read left the file position where the pixels begin.
  ReadExactly(library, picture.Pixels, pixel_count, record);
  return record_start + kPictureRecordHeaderBytes + pixel_count;
}
}  // namespace

void LoadPictureLibrary(const char* file_name) {
  Library library{file_name, 0};
  const uint16_t error = pc::DosOpen(file_name, &library.handle);
  if (error != 0) EndWithError(error, file_name, DosErrorText(error));

  int slot = kFirstPictureSlot;
  uint32_t record_start = 0;
  for (;;) {
    record_start = ReadRecord(library, record_start, slot);
    // Tested after a record, never before the first, so an empty file fails inside record 1 rather
    // than passing as an empty library.
    if (pc::DosAtEnd(library.handle)) break;
    ++slot;
    if (slot >= kPictureSlotCount) {
      EndWithError(kExitReadPastEnd, file_name,
                   "record " + std::to_string(slot) + " has no slot (at most " +
                       std::to_string(kMostPictureRecords) + " pictures)");
    }
  }
  pc::DosClose(library.handle);
}

void FreePicture(uint8_t slot) {
  if (slot >= kPictureSlotCount) return;
  PictureSlot& picture = Pictures[slot];
  if (picture.Pixels == nullptr) return;
  pc::DosRelease(picture.Pixels);
  // The null pointer marks the slot as released, so a second call returns early instead of
  // releasing the block twice.
  picture.Pixels = nullptr;
  picture.Width = 0;
  picture.Height = 0;
}
