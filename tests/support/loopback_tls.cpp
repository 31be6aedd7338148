#include "support/loopback_tls.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

#include "support/test_util.h"

namespace testutil {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  Check(X509_add_ext(cert, ext, -1) == 1, "add extension");
  X509_EXTENSION_free(ext);
}

}  // namespace

LoopbackCertificate::LoopbackCertificate(const LoopbackCertificateOptions& options) {
  key_ = EVP_EC_gen("P-256");
  Check(key_ != nullptr, "key");
  cert_ = X509_new();
  Check(cert_ != nullptr, "certificate");
  X509_set_version(cert_, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert_), options.valid_from);
  X509_gmtime_adj(X509_getm_notAfter(cert_), options.valid_until);
  X509_set_pubkey(cert_, key_);
  X509_NAME* name = X509_get_subject_name(cert_);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(options.common_name.c_str()),
                             -1, -1, 0);
  const LoopbackCertificate* issuer = options.issuer;
  X509* issuer_cert = issuer != nullptr ? issuer->certificate() : cert_;
  X509_set_issuer_name(cert_, X509_get_subject_name(issuer_cert));
  if (issuer != nullptr) {
    AddExtension(cert_, issuer_cert, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert_, issuer_cert, NID_key_usage, "critical,digitalSignature");
  } else {
    AddExtension(cert_, issuer_cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert_, issuer_cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  }
  AddExtension(cert_, issuer_cert, NID_ext_key_usage, "serverAuth");
  AddExtension(cert_, issuer_cert, NID_subject_alt_name, options.alt_name.c_str());
  EVP_PKEY* signer = issuer != nullptr ? issuer->key() : key_;
  Check(X509_sign(cert_, signer, EVP_sha256()) > 0, "sign");
}

LoopbackCertificate::~LoopbackCertificate() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
}

std::string LoopbackCertificate::CertificatePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert_);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

std::string LoopbackCertificate::HashFileName() const {
  char name[32];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(cert_));
  return name;
}

TestAuthority::TestAuthority(const std::string& dir)
    : authority_({.common_name = "zendel test authority"}),
      server_({.issuer = &authority_}),
      file_(dir + "/authority.pem"),
      directory_(dir + "/certs") {
  WriteFile(file_, authority_.CertificatePem());
  WriteFile(directory_ + "/" + authority_.HashFileName(), authority_.CertificatePem());
}

}  // namespace testutil
