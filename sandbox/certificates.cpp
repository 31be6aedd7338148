/*
 * Builds the TLS identity for a loopback HTTPS server: a self-signed authority and a server
 * certificate signed with its key. MakeTlsIdentity drives the flow. It takes the authority from
 * memory or from the two PEM files beside the data file, then has Certificate::Make sign a fresh
 * server certificate with it. Each Certificate owns its OpenSSL handles and passes them on by
 * move, so an early return releases whatever was already made. A stored authority is reused only
 * after its pair, remaining lifetime and key file mode pass their checks; otherwise a new pair
 * overwrites both files.
 */
#include "sandbox/certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

#include "sdk/configuration/persistor.h"

namespace sandbox {
namespace {

namespace config = sdk::configuration;

constexpr long kDay = 86400;
// A server certificate is made at every start; the authority lives as long as its data set
// may be used (and is replaced when it would expire before a server certificate it signs).
constexpr long kServerLifetime = 30 * kDay;
constexpr long kAuthorityLifetime = 5 * 365 * kDay;
// Far above any PEM file the sandbox writes; a larger file is not one of them.
constexpr std::size_t kMaxPemSize = 64 * 1024;

base::Error AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names issuer and subject for extension values that refer to them; for a
  // self-signed certificate both are the same object.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return base::Error::New(std::string("bad certificate extension ") + value);
  // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
  bool added = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return added ? base::Error() : base::Error::New("cannot add a certificate extension");
}

// A random positive 127-bit serial number, so that no two certificates of one authority share
// one (clients may refuse a repeated issuer and serial with another key).
bool SetRandomSerial(X509* cert) {
  BIGNUM* serial = BN_new();
  // The last step writes into the serial number object the certificate already owns, so only the
  // BIGNUM has to be freed; BN_free also accepts the null left by a failed BN_new.
  bool ok = serial != nullptr && BN_rand(serial, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
            BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)) != nullptr;
  BN_free(serial);
  return ok;
}

// Takes ownership of the memory BIO and frees it. The data pointer refers to the BIO's own buffer,
// so the text must be copied into the string before BIO_free.
std::string Drain(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

// Whether only the owner may read or write the file at `path`.
bool OwnerOnly(const std::string& path) {
  struct stat st;
  // Any group or other permission bit fails the test: mode 0600 passes and 0640 does not. A file
  // that cannot be examined counts as not private.
  return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

base::Result<Certificate> MakeAuthority() {
  return Certificate::Make({.valid_until = kAuthorityLifetime,
                            .alt_name = "",
                            .common_name = "zendel sandbox certificate authority"});
}

}  // namespace

base::Result<Certificate> Certificate::Make(const CertificateOptions& options) {
  // Both handles go into the owner before either is checked, so every return below frees whatever
  // was created.
  Certificate made(X509_new(), EVP_EC_gen("P-256"));
  X509* cert = made.cert_;
  if (cert == nullptr || made.key_ == nullptr) return base::Fail("cannot make a key pair");
  // X.509 versions are stored counting from zero: 2 means version 3, the one that allows
  // extensions.
  X509_set_version(cert, 2);
  if (!SetRandomSerial(cert)) return base::Fail("cannot make a serial number");
  // Both offsets count from now, in seconds. The default start of -3600 lies an hour back, so a
  // client whose clock runs slightly behind still accepts the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert), options.valid_from);
  X509_gmtime_adj(X509_getm_notAfter(cert), options.valid_until);
  X509_set_pubkey(cert, made.key_);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(options.common_name.c_str()),
                             -1, -1, 0);
  const Certificate* issuer = options.issuer;
  // Without an issuer the certificate acts as its own. Its subject name must therefore be filled
  // in before this point, because the issuer name is copied from it.
  X509* issuer_cert = issuer != nullptr ? issuer->certificate() : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(issuer_cert));
  const bool authority = issuer == nullptr;
  const std::pair<int, const char*> extensions[] = {
      {NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE"},
      {NID_key_usage,
       authority ? "critical,digitalSignature,keyCertSign" : "critical,digitalSignature"},
      {NID_ext_key_usage, "serverAuth"},
      {NID_subject_alt_name, options.alt_name.c_str()},
  };
  for (const auto& [nid, value] : extensions) {
    // An empty name list cannot be turned into an extension, so it is left out; the authority is
    // made this way.
    if (nid == NID_subject_alt_name && *value == '\0') continue;
    if (auto e = AddExtension(cert, issuer_cert, nid, value); !e.ok()) return base::Fail(e);
  }
  EVP_PKEY* signer = issuer != nullptr ? issuer->key() : made.key_;
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // above; a change after it would invalidate the certificate.
  if (X509_sign(cert, signer, EVP_sha256()) <= 0) return base::Fail("cannot sign a certificate");
  return made;
}

