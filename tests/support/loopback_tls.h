#pragma once
// A throw-away TLS identity for stand-in HTTPS servers: a self-signed certificate for the
// address 127.0.0.1, made in memory at test time.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testutil {

/// What a LoopbackCertificate is made for; the defaults make one a client can trust for
/// 127.0.0.1.
struct LoopbackCertificateOptions {
  /// Start and end of validity, in seconds from now.
  long valid_from = -3600;
  long valid_until = 86400;
  /// The subject alternative name, e.g. "IP:127.0.0.1" or "DNS:elsewhere.test".
  std::string alt_name = "IP:127.0.0.1";
};

/// A fresh key pair and a self-signed certificate with the subject alternative name
/// IP:127.0.0.1, valid from an hour ago for one day (or as the options say).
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

 private:
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
};

}  // namespace testutil
