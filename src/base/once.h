#pragma once
// A run-once guard for lazy loads whose loader may throw. std::call_once runs its callable
// inside the C library's pthread_once, and an exception unwinding through that C frame ends in
// abort() in a binary linked with -static-libgcc; this guard keeps every frame C++.

#include <atomic>
#include <mutex>

namespace base {

class Once {
 public:
  /// Runs `f` unless a call has already returned from it. A call whose `f` throws counts as not
  /// run: the exception reaches the caller and the next call runs `f` again. Concurrent callers
  /// wait for the running one.
  template <class F>
  void Run(F&& f) {
    if (done_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mu_);
    if (done_.load(std::memory_order_relaxed)) return;
    f();
    done_.store(true, std::memory_order_release);
  }

 private:
  std::atomic<bool> done_{false};
  std::mutex mu_;
};

}  // namespace base
