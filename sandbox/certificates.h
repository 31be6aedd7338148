#pragma once
// Certificates for serving HTTPS on loopback, made with OpenSSL: the sandbox's own certificate
// authority (kept in memory, or beside a data file so that a client trusts it across starts) and
// the server certificates it signs for 127.0.0.1. The tests' stand-in HTTPS servers make theirs
// here too.

#include <string>

#include "base/error.h"

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace sandbox {

class Certificate;

/// What a Certificate is made for; the defaults make one a client can trust for 127.0.0.1.
struct CertificateOptions {
  /// Start and end of validity, in seconds from now.
  long valid_from = -3600;
  long valid_until = 86400;
  /// The subject alternative names, e.g. "IP:127.0.0.1" or "IP:127.0.0.1,DNS:localhost"; ""
  /// for none.
  std::string alt_name = "IP:127.0.0.1";
  /// The subject's common name.
  std::string common_name = "127.0.0.1";
  /// The certificate authority that signs the certificate, which then is a server's only and
  /// no authority itself; null makes a self-signed one, fit to sign others. Must outlive the
  /// making.
  const Certificate* issuer = nullptr;
};

/// A P-256 key pair and an X.509 certificate for it. Owns both; movable, not copyable.
class Certificate {
 public:
  /// A fresh key pair and a certificate as `options` say.
  static base::Result<Certificate> Make(const CertificateOptions& options = {});
  /// The certificate and private key from two PEM files; an error when either does not load or
  /// the key is not the certificate's.
  static base::Result<Certificate> Load(const std::string& certificate_file,
                                        const std::string& key_file);

  ~Certificate();
  Certificate(Certificate&& other) noexcept;
  Certificate& operator=(Certificate&& other) noexcept;
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  /// The certificate, owned by this object.
  X509* certificate() const { return cert_; }
  /// The private key, owned by this object.
  EVP_PKEY* key() const { return key_; }
  /// The certificate in PEM form, for a client's CA file.
  std::string CertificatePem() const;
  /// The private key in PEM form (PKCS #8, unencrypted).
  std::string KeyPem() const;
  /// The file name under which a directory of trusted certificates holds this one, as
  /// c_rehash makes it: the subject name's hash in hex and ".0".
  std::string HashFileName() const;
  /// Whether the certificate is valid now and still `seconds` from now.
  bool ValidFor(long seconds) const;

 private:
  Certificate(X509* cert, EVP_PKEY* key) : cert_(cert), key_(key) {}

  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
};

/// What the sandbox shows when it serves HTTPS: its certificate authority and a server
/// certificate the authority signed.
struct TlsIdentity {
  Certificate authority;
  Certificate server;
};

/// The sandbox's certificate authority for the data set in `data_file`, kept beside it as
/// AuthorityCertificatePath and AuthorityKeyPath: reused when both files load, the key file is
/// the owner's only and the certificate stays valid as long as a server certificate does; else
/// made anew and written there (the key with mode 0600 from the start, both replaced atomically).
base::Result<Certificate> LoadOrMakeAuthority(const std::string& data_file);
/// "<data_file>.ca.pem".
std::string AuthorityCertificatePath(const std::string& data_file);
/// "<data_file>.ca-key.pem".
std::string AuthorityKeyPath(const std::string& data_file);

/// The authority of LoadOrMakeAuthority(`data_file`), or with `data_file` "" a new one kept
/// only in memory, and a new server certificate it signed for IP 127.0.0.1 and DNS localhost.
base::Result<TlsIdentity> MakeTlsIdentity(const std::string& data_file);

}  // namespace sandbox
