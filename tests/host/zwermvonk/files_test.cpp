// zwermvonk's outputs against what a careless or hostile user gives it, and
// its stops: outputs that are a data file or each other, empty paths, folders
// that cannot take them, outputs that fail mid-run, stop signals in every
// mode, and what libraries print while looking for devices.
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::FolderListing;
using test_support::ProgramRun;
using test_support::ReadText;
using test_support::TestFolder;

const fs::path kProgram = fs::path(ZV_BIN_DIR) / "zwermvonk";
const std::string kCredits = "Released at VORTAKLUB '97";

// Runs the demo in dir with the built data files, without a window or sound.
ProgramRun Demo(const TestFolder& dir, std::vector<std::string> args,
                std::optional<test_support::Interrupt> interrupt = std::nullopt) {
  args.insert(args.end(), {"--data", ZV_BIN_DIR});
  return test_support::RunProgram(kProgram, args, dir.path(), {}, std::chrono::seconds(60),
                                  std::move(interrupt));
}

// The frames a WAV file's header counts, checked against its size; -1 when it is no whole WAV.
int64_t WholeWavFrames(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return -1;
  sf_close(file);
  std::error_code error;
  return fs::file_size(path, error) == 44 + 4 * static_cast<uintmax_t>(info.frames) ? info.frames : -1;
}

bool WholePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A graphics frame, or a text frame of the start-up log.
  const bool frame_size =
      (image.width == 320 && image.height == 200) || (image.width == 720 && image.height == 400);
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0 && frame_size;
}

TEST(DemoFiles, AnOutputThatIsADataFileOrAnotherOutputIsRefusedBeforeTheRun) {
  TestFolder dir;
  fs::create_directory(dir / "data");
  for (const char* name : {"kobaltje.mod", "kobaltje.gfx"})
    fs::copy_file(fs::path(ZV_BIN_DIR) / name, dir / "data" / name);
  const std::string module = ReadText(dir / "data/kobaltje.mod");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--wav", "data/kobaltje.mod"},
       "--wav data/kobaltje.mod is the same file as the data file data/kobaltje.mod"},
      {{"--events", "./data/kobaltje.gfx"},
       "--events ./data/kobaltje.gfx is the same file as the data file data/kobaltje.gfx"},
      {{"--wav", "take", "--events", "take"}, "--events take is the same file as --wav take"},
      {{"--frames", "take", "--wav", "take"}, "--wav take is the same file as --frames take"},
      {{"--wav", ""}, "--wav needs a path, not an empty one (try --help)"},
      {{"--events", ""}, "--events needs a path, not an empty one (try --help)"},
      {{"--frames", ""}, "--frames needs a path, not an empty one (try --help)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--fast", "--data", "data"});
    const ProgramRun run = test_support::RunProgram(kProgram, args, dir.path());
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_EQ(run.err, "zwermvonk: " + c.error + "\n");
    EXPECT_EQ(run.out, "") << "the demo did not start";
  }
  EXPECT_EQ(ReadText(dir / "data/kobaltje.mod"), module);
  EXPECT_EQ(FolderListing(dir.path()), "data");
}

TEST(DemoFiles, AFolderThatCannotTakeAnOutputIsFoundBeforeTheRun) {
  TestFolder dir;
  const test_support::TestMount read_only = test_support::TestMount::ReadOnly(dir / "read_only");
  if (!read_only.error().empty()) GTEST_SKIP() << read_only.error();
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--frames", "read_only"}, "cannot write in read_only: Read-only file system"},
      {{"--wav", "read_only/take.wav"}, "cannot write read_only/take.wav: Read-only file system"},
      {{"--events", "missing/events.txt"}, "cannot write missing/events.txt: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--fast"});
    const ProgramRun run = Demo(dir, args);
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_EQ(run.err, "zwermvonk: " + c.error + "\n");
    EXPECT_EQ(run.out, "") << "the demo did not start";
  }
}

