/*
 * Encodes pictures on several threads and writes them as numbered files in the order added. Add
 * gives each picture a consecutive index and queues it; a worker encodes it outside the lock and
 * puts the result in a map by index, from which one thread at a time writes those whose turn has
 * come. Add keeps its own state without a lock, so calls to it must not overlap. Finish closes the
 * queue, so it comes after the last Add.
 */
#include "host/recording/png_sequence.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "host/files/output_file.h"
#include "host/png/rgb_png_encoder.h"
#include "host/signals/stop_signal.h"

namespace host {
namespace {

// Pictures waiting for a worker, per worker.
constexpr size_t kWaitingPerWorker = 2;

int AtLeastOne(int workers) { return workers > 0 ? workers : 1; }

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

PngSequenceWriter::PngSequenceWriter(std::string folder, std::string prefix, int workers)
    : folder_(std::move(folder)),
      prefix_(std::move(prefix)),
      // Those waiting, those being encoded and as many again encoded ahead of their turn.
      most_in_flight_((kWaitingPerWorker + 2) * static_cast<uint64_t>(AtLeastOne(workers))),
      jobs_(kWaitingPerWorker * static_cast<size_t>(AtLeastOne(workers))) {
  // Started in the body, when every member is initialised, since Work uses members declared after
  // workers_. With 4 workers the queue is made for 8 jobs and Add waits at 16 unwritten pictures.
  for (int k = 0; k < AtLeastOne(workers); ++k) workers_.emplace_back(&PngSequenceWriter::Work, this);
}

PngSequenceWriter::~PngSequenceWriter() { Finish(); }

std::string PngSequenceWriter::Add(uint64_t number, const RgbView& picture) {
  {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return failed_ || next_index_ - next_to_write_ < most_in_flight_; });
  }
  if (failed_) return Error();
  const uint8_t* rgb = picture.pixels;
  const size_t size = static_cast<size_t>(picture.width) * picture.height * 3;
  // Height needs no test of its own: at equal width, std::equal over both full ranges fails when
  // the sizes differ.
  const bool same = previous_rgb_ != nullptr && picture.width == previous_width_ &&
                    std::equal(rgb, rgb + size, previous_rgb_->begin(), previous_rgb_->end());
  Job job{next_index_++, number, same, nullptr, picture.width, picture.height};
  if (!same) {
    previous_rgb_ = std::make_shared<const std::vector<uint8_t>>(rgb, rgb + size);
    previous_width_ = picture.width;
    // The job shares this copy, so the next Add can replace previous_rgb_ while a worker still
    // encodes from it.
    job.rgb = previous_rgb_;
  }
  if (!jobs_.Push(std::move(job))) return Error();
  return {};
}

std::string PngSequenceWriter::Finish() {
  jobs_.Close();
  for (std::thread& worker : workers_) {
    // Makes a second call harmless, as when the destructor follows an explicit Finish.
    if (worker.joinable()) worker.join();
  }
  return Error();
}

std::optional<uint64_t> PngSequenceWriter::LastNumberWritten() const {
  std::lock_guard lock(mutex_);
  return last_number_written_;
}

std::string PngSequenceWriter::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void PngSequenceWriter::Work() {
  KeepStopSignalsOffThisThread();
  RgbPngEncoder encoder;
  while (std::optional<Job> job = jobs_.Pop()) {
    Encoded encoded{job->number, job->same_as_previous, {}, {}};
    // After a failure jobs are still popped and entered in the map unencoded, so that
    // next_to_write_ meets no gap.
    if (!failed_ && !job->same_as_previous) {
      encoded.error = encoder.Encode(job->rgb->data(), static_cast<uint32_t>(job->width),
                                     static_cast<uint32_t>(job->height), &encoded.png);
    }
    std::unique_lock lock(mutex_);
    encoded_.emplace(job->index, std::move(encoded));
    // A thread already writing takes this one too when its turn comes, so
    // no worker ever waits for another's file.
    if (!writing_) WriteInTurn(lock);
  }
}

void PngSequenceWriter::WriteInTurn(std::unique_lock<std::mutex>& lock) {
  writing_ = true;
  // If index 5 is encoded before 4, it stays in the map until 4 arrives, and then one call writes
  // both.
  while (!encoded_.empty() && encoded_.begin()->first == next_to_write_) {
    Encoded file = std::move(encoded_.begin()->second);
    encoded_.erase(encoded_.begin());
    std::string error = file.error;
    if (error_.empty() && error.empty()) {
      // Kept for repeats: as files go out in index order, these are the bytes of the picture just
      // before.
      if (!file.same_as_previous) last_png_ = std::move(file.png);
      char name[32];
      std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(file.number));
      lock.unlock();
      error = WriteOutputFile(folder_ + "/" + prefix_ + name, last_png_.data(), last_png_.size());
      lock.lock();
      if (error.empty()) {
        ++files_written_;
        last_number_written_ = file.number;
      }
    }
    if (error_.empty() && !error.empty()) {
      error_ = error;
      failed_ = true;
      jobs_.Close();
    }
    // The turn passes on after a failure too, and the notify wakes an Add waiting for room or for
    // failed_.
    ++next_to_write_;
    written_.notify_one();
  }
  writing_ = false;
}

}  // namespace host
