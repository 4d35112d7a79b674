// Outputs appear under their name only when complete; devices and FIFOs are
// written in place and never replaced.
#include "host/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::ReadText;
using test_support::TestFolder;
using test_support::TestMount;
using test_support::WriteText;

std::string Write(host::OutputFile& file, const std::string& text) {
  return file.Write(text.data(), text.size());
}

TEST(OutputFile, AppearsUnderItsNameOnlyWhenCommitted) {
  // Each pass gets a folder of its own: first with no file under the name, then with an old one to
  // replace.
  for (const bool existed : {false, true}) {
    TestFolder dir;
    if (existed) WriteText(dir / "out", "old");
    host::OutputFile file;
    ASSERT_EQ(file.Open(dir / "out"), "");
    EXPECT_TRUE(file.Seekable());
    ASSERT_EQ(Write(file, "new"), "");
    EXPECT_EQ(ReadText(dir / "out"), existed ? "old" : "") << "nothing changes before the commit";
    // ReadText is expected to give "" when there is no file, so only this check tells an absent
    // output from an empty one.
    EXPECT_EQ(fs::exists(dir / "out"), existed);
    ASSERT_EQ(file.Commit(), "");
    EXPECT_EQ(ReadText(dir / "out"), "new");
    EXPECT_EQ(FolderListing(dir.path()), "out") << "the temporary is gone";
  }
}

TEST(OutputFile, ADiscardedOrAbandonedOutputLeavesWhatWasThere) {
  TestFolder dir;
  WriteText(dir / "out", "old");
  {
    host::OutputFile file;
    ASSERT_EQ(file.Open(dir / "out"), "");
    ASSERT_EQ(Write(file, "half"), "");
    file.Discard();
  }
  {
    host::OutputFile abandoned;
    ASSERT_EQ(abandoned.Open(dir / "out"), "");
    ASSERT_EQ(Write(abandoned, "half"), "");
  }
  EXPECT_EQ(ReadText(dir / "out"), "old");
  EXPECT_EQ(FolderListing(dir.path()), "out");
}

