/*
 * Runs the pack, unpack and list commands in-process through Zwermgfx and checks exit code, both
 * output texts and the files left behind. Each test that touches files works in its own
 * TestFolder, writes PNG fixtures there, packs them, then reads the library back with
 * ReadLibraryFile, or the unpacked pictures with ReadPng. The pack step has to come first, since
 * list, unpack and the damaged libraries all start from its result. Failures are checked for the
 * wording as well as the code, and often for the absence of a file the command should not have
 * made.
 */
#include "tools/zwermgfx/commands.h"

#include <gtest/gtest.h>

#include "tests/tools/zwermgfx/test_files.h"
#include "tools/zwermgfx/gfx_library.h"
#include "tools/zwermgfx/png_io.h"

namespace zwermgfx {
namespace {

// Palettes come back exactly because MakeIndexed uses 6-bit values scaled to 8 bits, so the
// reduction to DAC values loses nothing. Arbitrary 8-bit palettes would not pass the last
// comparison.
TEST(ZwermgfxCommands, IndexedPngsSurvivePackAndUnpack) {
  TestFolder dir;
  const IndexedFixture a = MakeIndexed(17, 9, 1), b = MakeIndexed(320, 200, 2);
  WriteFixture(dir / "a.png", a);
  WriteFixture(dir / "b.png", b);
  const CommandRun pack = Zwermgfx({"pack", dir / "lib.gfx", dir / "a.png", dir / "b.png"});
  ASSERT_EQ(pack.code, kExitOk) << pack.err;
  // Each record costs 778 bytes before its pixels: 10 of header and 768 of palette. Here that is
  // 1556 + 153 + 64000 = 65709 bytes.
  EXPECT_EQ(ReadBytes(dir / "lib.gfx").size(), 2u * 778 + 17 * 9 + 64000);

  const CommandRun unpack = Zwermgfx({"unpack", dir / "lib.gfx", dir / "out"});
  ASSERT_EQ(unpack.code, kExitOk) << unpack.err;
  const IndexedFixture* sources[] = {&a, &b};
  for (int n = 0; n < 2; ++n) {
    PngImage image;
    std::string error;
    // Unpacked pictures are numbered from 1 in record order with two digits, so a.png returns as
    // 01.png and b.png as 02.png.
    const std::string path = dir / ("out/0" + std::to_string(n + 1) + ".png");
    ASSERT_EQ(ReadPng(path, 1 << 20, image, error), PngStatus::kOk) << error;
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, sources[n]->width);
    EXPECT_EQ(image.indices, sources[n]->indices);
    EXPECT_EQ(image.palette, sources[n]->palette);
  }
}

// The values tell dropping the two low bits from rounding: 255 / 4 gives 63 and 130 / 4 gives 32
// either way, but 3 gives 0 when cut and would give 1 if scaled by 63 / 255 and rounded.
TEST(ZwermgfxCommands, EightBitColoursBecomeSixBitDacValues) {
  TestFolder dir;
  IndexedFixture f = MakeIndexed(2, 2, 0);
  f.palette[0] = 255, f.palette[1] = 3, f.palette[2] = 130;
  WriteFixture(dir / "p.png", f);
  ASSERT_EQ(Zwermgfx({"pack", dir / "lib.gfx", dir / "p.png"}).code, kExitOk);
  std::vector<GfxRecord> records;
  ASSERT_TRUE(ReadLibraryFile(dir / "lib.gfx", records).ok());
  EXPECT_EQ(records[0].palette[0], 63);
  EXPECT_EQ(records[0].palette[1], 0);
  EXPECT_EQ(records[0].palette[2], 32);
}

// A record has one palette of 256 entries, so a picture with more colours must be approximated.
// The test bounds that loss instead of expecting exact colours, which leaves the reduction method
// free to change.
TEST(ZwermgfxCommands, TruecolourIsReducedTo256Colours) {
  TestFolder dir;
  constexpr uint32_t kSize = 64;
  std::vector<uint8_t> rgb(kSize * kSize * 3);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      uint8_t* p = &rgb[(y * kSize + x) * 3];
      p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4),
      p[2] = static_cast<uint8_t>(255 - x * 2);
    }
  }
  ASSERT_TRUE(WriteDirectPng(dir / "rgb.png", kSize, kSize, rgb));
  const CommandRun pack = Zwermgfx({"pack", dir / "lib.gfx", dir / "rgb.png"});
  ASSERT_EQ(pack.code, kExitOk) << pack.err;
  std::vector<GfxRecord> records;
  ASSERT_TRUE(ReadLibraryFile(dir / "lib.gfx", records).ok());
  const GfxRecord& record = records[0];
  // Guards against a reduction that stays under the error bound on average while wasting most of
  // the palette.
  EXPECT_GT(UsedEntries(record).count(), 64u);
  // Every pixel's colour stays near its source (the gradient has 4096 colours).
  double error = 0;
  // Sums the absolute difference over every channel of every pixel, after widening the DAC value
  // back to 8 bits. Dividing by 4096 * 3 gives the mean error per channel, which must stay below 8
  // of 255.
  for (size_t i = 0; i < record.pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c)
      error += std::abs(DacTo8Bit(record.palette[3 * record.pixels[i] + c]) - rgb[3 * i + c]);
  }
  EXPECT_LT(error / (record.pixels.size() * 3), 8.0);
}

