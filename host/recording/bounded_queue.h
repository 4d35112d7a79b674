#pragma once
// A queue between one producing and one consuming thread that holds at most
// a fixed number of items, so a fast producer waits for a slow consumer
// instead of filling memory.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace host {

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}

  // Waits while the queue is full, unless give_up (asked every few
  // milliseconds meanwhile) says not to wait any longer. False when the item
  // was not taken: the queue is closed, or give_up said so.
  bool Push(T item, const std::function<bool()>& give_up = {}) {
    std::unique_lock lock(mutex_);
    const auto room = [&] { return closed_ || items_.size() < capacity_; };
    if (give_up) {
      while (!room()) {
        if (give_up()) return false;
        not_full_.wait_for(lock, kGiveUpCheck, room);
      }
    } else {
      not_full_.wait(lock, room);
    }
    if (closed_) return false;
    items_.push_back(std::move(item));
    not_empty_.notify_one();
    return true;
  }

  // Waits while the queue is empty; nothing once it is closed and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    not_full_.notify_one();
    return item;
  }

  // No more pushes; what is queued can still be popped.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    not_full_.notify_all();
    not_empty_.notify_all();
  }

  bool Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  static constexpr std::chrono::milliseconds kGiveUpCheck{20};

  const size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable not_full_;
  std::condition_variable not_empty_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace host
