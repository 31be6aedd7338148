#pragma once
// One HTTP exchange as the service handlers see it, free of the HTTP library: the request, the
// reply they build, and the data set they work on.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/codec.h"
#include "sandbox/data_set.h"

namespace sandbox {

/// A received request.
struct Request {
  std::string method;
  std::string path;                                          ///< percent-decoded path
  std::string raw_query;                                     ///< the query as sent, without "?"
  std::map<std::string, std::string> query;                  ///< decoded query values
  std::vector<std::pair<std::string, std::string>> headers;  ///< sorted by name
  std::string body;

  /// The first header of that name (letter case ignored); "" when absent.
  std::string Header(std::string_view name) const;
  /// The query value of that name; "" when absent.
  std::string Query(std::string_view name) const;
};

/// The reply a handler built.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
};

/// A reply whose body is `record` encoded by the wire rules.
template <class T>
Reply JSONReply(int status, const T& record) {
  return Reply{status, json::Marshal(record)};
}
/// A JSON reply {"message": ...}, for errors and for operations without a result.
Reply MessageReply(int status, std::string_view message);
/// 404 for an unknown id.
Reply NotFound(std::string_view what, std::string_view id);

/// What a handler works with.
struct Exchange {
  const Request& request;
  DataSet& data;
  int64_t now;                        ///< Unix seconds
  std::string base_url;               ///< "http://127.0.0.1:<port>"
  std::vector<std::string> segments;  ///< the path split at "/", no empty first segment
  bool changed = false;               ///< set by handlers that changed the data set
};

/// Decodes "a=1&b=x%20y" (with "+" for a blank); a later value of the same name wins.
std::map<std::string, std::string> ParseQuery(std::string_view text);
/// Splits "/a/b/c/" into {"a", "b", "c"}: empty segments at both ends are dropped.
std::vector<std::string> SplitPath(std::string_view path);
/// True when `segments` has the shape of `pattern`, where "*" stands for any one segment;
/// the segments matched by "*" are stored in `captures`, in order.
bool MatchPath(const std::vector<std::string>& segments,
               std::initializer_list<std::string_view> pattern, std::vector<std::string>& captures);

/// Decodes the request body into `record`; an error text for a 400 reply when it is malformed.
template <class T>
base::Error DecodeBody(const Request& request, T& record) {
  if (auto e = json::Unmarshal(request.body, record); !e.ok()) {
    return base::Error::New("malformed request body: " + e.message());
  }
  return {};
}

/// ASCII lower case.
std::string Lower(std::string_view text);

}  // namespace sandbox
