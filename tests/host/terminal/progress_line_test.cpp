/*
 * Checks a progress line that redraws itself on a terminal, and the functions that make its text.
 * Terminal gives a ProgressLine the stream of a pseudo-terminal's slave side and drains the master
 * side. Each call to Arrived returns only the bytes written since the previous one, so the
 * expectations depend on the order of calls. The text checks need no terminal and compare whole
 * strings.
 */
#include "host/terminal/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A pseudo-terminal of the given width: the line writes to its slave side,
// the test reads what arrived from its master side.
class Terminal {
 public:
  explicit Terminal(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    // Line ends as written, so the test sees exactly the bytes.
    termios modes{};
    tcgetattr(slave_, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave_, TCSANOW, &modes);
    // The stream takes over the slave descriptor: fclose in the destructor closes it, so only the
    // master is closed by hand.
    stream_ = fdopen(slave_, "w");
    // Without this, the read loop in Arrived would wait for more once the terminal is drained,
    // because the slave side is still open.
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Terminal() {
    std::fclose(stream_);
    close(master_);
  }
  std::FILE* stream() { return stream_; }
  std::string Arrived() {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* stream_ = nullptr;
};

TEST(ProgressLine, RewritesOneLineInPlaceCutToTheTerminalsWidth) {
  Terminal terminal(20);
  host::ProgressLine line(terminal.stream());
  ASSERT_TRUE(line.Enabled());
  line.Show("order 1 row 2");
  line.Show("order 1 row 3 | 0:01.5 | 2.0x real time");
  // On 20 columns the second text is cut to 19 characters, leaving the last column free. The
  // carriage return goes back to the line's start and the escape sequence erases what a longer
  // earlier text left behind.
  EXPECT_EQ(terminal.Arrived(), "\rorder 1 row 2\x1b[K\rorder 1 row 3 | 0:0\x1b[K");
  // Cleared for other text, then brought back and ended with the last text standing.
  line.Clear();
  EXPECT_EQ(terminal.Arrived(), "\r\x1b[K");
  line.End("done");
  EXPECT_EQ(terminal.Arrived(), "") << "a line not on the screen is not ended";
  line.Show("again");
  line.End("done");
  EXPECT_EQ(terminal.Arrived(), "\ragain\x1b[K\rdone\x1b[K\n");
  EXPECT_FALSE(line.Shown());
}

TEST(ProgressLine, IsDueAQuarterOfASecondAfterTheLast) {
  Terminal terminal(80);
  host::ProgressLine line(terminal.stream());
  // The interval already runs from construction, so a new line is not due at once.
  EXPECT_FALSE(line.Due());
  std::this_thread::sleep_for(std::chrono::milliseconds(260));
  EXPECT_TRUE(line.Due());
  line.Show("x");
  EXPECT_FALSE(line.Due());
}

TEST(ProgressLine, ShowsNothingOffATerminal) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  host::ProgressLine line(file);
  EXPECT_FALSE(line.Enabled());
  // Waits past the interval, so that the false below comes from the missing terminal and not from
  // the time.
  std::this_thread::sleep_for(std::chrono::milliseconds(260));
  EXPECT_FALSE(line.Due());
  line.Show("order 1 row 2");
  line.End("done");
  EXPECT_EQ(std::ftell(file), 0);
  std::fclose(file);
}

TEST(ProgressText, NamesThePositionTheTimeTheSpeedAndTheOutputs) {
  struct Case {
    host::Progress progress;
    const char* text;
  };
  // The speed is the third number over the fourth: 125.5 / 0.5 gives 251.0x, and a zero divisor
  // gives 0.0x. The share is 34.25 / 146.68, or 23 %; 146.7 is past the length and stops at 100 %.
  // A length of 0 leaves that part out.
  const Case cases[] = {
      {{5, 12, 34.25, 10, "2403 frames"}, "order   5 row 12 | 0:34.2 | 3.4x real time | 2403 frames"},
      {{18, 63, 125.5, 0.5, ""}, "order  18 row 63 | 2:05.5 | 251.0x real time"},
      {{0, 0, 0, 0, "WAV 1.2 MB"}, "order   0 row  0 | 0:00.0 | 0.0x real time | WAV 1.2 MB"},
      // With the run's length: how far it is, never past all of it.
      {{5, 12, 34.25, 10, "2403 frames", 146.68},
       "order   5 row 12 | 0:34.2 / 2:26.7 23 % | 3.4x real time | 2403 frames"},
      {{18, 63, 146.7, 10, "", 146.68}, "order  18 row 63 | 2:26.7 / 2:26.7 100 % | 14.7x real time"},
      {{0, 0, 0, 0, "", 0.0}, "order   0 row  0 | 0:00.0 | 0.0x real time"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::ProgressText(c.progress), c.text);
}

// Units are powers of 1000, not 1024: 45,600 bytes round to 46 kB.
TEST(ProgressText, CountsBytesInKilobytesThenMegabytes) {
  EXPECT_EQ(host::ByteCount(0), "0 kB");
  EXPECT_EQ(host::ByteCount(45'600), "46 kB");
  EXPECT_EQ(host::ByteCount(21'540'000), "21.5 MB");
}

}  // namespace
