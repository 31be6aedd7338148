#include "sdk/rest/curl_transfer.h"

#include <cstdio>
#include <exception>

#include "base/strings.h"
#include "sdk/rest/curl_http_client.h"

namespace sdk::rest {
namespace {

// The longest wait for network activity between two runs of the transfer: libcurl checks its
// own time-outs and calls the progress callback on every run, so this keeps them ticking.
constexpr int kPollMillis = 1000;

// The size from which a streamed piece is handed out: receiving pauses until it has been read,
// so a reply that arrives faster than it is decoded (a compressed one above all) is never
// buffered whole.
constexpr std::size_t kPieceSize = 256 << 10;

// OpenSSL's verification results that say no trusted authority vouches for the peer's
// certificate (X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, _DEPTH_ZERO_SELF_SIGNED_CERT,
// _SELF_SIGNED_CERT_IN_CHAIN, _UNABLE_TO_GET_ISSUER_CERT_LOCALLY,
// _UNABLE_TO_VERIFY_LEAF_SIGNATURE).
bool UntrustedIssuer(long verify_result) {
  return verify_result == 2 || (verify_result >= 18 && verify_result <= 21);
}

}  // namespace

CurlHeaderList::~CurlHeaderList() {
  if (list_) lib_->slist_free_all(list_);
}

bool CurlHeaderList::Append(const std::string& line) {
  curl_slist* next = lib_->slist_append(list_, line.c_str());
  if (next == nullptr) return false;
  list_ = next;
  return true;
}

CurlTransfer::CurlTransfer(std::unique_lock<std::mutex> lock, const CurlLibrary* lib, CURLM* multi,
                           CURL* easy, CurlHeaderList headers, std::string error_prefix,
                           CurlTransferLimits limits, bool decode_gzip)
    : lock_(std::move(lock)),
      lib_(lib),
      multi_(multi),
      easy_(easy),
      headers_(std::move(headers)),
      prefix_(std::move(error_prefix)),
      limits_(limits),
      decode_gzip_(decode_gzip) {}

CurlTransfer::~CurlTransfer() {
  StopReadAhead();
  // Removing a handle that is still running aborts its transfer and closes its connection.
  if (added_) lib_->multi_remove_handle(multi_, easy_);
  // The handle must not keep pointers to this transfer; its connections stay cached.
  lib_->easy_reset(easy_);
}

CURLcode CurlTransfer::SetUp() {
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = lib_->easy_setopt(easy_, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer_);
  set(CURLOPT_HTTPHEADER, headers_.get());
  set(CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  set(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
  set(CURLOPT_NOPROGRESS, 0L);
  return rc;
}

base::Error CurlTransfer::Start(bool whole) {
  whole_ = whole;
  if (CURLMcode mc = lib_->multi_add_handle(multi_, easy_); mc != CURLM_OK) {
    return base::Error::New(prefix_ + lib_->multi_strerror(mc));
  }
  added_ = true;
  Pump();
  if (!error_.ok()) return error_;
  pending_ = true;
  FillHead();
  return {};
}

base::Result<std::string> CurlTransfer::RedirectTarget() {
  if (response_.status_code < 300 || response_.status_code > 399 ||
      !response_.header.Has("Location")) {
    return std::string();
  }
  if (!whole_) {
    // Read the rest whole (it is small, and capped like any body), so the connection can serve
    // the next request.
    response_.body = std::move(chunk_);
    chunk_.clear();
    pending_ = false;
    whole_ = true;
    if (Resume()) Pump();
    if (!error_.ok()) return base::Fail(error_);
    // Should the reply be the answer after all, its body is still handed out.
    chunk_ = std::move(response_.body);
    response_.body.clear();
    pending_ = true;
    whole_ = false;
  }
  // Known once the reply is over.
  char* target = nullptr;
  if (lib_->easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || target == nullptr) {
    return std::string();
  }
  return std::string(target);
}

std::string_view CurlTransfer::Next() {
  if (ahead_) return ahead_->Next();
  if (pending_ && !done_ && !whole_) {
    // More is coming: it is received and inflated on the worker while the reader decodes.
    ahead_ = std::make_unique<ReadAhead>([this](std::string& piece) { return Produce(piece); });
    return ahead_->Next();
  }
  if (pending_) {
    pending_ = false;
    if (!chunk_.empty()) return chunk_;
  }
  chunk_.clear();
  if (!Resume()) return {};
  Pump();
  return chunk_;
}

bool CurlTransfer::Produce(std::string& piece) {
  if (pending_) {
    pending_ = false;
    if (!chunk_.empty()) {
      piece.swap(chunk_);
      chunk_.clear();
      Show(piece);
      return true;
    }
  }
  chunk_.swap(piece);  // reuses the storage of a piece already read
  chunk_.clear();
  if (!Resume()) return false;
  Pump();
  if (chunk_.empty()) return false;
  piece.swap(chunk_);
  chunk_.clear();
  Show(piece);
  return true;
}

void CurlTransfer::Show(std::string_view piece) {
  {
    std::lock_guard lock(watch_mu_);
    if (watcher_ != nullptr) watcher_->Made(made_, piece);
  }
  made_ += piece.size();
}

bool CurlTransfer::Watch(json::SourceWatcher* watcher) {
  std::lock_guard lock(watch_mu_);
  if (watcher != nullptr && !ahead_) return false;
  watcher_ = watcher;
  return true;
}

void CurlTransfer::StopReadAhead() {
  if (!ahead_) return;
  interrupted_ = true;
  lib_->multi_wakeup(multi_);
  ahead_->Stop();
}

base::Error CurlTransfer::Err() const {
  // Until the worker has ended the body, the transfer is its own: nothing has failed yet as far
  // as the reader can tell.
  if (ahead_ && !ahead_->Ended()) return {};
  return error_;
}

bool CurlTransfer::Resume() {
  if (!paused_) return true;
  paused_ = false;
  // The time spent on the last piece is not a stall of the peer.
  last_activity_ = Clock::now();
  // libcurl hands over the data it held back from within this call, so the callbacks may stop
  // the transfer here (a body over the size limit, say).
  if (CURLcode rc = lib_->easy_pause(easy_, CURLPAUSE_CONT); rc != CURLE_OK) {
    Fail(StopReason(rc), ConnectionFailure(rc));
    return false;
  }
  return true;
}

void CurlTransfer::Pump() {
  while (!done_) {
    if (interrupted_) {
      Fail("interrupted");
      return;
    }
    int running = 0;
    if (CURLMcode mc = lib_->multi_perform(multi_, &running); mc != CURLM_OK) {
      Fail(lib_->multi_strerror(mc));
      return;
    }
    int left = 0;
    while (CURLMsg* msg = lib_->multi_info_read(multi_, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) Finish(msg->data.result);
    }
    if (done_ || (!whole_ && !chunk_.empty())) return;
    if (running == 0) {
      Fail("transfer ended without a result");
      return;
    }
    if (CURLMcode mc = lib_->multi_poll(multi_, nullptr, 0, kPollMillis, nullptr); mc != CURLM_OK) {
      Fail(lib_->multi_strerror(mc));
      return;
    }
  }
}

void CurlTransfer::Fail(std::string reason, bool connection) {
  done_ = true;
  error_ = base::Error::Make<TransferError>(prefix_ + reason, connection);
  if (added_) lib_->multi_remove_handle(multi_, easy_);
  added_ = false;
}

bool CurlTransfer::ConnectionFailure(CURLcode rc) const {
  if (callback_failure_[0] != '\0' || too_large_) return false;
  if (header_timed_out_ || stalled_) return true;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

std::string CurlTransfer::StopReason(CURLcode rc) const {
  if (callback_failure_[0] != '\0') {
    return std::string("cannot read the reply: ") + callback_failure_;
  }
  if (too_large_) return "response body too large";
  if (header_timed_out_) return "timeout awaiting response headers";
  if (stalled_) {
    return "transfer stalled: nothing received for " +
           std::to_string(limits_.stall_timeout.count()) + " ms";
  }
  std::string reason = lib_->easy_strerror(rc);
  std::string_view detail = base::TrimSpace(error_buffer_);
  if (detail.ends_with(": " + reason)) detail.remove_suffix(reason.size() + 2);
  if (!detail.empty() && detail != reason) reason += ": " + std::string(detail);
  long verify_result = 0;
  if (rc == CURLE_PEER_FAILED_VERIFICATION) {
    lib_->easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &verify_result);
  }
  if (rc == CURLE_SSL_CACERT_BADFILE || UntrustedIssuer(verify_result)) {
    reason += std::string("; to trust a private certificate authority, set ") + kCertFileVariable +
              " to its certificate (PEM) or " + kCertDirVariable +
              " to a directory holding it under its hash name";
  }
  return reason;
}

void CurlTransfer::Finish(CURLcode rc) {
  if (rc != CURLE_OK) return Fail(StopReason(rc), ConnectionFailure(rc));
  done_ = true;
  // The connection goes back to the cache for the next exchange.
  lib_->multi_remove_handle(multi_, easy_);
  added_ = false;
}

void CurlTransfer::FillHead() {
  long code = 0;
  lib_->easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  long version = 0;
  lib_->easy_getinfo(easy_, CURLINFO_HTTP_VERSION, &version);
  response_.status_code = static_cast<int>(code);
  if (response_.status_text.empty()) {
    response_.status_text = std::string(StatusText(response_.status_code));
  }
  switch (version) {
    case CURL_HTTP_VERSION_1_0:
      response_.protocol = "HTTP/1.0";
      break;
    case CURL_HTTP_VERSION_2_0:
      response_.protocol = "HTTP/2.0";
      break;
    case CURL_HTTP_VERSION_3:
      response_.protocol = "HTTP/3.0";
      break;
    default:
      response_.protocol = "HTTP/1.1";
  }
  // The body is decoded here, so its encoding and length no longer describe it.
  if (decode_gzip_ && response_.header.Get("Content-Encoding") == "gzip") {
    response_.header.Del("Content-Encoding");
    response_.header.Del("Content-Length");
  }
}

template <class R, class Work>
R CurlTransfer::Guard(void* user, R stop, Work&& work) noexcept {
  auto* t = static_cast<CurlTransfer*>(user);
  char* failure = t->callback_failure_;
  try {
    return work(*t);
  } catch (const std::exception& e) {
    std::snprintf(failure, sizeof t->callback_failure_, "%s", e.what());
  } catch (...) {
    std::snprintf(failure, sizeof t->callback_failure_, "%s", "unexpected error");
  }
  return stop;
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* user) noexcept {
  // Returning less than was given stops the transfer.
  return Guard(user, size_t{0}, [&](CurlTransfer& t) { return t.ReceiveBody(data, size * count); });
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* user) noexcept {
  return Guard(user, size_t{0},
               [&](CurlTransfer& t) { return t.ReceiveHeader(data, size * count); });
}

int CurlTransfer::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t upload_total,
                             curl_off_t upload_now) noexcept {
  // A non-zero answer aborts the transfer.
  return Guard(user, 1, [&](CurlTransfer& t) { return t.CheckProgress(upload_total, upload_now); });
}

size_t CurlTransfer::ReceiveBody(char* data, size_t n) {
  if (n > limits_.max_body - received_) {
    too_large_ = true;
    return 0;  // stops the transfer
  }
  if (!whole_ && chunk_.size() >= kPieceSize) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // the same data comes again once resumed
  }
  std::string& target = whole_ ? response_.body : chunk_;
  // A piece ends with the write that reaches its size: room for that once, not grown by
  // doubling into fresh memory each time.
  if (!whole_ && target.capacity() < kPieceSize + CURL_MAX_WRITE_SIZE) {
    target.reserve(kPieceSize + CURL_MAX_WRITE_SIZE);
  }
  if (whole_ && received_ == 0) {
    // Size the buffer once from the announced length instead of growing it by doubling; the
    // announcement is only a hint, so a large one is not trusted.
    curl_off_t announced = -1;
    lib_->easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    constexpr curl_off_t kMaxHint = 64 << 20;
    if (announced > 0 && announced <= kMaxHint &&
        static_cast<std::size_t>(announced) <= limits_.max_body) {
      target.reserve(static_cast<std::size_t>(announced));
    }
  }
  target.append(data, n);
  received_ += n;
  last_activity_ = Clock::now();
  return n;
}

size_t CurlTransfer::ReceiveHeader(char* data, size_t n) {
  header_seen_ = true;
  last_activity_ = Clock::now();
  HttpResponse& r = response_;
  std::string_view line = base::TrimSpace(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim reply (100 Continue) or a redirect starts over.
    r.header = Header();
    r.status_text.clear();
    std::size_t sp = line.find(' ');
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      std::size_t sp2 = rest.find(' ');
      if (sp2 != std::string_view::npos)
        r.status_text = std::string(base::TrimSpace(rest.substr(sp2 + 1)));
    }
    return n;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  r.header.Add(base::TrimSpace(line.substr(0, colon)),
               std::string(base::TrimSpace(line.substr(colon + 1))));
  return n;
}

// Enforces the response-header time-out, which counts from the request being fully sent, and
// the stall time-out, which counts from the last byte that moved once the connection is up.
// libcurl calls this on every run of the transfer, so at least once per poll period.
int CurlTransfer::CheckProgress(curl_off_t upload_total, curl_off_t upload_now) {
  Clock::time_point now = Clock::now();
  if (!last_activity_ || !sent_at_) {
    curl_off_t pretransfer = 0;
    lib_->easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer > 0) {
      if (!last_activity_) last_activity_ = now;
      if (!sent_at_ && upload_now >= upload_total) sent_at_ = now;
    }
  }
  if (upload_now != uploaded_) {
    uploaded_ = upload_now;
    last_activity_ = now;
  }
  if (limits_.header_timeout.count() > 0 && !header_seen_ && sent_at_ &&
      now - *sent_at_ > limits_.header_timeout) {
    header_timed_out_ = true;
    return 1;  // aborts the transfer
  }
  if (limits_.stall_timeout.count() > 0 && last_activity_ &&
      now - *last_activity_ > limits_.stall_timeout) {
    stalled_ = true;
    return 1;
  }
  return 0;
}

}  // namespace sdk::rest
