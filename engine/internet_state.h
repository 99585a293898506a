// The run's internet settings (the proxies of HttpSetProxy and FtpSetProxy) and the
// flags a background download shares with the script thread. The download itself,
// its handles and its file, belong to the download thread (system/internet_win32.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zarnik {

enum class ProxyMode : int32_t {
  System = 0,  // the system's own configuration
  Direct = 1,
  Given = 2,   // the proxy below
};

struct ProxySettings {
  ProxyMode mode = ProxyMode::System;
  std::string proxy;
  std::string user;
  std::string password;
};

// Written by both threads, so atomic: the script thread sets busy and starts the
// thread; the thread counts bytes and clears busy as its very last act. The exit
// path asks it to stop and waits for busy to clear.
struct DownloadFlags {
  std::atomic<bool> busy{false};
  std::atomic<int64_t> bytesRead{-1};  // -1 before the first download and after a failed one
  std::atomic<bool> stopRequested{false};
};

struct InternetState {
  ProxySettings http;
  ProxySettings ftp;
  DownloadFlags download;
};

}  // namespace zarnik