TEST(ZwermgfxCommands, GreyAndAlphaPicturesAreReadAsColour) {
  TestFolder dir;
  struct Case {
    uint32_t format;
    int channels;
  };
  // Later rounds pack over the library of the round before, which pack allows without --force
  // because the target is already a picture library.
  for (const Case c : {Case{PNG_FORMAT_GRAY, 1}, Case{PNG_FORMAT_GA, 2}, Case{PNG_FORMAT_RGBA, 4}}) {
    std::vector<uint8_t> bytes(16 * 8 * c.channels);
    // Dividing by the channel count gives all bytes of a pixel the same value, twice the pixel's
    // number. With 128 pixels the largest is 254, so nothing wraps.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i / c.channels) * 2);
    // Alpha is ignored: a pixel keeps its colour whatever its transparency.
    if (c.channels % 2 == 0)
      for (size_t i = c.channels - 1; i < bytes.size(); i += c.channels)
        bytes[i] = static_cast<uint8_t>(i % 7 * 30);
    ASSERT_TRUE(WriteDirectPng(dir / "p.png", 16, 8, bytes, c.format));
    const CommandRun pack = Zwermgfx({"pack", dir / "lib.gfx", dir / "p.png"});
    ASSERT_EQ(pack.code, kExitOk) << pack.err;
    std::vector<GfxRecord> records;
    ASSERT_TRUE(ReadLibraryFile(dir / "lib.gfx", records).ok());
    // The tolerance of 8 leaves room for the 6-bit palette and for greys sharing an entry: 128
    // source greys have just 64 DAC levels to land on.
    for (size_t p = 0; p < 128; ++p) {
      const int grey = static_cast<int>(p * 2);
      const uint8_t* colour = &records[0].palette[3 * records[0].pixels[p]];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(DacTo8Bit(colour[k]), grey, 8) << p;
    }
  }
}

TEST(ZwermgfxCommands, ListShowsSizesBlocksAndUsedEntries) {
  TestFolder dir;
  IndexedFixture f = MakeIndexed(4, 2, 0);
  // Eight pixels use five different entries: 0, 1, 2, 7 and 200. Repeats count once and neighbours
  // join into a range, hence "5: 0-2,7,200".
  f.indices = {0, 1, 2, 7, 7, 200, 1, 0};
  WriteFixture(dir / "p.png", f);
  ASSERT_EQ(Zwermgfx({"pack", dir / "lib.gfx", dir / "p.png", dir / "p.png"}).code, kExitOk);
  const CommandRun list = Zwermgfx({"list", dir / "lib.gfx"});
  ASSERT_EQ(list.code, kExitOk) << list.err;
  // The block size is the pixels plus the 10 header bytes, without the palette: 4 * 2 + 10 = 18,
  // and 36 for both records. The same picture given twice makes two records. Column spacing is
  // part of the expected text.
  EXPECT_EQ(list.out, (dir / "lib.gfx").string() + ": 2 records, 36 bytes of picture blocks\n" +
                          " 1    4x2    block    18  ZVGF v1  uses   5: 0-2,7,200\n" +
                          " 2    4x2    block    18  ZVGF v1  uses   5: 0-2,7,200\n");
}

