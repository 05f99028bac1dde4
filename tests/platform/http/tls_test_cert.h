#pragma once
// A self-signed certificate for 127.0.0.1 made at test time (never stored in the tree): PEM files for a
// loopback HTTPS test server, and the same certificate as the CA file a client may be told to trust.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_tls {

struct TestCert {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

// Writes cert.pem and key.pem into dir; empty paths when OpenSSL refuses.
inline TestCert MakeSelfSignedCert(const std::filesystem::path& dir) {
    TestCert out;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("parksim test"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_key_usage, "critical,keyCertSign,digitalSignature"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
            X509_EXTENSION_free(ext);
        }
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        out.certFile = dir / "cert.pem";
        out.keyFile = dir / "key.pem";
        FILE* c = std::fopen(out.certFile.c_str(), "wb");
        FILE* k = std::fopen(out.keyFile.c_str(), "wb");
        ok = c && k && PEM_write_X509(c, cert) == 1 &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (c) std::fclose(c);
        if (k) std::fclose(k);
        if (!ok) out = {};
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

}  // namespace testing_tls
