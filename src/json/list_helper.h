#pragma once
// A long list read on two threads. While the list's own reader goes through the text, a helper
// thread reads later stretches of it (copies of chunks the source makes ahead of the reader),
// each into a part of its own. When the list's reader comes to the element a stretch begins
// with, it takes the helper's part in place of those elements and steps over their text. A
// stretch is found by the text its elements begin with, which is only a guess: one whose first
// element the reader never meets is dropped, as is one the helper has not begun, and the reader
// reads those elements itself. The helper reads exactly what the reader would have read there,
// and stops before any element it cannot read, so the outcome and every error stay as they are
// on one thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "json/reader.h"

namespace json {

/// What a consumer of a list's elements makes of a stretch of them (see ListParts).
class ListPart {
 public:
  virtual ~ListPart() = default;
};

/// A consumer of a list's elements that can take stretches of them read on another thread.
template <class T>
class ListParts {
 public:
  virtual ~ListParts() = default;
  /// A new, empty part; on the helper thread.
  virtual std::unique_ptr<ListPart> NewPart() = 0;
  /// The part's next element; on the helper thread.
  virtual void AddTo(ListPart& part, T&& element) = 0;
  /// The part's elements (at least one) in their place, after the elements handed on so far (at
  /// least one, too); on the list's thread. The part may be kept to be handed out again.
  virtual void Join(std::unique_ptr<ListPart> part) = 0;
};

/// Finds, hands out and reads the stretches of one list; see the top of this file.
class ListHelper final : public SourceWatcher {
 public:
  /// A stretch read: its part, and the input offset after its last element.
  struct Stretch {
    std::unique_ptr<ListPart> part;
    std::size_t end = 0;
  };
  /// Reads elements with `reader` (a Reader over a stretch, at an element) into a new part, up
  /// to the stretch's end or until `stop` is set; stops before an element it cannot read (the
  /// last one is mostly cut at the end) or that is not followed by a comma or the list's end.
  using Work = std::function<Stretch(Reader& reader, const std::atomic<bool>& stop)>;

  /// Watches `source` for stretches whose elements begin with `head` (see ElementHead), read
  /// `depth` containers deep with `work`. Does nothing when the source makes nothing ahead of
  /// its reader or no thread can be started.
  ListHelper(Source& source, std::string head, int depth, Work work);
  ~ListHelper() override;
  ListHelper(const ListHelper&) = delete;
  ListHelper& operator=(const ListHelper&) = delete;

  /// The longest element beginning ElementHead looks at.
  static constexpr std::size_t kMaxHead = 64;
  /// The text a list's element begins with, as `{"key":`, when its first key is plain; else
  /// empty (the list is then read on one thread). `ahead` is the element's text from its start.
  static std::string ElementHead(std::string_view ahead);

  /// At the start of an element, at input offset `offset`: the stretch the helper read from
  /// exactly there, once it is read to its end; nullopt when there is none (cheap until a
  /// stretch is due).
  std::optional<Stretch> At(std::size_t offset) {
    if (offset < next_.load(std::memory_order_acquire)) return std::nullopt;
    return AtSlow(offset);
  }

  /// On the source's thread: gathers the stretches.
  void Made(std::size_t offset, std::string_view chunk) override;

 private:
  enum class State { kQueued, kReading, kRead };
  struct Job {
    std::string text;       // from the stretch's first element on
    std::size_t start = 0;  // input offset of text[0]
    State state = State::kQueued;
    std::atomic<bool> stop{false};
    Stretch read;
  };
  std::optional<Stretch> AtSlow(std::size_t offset);
  void Run();
  // Drops the first job; the lock is held.
  void PopFront();
  // Keeps the storage of a text no longer read, for the next stretch; the lock is held.
  void Spare(std::string&& text);

  Source& source_;
  std::string head_;
  int depth_;
  Work work_;

  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;
  // Storage of texts read: the source's thread copies into memory it has written before.
  std::vector<std::string> spare_;
  bool stopping_ = false;
  // Start of the first job, or none: the list's reader has nothing to look at before it.
  std::atomic<std::size_t> next_{kNone};
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Made() alone: the gathering of the next stretch.
  std::size_t skipped_ = 0;         // bytes left to the list's reader since the last stretch
  std::shared_ptr<Job> gathering_;  // the stretch being copied

  std::thread thread_;
};

}  // namespace json
