#pragma once
// The host's configuration directory for a session signed in to the sandbox: "config.json" in
// the host's own layout, with the sandbox as API and IAM endpoint, and for a sandbox serving
// HTTPS "ca.pem", the certificate authority that the plug-in must trust (SSL_CERT_FILE).

#include <string>

#include "base/error.h"
#include "sandbox/data_set.h"

namespace sandbox {

/// Writes `dir`/config.json (creating `dir`) for the data set's user and account, signed in
/// with `access_token` (stored as "Bearer <token>") and the data set's refresh token, with
/// `base_url` as "APIEndpoint" and "IAMEndpoint", and `locale` as the host's language.
base::Error WriteHostConfig(const std::string& dir, const std::string& base_url,
                            const DataSet& data, const std::string& access_token,
                            const std::string& locale = "en_US");

/// Writes `dir`/ca.pem (in a directory that exists, as WriteHostConfig leaves it), the
/// certificate authority `pem` in PEM form; gives the file's path.
base::Result<std::string> WriteAuthorityCertificate(const std::string& dir,
                                                    const std::string& pem);

}  // namespace sandbox