// An output that fails ends the run there with one line and exit code 2; it
// leaves nothing under its name (an earlier file stays whole), and frames
// written before it are whole.
TEST(DemoFiles, AnOutputThatFailsEndsTheRunAtOnce) {
  TestFolder dir;
  if (std::string why = test_support::MakeDevice(dir / "full", test_support::Device::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const test_support::TestMount disk = test_support::TestMount::SmallTmpfs(dir / "disk", 256 * 1024);
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  test_support::WriteText(dir / "disk/take.wav", "earlier take");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--events", "full"}, "cannot write full: No space left on device"},
      {{"--wav", "disk/take.wav"}, "cannot write disk/take.wav: No space left on device"},
      {{"--frames", "disk/frames"}, ": No space left on device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--fast"});
    const ProgramRun run = Demo(dir, args);
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_TRUE(run.err.ends_with(c.error + "\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find(kCredits), std::string::npos) << "the run went on to the end";
  }
  EXPECT_EQ(ReadText(dir / "disk/take.wav"), "earlier take");
  EXPECT_EQ(FolderListing(dir / "disk"), "frames take.wav");
  size_t frames = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "disk/frames")) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("frame_")) << entry.path();
    EXPECT_TRUE(WholePng(entry.path())) << entry.path();
    ++frames;
  }
  EXPECT_GT(frames, 0u);
}

// A stop signal, in real time or running fast, ends the demo as Esc does:
// exit 0, the music stopped, every output closed whole; --max-seconds closes
// them the same way with its own exit code.
TEST(DemoFiles, AStopClosesEveryOutputWhole) {
  struct Case {
    std::vector<std::string> mode;
    int signal;  // 0: ended by --max-seconds
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {{"--headless", "--fast"}, SIGINT, 0, "\nzwermvonk: stopped by SIGINT\n"},
      {{"--headless", "--fast"}, SIGTERM, 0, "\nzwermvonk: stopped by SIGTERM\n"},
      {{"--headless"}, SIGINT, 0, "\nzwermvonk: stopped by SIGINT\n"},
      {{"--headless", "--fast", "--max-seconds", "8"},
       0,
       124,
       "\nzwermvonk: stopped after 8 seconds of virtual time (--max-seconds)\n"},
  };
  for (const Case& c : cases) {
    TestFolder dir;
    std::vector<std::string> args = c.mode;
    args.insert(args.end(), {"--wav", "take.wav", "--events", "events.txt", "--frames", "frames"});
    std::optional<test_support::Interrupt> interrupt;
    const fs::path folder = dir.path();
    // Into the music: more than a second of it written (176 400 bytes a second).
    if (c.signal != 0) {
      interrupt = test_support::Interrupt{
          c.signal,
          [folder] { return test_support::WritingUnderTemporaryName(folder, "take.wav", 256 * 1024); }};
    }
    const ProgramRun run = Demo(dir, args, interrupt);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.said << run.err;
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(run.out.find(kCredits), std::string::npos) << "it ended before the credits";

    EXPECT_GT(WholeWavFrames(dir / "take.wav"), 44100) << c.said;
    const std::string events = ReadText(dir / "events.txt");
    EXPECT_EQ(events.rfind("679.6\tmode\t0x13\n", 0), 0u) << events;
    EXPECT_TRUE(events.ends_with("\n"));
    EXPECT_EQ(FolderListing(dir.path()), "events.txt frames take.wav");
    size_t frames = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "frames")) {
      EXPECT_TRUE(WholePng(entry.path())) << entry.path();
      ++frames;
    }
    EXPECT_GT(frames, 0u);
  }
}

