#pragma once
// A throw-away TLS identity for stand-in HTTPS servers: a certificate for the address
// 127.0.0.1, self-signed or signed by a certificate authority made the same way, in memory at
// test time.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testutil {

class LoopbackCertificate;

/// What a LoopbackCertificate is made for; the defaults make one a client can trust for
/// 127.0.0.1.
struct LoopbackCertificateOptions {
  /// Start and end of validity, in seconds from now.
  long valid_from = -3600;
  long valid_until = 86400;
  /// The subject alternative name, e.g. "IP:127.0.0.1" or "DNS:elsewhere.test".
  std::string alt_name = "IP:127.0.0.1";
  /// The subject's common name.
  std::string common_name = "127.0.0.1";
  /// The certificate authority that signs the certificate, which then is a server's only and
  /// no authority itself; null makes a self-signed one. Must outlive the construction.
  const LoopbackCertificate* issuer = nullptr;
};

/// A fresh key pair and a certificate with the subject alternative name IP:127.0.0.1, valid
/// from an hour ago for one day (or as the options say): self-signed and fit to sign others,
/// or signed by the options' issuer.
class LoopbackCertificate {
 public:
  LoopbackCertificate() : LoopbackCertificate(LoopbackCertificateOptions{}) {}
  explicit LoopbackCertificate(const LoopbackCertificateOptions& options);
  ~LoopbackCertificate();
  LoopbackCertificate(const LoopbackCertificate&) = delete;
  LoopbackCertificate& operator=(const LoopbackCertificate&) = delete;

  /// The certificate, owned by this object.
  X509* certificate() const { return cert_; }
  /// The private key, owned by this object.
  EVP_PKEY* key() const { return key_; }
  /// The certificate in PEM form, for a client's CA file.
  std::string CertificatePem() const;
  /// The file name under which a directory of trusted certificates holds this one, as
  /// c_rehash makes it: the subject name's hash in hex and ".0".
  std::string HashFileName() const;

 private:
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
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
