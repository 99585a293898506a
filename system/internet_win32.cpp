// InetGet and InetGetSize over the system's internet library, loaded on first use.
//
// A download writes to a temporary file beside its target and renames it over the
// target only once the whole content has arrived: a download that fails, that the
// server cuts short or that the end of the script stops leaves the target as it was.
// The transfer runs on a thread of its own, also in the foreground (where the
// script thread waits for it), so both kinds stop the same way.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "system/internet.h"
#include "system/read_pacer.h"

namespace zarnik {
namespace {

// The fourteen entry points the run-time needs, in the library's order of mention,
// and two it uses where present.
struct WinInet {
  decltype(&InternetOpenA) open = nullptr;
  decltype(&InternetSetOptionA) setOption = nullptr;
  decltype(&InternetQueryOptionA) queryOption = nullptr;
  decltype(&InternetCloseHandle) closeHandle = nullptr;
  decltype(&InternetReadFile) readFile = nullptr;
  decltype(&InternetOpenUrlA) openUrl = nullptr;
  decltype(&InternetConnectA) connect = nullptr;
  decltype(&HttpOpenRequestA) openRequest = nullptr;
  decltype(&HttpSendRequestA) sendRequest = nullptr;
  decltype(&HttpQueryInfoA) queryInfo = nullptr;
  decltype(&FtpOpenFileA) ftpOpenFile = nullptr;
  decltype(&FtpGetFileA) ftpGetFile = nullptr;
  decltype(&FtpGetFileSize) ftpGetFileSize = nullptr;
  decltype(&InternetCrackUrlA) crackUrl = nullptr;
  // Not required: where present it tells an FTP file's size when FtpGetFileSize
  // answers 0 for every file (as some implementations of the library do).
  decltype(&FtpFindFirstFileA) ftpFindFirstFile = nullptr;
  // Not required: where present a download reads what has arrived instead of
  // waiting for a whole block, so that its count of bytes follows a slow transfer.
  decltype(&InternetQueryDataAvailable) queryDataAvailable = nullptr;
};

template <typename Function>
bool take(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

// Null when the library or one of its entry points is missing. Loaded once and kept
// for the process: a background download may use it until the very end.
const WinInet* winInet() {
  static const WinInet* loaded = [] () -> const WinInet* {
    HMODULE library = LoadLibraryA("wininet.dll");
    if (!library) return nullptr;
    static WinInet entries;
    const bool complete =
        take(library, "InternetOpenA", entries.open) && take(library, "InternetSetOptionA", entries.setOption) &&
        take(library, "InternetQueryOptionA", entries.queryOption) &&
        take(library, "InternetCloseHandle", entries.closeHandle) &&
        take(library, "InternetReadFile", entries.readFile) && take(library, "InternetOpenUrlA", entries.openUrl) &&
        take(library, "InternetConnectA", entries.connect) && take(library, "HttpOpenRequestA", entries.openRequest) &&
        take(library, "HttpSendRequestA", entries.sendRequest) && take(library, "HttpQueryInfoA", entries.queryInfo) &&
        take(library, "FtpOpenFileA", entries.ftpOpenFile) && take(library, "FtpGetFileA", entries.ftpGetFile) &&
        take(library, "FtpGetFileSize", entries.ftpGetFileSize) &&
        take(library, "InternetCrackUrlA", entries.crackUrl);
    take(library, "FtpFindFirstFileA", entries.ftpFindFirstFile);
    take(library, "InternetQueryDataAvailable", entries.queryDataAvailable);
    return complete ? &entries : nullptr;
  }();
  return loaded;
}

// Each part of a URL holds at most this many characters; a longer one fails the split.
constexpr DWORD UrlPartLength = 1024;

struct Url {
  std::string text;
  INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
  std::string host, user, password, path;  // path: the path and the extra information
  INTERNET_PORT port = 0;
};

// A scheme the library does not know names no protocol: "xyz://host/file" is not an
// HTTP address, whatever a server at that host and port would answer.
bool isKnownScheme(INTERNET_SCHEME scheme) { return scheme > INTERNET_SCHEME_DEFAULT; }

bool splitUrl(const WinInet& inet, const std::string& text, Url& url) {
  char host[UrlPartLength + 1] = {}, user[UrlPartLength + 1] = {}, password[UrlPartLength + 1] = {};
  char path[UrlPartLength + 1] = {}, extra[UrlPartLength + 1] = {}, scheme[UrlPartLength + 1] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = sizeof scheme;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof user;
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof password;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!inet.crackUrl(text.c_str(), 0, 0, &parts)) return false;
  if (!isKnownScheme(parts.nScheme)) return false;
  url.text = text;
  url.scheme = parts.nScheme;
  url.host = host;
  url.user = user;
  url.password = password;
  url.path = std::string(path) + extra;
  url.port = parts.nPort;
  return true;
}

const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

HINTERNET openSession(const WinInet& inet, const ProxySettings& proxy) {
  HINTERNET session = nullptr;
  switch (proxy.mode) {
    case ProxyMode::Direct: session = inet.open(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0); break;
    case ProxyMode::Given:
      session = inet.open(nullptr, INTERNET_OPEN_TYPE_PROXY, proxy.proxy.c_str(), "<local>", 0);
      break;
    case ProxyMode::System: session = inet.open(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0); break;
  }
  if (!session) return nullptr;
  // Past version 1.0 the library may believe itself offline; a script's download
  // means to go online.
  INTERNET_VERSION_INFO version{};
  DWORD size = sizeof version;
  if (inet.queryOption(nullptr, INTERNET_OPTION_VERSION, &version, &size) &&
      (version.dwMajorVersion > 1 || (version.dwMajorVersion == 1 && version.dwMinorVersion > 0))) {
    INTERNET_CONNECTED_INFO connected{INTERNET_STATE_CONNECTED, 0};
    inet.setOption(nullptr, INTERNET_OPTION_CONNECTED_STATE, &connected, sizeof connected);
  }
  if (proxy.mode == ProxyMode::Given && !proxy.user.empty()) {
    inet.setOption(session, INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(proxy.user.c_str()),
                   static_cast<DWORD>(proxy.user.size() + 1));
    inet.setOption(session, INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(proxy.password.c_str()),
                   static_cast<DWORD>(proxy.password.size() + 1));
  }
  return session;
}

// The handles of one transfer, closed together, innermost first.
struct Handles {
  const WinInet* inet = nullptr;
  HINTERNET session = nullptr, connection = nullptr, transfer = nullptr;