TEST(OutputFile, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  TestFolder dir;
  WriteText(dir / "private", "old");
  // Narrower than the 0644 a new file gets under the common umask of 022, so a replacement with
  // default permissions would be noticed.
  chmod((dir / "private").c_str(), 0600);
  // A relative target is resolved from the link's own folder, not from the working directory of
  // the test.
  fs::create_symlink("private", dir / "link");
  ASSERT_EQ(host::WriteOutputFile(dir / "link", "new", 3), "");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadText(dir / "private"), "new");
  struct stat info {};
  ASSERT_EQ(stat((dir / "private").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(FolderListing(dir.path()), "link private");
}

TEST(OutputFile, ALinkToNothingYetWritesItsTargetAndStaysALink) {
  TestFolder dir;
  fs::create_directories(dir / "sub");
  // Two hops, chain to link to sub/made, each relative and ending at a name that doesn't exist
  // yet. The write has to follow both and create the file in sub, with its temporary gone from
  // there too.
  fs::create_symlink("sub/made", dir / "link");
  fs::create_symlink("link", dir / "chain");
  ASSERT_EQ(host::WriteOutputFile(dir / "chain", "new", 3), "");
  EXPECT_TRUE(fs::is_symlink(dir / "chain"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadText(dir / "sub/made"), "new");
  EXPECT_EQ(FolderListing(dir / "sub"), "made");

  // A link naming itself never resolves. Only the presence of an error is checked here, not its
  // wording, and the link must outlive the failed write.
  fs::create_symlink("loop", dir / "loop");
  EXPECT_NE(host::WriteOutputFile(dir / "loop", "x", 1), "");
  fs::create_symlink("gone/made", dir / "no_folder");
  EXPECT_NE(host::WriteOutputFile(dir / "no_folder", "x", 1), "");
  EXPECT_TRUE(fs::is_symlink(dir / "loop"));
  EXPECT_TRUE(fs::is_symlink(dir / "no_folder"));
}

// With kFirstFreeName the final name is settled by Commit, not Open. With clip.mp4, -2 and -3 all
// taken, the output lands in clip-4.mp4; with clip.mp4 itself free it goes there, whatever the
// numbered names hold.
TEST(OutputFile, AFreeNameIsClaimedAtTheCommitAndNothingThatHasOneIsReplaced) {
  struct Case {
    const char* name;
    bool name_taken;  // the name itself, besides its -2 and -3
    const char* written_as;
  };
  const Case cases[] = {
      {"clip.mp4", true, "clip-4.mp4"},
      {"clip.mp4", false, "clip.mp4"},
      {"clip", true, "clip-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.name_taken ? " taken" : " free"));
    TestFolder dir;
    host::OutputFile file;
    ASSERT_EQ(file.Open(dir / c.name, host::OutputNaming::kFirstFreeName), "");
    ASSERT_EQ(Write(file, "new"), "");
    // What appears between the open and the commit: someone's file, a link
    // to nothing and a folder.
    const fs::path name(c.name);
    // The number goes between stem and extension: 2 turns clip.mp4 into clip-2.mp4, and clip,
    // which has no extension, into clip-2.
    auto numbered = [&](int n) {
      return dir / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
    };
    if (c.name_taken) WriteText(dir / c.name, "theirs");
    // fs::exists follows links and would call this name free; the link itself still occupies it
    // and must survive.
    fs::create_symlink("nowhere", numbered(2));
    fs::create_directory(numbered(3));
    ASSERT_EQ(file.Commit(), "");
    if (c.name_taken) {
      EXPECT_EQ(ReadText(dir / c.name), "theirs");
    }
    EXPECT_TRUE(fs::is_symlink(numbered(2)));
    EXPECT_TRUE(fs::is_directory(numbered(3)));
    // After the commit Path gives the name really written, which can differ from the one passed to
    // Open.
    EXPECT_EQ(file.Path(), (dir / c.written_as).string());
    EXPECT_EQ(ReadText(dir / c.written_as), "new");
    // No temporary is left.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
    }
  }
}

TEST(OutputFile, WhenEveryNameIsTakenNothingIsWrittenAndTheMessageSaysSo) {
  TestFolder dir;
  host::OutputFile file;
  ASSERT_EQ(file.Open(dir / "shot.png", host::OutputNaming::kFirstFreeName), "");
  ASSERT_EQ(Write(file, "new"), "");
  WriteText(dir / "shot.png", "");
  // The plain name and the numbers 2 to 1000 make 1000 files, exactly the range the commit tries
  // before it gives up.
  for (int n = 2; n <= 1000; ++n) WriteText(dir / ("shot-" + std::to_string(n) + ".png"), "");
  EXPECT_EQ(file.Commit(), "cannot write " + (dir / "shot.png").string() + ": every name from it to " +
                               (dir / "shot-1000.png").string() + " is taken");
  // The 1000 blockers are all that may remain; a leftover temporary would make it 1001.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1000)
      << "no temporary is left";
}

TEST(OutputFile, TwoOutputsClaimingOneFreeNameBothKeepTheirFiles) {
  TestFolder dir;
  host::OutputFile earlier, later;
  ASSERT_EQ(earlier.Open(dir / "take.mp4", host::OutputNaming::kFirstFreeName), "");
  ASSERT_EQ(later.Open(dir / "take.mp4", host::OutputNaming::kFirstFreeName), "");
  ASSERT_EQ(Write(earlier, "first"), "");
  ASSERT_EQ(Write(later, "second"), "");
  // The order of the commits decides, not that of the opens: the later output commits first and
  // takes the plain name, so the earlier one finds it taken and moves on to -2.
  ASSERT_EQ(later.Commit(), "");
  ASSERT_EQ(earlier.Commit(), "");
  EXPECT_EQ(later.Path(), (dir / "take.mp4").string());
  EXPECT_EQ(earlier.Path(), (dir / "take-2.mp4").string());
  EXPECT_EQ(ReadText(dir / "take.mp4"), "second");
  EXPECT_EQ(ReadText(dir / "take-2.mp4"), "first");
  EXPECT_EQ(FolderListing(dir.path()), "take-2.mp4 take.mp4");
}

// A null device takes everything, a full one refuses; both stay the nodes they were.
TEST(OutputFile, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  struct Case {
    test_support::Device device;
    std::string write_error;
  };
  TestFolder dir;
  const Case cases[] = {
      {test_support::Device::kNull, ""},
      {test_support::Device::kFull, "cannot write " + (dir / "node").string() + ": No space left on device"}};
  for (const Case& c : cases) {
    // Clears the node of the previous pass; on the first pass there is none, and fs::remove just
    // returns false.
    fs::remove(dir / "node");
    if (std::string why = test_support::MakeDevice(dir / "node", c.device); !why.empty()) GTEST_SKIP() << why;
    struct stat before {};
    ASSERT_EQ(stat((dir / "node").c_str(), &before), 0);
    host::OutputFile file;
    ASSERT_EQ(file.Open(dir / "node"), "");
    EXPECT_EQ(Write(file, std::string(4096, 'x')), c.write_error);
    // Expected to succeed even after the refused write on the full device, so a caller must look
    // at the result of Write itself and not rely on Commit to repeat it.
    EXPECT_EQ(file.Commit(), "");
    struct stat after {};
    ASSERT_EQ(stat((dir / "node").c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The device number shows it is still the same device, and the inode that the node wasn't
    // removed and made again under its name.
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(FolderListing(dir.path()), "node");
  }
}

TEST(OutputFile, AFifoIsWrittenInPlace) {
  TestFolder dir;
  if (std::string why = test_support::MakeFifo(dir / "fifo"); !why.empty()) GTEST_SKIP() << why;
  std::string received;
  // Opening a FIFO normally waits for the other end, so the reader needs its own thread. It writes
  // to received, which the test may touch only after the join.
  std::thread reader([&] { received = ReadText(dir / "fifo"); });
  host::OutputFile file;
  const std::string opened = file.Open(dir / "fifo");
  if (opened.empty()) {
    EXPECT_FALSE(file.Seekable());
    EXPECT_EQ(Write(file, "through the pipe"), "");
    EXPECT_EQ(file.Commit(), "");
  } else {
    // A writer that opens and closes at once gives the waiting reader its end of file; without it
    // the join below would hang after a failed open.
    close(open((dir / "fifo").c_str(), O_WRONLY));  // lets the reader go
  }
  // Joined before the ASSERT, which returns on failure: destroying a thread that is still joinable
  // ends the whole process.
  reader.join();
  ASSERT_EQ(opened, "");
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST(OutputFile, AnOutputThatCannotBeMadeIsRefusedAtOpen) {
  TestFolder dir;
  fs::create_directories(dir / "folder");
  // Declared after dir and so destroyed before it: the mount object goes first, then the folder it
  // was made in. The same order holds for the small disk in the next test.
  const TestMount read_only = TestMount::ReadOnly(dir / "read_only");
  if (!read_only.error().empty()) GTEST_SKIP() << read_only.error();
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir / "folder", "cannot write " + (dir / "folder").string() + ": Is a directory"},
      {dir / "missing/out", "cannot write " + (dir / "missing/out").string() + ": No such file or directory"},
      {dir / "read_only/out", "cannot write " + (dir / "read_only/out").string() + ": Read-only file system"},
      {"", "an empty path names no file"},
  };
  for (const Case& c : cases) {
    host::OutputFile file;
    EXPECT_EQ(file.Open(c.path), c.error);
    // A refused open leaves the object closed, so there is nothing to write to or commit.
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(host::CheckOutputFolder(dir / "read_only"),
            "cannot write in " + (dir / "read_only").string() + ": Read-only file system");
  EXPECT_EQ(host::CheckOutputFolder(dir / "missing"),
            "cannot write in " + (dir / "missing").string() + ": No such file or directory");
  EXPECT_EQ(host::CheckOutputFolder(dir / "folder"), "");
  EXPECT_EQ(FolderListing(dir / "folder"), "") << "the check leaves nothing";
}

TEST(OutputFile, AFullDiskLeavesNothingNewAndTruncatesNothing) {
  TestFolder dir;
  const TestMount disk = TestMount::SmallTmpfs(dir / "disk", 64 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  WriteText(dir / "disk/kept", "what was there");
  // Four times the 64 KiB the disk holds, so the write must run out of space whatever the file
  // system keeps for itself.
  const std::string too_much(256 * 1024, 'x');
  // The first name has a file to preserve, the second has none and must not appear, not even
  // partly written.
  for (const char* name : {"kept", "new"}) {
    const std::string path = dir / ("disk/" + std::string(name));
    EXPECT_EQ(host::WriteOutputFile(path, too_much.data(), too_much.size()),
              "cannot write " + path + ": No space left on device");
  }
  EXPECT_EQ(ReadText(dir / "disk/kept"), "what was there");
  EXPECT_EQ(FolderListing(dir / "disk"), "kept");
}

}  // namespace
