#include "host/recording/ffmpeg_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "host/files/printable_text.h"
#include "host/signals/stop_signal.h"

extern char** environ;

namespace host {
namespace {

// Where ffmpeg finds its inputs and its output, whatever descriptors they
// have here.
constexpr int kChildPictureFd = 3;
constexpr int kChildSoundFd = 4;
constexpr int kChildOutputFd = 5;
// Descriptors are moved at least this high before ffmpeg starts, so that none
// of them is one of the child's numbers above when those are assigned.
constexpr int kFirstSafeFd = 10;
constexpr std::chrono::seconds kExitGrace{5};
// How long ffmpeg may take nothing in, or write nothing out, after a stop
// before it counts as stuck; and after it has said something (a healthy
// ffmpeg on a loaded machine is given longer then).
constexpr std::chrono::seconds kStuckAfter{1};
constexpr std::chrono::seconds kStuckAfterComplaint{3};
constexpr std::chrono::milliseconds kPollStep{20};
constexpr size_t kKeptMessageBytes = 4096;
constexpr int kQuotedLines = 3;

std::string ContainerName(VideoContainer container) {
  switch (container) {
    case VideoContainer::kMp4:
      return "mp4";
    case VideoContainer::kMatroska:
      return "matroska";
    case VideoContainer::kWebm:
      return "webm";
  }
  return "mp4";
}

// The fast end of each encoder's range, so encoding keeps up with the
// machine. Measured on ten seconds of the picture show at 1600x1200: x264's
// superfast at CRF 20 gives the size and quality (46.5 dB) of veryfast at
// CRF 16 in 40 % of the time; VP9 in real-time mode is four times faster than
// its "good" mode at the same quality, in a larger file.
std::vector<std::string> CodecArguments(VideoContainer container) {
  if (container == VideoContainer::kWebm) {
    return {"-c:v",    "libvpx-vp9", "-deadline",     "realtime", "-cpu-used", "8",
            "-row-mt", "1",          "-tile-columns", "2",        "-crf",      "28",
            "-b:v",    "0",          "-c:a",          "libopus",  "-b:a",      "160k"};
  }
  std::vector<std::string> arguments = {"-c:v", "libx264", "-preset", "superfast", "-crf",
                                        "20",   "-c:a",    "aac",     "-b:a",      "192k"};
  // The index first, so a player can start before the whole file has arrived.
  if (container == VideoContainer::kMp4) arguments.insert(arguments.end(), {"-movflags", "+faststart"});
  return arguments;
}

// Moves fd to a number at or above kFirstSafeFd, closing the old one.
int MoveHigh(int fd) {
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstSafeFd);
  close(fd);
  return moved;
}

// A pipe whose two ends are close-on-exec and high; false on failure.
bool MakePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  ends[0] = MoveHigh(ends[0]);
  ends[1] = MoveHigh(ends[1]);
  return ends[0] >= 0 && ends[1] >= 0;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The last few non-empty lines of text, joined by " / ".
std::string LastLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const size_t first = text.find_first_not_of(" \t", start);
    if (first < end) lines.push_back(text.substr(first, end - first));
    start = end + 1;
  }
  std::string quoted;
  for (size_t i = lines.size() > kQuotedLines ? lines.size() - kQuotedLines : 0; i < lines.size(); ++i) {
    quoted += (quoted.empty() ? "" : " / ") + lines[i];
  }
  return PrintableText(quoted);
}

uint64_t FileSize(int fd) {
  struct stat info {};
  return fd >= 0 && fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// The processor time a process has used so far, in clock ticks (0 when it
// cannot be read): what tells a busy ffmpeg (its last frames, moving the
// index to the front) from a stuck one while its file does not grow.
uint64_t ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // After the name in parentheses: the state, then ten fields, then utime and stime.
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(text.substr(name_end + 1));
  std::string field;
  for (int skipped = 0; skipped < 11 && fields >> field; ++skipped) {
  }
  uint64_t user = 0;
  uint64_t system = 0;
  fields >> user >> system;
  return user + system;
}

}  // namespace