// A --frames folder holds one run's frames: one that holds frame files is
// refused, unless --force, which then removes those past the new run's last.
TEST(DemoFiles, AFramesFolderWithAnEarlierRunsFramesIsRefusedUnlessForced) {
  TestFolder dir;
  fs::create_directories(dir / "frames");
  for (const char* name : {"frame_000001.png", "frame_009999.png", "notes.txt", "frame_x.png"}) {
    test_support::WriteText(dir / "frames" / name, "earlier");
  }
  const ProgramRun refused = Demo(dir, {"--headless", "--fast", "--max-seconds", "1", "--frames", "frames"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.err,
            "zwermvonk: --frames frames holds the frame files of an earlier run (--force replaces them)\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(FolderListing(dir / "frames"), "frame_000001.png frame_009999.png frame_x.png notes.txt");

  const ProgramRun forced =
      Demo(dir, {"--headless", "--fast", "--max-seconds", "1", "--frames", "frames", "--force"});
  EXPECT_EQ(forced.exit_code, 124) << forced.err;
  size_t frames = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "frames")) {
    const std::string name = entry.path().filename().string();
    if (name == "notes.txt" || name == "frame_x.png") continue;
    EXPECT_TRUE(WholePng(entry.path())) << name;
    ++frames;
  }
  // Frames 0 to 69 of the first second, nothing of the earlier run's.
  EXPECT_EQ(frames, 70u);
  EXPECT_TRUE(fs::exists(dir / "frames/frame_000069.png"));
  EXPECT_FALSE(fs::exists(dir / "frames/frame_009999.png"));
  EXPECT_EQ(ReadText(dir / "frames/notes.txt"), "earlier");
}

// The console text's reader going away (`| head -c1`) ends the run as a
// stop does, quietly and with the code a pipeline expects: the outputs
// closed whole, no temporary left.
TEST(DemoFiles, AClosedPipeIsAQuietStop) {
  TestFolder dir;
  const std::string script = "\"$0\" \"$@\" | head -c1 >/dev/null; exit ${PIPESTATUS[0]}";
  const ProgramRun run = test_support::RunProgram(
      "/bin/bash",
      {"-c", script, kProgram.string(), "--headless", "--fast", "--wav", "a.wav", "--data", ZV_BIN_DIR},
      dir.path(), {}, std::chrono::seconds(60));
  EXPECT_EQ(run.exit_code, 141) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_GT(WholeWavFrames(dir / "a.wav"), 0);
  EXPECT_EQ(FolderListing(dir.path()), "a.wav");
}

// The console text is an output like the others: a full device ends the run.
TEST(DemoFiles, AConsoleThatCannotBeWrittenEndsTheRunWithOneLine) {
  TestFolder dir;
  if (std::string why = test_support::MakeDevice(dir / "full", test_support::Device::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::string script = "exec \"$0\" \"$@\" >full";
  const ProgramRun run = test_support::RunProgram(
      "/bin/sh",
      {"-c", script, kProgram.string(), "--headless", "--fast", "--wav", "a.wav", "--data", ZV_BIN_DIR},
      dir.path(), {}, std::chrono::seconds(60));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err,
            "\nzwermvonk: cannot write the console text to standard output: No space left on device\n");
  EXPECT_EQ(FolderListing(dir.path()), "a.wav full");
}

// Without a display or a sound device, libwayland's complaint and ALSA's
// error lines stay off the terminal: every line there is the program's own.
TEST(DemoFiles, LibrariesLookingForDevicesPrintNothing) {
  TestFolder dir;
  const ProgramRun run =
      test_support::RunProgram(kProgram, {"--max-seconds", "1", "--data", ZV_BIN_DIR}, dir.path(),
                               {{"SDL_VIDEODRIVER", "wayland"},
                                {"WAYLAND_DISPLAY", ""},
                                {"XDG_RUNTIME_DIR", ""},
                                {"SDL_AUDIODRIVER", "alsa"},
                                {"AUDIODEV", "zv_no_such_device"}});
  EXPECT_EQ(run.exit_code, 124) << run.err;
  EXPECT_EQ(test_support::FirstLine(run.err).rfind("zwermvonk: no display (", 0), 0u) << run.err;
  EXPECT_NE(test_support::FirstLine(run.err).find(") and no audio device ("), std::string::npos) << run.err;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      EXPECT_EQ(line.rfind("zwermvonk: ", 0), 0u) << line;
    }
  }
}

}  // namespace
