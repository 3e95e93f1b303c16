// Certificates made for one test: a CA of its own and server certificates it signed, written as
// PEM files, so that TLS is tried with verification on and trusted only through a CA file.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>

namespace orv::test {

struct CertificateFiles {
  std::string cert;  // PEM certificate
  std::string key;   // PEM private key
};

class TestCertificates {
 public:
  // Writes ca.pem into `folder`; the certificates made later go there too.
  explicit TestCertificates(std::string folder) : folder_(std::move(folder)) {
    caKey_.reset(NewKey());
    ca_.reset(Make("Orvanta Test CA", "", caKey_.get(), nullptr, nullptr, 0, 1, true));
    WritePem(CaFile(), [&](FILE* f) { return PEM_write_X509(f, ca_.get()); });
  }

  std::string CaFile() const { return folder_ + "/ca.pem"; }

  // A server certificate for `subjectAltName` ("IP:127.0.0.1,DNS:localhost"), valid from
  // `fromDays` to `toDays` around now, signed by the CA; files named `name`.pem and `name`.key.
  CertificateFiles Server(const std::string& name, const std::string& subjectAltName, long fromDays = -1,
                          long toDays = 1) const {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(NewKey(), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        Make(name, subjectAltName, key.get(), ca_.get(), caKey_.get(), fromDays, toDays, false), X509_free);
    CertificateFiles files{folder_ + "/" + name + ".pem", folder_ + "/" + name + ".key"};
    WritePem(files.cert, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
    WritePem(files.key, [&](FILE* f) {
      return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return files;
  }

 private:
  static EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

  static void Extend(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  // Self-signed when `issuer` is none.
  static X509* Make(const std::string& commonName, const std::string& subjectAltName, EVP_PKEY* key, X509* issuer,
                    EVP_PKEY* issuerKey, long fromDays, long toDays, bool isCa) {
    static long serial = 1;
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    if (isCa) {
      Extend(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
      Extend(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      Extend(cert, issuer, NID_basic_constraints, "CA:FALSE");
      Extend(cert, issuer, NID_ext_key_usage, "serverAuth");
      Extend(cert, issuer, NID_subject_alt_name, subjectAltName);
    }
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
  }

  template <class Write>
  static void WritePem(const std::string& path, Write write) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    write(f);
    std::fclose(f);
  }

  std::string folder_;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> caKey_{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> ca_{nullptr, X509_free};
};

}  // namespace orv::test
