#pragma once
// Password hashing (Argon2id: a few tens of milliseconds and 19 MiB each) runs at most
// `workers` at a time, with at most `waiting` more requests queued for a turn; beyond that a
// request is turned away at once (the caller answers 503 with Retry-After). A login flood so
// holds a bounded number of request threads, processors and memory, and every other request
// keeps the rest.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace sprig::server {

class HashingQueue {
 public:
  HashingQueue(int workers, int waiting) : workers_(workers), capacity_(workers + waiting) {}

  // A place in the queue, held until it is destroyed.
  class Ticket {
   public:
    explicit Ticket(HashingQueue* q) : q_(q) {}
    Ticket(Ticket&& other) noexcept : q_(std::exchange(other.q_, nullptr)) {}
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket() {
      if (q_) q_->Leave();
    }
    // Waits for a turn, then runs `work` on this thread.
    template <class Work>
    auto Run(Work&& work) {
      q_->BeginTurn();
      struct EndTurn {
        HashingQueue* q;
        ~EndTurn() { q->EndTurn(); }
      } end{q_};
      return work();
    }

   private:
    HashingQueue* q_;
  };

  // Nothing when the queue is full.
  std::optional<Ticket> Enter() {
    std::lock_guard lock(mutex_);
    if (admitted_ >= capacity_) return std::nullopt;
    ++admitted_;
    return std::optional<Ticket>(std::in_place, this);
  }

 private:
  void BeginTurn() {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return running_ < workers_; });
    ++running_;
  }
  void EndTurn() {
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    turn_.notify_one();
  }
  void Leave() {
    std::lock_guard lock(mutex_);
    --admitted_;
  }

  const int workers_, capacity_;
  std::mutex mutex_;
  std::condition_variable turn_;
  int admitted_ = 0, running_ = 0;
};

}  // namespace sprig::server
