#pragma once
// HTTP/1.1 text of requests and replies for traces: start line and headers, no body.

#include <string>

#include "base/error.h"
#include "sdk/rest/http.h"

namespace sdk::rest {

/// "METHOD /path?query HTTP/1.1", "Host: host", then the headers sorted by name, each line
/// ending in CRLF, then an empty line. Fails when the request's address cannot be parsed.
base::Result<std::string> DumpRequest(const HttpRequest& request);

/// "HTTP/1.1 200 OK", then the headers sorted by name, each line ending in CRLF, then an
/// empty line.
std::string DumpResponse(const HttpResponse& response);

}  // namespace sdk::rest