  explicit Handles(const WinInet& library) : inet(&library) {}
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (transfer) inet->closeHandle(transfer);
    if (connection) inet->closeHandle(connection);
    if (session) inet->closeHandle(session);
  }
};

// An HTTP answer's status; 0 when the transfer has none (plain FTP).
DWORD httpStatus(const WinInet& inet, HINTERNET request) {
  DWORD status = 0, size = sizeof status;
  if (!inet.queryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
  return status;
}

// The Content-Length header as a number, or -1 without one.
int64_t contentLength(const WinInet& inet, HINTERNET request) {
  char text[17] = {};
  DWORD size = sizeof text - 1;
  if (!inet.queryInfo(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  return std::strtoll(text, nullptr, 10);
}

bool isHttpError(DWORD status) { return status >= 400; }

// The bytes that have arrived and a read can take without waiting; asking waits until
// something has arrived. 0 when the library cannot tell, or at the end of the content.
uint32_t arrivedBytes(const WinInet& inet, HINTERNET transfer) {
  DWORD available = 0;
  if (!inet.queryDataAvailable || !inet.queryDataAvailable(transfer, &available, 0, 0)) return 0;
  return available;
}

struct Download {
  std::unique_ptr<Handles> handles;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temporaryPath;
  std::string targetPath;
  int64_t expectedLength = -1;  // from Content-Length, -1 when not known
  DownloadFlags* flags = nullptr;
};

// Whether a download may be renamed over `path`: it is no folder and not read-only.
bool canReplace(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

// The download thread: copies the transfer into the temporary file and, when the
// content is complete, renames it to the target. Clearing busy is its last act.
void runDownload(std::unique_ptr<Download> download) {
  DownloadFlags& flags = *download->flags;
  const WinInet& inet = *download->handles->inet;
  HINTERNET transfer = download->handles->transfer;
  std::unique_ptr<char[]> buffer(new char[ReadPacer::BlockSize]);
  ReadPacer pacer(ReadPacer::Clock::now());
  int64_t received = 0;
  bool complete = false, failed = false;
  while (!flags.stopRequested) {
    const uint32_t arrived = pacer.wantsWholeBlocks() ? 0 : arrivedBytes(inet, transfer);
    if (flags.stopRequested) break;
    const DWORD want = pacer.readSize(arrived);
    DWORD got = 0;
    if (!inet.readFile(transfer, buffer.get(), want, &got)) {
      failed = true;
      break;
    }
    if (got == 0) {
      complete = true;
      break;
    }
    DWORD written = 0;
    if (!WriteFile(download->file, buffer.get(), got, &written, nullptr) || written != got) {
      failed = true;
      break;
    }
    received += got;
    flags.bytesRead = received;
    pacer.received(got, ReadPacer::Clock::now());
  }
  CloseHandle(download->file);
  download->handles.reset();
  // A connection closed before the announced length is a cut transfer, not the end.
  if (complete && download->expectedLength >= 0 && received != download->expectedLength) {
    complete = false;
    failed = true;
  }
  // The target may have become read-only (or a folder) while the transfer ran; it is
  // never replaced then, whatever the system would allow.
  if (complete && (!canReplace(download->targetPath) ||
                   !MoveFileExA(download->temporaryPath.c_str(), download->targetPath.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))) {
    complete = false;
    failed = true;
  }
  if (!complete) DeleteFileA(download->temporaryPath.c_str());
  if (failed) flags.bytesRead = -1;
  download.reset();
  buffer.reset();
  flags.busy = false;
}

// The target's full path and a new temporary file in its folder; false when the
// folder cannot take one or the target cannot be replaced (a folder, read-only).
bool prepareOutput(const std::string& file, Download& download) {
  char full[MAX_PATH] = {};
  char* namePart = nullptr;
  const DWORD length = GetFullPathNameA(file.c_str(), sizeof full, full, &namePart);
  if (length == 0 || length >= sizeof full || !namePart || !*namePart) return false;
  if (!canReplace(full)) return false;
  const std::string folder(full, static_cast<size_t>(namePart - full));
  char temporary[MAX_PATH] = {};
  if (!GetTempFileNameA(folder.c_str(), "znk", 0, temporary)) return false;
  download.file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (download.file == INVALID_HANDLE_VALUE) {
    DeleteFileA(temporary);
    return false;
  }
  download.temporaryPath = temporary;
  download.targetPath = full;
  return true;
}

}  // namespace

int builtinInetGet(Engine& engine, VariantList& args, Variant& result) {
  result.setInt32(0);
  DownloadFlags& flags = engine.internet.download;
  if (flags.busy) return 0;
  flags.bytesRead = -1;
  const DWORD openFlags = args[2].toInt32() == 1 ? INTERNET_FLAG_RELOAD : 0;
  const WinInet* inet = winInet();
  if (!inet) {
    reportError(engine, MessageId::CannotLoadInternet, -1);
    return 1;
  }
  Url url;
  if (!splitUrl(*inet, args[0].toText(), url) || url.scheme == INTERNET_SCHEME_GOPHER) return 0;
  const bool ftp = url.scheme == INTERNET_SCHEME_FTP;
  const ProxySettings& proxy = ftp ? engine.internet.ftp : engine.internet.http;
  auto handles = std::make_unique<Handles>(*inet);
  handles->session = openSession(*inet, proxy);
  if (!handles->session) return 0;
  if (!ftp || proxy.mode == ProxyMode::Given) {
    handles->transfer = inet->openUrl(handles->session, url.text.c_str(), nullptr, 0, openFlags, 0);
  } else {
    handles->connection = inet->connect(handles->session, url.host.c_str(), url.port, orNull(url.user),
                                        orNull(url.password), INTERNET_SERVICE_FTP, 0, 0);
    if (handles->connection) {
      const DWORD type = engine.options.ftpBinaryMode ? FTP_TRANSFER_TYPE_BINARY : FTP_TRANSFER_TYPE_ASCII;
      handles->transfer = inet->ftpOpenFile(handles->connection, url.path.c_str(), GENERIC_READ, openFlags | type, 0);
    }
  }
  if (!handles->transfer) return 0;
  // An HTTP error answer has a body too (the server's error page); it is not the
  // content asked for.
  if (isHttpError(httpStatus(*inet, handles->transfer))) return 0;

  auto download = std::make_unique<Download>();
  download->expectedLength = contentLength(*inet, handles->transfer);
  if (!prepareOutput(args[1].toText(), *download)) return 0;
  download->handles = std::move(handles);
  download->flags = &flags;
  flags.stopRequested = false;
  flags.busy = true;
  flags.bytesRead = 0;
  std::thread(runDownload, std::move(download)).detach();

  if (args[3].toInt32() != 1) {
    while (flags.busy) Sleep(10);
    if (flags.bytesRead < 0) return 0;
  }
  result.setInt32(1);
  return 0;
}

int builtinInetGetSize(Engine& engine, VariantList& args, Variant& result) {
  result.setInt32(0);
  setError(engine, 1);
  const WinInet* inet = winInet();
  if (!inet) {
    reportError(engine, MessageId::CannotLoadInternet, -1);
    return 1;
  }
  Url url;
  if (!splitUrl(*inet, args[0].toText(), url) || url.scheme == INTERNET_SCHEME_GOPHER) return 0;
  const bool ftp = url.scheme == INTERNET_SCHEME_FTP;
  Handles handles(*inet);
  handles.session = openSession(*inet, ftp ? engine.internet.ftp : engine.internet.http);
  if (!handles.session) return 0;
  handles.connection = inet->connect(handles.session, url.host.c_str(), url.port, orNull(url.user),
                                     orNull(url.password), ftp ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP, 0, 0);
  if (!handles.connection) return 0;
  if (ftp) {
    handles.transfer = inet->ftpOpenFile(handles.connection, url.path.c_str(), GENERIC_READ,
                                         FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0);
    if (!handles.transfer) return 0;
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = inet->ftpGetFileSize(handles.transfer, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    if (size == 0 && inet->ftpFindFirstFile) {
      // The connection carries one command at a time: the open file goes first.
      inet->closeHandle(handles.transfer);
      handles.transfer = nullptr;
      WIN32_FIND_DATAA found{};
      if (HINTERNET listing = inet->ftpFindFirstFile(handles.connection, url.path.c_str(), &found,
                                                     INTERNET_FLAG_RELOAD, 0)) {
        size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        inet->closeHandle(listing);
      }
    }
    result.setInt64(static_cast<int64_t>(size));
    setError(engine, 0);
    return 0;
  }
  const char* accept[] = {"*/*", nullptr};
  // The connection speaks TLS only when asked to: an https URL asks for it.
  const DWORD secure = url.scheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
  handles.transfer = inet->openRequest(handles.connection, nullptr, url.path.c_str(), nullptr, nullptr, accept,
                                       INTERNET_FLAG_RELOAD | secure, 0);
  if (!handles.transfer || !inet->sendRequest(handles.transfer, nullptr, 0, nullptr, 0)) return 0;
  if (isHttpError(httpStatus(*inet, handles.transfer))) return 0;
  const int64_t length = contentLength(*inet, handles.transfer);
  result.setInt64(length < 0 ? 0 : length);
  setError(engine, 0);
  return 0;
}

}  // namespace zarnik
