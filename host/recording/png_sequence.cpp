/*
 * Turns added pictures into numbered files through a bounded queue and a pool of threads. Add
 * stamps each job with a running index; Work encodes jobs in parallel, then makes each wait until
 * next_to_write_ reaches its index. The first error is kept, closes the queue and stops further
 * writes, while jobs already queued still pass through their turns. Finish closes the queue and
 * joins the workers.
 */
#include "host/recording/png_sequence.h"

#include <sched.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "host/files/output_file.h"
#include "host/png/png_encoder.h"

namespace host {
namespace {

// zlib's fastest level on unfiltered rows: the frames are flat pixel art,
// which this keeps small while costing a third of the default.
constexpr int kCompressionLevel = 1;
// Pictures waiting for a worker, per worker.
constexpr size_t kWaitingPerWorker = 2;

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
      jobs_(kWaitingPerWorker * static_cast<size_t>(workers > 0 ? workers : 1)) {
  // Started in the body, once the mutex and counters that Work uses, declared after workers_, are
  // constructed.
  for (int k = 0; k < (workers > 0 ? workers : 1); ++k) workers_.emplace_back(&PngSequenceWriter::Work, this);
}

PngSequenceWriter::~PngSequenceWriter() { Finish(); }

std::string PngSequenceWriter::Add(uint64_t number, const RgbView& picture) {
  if (failed_) return Error();
  const uint8_t* rgb = picture.pixels;
  // next_index_ is advanced without a lock, so calls to Add must not overlap.
  Job job{next_index_++, number,
          std::vector<uint8_t>(rgb, rgb + static_cast<size_t>(picture.width) * picture.height * 3),
          picture.width, picture.height};
  if (!jobs_.Push(std::move(job))) return Error();
  return {};
}

std::string PngSequenceWriter::Finish() {
  jobs_.Close();
  for (std::thread& worker : workers_) {
    // The joinable check lets the destructor call Finish again.
    if (worker.joinable()) worker.join();
  }
  return Error();
}

std::string PngSequenceWriter::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void PngSequenceWriter::Work() {
  std::vector<uint8_t> png;
  while (std::optional<Job> job = jobs_.Pop()) {
    std::string error;
    if (!failed_) {
      PngPicture picture{static_cast<uint32_t>(job->width),
                         static_cast<uint32_t>(job->height),
                         job->rgb.data(),
                         nullptr,
                         kCompressionLevel,
                         true};
      error = EncodePng(picture, &png);
    }
    // The files appear in order: each waits for the one before it.
    std::unique_lock lock(mutex_);
    // Jobs leave the queue in index order, so the one whose turn it is already has a worker and
    // this wait can end.
    turn_.wait(lock, [&] { return next_to_write_ == job->index; });
    if (error_.empty() && error.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(job->number));
      // Unlocked, Error can answer during a slow write; the turn has not advanced, so no other
      // worker writes.
      lock.unlock();
      error = WriteOutputFile(folder_ + "/" + prefix_ + name, png.data(), png.size());
      lock.lock();
      if (error.empty()) ++files_written_;
    }
    if (error_.empty() && !error.empty()) {
      error_ = error;
      failed_ = true;
      jobs_.Close();
    }
    // Failed and skipped jobs advance the turn too, or later workers would wait forever.
    ++next_to_write_;
    turn_.notify_all();
  }
}

}  // namespace host
