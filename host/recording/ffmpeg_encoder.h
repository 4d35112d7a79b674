#pragma once
// A video with sound made by the ffmpeg program. Pictures and 16-bit stereo
// sound reach it through two pipes, each written by its own thread from a
// short queue, so ffmpeg may read its two inputs in whatever order it likes
// without either write blocking the other, and the caller never holds more
// than a few pictures.
//
// ffmpeg is started from an argument vector (no shell), in its own process
// group (a Ctrl-C at the terminal is for this program, which then finishes the
// video), and writes only to the file descriptor it is given, reached through
// a fixed path, so no name the user chose is ever read by ffmpeg as an option
// or a protocol.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/recording/bounded_queue.h"
#include "host/recording/video_format.h"
#include "host/recording/video_picture.h"

namespace host {

// ffmpeg's arguments after the program name, writing to output_url.
std::vector<std::string> FfmpegArguments(const VideoSettings& settings, const std::string& output_url);

// One encoding per encoder.
class FfmpegEncoder {
 public:
  FfmpegEncoder() = default;
  // An encoding that was not finished is aborted.
  ~FfmpegEncoder();
  FfmpegEncoder(const FfmpegEncoder&) = delete;
  FfmpegEncoder& operator=(const FfmpegEncoder&) = delete;

  // Starts program (looked up on PATH when it names no folder) encoding into
  // output_fd, which it writes (and seeks in, where the container needs it)
  // as a file; the caller keeps its own descriptor. Returns a one-line
  // error, empty on success.
  std::string Start(const std::string& program, const VideoSettings& settings, int output_fd);

  // The next frame of the video: a picture of any size, scaled to the
  // video's. Waits while the queue is full, so the caller goes no faster than
  // the encoder. Returns the error that ended the encoding, empty while it
  // goes on; after one, nothing more is taken.
  std::string AddPicture(const RgbView& picture);
  // The next frames of sound (left, right, ...); the same as for pictures.
  std::string AddSound(const int16_t* interleaved_stereo, size_t frames);

  // Ends both inputs and waits for ffmpeg to complete the file. Returns why
  // it failed, empty when the file is complete. ffmpeg fails by its exit
  // status or by no longer reading, never by what it prints (a harmless
  // warning is no failure); the message quotes its last lines.
  //
  // Every wait here and in AddPicture and AddSound ends for a stop
  // (StopRequested): a full queue gives up the picture or sound, and an
  // ffmpeg that takes or writes nothing for a second after the stop is
  // ended with its process group, so a stuck encoder or a stalled reader of
  // its output never holds the program. After a complaint, three seconds
  // without progress end it: a full disk can leave it reading one input only.
  std::string Finish();
  // Ends ffmpeg at once; what it wrote is left for the caller to remove.
  void Abort();

  bool Running() const { return pid_ > 0; }

 private:
  struct Picture {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
  };

  void WritePictures(int fd);
  void WriteSound(int fd);
  void CollectMessages(int fd);
  bool WriteAll(int fd, const void* data, size_t size);
  // Whether a write that has waited since `since` waits in vain: after a stop
  // or a complaint from ffmpeg, a pipe that has taken nothing for a while.
  bool WaitsInVain(std::chrono::steady_clock::time_point since) const;
  void EndFfmpeg();
  // Waits for ffmpeg to exit, ending it when it lingers (after a failed
  // write, or when it neither writes nor works for a second after a stop);
  // its wait status.
  int WaitForExit();
  // Ends the inputs and waits for ffmpeg (killed at once, or when it lingers
  // after a failed write) and the threads; returns why it failed, if it did.
  std::string Reap(bool kill_at_once);
  std::string Failure();
  // ffmpeg's last lines, printable, on one line.
  std::string LastWords();

  VideoSettings settings_;
  pid_t pid_ = -1;
  int output_probe_fd_ = -1;  // to see ffmpeg's output grow
  std::thread picture_thread_;
  std::thread sound_thread_;
  std::thread message_thread_;
  BoundedQueue<Picture> pictures_{kQueuedPictures};
  BoundedQueue<std::vector<int16_t>> sound_{kQueuedSoundBlocks};
  std::mutex spare_mutex_;
  std::vector<std::vector<uint8_t>> spare_pictures_;
  std::atomic<bool> input_failed_{false};
  std::atomic<bool> complained_{false};        // ffmpeg has said something
  std::atomic<bool> abandoned_{false};         // every thread gives up at once
  std::atomic<bool> ended_after_stop_{false};  // it took nothing more after a stop
  std::mutex message_mutex_;
  std::string messages_;  // the end of what ffmpeg said, under message_mutex_
  std::string failure_;   // once the encoding has failed

  static constexpr size_t kQueuedPictures = 8;
  static constexpr size_t kQueuedSoundBlocks = 64;
};

}  // namespace host
