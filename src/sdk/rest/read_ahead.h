#pragma once
// Receiving ahead of the reader: a producer of pieces (a transfer that receives and inflates a
// reply) runs on a thread of its own, a bounded number of pieces ahead, while the caller reads
// the pieces already there. A large reply is then decoded while the next part of it is received,
// instead of one after the other, and memory stays bounded by the number of pieces in flight.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sdk::rest {

/// Pieces made by a producer on a worker thread, handed out in order by Next(). One reader only;
/// the producer runs on the worker alone, so it needs no locking of its own.
class ReadAhead {
 public:
  /// Fills its argument with the next piece, never empty (whatever it held is dropped; its
  /// storage may be reused), or returns false at the end. An exception it throws ends the
  /// pieces and is thrown again by Next() in the reader's thread.
  using Producer = std::function<bool(std::string& piece)>;

  /// Starts producing at once, at most `depth` pieces ahead of the reader. When no thread can
  /// be started, Next() runs the producer itself.
  explicit ReadAhead(Producer produce, std::size_t depth = 6);
  /// Stop().
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// The next piece, waiting for it; empty once the producer has ended. Valid until the next
  /// call.
  std::string_view Next();
  /// True once Next() has given the end: the producer has returned false or thrown, and will
  /// not run again.
  bool Ended() const { return ended_; }
  /// Makes the worker stop before its next piece and waits for it to finish. A producer blocked
  /// inside a piece must be woken by its owner first. Afterwards Next() gives the end.
  void Stop();

 private:
  void Run();
  std::string_view NextInline();

  Producer produce_;
  std::size_t depth_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<std::string> ready_;  // made, not yet handed out
  std::vector<std::string> spare_;  // handed out and given back: storage for the next pieces
  bool produced_all_ = false;       // the producer has returned false or thrown
  bool stop_ = false;
  std::exception_ptr failure_;
  std::string current_;  // the piece the reader holds
  bool ended_ = false;
  bool inline_ = false;  // no worker: Next() produces
  std::thread worker_;
};

}  // namespace sdk::rest
