// The main flow's console text and its early ends.
#include "demo/main_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "system/system_scope.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

// The smallest module the loader takes: an "M.K." header naming pattern 0, one empty pattern.
std::vector<uint8_t> SilentModule() {
  std::vector<uint8_t> bytes(1084 + 1024, 0);
  bytes[950] = 1;  // song length
  bytes[1080] = 'M';
  bytes[1081] = '.';
  bytes[1082] = 'K';
  bytes[1083] = '.';
  return bytes;
}

// A library of ten 8 x 8 pictures, the fewest the scenes need.
std::vector<uint8_t> SmallLibrary() {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 10; ++n) {
    std::vector<uint8_t> record(778 + 64, 1);
    std::fill(record.begin(), record.begin() + 778, 0);
    record[4] = 8;  // width, then height, little-endian
    record[6] = 8;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

class MainFlowTest : public ::testing::Test {
 protected:
  MainFlowTest() : scope_(machine_) {
    machine_.Dos().SetCurrentDirectory(folder_.path().string());
    machine_.SetTimeLimit(60 * platform::kPicosecondsPerSecond);
  }

  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    test_support::WriteBytes(folder_ / name, bytes);
  }
  // Row `row` of the text screen, trailing blanks dropped.
  std::string ScreenRow(int row) {
    std::string text;
    for (int column = 0; column < platform::kTextColumns; ++column) {
      text += static_cast<char>(machine_.Vga().Text().Row(row)[column].character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  int Run() {
    try {
      return RunZwermvonk();
    } catch (const platform::ProgramExit& exit) {
      return exit.code;
    }
  }

  const test_support::TestFolder folder_;
  platform::Machine machine_;
  SystemScope scope_;
};

TEST_F(MainFlowTest, MissingPictureLibraryEndsWithCode2AfterTheLoadingText) {
  WriteFile("kobaltje.mod", SilentModule());
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(machine_.Console().Transcript(),
            "Zwermvonk by Quillworks\n"
            "\n"
            "Resetting Gus...Ok\n"
            "Loading music...Done\n"
            "Loading graphics.");
  // The report starts on a fresh line, since the cursor stands after "Loading graphics.".
  EXPECT_EQ(machine_.Console().ErrorTranscript(), "\nError 2: kobaltje.gfx: file not found\n");
  EXPECT_EQ(machine_.Vga().Mode(), 0x03);  // no mode change happened
  // On the screen the report stands on the line under the log, and the cursor under it.
  EXPECT_EQ(ScreenRow(4), "Loading graphics.");
  EXPECT_EQ(ScreenRow(5), "Error 2: kobaltje.gfx: file not found");
  EXPECT_EQ(machine_.Vga().Text().CursorRow(), 6);
  EXPECT_EQ(machine_.Vga().Text().CursorColumn(), 0);
}

TEST_F(MainFlowTest, MissingModuleEndsWithCode1BeforeTheGraphics) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(machine_.Console().Transcript(),
            "Zwermvonk by Quillworks\n"
            "\n"
            "Resetting Gus...Ok\n"
            "Loading music...Done\n");
  EXPECT_EQ(machine_.Console().ErrorTranscript(),
            "kobaltje.mod: the music could not be loaded (load result 1)\n");
  EXPECT_EQ(machine_.Vga().Mode(), 0x03);
}

TEST_F(MainFlowTest, TheBlackGraphicsScreenHolds200MsBeforeTheOpening) {
  WriteFile("kobaltje.mod", SilentModule());
  WriteFile("kobaltje.gfx", SmallLibrary());
  struct OpeningReached {};
  std::vector<std::pair<platform::Picoseconds, std::string>> events;
  machine_.SetEventSink([&](platform::Picoseconds time, std::string_view fields) {
    events.emplace_back(time, fields);
    if (fields.rfind("scene", 0) == 0) throw OpeningReached{};
  });
  EXPECT_THROW(RunZwermvonk(), OpeningReached);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].second, "mode\t0x13");
  EXPECT_EQ(events[1].second, "scene\topening\tstart");
  EXPECT_EQ(events[1].first - events[0].first, 200 * platform::kPicosecondsPerMillisecond);
}

}  // namespace
