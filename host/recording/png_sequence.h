#pragma once
// A numbered sequence of PNG files in a folder, one per picture, for runs
// that write thousands: pictures are encoded on worker threads and the files
// are written strictly in the order they were added (so a run that ends early
// leaves the first n files, each whole), with only a few pictures waiting at
// any time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/recording/bounded_queue.h"
#include "host/recording/video_picture.h"

namespace host {

// How many threads encoding can use here: the processors this program may
// run on (its affinity, as `taskset` sets it), at least 1.
int AvailableProcessors();

class PngSequenceWriter {
 public:
  // Files are folder/<prefix>NNNNNN.png, NNNNNN the number each is added with.
  PngSequenceWriter(std::string folder, std::string prefix, int workers);
  // Waits for the files still being written.
  ~PngSequenceWriter();
  PngSequenceWriter(const PngSequenceWriter&) = delete;
  PngSequenceWriter& operator=(const PngSequenceWriter&) = delete;

  // Copies the picture as the next file's, named by number; waits while
  // enough pictures wait already. Returns the first error of any file, after
  // which nothing more is written.
  std::string Add(uint64_t number, const RgbView& picture);
  // Waits until every picture added is written; returns the first error.
  std::string Finish();
  uint64_t FilesWritten() const { return files_written_; }
  // The first file's failure, empty while there is none.
  std::string Error() const;

 private:
  struct Job {
    uint64_t index = 0;  // in the order added
    uint64_t number = 0;
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
  };

  void Work();

  std::string folder_;
  std::string prefix_;
  BoundedQueue<Job> jobs_;
  std::vector<std::thread> workers_;
  uint64_t next_index_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t next_to_write_ = 0;  // under mutex_, as is error_
  std::string error_;
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> files_written_{0};
};

}  // namespace host
