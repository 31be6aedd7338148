/*
 * Runs a producer on a worker thread that fills a bounded queue, from which one reader takes
 * pieces in order. One mutex and one condition variable serve both directions: piece ready and
 * room free. Used strings travel back to the worker so their storage is reused.
 */
#include "sdk/rest/read_ahead.h"

#include <system_error>
#include <utility>

namespace sdk::rest {

// A depth of 0 becomes 1, since the worker's wait for a size below 0 could never be met.
ReadAhead::ReadAhead(Producer produce, std::size_t depth)
    : produce_(std::move(produce)), depth_(depth == 0 ? 1 : depth) {
  try {
    worker_ = std::thread(&ReadAhead::Run, this);
  } catch (const std::system_error&) {
    inline_ = true;  // out of threads: read one piece at a time, as it is asked for
  }
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::Stop() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ReadAhead::Run() {
  std::string piece;
  for (;;) {
    bool more = false;
    std::exception_ptr failure;
    try {
      // Runs without the lock, so the reader can take queued pieces meanwhile.
      more = produce_(piece);
    } catch (...) {
      failure = std::current_exception();
    }
    std::unique_lock lock(mu_);
    if (!more) {
      produced_all_ = true;
      failure_ = failure;
      changed_.notify_all();
      return;
    }
    ready_.push_back(std::move(piece));
    changed_.notify_all();
    // With depth 6, the worker pauses after queuing the sixth piece until one is taken.
    changed_.wait(lock, [&] { return stop_ || ready_.size() < depth_; });
    if (stop_) return;
    piece.clear();
    if (!spare_.empty()) {
      piece = std::move(spare_.back());
      spare_.pop_back();
    }
  }
}

std::string_view ReadAhead::NextInline() {
  if (stop_) ended_ = true;
  if (ended_) return {};
  if (!produce_(current_)) {
    ended_ = true;
    return {};
  }
  return current_;
}

std::string_view ReadAhead::Next() {
  if (inline_) return NextInline();
  if (ended_) return {};
  std::unique_lock lock(mu_);
  if (current_.capacity() > 0) spare_.push_back(std::move(current_));
  current_.clear();
  changed_.wait(lock, [&] { return !ready_.empty() || produced_all_ || stop_; });
  // Queued pieces go out before the end or a failure is reported, but a stop discards them.
  if (!ready_.empty() && !stop_) {
    current_ = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();  // room for one more piece
    return current_;
  }
  ended_ = true;
  std::exception_ptr failure = stop_ ? nullptr : failure_;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
  return {};
}

}  // namespace sdk::rest
