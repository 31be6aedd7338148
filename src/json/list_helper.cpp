#include "json/list_helper.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace json {
namespace {

// A stretch for the helper holds at least this many bytes, and at least as many are left to the
// list's reader between two stretches, so that both threads have about the same to read.
constexpr std::size_t kStretch = 192 << 10;
// Stretches waiting at most, which bounds what they hold; more are left to the list's reader.
constexpr std::size_t kMaxJobs = 6;
// What precedes the text an element begins with: the end of the element before and a comma.
constexpr std::string_view kBefore = "},";

}  // namespace

std::string ListHelper::ElementHead(std::string_view ahead) {
  if (ahead.size() < 3 || ahead[0] != '{' || ahead[1] != '"') return {};
  for (std::size_t i = 2; i < ahead.size(); ++i) {
    const char c = ahead[i];
    if (c == '"') {
      if (i == 2 || i + 1 >= ahead.size() || ahead[i + 1] != ':') return {};
      return std::string(ahead.substr(0, i + 2));
    }
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain) return {};
  }
  return {};
}

ListHelper::ListHelper(Source& source, std::string head, int depth, Work work)
    : source_(source),
      head_(std::string(kBefore) + head),
      depth_(depth),
      work_(std::move(work)) {
  if (!source_.Watch(this)) return;
  try {
    thread_ = std::thread(&ListHelper::Run, this);
  } catch (const std::system_error&) {
    source_.Watch(nullptr);  // out of threads: the list is read on one
  }
}

ListHelper::~ListHelper() {
  source_.Watch(nullptr);  // no Made() is under way or to come
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    for (auto& job : jobs_) job->stop = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ListHelper::Made(std::size_t offset, std::string_view chunk) {
  if (gathering_ == nullptr) {
    if (skipped_ < kStretch) {
      skipped_ += chunk.size();
      return;
    }
    const std::size_t at = chunk.find(head_);
    if (at == std::string_view::npos) return;
    gathering_ = std::make_shared<Job>();
    {
      std::lock_guard lock(mu_);
      if (stopping_ || jobs_.size() >= kMaxJobs) {
        gathering_.reset();
        return;
      }
      if (!spare_.empty()) {
        gathering_->text = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    gathering_->start = offset + at + kBefore.size();
    chunk.remove_prefix(at + kBefore.size());
  }
  gathering_->text.append(chunk);
  if (gathering_->text.size() < kStretch) return;
  const std::size_t start = gathering_->start;
  {
    std::lock_guard lock(mu_);
    if (!stopping_) {
      jobs_.push_back(std::move(gathering_));
      if (jobs_.size() == 1) next_.store(start, std::memory_order_release);
    }
  }
  changed_.notify_all();
  gathering_.reset();
  skipped_ = 0;
}

void ListHelper::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    std::shared_ptr<Job> job;
    changed_.wait(lock, [&] {
      if (stopping_) return true;
      auto queued = std::find_if(jobs_.begin(), jobs_.end(),
                                 [](const auto& j) { return j->state == State::kQueued; });
      if (queued == jobs_.end()) return false;
      job = *queued;
      return true;
    });
    if (stopping_) return;
    job->state = State::kReading;
    lock.unlock();
    Stretch read;
    try {
      Reader reader(job->text, job->start, depth_);
      read = work_(reader, job->stop);
    } catch (...) {
      read = {};  // nothing read: the list's reader reads the stretch itself
    }
    lock.lock();
    job->read = std::move(read);
    job->state = State::kRead;
    Spare(std::move(job->text));
    changed_.notify_all();
  }
}

void ListHelper::Spare(std::string&& text) {
  if (spare_.size() >= kMaxJobs) return;
  text.clear();
  spare_.push_back(std::move(text));
}

void ListHelper::PopFront() {
  jobs_.front()->stop = true;
  if (jobs_.front()->state == State::kQueued) Spare(std::move(jobs_.front()->text));
  jobs_.pop_front();
  next_.store(jobs_.empty() ? kNone : jobs_.front()->start, std::memory_order_release);
}

std::optional<ListHelper::Stretch> ListHelper::AtSlow(std::size_t offset) {
  std::unique_lock lock(mu_);
  while (!jobs_.empty()) {
    Job& job = *jobs_.front();
    if (job.start > offset) break;
    if (job.start == offset && job.state != State::kQueued) {
      changed_.wait(lock, [&] { return job.state == State::kRead; });
      Stretch read = std::move(job.read);
      PopFront();
      if (read.part == nullptr || read.end <= offset) return std::nullopt;
      return read;
    }
    // Passed without meeting it (the guess was wrong), or not begun: read here instead.
    PopFront();
  }
  return std::nullopt;
}

}  // namespace json
