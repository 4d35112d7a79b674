// DOS services: files with their error codes, the environment block, the heap budget.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace platform {
namespace {

// Exercises the DOS services through the free functions in pc, with each DosTest case running on
// its own machine with a 1024-byte heap. Files are written straight into a test folder that is
// also the machine's current directory, so the pc calls find them by relative name. Heap and
// environment cases compare what pc sees with the state held by machine_.Dos(). The console case
// needs no machine and gathers its text through a sink.
class DosTest : public ::testing::Test {
 protected:
  DosTest() : machine_(Profile()), scope_(machine_) {
    machine_.Dos().SetCurrentDirectory(folder_.path().string());
  }
  static MachineProfile Profile() {
    MachineProfile profile;
    profile.heap_budget_bytes = 1024;
    return profile;
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    test_support::WriteText(folder_ / name, bytes);
  }

  // Order matters: scope_ is built from machine_, and folder_ outlives both because members are
  // destroyed in reverse.
  const test_support::TestFolder folder_;
  Machine machine_;
  MachineScope scope_;
};

TEST_F(DosTest, OpenReportsDosErrorCodes) {
  uint16_t handle = 0;
  EXPECT_EQ(pc::DosOpen("missing.gfx", &handle), kDosFileNotFound);
  EXPECT_EQ(pc::DosOpen("nodir/missing.gfx", &handle), kDosFileNotFound);
  WriteFile("plain", "x");
  // A plain file used as a directory gives a different code from a directory that doesn't exist.
  EXPECT_EQ(pc::DosOpen("plain/below", &handle), kDosPathNotFound);
  std::filesystem::create_directories(folder_ / "folder");
  EXPECT_EQ(pc::DosOpen("folder", &handle), kDosAccessDenied);
}

TEST_F(DosTest, SeekReadAndEndOfFile) {
  WriteFile("data", "abcdef");
  uint16_t handle = 0;
  ASSERT_EQ(pc::DosOpen("data", &handle), kDosOk);
  char buffer[8] = {};
  uint32_t got = 0;
  EXPECT_EQ(pc::DosSeek(handle, 4), kDosOk);
  // Only 2 of the 6 bytes remain after offset 4; a short read is still kDosOk, so callers must
  // check the count.
  EXPECT_EQ(pc::DosRead(handle, buffer, 8, &got), kDosOk);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_TRUE(pc::DosAtEnd(handle));
  pc::DosSeek(handle, 100);  // past the end: reads give nothing
  EXPECT_EQ(pc::DosRead(handle, buffer, 1, &got), kDosOk);
  EXPECT_EQ(got, 0u);
  pc::DosSeek(handle, 0);
  EXPECT_FALSE(pc::DosAtEnd(handle));
  pc::DosClose(handle);
  EXPECT_EQ(pc::DosRead(handle, buffer, 1, &got), kDosInvalidHandle);
}

TEST_F(DosTest, HeapBlocksComeFromOneBudgetInParagraphs) {
  void* a = pc::DosReserve(1000);  // charged 1008
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(machine_.Dos().HeapFree(), 16u);
  // 17 bytes would round up to 32, but only 1024 - 1008 = 16 are left.
  EXPECT_EQ(pc::DosReserve(17), nullptr);
  void* b = pc::DosReserve(16);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(b)[15], 0);  // blocks start zeroed
  pc::DosRelease(a);
  pc::DosRelease(a);  // a second release of the same block changes nothing
  EXPECT_EQ(machine_.Dos().HeapFree(), 1008u);
  pc::DosRelease(b);
  EXPECT_EQ(machine_.Dos().HeapUsed(), 0u);
}

TEST_F(DosTest, EnvironmentBlockIsReachedThroughThePrefix) {
  machine_.Dos().SetEnvironment({"PATH=C:\\", "ULTRASND=220,1,1,11,7"});
  // The prefix holds the environment's segment, not its text.
  const uint16_t env = pc::PeekWord(pc::DosGetPsp(), kPspEnvironmentWordOffset);
  std::string block;
  for (uint16_t i = 0; i < 40; ++i) block += static_cast<char>(pc::PeekByte(env, i));
  // 8 + 1 bytes, 21 + 1 bytes and a closing zero make 32; the explicit length keeps the embedded
  // zeros.
  EXPECT_EQ(block.substr(0, 32), std::string("PATH=C:\\\0ULTRASND=220,1,1,11,7\0\0", 32));
}

TEST_F(DosTest, EnvironmentKeepsOnlyWholeEntriesThatFit) {
  // The middle entry fills the block without its terminator, so it is skipped whole and B=2 lands
  // at offset 4.
  std::vector<std::string> entries{"A=1", std::string(kEnvironmentBlockBytes, 'x'), "B=2"};
  machine_.Dos().SetEnvironment(entries);
  const uint16_t env = kEnvironmentSegment;
  EXPECT_EQ(pc::PeekByte(env, 0), 'A');
  EXPECT_EQ(pc::PeekByte(env, 4), 'B');
  EXPECT_EQ(pc::PeekByte(env, 8), 0);
}

TEST(Console, LogTextsAndErrorReportsOnTheirStreams) {
  Console console;
  std::string out, err;
  console.SetSink([&](ConsoleStream stream, std::string_view text, bool) {
    (stream == ConsoleStream::kOutput ? out : err) += text;
  });
  console.Write("Loading graphics.");
  console.ReportError("Error 2: kobaltje.gfx: file not found");
  console.Write(std::string(2, '\xCD') + "\n");
  console.ReportError("again");
  EXPECT_EQ(out, "Loading graphics.\u2550\u2550\n");
  // The first report opens with a newline because the output line was unfinished; the second
  // follows a finished line.
  EXPECT_EQ(err, "\nError 2: kobaltje.gfx: file not found\nagain\n");
  EXPECT_EQ(console.Transcript(), "Loading graphics.\xCD\xCD\n");
}

}  // namespace
}  // namespace platform
