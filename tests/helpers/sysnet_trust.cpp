// Test helper: makes the test prefix trust a test certificate authority, or forget
// it again, by adding its certificate (DER file) to the local machine's root store,
// the store the system's certificate chains end in.
//   sysnet_trust add CA.der      sysnet_trust remove CA.der
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string command = argv[1];
  FILE* file = std::fopen(argv[2], "rb");
  if (!file) return 2;
  std::vector<BYTE> der;
  for (int c; (c = std::fgetc(file)) != EOF;) der.push_back(static_cast<BYTE>(c));
  std::fclose(file);
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  if (!root) return 1;
  bool done = false;
  if (command == "add") {
    done = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                            CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
  } else if (command == "remove") {
    PCCERT_CONTEXT given = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    PCCERT_CONTEXT stored = given ? CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                                given, nullptr)
                                  : nullptr;
    done = stored && CertDeleteCertificateFromStore(stored);
    if (given) CertFreeCertificateContext(given);
  }
  CertCloseStore(root, 0);
  return done ? 0 : 1;
}
