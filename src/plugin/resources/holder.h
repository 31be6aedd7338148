#pragma once
// Holders for decoded replies: a result holder decodes a successful reply into a record and can
// describe it for traces; the error holder takes error replies that are JSON.

#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"
#include "json/codec.h"
#include "sdk/rest/client.h"

namespace plugin::resources {

/// Receives the body of a successful reply and describes the decoded value for traces.
class ResultHolder : public sdk::rest::Sink {
 public:
  /// Called before the reply arrives when the trace is to show it: a holder that does not keep
  /// the value whole then keeps the body's text, so that Describe can show it.
  virtual void KeepForTrace() {}
  /// The decoded value, member by member with the member names (as JSON).
  virtual std::string Describe() const = 0;
};

/// Hands on the text it reads from `from`, appending a copy of it to `copy`.
class CopyingSource : public json::Source {
 public:
  /// Both must outlive the source.
  CopyingSource(json::Source& from, std::string& copy) : from_(from), copy_(copy) {}
  std::string_view Next() override;

 private:
  json::Source& from_;
  std::string& copy_;
};

/// Decodes a successful reply into a record of the wire model, as the reply arrives. The trace
/// shows the reply as a `Shown`: the record itself when it is one; else (a record that hands its
/// elements on rather than keeping them, such as models::EachPage) the body is read again into
/// a Shown, so a trace shows what the reply holds however it was read.
template <class T, class Shown = T>
class RecordHolder : public ResultHolder, public sdk::rest::StreamSink {
 public:
  /// Decodes into `target`, which must outlive the holder.
  explicit RecordHolder(T& target) : target_(target) {}
  /// Decodes the first JSON value of the body; a body of white space only is an error.
  base::Error Accept(std::string_view body) override {
    if (keep_) body_.assign(body);
    return sdk::rest::DecodeBody(body, target_);
  }
  /// Decodes the first JSON value of the body as it arrives; reads nothing after it.
  base::Error Accept(json::Source& body) override {
    if (!keep_) return sdk::rest::DecodeBody(body, target_);
    CopyingSource copying(body, body_);
    return sdk::rest::DecodeBody(copying, target_);
  }
  void KeepForTrace() override { keep_ = !std::is_same_v<T, Shown>; }
  /// The record as compact JSON (the body as it came when it does not read as a Shown).
  std::string Describe() const override {
    if constexpr (std::is_same_v<T, Shown>) {
      return json::Marshal(target_);
    } else {
      Shown shown{};
      if (!sdk::rest::DecodeBody(body_, shown).ok()) return body_;
      return json::Marshal(shown);
    }
  }

 private:
  T& target_;
  bool keep_ = false;
  std::string body_;  // the body's text, kept for Describe
};

/// Takes an error reply whose whole body is one JSON value; anything else is refused, so that
/// the REST client reports the reply with its body.
class JSONErrorHolder : public sdk::rest::Sink {
 public:
  /// Success when the body is one JSON value (surrounding white space allowed).
  base::Error Accept(std::string_view body) override;
};

}  // namespace plugin::resources
