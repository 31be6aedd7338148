#pragma once
// Holders for decoded replies: a result holder decodes a successful reply into a record and can
// describe what it decoded for traces; the error holder takes error replies that are JSON.

#include <string>
#include <string_view>

#include "base/error.h"
#include "json/codec.h"
#include "sdk/rest/client.h"

namespace plugin::resources {

/// Receives the body of a successful reply and describes the decoded value for traces.
class ResultHolder : public sdk::rest::Sink {
 public:
  /// The decoded value, member by member with the member names (as JSON).
  virtual std::string Describe() const = 0;
};

/// Decodes a successful reply into a record of the wire model, as the reply arrives.
template <class T>
class RecordHolder : public ResultHolder, public sdk::rest::StreamSink {
 public:
  /// Decodes into `target`, which must outlive the holder.
  explicit RecordHolder(T& target) : target_(target) {}
  /// Decodes the first JSON value of the body; a body of white space only is an error.
  base::Error Accept(std::string_view body) override {
    return sdk::rest::JSONSink<T>(target_).Accept(body);
  }
  /// Decodes the first JSON value of the body as it arrives; reads nothing after it.
  base::Error Accept(json::Source& body) override {
    return sdk::rest::JSONSink<T>(target_).Accept(body);
  }
  /// The record as compact JSON.
  std::string Describe() const override { return json::Marshal(target_); }

 private:
  T& target_;
};

/// Takes an error reply whose whole body is one JSON value; anything else is refused, so that
/// the REST client reports the reply with its body.
class JSONErrorHolder : public sdk::rest::Sink {
 public:
  /// Success when the body is one JSON value (surrounding white space allowed).
  base::Error Accept(std::string_view body) override;
};

}  // namespace plugin::resources