TEST(ZwermgfxCommands, OneRecordIsCountedInTheSingular) {
  TestFolder dir;
  WriteFixture(dir / "p.png", MakeIndexed(4, 2, 0));
  const CommandRun pack = Zwermgfx({"pack", dir / "lib.gfx", dir / "p.png"});
  ASSERT_EQ(pack.code, kExitOk) << pack.err;
  EXPECT_EQ(pack.out, (dir / "lib.gfx").string() + ": 1 record\n");
  const std::string list = Zwermgfx({"list", dir / "lib.gfx"}).out;
  EXPECT_EQ(list.substr(0, list.find('\n')),
            (dir / "lib.gfx").string() + ": 1 record, 18 bytes of picture blocks");
}

// The largest record has 65525 pixels because its block adds 10 bytes, and 65535 is the most a
// 16-bit size can hold. Both that limit and the 63 records are tried on each side of the edge.
TEST(ZwermgfxCommands, PicturesBeyondTheFormatAreRefused) {
  TestFolder dir;
  WriteFixture(dir / "big.png", MakeIndexed(256, 256, 0));
  const CommandRun big = Zwermgfx({"pack", dir / "lib.gfx", dir / "big.png"});
  EXPECT_EQ(big.code, kExitInput);
  EXPECT_NE(big.err.find("256x256 is 65536 pixels; a record holds at most 65525"), std::string::npos)
      << big.err;
  EXPECT_EQ(LineCount(big.err), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "lib.gfx"));

  // 13105 * 5 is exactly 65525 pixels, the largest picture accepted. The library it makes is
  // reused below.
  WriteFixture(dir / "edge.png", MakeIndexed(13105, 5, 0));
  EXPECT_EQ(Zwermgfx({"pack", dir / "lib.gfx", dir / "edge.png"}).code, kExitOk);

  WriteFixture(dir / "small.png", MakeIndexed(2, 2, 0));
  std::vector<std::string> args = {"pack", dir / "many.gfx"};
  for (int i = 0; i < 64; ++i) args.push_back(dir / "small.png");
  const CommandRun many = Zwermgfx(args);
  EXPECT_EQ(many.code, kExitInput);
  EXPECT_EQ(many.err, "zwermgfx: 64 pictures given; a library holds at most 63 records\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "many.gfx"));
  // Dropping one argument leaves 63 pictures, the most a library holds.
  args.pop_back();
  EXPECT_EQ(Zwermgfx(args).code, kExitOk);

  // A library that breaks the limits is refused the same way when read.
  std::vector<uint8_t> bytes = ReadBytes(dir / "lib.gfx");
  // Width and height are little-endian, so the bytes 0, 1 read as 256. The file is then also too
  // short for 65536 pixels, yet the limit must be what is reported, as a cut file would give
  // kExitError.
  bytes[4] = 0, bytes[5] = 1, bytes[6] = 0, bytes[7] = 1;  // 256 x 256
  WriteBytes(dir / "wide.gfx", bytes);
  EXPECT_EQ(Zwermgfx({"list", dir / "wide.gfx"}).code, kExitInput);
}

