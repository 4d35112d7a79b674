// The main flow's console text and its early ends.
#include "demo/main_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/machine.h"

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

class MainFlowTest : public ::testing::Test {
 protected:
  MainFlowTest() : scope_(machine_) {
    directory_ = std::filesystem::temp_directory_path() / ("zv_flow_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    machine_.Os().SetCurrentDirectory(directory_.string());
    machine_.SetTimeLimit(60 * platform::kPicosecondsPerSecond);
    ResetSystemState();
  }
  ~MainFlowTest() override { std::filesystem::remove_all(directory_); }

  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(directory_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  int Run() {
    try {
      return RunZwermvonk();
    } catch (const platform::ProgramExit& exit) {
      return exit.code;
    }
  }

  std::filesystem::path directory_;
  platform::Machine machine_;
  platform::MachineScope scope_;
};

TEST_F(MainFlowTest, MissingPictureLibraryEndsWithCode2AfterTheLoadingText) {
  WriteFile("kobaltje.mod", SilentModule());
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(machine_.Terminal().Transcript(),
            "Zwermvonk by Quillworks\n"
            "\n"
            "Resetting Gus...Ok\n"
            "Loading music...Done\n"
            "Loading graphics.");
  // The report starts on a fresh line, since the cursor stands after "Loading graphics.".
  EXPECT_EQ(machine_.Terminal().ErrorTranscript(), "\nError 2: kobaltje.gfx: file not found\n");
  EXPECT_EQ(machine_.Video().Mode(), 0x03);  // no mode change happened
}

TEST_F(MainFlowTest, MissingModuleEndsWithCode1BeforeTheGraphics) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(machine_.Terminal().Transcript(),
            "Zwermvonk by Quillworks\n"
            "\n"
            "Resetting Gus...Ok\n"
            "Loading music...Done\n");
  EXPECT_EQ(machine_.Terminal().ErrorTranscript(),
            "kobaltje.mod: the music could not be loaded (load result 1)\n");
  EXPECT_EQ(machine_.Video().Mode(), 0x03);
}

}  // namespace
