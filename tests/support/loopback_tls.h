#pragma once
// A throw-away TLS identity for stand-in HTTPS servers: a certificate for the address
// 127.0.0.1, self-signed or signed by a certificate authority made the same way, in memory at
// test time (made by the sandbox's certificates module).

#include <string>

#include "sandbox/certificates.h"

namespace testutil {

/// What a LoopbackCertificate is made for; the defaults make one a client can trust for
/// 127.0.0.1.
using LoopbackCertificateOptions = sandbox::CertificateOptions;

/// A fresh key pair and a certificate with the subject alternative name IP:127.0.0.1, valid
/// from an hour ago for one day (or as the options say): self-signed and fit to sign others,
/// or signed by the options' issuer. Throws when OpenSSL cannot make it.
class LoopbackCertificate : public sandbox::Certificate {
 public:
  LoopbackCertificate() : LoopbackCertificate(LoopbackCertificateOptions{}) {}
  explicit LoopbackCertificate(const LoopbackCertificateOptions& options);
};

/// A certificate authority made for a test and a certificate for 127.0.0.1 it signed, with the
/// authority written where a client is pointed: a PEM file, and a directory that holds it under
/// its hash name.
class TestAuthority {
 public:
  /// Writes `<dir>/authority.pem` and `<dir>/certs/<hash>.0`.
  explicit TestAuthority(const std::string& dir);

  /// The certificate a server shows.
  const LoopbackCertificate& server() const { return server_; }
  /// The authority's PEM file.
  const std::string& file() const { return file_; }
  /// The directory holding the authority under its hash name.
  const std::string& directory() const { return directory_; }

 private:
  LoopbackCertificate authority_;
  LoopbackCertificate server_;
  std::string file_;
  std::string directory_;
};

}  // namespace testutil