TEST(ZwermgfxCommands, BrokenInputGivesOneLineAndExitCode1) {
  TestFolder dir;
  WriteFixture(dir / "good.png", MakeIndexed(30, 20, 0));
  const std::vector<uint8_t> png = ReadBytes(dir / "good.png");
  WriteBytes(dir / "cut.png",
             std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
  WriteBytes(dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
  std::vector<uint8_t> garbled = png;
  // The PNG signature and IHDR chunk take the first 33 bytes, so starting at 60 keeps the file
  // recognisable as a PNG. The damage then shows up as "unreadable PNG" and not as "not a PNG
  // file".
  for (size_t i = 60; i < garbled.size() - 20; i += 7) garbled[i] ^= 0x5A;
  WriteBytes(dir / "garbled.png", garbled);
  ASSERT_EQ(Zwermgfx({"pack", dir / "lib.gfx", dir / "good.png"}).code, kExitOk);
  const std::vector<uint8_t> lib = ReadBytes(dir / "lib.gfx");
  // Losing a single byte is enough: the header still promises 600 pixels and 599 remain.
  WriteBytes(dir / "cut.gfx", std::vector<uint8_t>(lib.begin(), lib.end() - 1));
  WriteBytes(dir / "empty.gfx", {});

  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  const Case cases[] = {
      {{"pack", dir / "x.gfx", dir / "text.png"}, "not a PNG file"},
      {{"pack", dir / "x.gfx", dir / "cut.png"}, "unreadable PNG"},
      {{"pack", dir / "x.gfx", dir / "garbled.png"}, "unreadable PNG"},
      {{"list", dir / "cut.gfx"}, "the file ends inside the pixels"},
      {{"unpack", dir / "cut.gfx", dir / "out"}, "the file ends inside the pixels"},
      {{"list", dir / "empty.gfx"}, "empty"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Zwermgfx(c.args);
    EXPECT_EQ(run.code, kExitError) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
  }
  // A failed pack leaves no library and a failed unpack no folder, so a bad input cannot be
  // mistaken later for a finished result.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.gfx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// None of the named files exist, so these errors must come from the arguments alone, before
// anything is opened.
TEST(ZwermgfxCommands, WrongUsageIsOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{}, "no command given (pack, unpack or list)"},
      {{"pack", "only.gfx"}, "pack takes OUT.gfx and at least one PNG"},
      {{"list"}, "list takes LIB.gfx"},
      {{"unpack", "a.gfx"}, "unpack takes LIB.gfx and DIR"},
      {{"frobnicate", "x"}, "unknown command 'frobnicate' (pack, unpack or list)"},
      {{"list", "--force", "a.gfx"}, "--force is for pack only"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Zwermgfx(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "zwermgfx: " + c.error + " (try --help)\n");
    EXPECT_EQ(run.out, "");
  }
}

// pack never destroys what it was not meant to: the song it was pointed at by
// mistake, or one of its own pictures.
TEST(ZwermgfxCommands, PackRefusesATargetThatIsNotAPictureLibrary) {
  TestFolder dir;
  WriteFixture(dir / "a.png", MakeIndexed(8, 8, 1));
  // As a record these bytes could not be valid: width and height would both read as 0x4D4D, or
  // 19789, far past the pixel limit. The tag is no help in telling, since the reader accepts
  // foreign ones.
  const std::vector<uint8_t> module(1084 + 1024, 0x4d);
  WriteBytes(dir / "song.mod", module);
  WriteBytes(dir / "empty.gfx", {});
  ASSERT_EQ(Zwermgfx({"pack", dir / "old.gfx", dir / "a.png"}).code, kExitOk);

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string error;  // empty when packed
  };
  const std::string a = dir / "a.png";
  const std::string not_a_library = ": exists and is not a picture library (--force replaces it)";
  // Names the same picture through an extra "." step, so comparing path strings would miss that
  // both are one file.
  const std::string a_again = (dir.path() / "." / "a.png").string();
  // --force lifts the refusal to replace a foreign file, but not the one to overwrite a picture
  // being packed. An existing empty file counts as foreign too.
  const Case cases[] = {
      {{"pack", dir / "song.mod", a}, kExitError, (dir / "song.mod").string() + not_a_library},
      {{"pack", dir / "empty.gfx", a}, kExitError, (dir / "empty.gfx").string() + not_a_library},
      {{"pack", a, a}, kExitError, "the library " + a + " is the same file as the picture " + a},
      {{"pack", "--force", a, a}, kExitError, "the library " + a + " is the same file as the picture " + a},
      {{"pack", a_again, a}, kExitError, "the library " + a_again + " is the same file as the picture " + a},
      {{"pack", dir / "old.gfx", a}, kExitOk, ""},  // a library is replaced
      {{"pack", dir / "new.gfx", a}, kExitOk, ""},
  };
  for (const Case& c : cases) {
    // The target is the second argument from the end, with or without --force, because each case
    // packs one picture.
    const std::vector<uint8_t> before = ReadBytes(c.args[c.args.size() - 2]);
    const CommandRun run = Zwermgfx(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[1] << ": " << run.err;
    if (c.error.empty()) continue;
    EXPECT_EQ(run.err, "zwermgfx: " + c.error + "\n");
    EXPECT_EQ(ReadBytes(c.args[c.args.size() - 2]), before) << "left as it was";
  }
  EXPECT_EQ(ReadBytes(dir / "song.mod"), module);

  // Runs after the check that the module is untouched, since this call replaces it.
  const CommandRun forced = Zwermgfx({"pack", "--force", dir / "song.mod", a});
  EXPECT_EQ(forced.code, kExitOk) << forced.err;
  std::vector<GfxRecord> records;
  EXPECT_TRUE(ReadLibraryFile(dir / "song.mod", records).ok());
}

}  // namespace
}  // namespace zwermgfx
