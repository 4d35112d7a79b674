#pragma once
// A numbered sequence of PNG files in a folder, one per picture, for runs
// that write thousands: pictures are encoded on worker threads and the files
// are written strictly in the order they were added (so a run that ends early
// leaves the first n files, each whole), with only a few pictures waiting at
// any time. A picture the same as the one before it is written with that
// one's bytes instead of being encoded again (a third of the demo's frames).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
  // The number of the last file written, none before the first.
  std::optional<uint64_t> LastNumberWritten() const;
  // The first file's failure, empty while there is none.
  std::string Error() const;

 private:
  struct Job {
    uint64_t index = 0;  // in the order added
    uint64_t number = 0;
    bool same_as_previous = false;  // then rgb is empty
    std::shared_ptr<const std::vector<uint8_t>> rgb;
    int width = 0;
    int height = 0;
  };
  struct Encoded {
    uint64_t number = 0;
    bool same_as_previous = false;
    std::vector<uint8_t> png;
    std::string error;
  };

  void Work();
  // Writes the files whose turn has come, while no other thread does; called
  // with mutex_ held, which it releases around each write.
  void WriteInTurn(std::unique_lock<std::mutex>& lock);

  std::string folder_;
  std::string prefix_;
  const uint64_t most_in_flight_;  // added but not yet written
  BoundedQueue<Job> jobs_;
  std::vector<std::thread> workers_;
  // What Add alone uses: the next index, and the newest picture, to tell a repeat.
  uint64_t next_index_ = 0;
  std::shared_ptr<const std::vector<uint8_t>> previous_rgb_;
  int previous_width_ = 0;
  // Under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable written_;  // Add waits on it while too many are in flight
  uint64_t next_to_write_ = 0;
  std::map<uint64_t, Encoded> encoded_;  // by index, waiting for their turn
  bool writing_ = false;
  std::string error_;
  std::optional<uint64_t> last_number_written_;
  // The last file's bytes, used only by the thread writing.
  std::vector<uint8_t> last_png_;
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> files_written_{0};
};

}  // namespace host
