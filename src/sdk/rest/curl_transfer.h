#pragma once
// One exchange of the libcurl client: the client's easy handle driven through its multi handle,
// with the callbacks that collect the reply and enforce the time-outs and the body size cap, and
// a pump that runs the transfer until the next piece of the body has arrived. A streamed body
// that does not arrive in one go is received on a worker thread a few pieces ahead of its
// reader (ReadAhead), so inflating and decoding a large reply overlap; everything else runs on
// the caller's thread.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "sdk/rest/curl_library.h"
#include "sdk/rest/http.h"
#include "sdk/rest/read_ahead.h"

namespace sdk::rest {

/// A libcurl header list that frees itself.
class CurlHeaderList {
 public:
  /// An empty list; `lib` frees it.
  explicit CurlHeaderList(const CurlLibrary* lib) : lib_(lib) {}
  ~CurlHeaderList();
  CurlHeaderList(CurlHeaderList&& other) noexcept
      : lib_(other.lib_), list_(std::exchange(other.list_, nullptr)) {}
  CurlHeaderList& operator=(CurlHeaderList&&) = delete;
  /// Adds one "Name: value" line; false when out of memory.
  bool Append(const std::string& line);
  /// The list for CURLOPT_HTTPHEADER.
  curl_slist* get() const { return list_; }

 private:
  const CurlLibrary* lib_;
  curl_slist* list_ = nullptr;
};

/// The limits one exchange enforces itself (libcurl enforces the others).
struct CurlTransferLimits {
  /// Largest accepted body, counted after decompression.
  std::size_t max_body = 0;
  /// Time from the request being sent to the first byte of the reply's headers (zero: none).
  std::chrono::milliseconds header_timeout{0};
  /// Longest time without any byte moving once connected (zero: none).
  std::chrono::milliseconds stall_timeout{0};
};

/// One exchange: the request is sent when it starts; the reply is then read whole, or its head
/// is known and the body is pulled piece by piece through Next(). Dropping the transfer before
/// the end aborts it (its connection is not reused). Errors read like
/// `Get "https://host/path": <reason>`.
class CurlTransfer : public HttpStream {
 public:
  /// A transfer on `easy` through `multi`, holding `lock` (the client's) until it is dropped.
  /// `error_prefix` starts every error text; `decode_gzip` says that libcurl was asked to
  /// decompress, so the reply's encoding and length headers no longer describe the body.
  CurlTransfer(std::unique_lock<std::mutex> lock, const CurlLibrary* lib, CURLM* multi, CURL* easy,
               CurlHeaderList headers, std::string error_prefix, CurlTransferLimits limits,
               bool decode_gzip);
  ~CurlTransfer() override;
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  /// Points the handle's header list, callbacks and error buffer at this transfer.
  CURLcode SetUp();
  /// Sends the request and runs the transfer until the head and the first piece of the body
  /// are there (or the reply is over), or with `whole` until the whole reply is read into
  /// Head().body. A failure before that point is returned.
  base::Error Start(bool whole);
  /// The reply read whole after Start(true).
  HttpResponse TakeResponse() { return std::move(response_); }
  /// For a redirect (a 3xx reply naming a Location), reads the reply to its end and gives the
  /// address it points to, resolved against the request's; "" for any other reply, which is
  /// left to be read as it is. A body read here is still handed out by Next().
  base::Result<std::string> RedirectTarget();

  /// The status, protocol and headers.
  const HttpResponse& Head() const override { return response_; }
  /// The next piece of the body; empty at the end or after a failure.
  std::string_view Next() override;
  /// The failure that ended the transfer, if any; while pieces are still being handed out, none.
  base::Error Err() const override;
  /// Shows `watcher` the pieces the worker makes from now on (it calls it); false when the body
  /// is not received on a worker.
  bool Watch(json::SourceWatcher* watcher) override;

 private:
  using Clock = std::chrono::steady_clock;

  // The callbacks libcurl calls. An exception must not cross libcurl's C frames: each one
  // stops the transfer instead, which then fails with the exception's text.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept;
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) noexcept;
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t upload_total,
                        curl_off_t upload_now) noexcept;
  size_t ReceiveBody(char* data, size_t n);
  size_t ReceiveHeader(char* data, size_t n);
  int CheckProgress(curl_off_t upload_total, curl_off_t upload_now);
  // Runs a callback's work for the transfer at `user`; an exception is kept (its text, without
  // allocating) and `stop` is returned instead.
  template <class R, class Work>
  static R Guard(void* user, R stop, Work&& work) noexcept;

  void Pump();
  // The next piece into `piece` (swapping buffers with chunk_); false at the end.
  bool Produce(std::string& piece);
  // Shows a piece the worker made to the watcher, if there is one.
  void Show(std::string_view piece);
  // Ends the read-ahead, waking its worker if it waits for the network.
  void StopReadAhead();
  void Finish(CURLcode rc);
  // Ends the transfer with a TransferError; `connection` as TransferError::Connection.
  void Fail(std::string reason, bool connection = false);
  // Why libcurl stopped with `rc`: a limit or a failure the callbacks noted, else its own text.
  std::string StopReason(CURLcode rc) const;
  // Whether stopping with `rc` means a failed or stalled connection rather than a refusal.
  bool ConnectionFailure(CURLcode rc) const;
  // Lets a paused transfer go on; false when it failed meanwhile.
  bool Resume();
  void FillHead();

  std::unique_lock<std::mutex> lock_;  // first member: released last
  const CurlLibrary* lib_;
  CURLM* multi_;
  CURL* easy_;
  CurlHeaderList headers_;
  std::string prefix_;
  CurlTransferLimits limits_;
  bool decode_gzip_;
  char error_buffer_[CURL_ERROR_SIZE] = {0};
  char callback_failure_[128] = {0};  // set when a callback caught an exception

  bool whole_ = false;
  bool added_ = false;    // the handle is in the multi handle
  bool done_ = false;     // the transfer is over
  bool pending_ = false;  // chunk_ holds a piece Next() has not handed out yet
  bool paused_ = false;   // receiving waits until chunk_ has been read
  base::Error error_;
  HttpResponse response_;
  std::string chunk_;  // the piece of the body received by the last pump (streaming)
  std::size_t received_ = 0;
  // Set while the rest of the body is received on a worker thread; from then on only the worker
  // touches the transfer, until StopReadAhead().
  std::unique_ptr<ReadAhead> ahead_;
  std::size_t made_ = 0;  // bytes of the body the worker has made (its pieces' offsets)
  std::mutex watch_mu_;   // held while the watcher is called or changed
  json::SourceWatcher* watcher_ = nullptr;
  std::atomic<bool> interrupted_{false};  // the worker is to give up its piece

  bool too_large_ = false;
  bool header_seen_ = false;
  bool header_timed_out_ = false;
  std::optional<Clock::time_point> sent_at_;
  bool stalled_ = false;
  curl_off_t uploaded_ = 0;
  std::optional<Clock::time_point> last_activity_;  // set once connected
};

}  // namespace sdk::rest