std::vector<std::string> FfmpegArguments(const VideoSettings& settings, const std::string& output_url) {
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  const std::string rate =
      std::to_string(settings.frame_rate.numerator) + "/" + std::to_string(settings.frame_rate.denominator);
  std::vector<std::string> arguments = {
      "-nostdin", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
      // The pictures, one after another at the exact frame rate, already in
      // the form the encoders take: 4:2:0 in BT.709 at limited range, tagged
      // so players show the colours as they were. Each input is opened after
      // a glance at its first packet: a longer look would wait for seconds of
      // sound while the pictures' pipe is full.
      "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", size, "-framerate", rate, "-thread_queue_size",
      "8", "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:" + std::to_string(kChildPictureFd),
      // The sound from the same clock.
      "-f", "s16le", "-ar", std::to_string(settings.sample_rate_hz), "-ac", "2", "-thread_queue_size", "64",
      "-probesize", "32", "-analyzeduration", "0", "-i", "pipe:" + std::to_string(kChildSoundFd), "-map",
      "0:v:0", "-map", "1:a:0", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv"};
  for (std::string& argument : CodecArguments(settings.container)) arguments.push_back(std::move(argument));
  arguments.insert(arguments.end(), {"-f", ContainerName(settings.container), output_url});
  return arguments;
}

FfmpegEncoder::~FfmpegEncoder() {
  if (Running()) Abort();
}

std::string FfmpegEncoder::Start(const std::string& program, const VideoSettings& settings, int output_fd) {
  settings_ = settings;
  int picture_pipe[2] = {-1, -1};
  int sound_pipe[2] = {-1, -1};
  int message_pipe[2] = {-1, -1};
  int output = fcntl(output_fd, F_DUPFD_CLOEXEC, kFirstSafeFd);
  if (output < 0 || !MakePipe(picture_pipe) || !MakePipe(sound_pipe) || !MakePipe(message_pipe)) {
    const std::string error = std::string("cannot start ") + program + ": " + std::strerror(errno);
    for (int* fd : {&output, &picture_pipe[0], &picture_pipe[1], &sound_pipe[0], &sound_pipe[1],
                    &message_pipe[0], &message_pipe[1]}) {
      CloseIfOpen(*fd);
    }
    return error;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, message_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, message_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, picture_pipe[0], kChildPictureFd);
  posix_spawn_file_actions_adddup2(&actions, sound_pipe[0], kChildSoundFd);
  posix_spawn_file_actions_adddup2(&actions, output, kChildOutputFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kChildOutputFd + 1);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&default_signals, signal);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  const std::string output_url = "file:/dev/fd/" + std::to_string(kChildOutputFd);
  std::vector<std::string> arguments = FfmpegArguments(settings, output_url);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);

  for (int* fd : {&output, &picture_pipe[0], &sound_pipe[0], &message_pipe[1]}) CloseIfOpen(*fd);
  if (spawned != 0) {
    pid_ = -1;
    for (int* fd : {&picture_pipe[1], &sound_pipe[1], &message_pipe[0]}) CloseIfOpen(*fd);
    if (spawned == ENOENT)
      return "the " + program + " program was not found (it comes with the ffmpeg package)";
    return "cannot start " + program + ": " + std::strerror(spawned);
  }
  // The writers wait in poll(), so that they can look up from a full pipe.
  for (int fd : {picture_pipe[1], sound_pipe[1]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  output_probe_fd_ = fcntl(output_fd, F_DUPFD_CLOEXEC, kFirstSafeFd);
  picture_thread_ = std::thread(&FfmpegEncoder::WritePictures, this, picture_pipe[1]);
  sound_thread_ = std::thread(&FfmpegEncoder::WriteSound, this, sound_pipe[1]);
  message_thread_ = std::thread(&FfmpegEncoder::CollectMessages, this, message_pipe[0]);
  return {};
}

std::string FfmpegEncoder::AddPicture(const RgbView& picture) {
  if (!failure_.empty()) return failure_;
  Picture queued;
  {
    std::lock_guard lock(spare_mutex_);
    if (!spare_pictures_.empty()) {
      queued.rgb = std::move(spare_pictures_.back());
      spare_pictures_.pop_back();
    }
  }
  queued.rgb.assign(picture.pixels, picture.pixels + static_cast<size_t>(picture.width) * picture.height * 3);
  queued.width = picture.width;
  queued.height = picture.height;
  if (!pictures_.Push(std::move(queued), StopRequested)) return pictures_.Closed() ? Failure() : "";
  return {};
}

std::string FfmpegEncoder::AddSound(const int16_t* interleaved_stereo, size_t frames) {
  if (!failure_.empty()) return failure_;
  if (frames == 0) return {};
  if (!sound_.Push(std::vector<int16_t>(interleaved_stereo, interleaved_stereo + frames * 2), StopRequested))
    return sound_.Closed() ? Failure() : "";
  return {};
}

void FfmpegEncoder::WritePictures(int fd) {
  // A write to a pipe whose reader has gone fails with EPIPE here, and the
  // stop signals go to the program's own thread.
  KeepStopSignalsOffThisThread();
  std::vector<uint8_t> planes(Yuv420Bytes(settings_.width, settings_.height));
  // The picture the planes were made from: a repeat (a still, a held closing
  // screen) is sent again without being converted again.
  Picture converted;
  while (std::optional<Picture> picture = pictures_.Pop()) {
    if (picture->width != converted.width || picture->height != converted.height ||
        picture->rgb != converted.rgb) {
      ScaleToYuv420({picture->rgb.data(), picture->width, picture->height}, settings_.width, settings_.height,
                    planes.data());
    }
    if (!WriteAll(fd, planes.data(), planes.size())) break;
    std::swap(converted, *picture);
    std::lock_guard lock(spare_mutex_);
    spare_pictures_.push_back(std::move(picture->rgb));
  }
  close(fd);
}

void FfmpegEncoder::WriteSound(int fd) {
  // A write to a pipe whose reader has gone fails with EPIPE here, and the
  // stop signals go to the program's own thread.
  KeepStopSignalsOffThisThread();
  while (std::optional<std::vector<int16_t>> block = sound_.Pop()) {
    if (!WriteAll(fd, block->data(), block->size() * sizeof(int16_t))) break;
  }
  close(fd);
}

bool FfmpegEncoder::WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  auto waiting_since = std::chrono::steady_clock::now();
  while (size > 0 && !abandoned_) {
    const ssize_t n = write(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
      waiting_since = std::chrono::steady_clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!WaitsInVain(waiting_since)) {
        pollfd writable{fd, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(kPollStep.count()));
        continue;
      }
      if (StopRequested()) ended_after_stop_ = true;
      EndFfmpeg();
    }
    break;
  }
  if (size == 0) return true;
  // ffmpeg has stopped reading: nothing more is taken on either input.
  input_failed_ = true;
  pictures_.Close();
  sound_.Close();
  return false;
}