base::Result<Certificate> Certificate::Load(const std::string& certificate_file,
                                            const std::string& key_file) {
  auto cert_pem = config::ReadRegularFile(certificate_file, kMaxPemSize);
  if (!cert_pem) return base::Fail(cert_pem.error());
  auto key_pem = config::ReadRegularFile(key_file, kMaxPemSize);
  if (!key_pem) return base::Fail(key_pem.error());
  // These BIOs read the strings in place rather than copying them, so cert_pem and key_pem must
  // stay alive until parsing is done.
  BIO* cert_bio = BIO_new_mem_buf(cert_pem->data(), static_cast<int>(cert_pem->size()));
  BIO* key_bio = BIO_new_mem_buf(key_pem->data(), static_cast<int>(key_pem->size()));
  // Each reader returns null when it finds no usable PEM block. Handing both results to one owner
  // first means that if just one parses, it is still freed on the error return.
  Certificate loaded(PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr),
                     PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr));
  BIO_free(cert_bio);
  BIO_free(key_bio);
  if (loaded.cert_ == nullptr) return base::Fail("no PEM certificate in " + certificate_file);
  if (loaded.key_ == nullptr) return base::Fail("no PEM private key in " + key_file);
  // Compares the public half of the key with the certificate's. This also catches a pair of files
  // written by two different runs.
  if (X509_check_private_key(loaded.cert_, loaded.key_) != 1) {
    return base::Fail("the key in " + key_file + " is not the one of " + certificate_file);
  }
  return loaded;
}

// Both free functions accept null, which is what a moved-from object holds.
Certificate::~Certificate() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
}

Certificate::Certificate(Certificate&& other) noexcept
    : cert_(std::exchange(other.cert_, nullptr)), key_(std::exchange(other.key_, nullptr)) {}

// Swapping hands the old handles to `other`, whose destructor frees them later; assigning an
// object to itself changes nothing.
Certificate& Certificate::operator=(Certificate&& other) noexcept {
  std::swap(cert_, other.cert_);
  std::swap(key_, other.key_);
  return *this;
}

std::string Certificate::CertificatePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert_);
  return Drain(bio);
}

std::string Certificate::KeyPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key_, nullptr, nullptr, 0, nullptr, nullptr);
  return Drain(bio);
}

std::string Certificate::HashFileName() const {
  char name[32];
  // The hash is padded to eight hex digits, as OpenSSL's directory lookup expects: a hash of
  // 0x1a2b gives "00001a2b.0".
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(cert_));
  return name;
}

bool Certificate::ValidFor(long seconds) const {
  std::time_t later = std::time(nullptr) + seconds;
  // OpenSSL's time comparisons return 0 on an error, which satisfies neither test, so an
  // unreadable date makes the certificate count as not valid.
  return X509_cmp_current_time(X509_get0_notBefore(cert_)) < 0 &&
         X509_cmp_time(X509_get0_notAfter(cert_), &later) > 0;
}

std::string AuthorityCertificatePath(const std::string& data_file) {
  return data_file + ".ca.pem";
}

std::string AuthorityKeyPath(const std::string& data_file) { return data_file + ".ca-key.pem"; }

base::Result<Certificate> LoadOrMakeAuthority(const std::string& data_file) {
  const std::string cert_file = AuthorityCertificatePath(data_file);
  const std::string key_file = AuthorityKeyPath(data_file);
  auto kept = Certificate::Load(cert_file, key_file);
  // A failed load is not reported: missing, damaged and mismatched files all lead to a new
  // authority. Asking for a full server lifetime keeps the authority from expiring before a
  // certificate it signs now.
  if (kept && kept->ValidFor(kServerLifetime) && OwnerOnly(key_file)) return kept;

  auto made = MakeAuthority();
  if (!made) return made;
  const std::string dir = std::filesystem::path(data_file).parent_path().string();
  base::Error e = config::MakeDirs(dir);
  // The key first: a start that stops between the two leaves a pair that does not match, which
  // the next start replaces.
  if (e.ok()) e = config::WriteFileAtomic(key_file, made->KeyPem());
  if (e.ok()) e = config::WriteFileAtomic(cert_file, made->CertificatePem());
  if (!e.ok()) return base::Fail(base::Error::Wrap("cannot keep the certificate authority: ", e));
  return made;
}

base::Result<TlsIdentity> MakeTlsIdentity(const std::string& data_file) {
  auto authority = data_file.empty() ? MakeAuthority() : LoadOrMakeAuthority(data_file);
  if (!authority) return base::Fail(authority.error());
  // The issuer pointer is used only while Make runs, so the authority may be moved into the result
  // afterwards.
  auto server = Certificate::Make({.valid_until = kServerLifetime,
                                   .alt_name = "IP:127.0.0.1,DNS:localhost",
                                   .issuer = &*authority});
  if (!server) return base::Fail(server.error());
  return TlsIdentity{std::move(*authority), std::move(*server)};
}

}  // namespace sandbox
