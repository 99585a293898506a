// RunAsCredentials: the account that Run and RunWait start programs under after
// RunAsSet, kept only in memory and wiped when replaced or at the end of the run.
#pragma once

#include <cstdint>
#include <string>

namespace zarnik {

struct RunAsCredentials {
  bool active = false;
  int32_t logonFlags = 1;  // LOGON_WITH_PROFILE
  std::wstring user;
  std::wstring domain;
  std::wstring password;

  RunAsCredentials() = default;
  RunAsCredentials(const RunAsCredentials&) = delete;
  RunAsCredentials& operator=(const RunAsCredentials&) = delete;
  ~RunAsCredentials() { clear(); }

  void clear() {
    for (std::wstring* text : {&user, &domain, &password}) {
      // Volatile stores: the compiler may not drop them as dead before the free.
      volatile wchar_t* data = text->data();
      for (size_t i = 0; i < text->size(); ++i) data[i] = L'\0';
      text->clear();
      text->shrink_to_fit();
    }
    active = false;
    logonFlags = 1;
  }
};

}  // namespace zarnik
