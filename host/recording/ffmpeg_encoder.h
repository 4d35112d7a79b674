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
#include <condition_variable>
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
  // it failed, empty when the file is complete.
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
  void EndFfmpeg();
  // Ends the inputs and waits for ffmpeg (killed at once, or when it lingers
  // after a failed write) and the threads; returns why it failed, if it did.
  std::string Reap(bool kill_at_once);
  std::string Failure();

  VideoSettings settings_;
  pid_t pid_ = -1;
  std::thread picture_thread_;
  std::thread sound_thread_;
  std::thread message_thread_;
  BoundedQueue<Picture> pictures_{kQueuedPictures};
  BoundedQueue<std::vector<int16_t>> sound_{kQueuedSoundBlocks};
  std::mutex spare_mutex_;
  std::vector<std::vector<uint8_t>> spare_pictures_;
  std::atomic<bool> input_failed_{false};
  std::atomic<bool> complained_{false};
  std::mutex message_mutex_;
  std::condition_variable messages_ended_;
  bool messages_done_ = false;  // ffmpeg's output has ended, under message_mutex_ as is:
  std::string first_message_;
  std::string failure_;  // once the encoding has failed

  static constexpr size_t kQueuedPictures = 8;
  static constexpr size_t kQueuedSoundBlocks = 64;
};

}  // namespace host
