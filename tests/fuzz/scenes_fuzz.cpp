// Picture libraries of any shape through all four scenes: pictures of the
// wrong size, too big for the heap, empty or missing must never make a scene
// touch memory outside its picture blocks, the VirtualScreen or the video
// window. The song is a short one that reaches every position at once, on a
// machine with cheap port and video access.
//
// Input: first byte 0xFF: the rest is a picture library as it is. Otherwise
// up to twelve records of five bytes each (width, height, both little-endian,
// and a seed for the palette and pixels), built into a well-formed library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo/main_flow.h"
#include "demo/picture_library.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/sine_tables.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "player/player.h"
#include "system/system_scope.h"
#include "tools/composer/composer.h"

namespace {

constexpr const char* kSong = R"(title "quick"
order 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
pattern 0
00 --- .. F01 | --- .. D00
pattern 1
00 --- .. D00
)";

constexpr size_t kRecordHeaderBytes = 5;
constexpr int kMostRecords = 12;
// The largest picture block the format allows: Width * Height + 10 < 65536.
constexpr uint32_t kLargestPixels = 65525;

std::string Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/zv_scenes_fuzz_XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    const composer::CompileResult song = composer::CompileScore(kSong, "quick.score");
    if (!song.ok()) std::abort();
    std::ofstream(std::string(name) + "/song.mod", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.module.data()),
               static_cast<std::streamsize>(song.module.size()));
    return std::string(name);
  }();
  return folder;
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

std::vector<uint8_t> BuildLibrary(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 0xFF) return std::vector<uint8_t>(data + 1, data + size);
  std::vector<uint8_t> library;
  for (int record = 0; record < kMostRecords && (record + 1) * kRecordHeaderBytes <= size; ++record) {
    const uint8_t* header = data + record * kRecordHeaderBytes;
    uint16_t width = static_cast<uint16_t>(header[0] | header[1] << 8);
    uint16_t height = static_cast<uint16_t>(header[2] | header[3] << 8);
    // Mostly keep to what the format can hold, so the scenes get to run.
    if (static_cast<uint32_t>(width) * height > kLargestPixels && (header[4] & 1) == 0) {
      width = static_cast<uint16_t>(width % 400);
      height = static_cast<uint16_t>(height % 250);
      while (static_cast<uint32_t>(width) * height > kLargestPixels) height /= 2;
    }
    uint32_t state = header[4] * 2654435761u + static_cast<uint32_t>(record);
    auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return static_cast<uint8_t>(state >> 16);
    };
    Put16(library, 0);
    Put16(library, 0);
    Put16(library, width);
    Put16(library, height);
    Put16(library, 0);
    for (int k = 0; k < 768; ++k) library.push_back(next() & ((header[4] & 2) ? 0xFF : 0x3F));
    // A record too big for the format is refused before its pixels are read.
    const uint32_t pixels =
        static_cast<uint32_t>(width) * height <= kLargestPixels ? static_cast<uint32_t>(width) * height : 0;
    for (uint32_t i = 0; i < pixels; ++i) library.push_back(next());
  }
  return library;
}

platform::MachineProfile CheapProfile() {
  platform::MachineProfile profile;
  profile.port_access_cost = 200'000;
  profile.video_byte_cost = 5'000;
  return profile;
}

void RunDemo() {
  LoadModule("song.mod", 0);
  if (!ModuleLoaded) std::abort();
  LoadPictureLibrary("pictures.gfx");
  BuildSineTable(CircleSine, 127);
  SetVideoMode(0x13);
  RunScenes();
  StopMusic();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  const std::vector<uint8_t> library = BuildLibrary(data, size);
  std::ofstream(folder + "/pictures.gfx", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(library.data()), static_cast<std::streamsize>(library.size()));

  platform::Machine machine(CheapProfile());
  SystemScope scope(machine);
  machine.Dos().SetCurrentDirectory(folder);
  machine.SetTimeLimit(300 * platform::kPicosecondsPerSecond);
  ResetGus();
  try {
    RunDemo();
  } catch (const platform::ProgramExit& exit) {
    // A library the loader refuses, or a heap too small for the VirtualScreen.
    if (exit.code != 2 && exit.code != 100 && exit.code != 203) std::abort();
  } catch (const platform::TimeLimitReached&) {
    std::abort();  // the quick song meets every wait; a hang is a fault
  }
  UnloadModule();
  return 0;
}