bool FfmpegEncoder::WaitsInVain(std::chrono::steady_clock::time_point since) const {
  const auto waited = std::chrono::steady_clock::now() - since;
  return (StopRequested() && waited > kStuckAfter) || (complained_ && waited > kStuckAfterComplaint);
}

void FfmpegEncoder::CollectMessages(int fd) {
  // Kept to be quoted when ffmpeg fails; what it says is no failure by itself.
  KeepStopSignalsOffThisThread();
  char buffer[1024];
  // Read to the end; once ffmpeg is gone only a straggler holding the pipe
  // (outside its group) could keep it open, and that is not waited for.
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(kPollStep.count())) == 0) {
      if (abandoned_) break;
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(message_mutex_);
    messages_.append(buffer, static_cast<size_t>(n));
    if (messages_.size() > kKeptMessageBytes) messages_.erase(0, messages_.size() - kKeptMessageBytes);
    complained_ = true;
  }
  close(fd);
}

void FfmpegEncoder::EndFfmpeg() {
  // Its whole process group, in case "ffmpeg" is a wrapper with the pipes
  // open in a child. Not yet waited for (that happens only once every thread
  // has ended), so the number is still ffmpeg's.
  killpg(pid_, SIGKILL);
}

int FfmpegEncoder::WaitForExit() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point inputs_ended = Clock::now();
  Clock::time_point last_progress = inputs_ended;
  uint64_t size = FileSize(output_probe_fd_);
  uint64_t ticks = ProcessorTicks(pid_);
  int status = 0;
  for (;;) {
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == pid_ || (waited < 0 && errno != EINTR)) break;
    const Clock::time_point now = Clock::now();
    const uint64_t grown = FileSize(output_probe_fd_);
    const uint64_t worked = ProcessorTicks(pid_);
    if (grown != size || worked != ticks) {
      size = grown;
      ticks = worked;
      last_progress = now;
    }
    if (input_failed_ && now - inputs_ended > kExitGrace) EndFfmpeg();
    if (StopRequested() && now - last_progress > kStuckAfter) {
      ended_after_stop_ = true;
      EndFfmpeg();
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return status;
}

std::string FfmpegEncoder::Reap(bool kill_at_once) {
  if (kill_at_once) {
    EndFfmpeg();
    abandoned_ = true;
  }
  // The inputs end: what is queued is written first, then the pipes close.
  pictures_.Close();
  sound_.Close();
  if (picture_thread_.joinable()) picture_thread_.join();
  if (sound_thread_.joinable()) sound_thread_.join();
  const int status = WaitForExit();
  pid_ = -1;
  // Gone with its process group, so its messages have ended too.
  abandoned_ = true;
  if (message_thread_.joinable()) message_thread_.join();
  CloseIfOpen(output_probe_fd_);
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (succeeded && !input_failed_) return {};
  if (ended_after_stop_) {
    return "ffmpeg was stuck when the run stopped (it took or wrote nothing for a second), and was ended: "
           "the video is lost";
  }
  if (const std::string said = LastWords(); !said.empty()) return "ffmpeg failed: " + said;
  if (succeeded) return "ffmpeg stopped reading its input";
  return "ffmpeg failed (" + ExitText(status) + ")";
}

std::string FfmpegEncoder::LastWords() {
  std::lock_guard lock(message_mutex_);
  return LastLines(messages_);
}

std::string FfmpegEncoder::Failure() {
  if (failure_.empty()) failure_ = Running() ? Reap(false) : "ffmpeg is not running";
  if (failure_.empty()) failure_ = "ffmpeg stopped reading its input";
  return failure_;
}

std::string FfmpegEncoder::Finish() {
  if (!failure_.empty()) return failure_;
  if (!Running()) return "ffmpeg is not running";
  failure_ = Reap(false);
  return failure_;
}

void FfmpegEncoder::Abort() {
  if (!Running()) return;
  Reap(true);
  if (failure_.empty()) failure_ = "the recording was abandoned";
}

}  // namespace host
