/*
 * Creates the test certificates through the sandbox module, turning its error results into
 * exceptions, and writes an authority to disk in the two forms a TLS client can look it up.
 */
#include "support/loopback_tls.h"

#include <stdexcept>

#include "support/test_util.h"

namespace testutil {
namespace {

sandbox::Certificate MakeOrThrow(const LoopbackCertificateOptions& options) {
  auto made = sandbox::Certificate::Make(options);
  if (!made) throw std::runtime_error("test certificate: " + made.error().message());
  return std::move(*made);
}

}  // namespace

LoopbackCertificate::LoopbackCertificate(const LoopbackCertificateOptions& options)
    : sandbox::Certificate(MakeOrThrow(options)) {}

// `server_` is signed through a pointer to `authority_`, so the authority must stay declared first
// in the class: members are built in declaration order.
TestAuthority::TestAuthority(const std::string& dir)
    : authority_({.common_name = "zendel test authority"}),
      server_({.issuer = &authority_}),
      file_(dir + "/authority.pem"),
      directory_(dir + "/certs") {
  WriteFile(file_, authority_.CertificatePem());
  WriteFile(directory_ + "/" + authority_.HashFileName(), authority_.CertificatePem());
}

}  // namespace testutil
