// Test helper for the system built-ins: a second program that looks at or changes
// what a script shares with other programs, answering through its exit code (0 yes,
// 1 no, 2 bad use).
//   sysnet_probe clip-put TEXT       puts TEXT on the clipboard
//   sysnet_probe clip-is TEXT        is TEXT on the clipboard?
//   sysnet_probe clip-bitmap         puts a bitmap, and no text, on the clipboard
//   sysnet_probe clip-hold FILE      holds the clipboard open: makes FILE once it does,
//                                    lets go when FILE is gone (or after 30 s)
//   sysnet_probe env-is NAME VALUE   does this process's environment hold NAME=VALUE?
//   sysnet_probe env-unset NAME      is NAME missing from this process's environment?
//   sysnet_probe mem-total KB        is the total physical memory KB kilobytes?
//   sysnet_probe hang SECONDS        shows a window, then stops answering messages
//   sysnet_probe wav FILE MS         writes MS milliseconds of silence as a WAV file
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool openClipboard() {
  // Another program (the desktop's clipboard manager) may hold it for a moment.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

int clipPut(const char* text) {
  const size_t size = std::strlen(text) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(memory), text, size);
  GlobalUnlock(memory);
  if (!openClipboard()) return 1;
  EmptyClipboard();
  const bool done = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  return done ? 0 : 1;
}

int clipIs(const char* expected) {
  if (!openClipboard()) return 1;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* locked = static_cast<const char*>(GlobalLock(data))) {
      text = locked;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text == expected ? 0 : 1;
}

int clipBitmap() {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  if (!openClipboard()) return 1;
  EmptyClipboard();
  const bool done = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return done ? 0 : 1;
}

int clipHold(const char* flag) {
  if (!openClipboard()) return 1;
  HANDLE file = CreateFileA(flag, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    CloseClipboard();
    return 1;
  }
  CloseHandle(file);
  for (int wait = 0; wait < 3000 && GetFileAttributesA(flag) != INVALID_FILE_ATTRIBUTES; ++wait) Sleep(10);
  CloseClipboard();
  return 0;
}

int envIs(const char* name, const char* value) {
  char buffer[32768] = {};
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer && std::strcmp(buffer, value) == 0 ? 0 : 1;
}

int envUnset(const char* name) {
  char buffer[16];
  return GetEnvironmentVariableA(name, buffer, sizeof buffer) == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND ? 0 : 1;
}

int memTotal(const char* kilobytes) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  return status.ullTotalPhys / 1024 == std::strtoull(kilobytes, nullptr, 10) ? 0 : 1;
}

// A top-level window whose thread sleeps instead of answering: a broadcast to it
// waits for its time-out.
int hang(const char* seconds) {
  CreateWindowExA(0, "STATIC", "sysnet hung window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                  nullptr, GetModuleHandleA(nullptr), nullptr);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  Sleep(static_cast<DWORD>(std::atoi(seconds)) * 1000);
  return 0;
}

// 8-bit mono PCM at 8,000 samples a second: the header and the silent samples (128).
int wav(const char* file, const char* milliseconds) {
  const DWORD samples = static_cast<DWORD>(std::atoi(milliseconds)) * 8;
  std::string data = "RIFF....WAVEfmt ";
  auto put32 = [&data](DWORD value) {
    for (int i = 0; i < 4; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  auto put16 = [&data](WORD value) {
    data += static_cast<char>(value & 0xFF);
    data += static_cast<char>(value >> 8);
  };
  put32(16);
  put16(1);      // PCM
  put16(1);      // one channel
  put32(8000);   // samples a second
  put32(8000);   // bytes a second
  put16(1);      // bytes a sample
  put16(8);      // bits a sample
  data += "data";
  put32(samples);
  data.append(samples, static_cast<char>(128));
  const DWORD riffSize = static_cast<DWORD>(data.size() - 8);
  for (int i = 0; i < 4; ++i) data[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
  HANDLE out = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool done = WriteFile(out, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                    written == data.size();
  CloseHandle(out);
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "clip-put" && argc == 3) return clipPut(argv[2]);
  if (command == "clip-is" && argc == 3) return clipIs(argv[2]);
  if (command == "clip-bitmap" && argc == 2) return clipBitmap();
  if (command == "clip-hold" && argc == 3) return clipHold(argv[2]);
  if (command == "env-is" && argc == 4) return envIs(argv[2], argv[3]);
  if (command == "env-unset" && argc == 3) return envUnset(argv[2]);
  if (command == "mem-total" && argc == 3) return memTotal(argv[2]);
  if (command == "hang" && argc == 3) return hang(argv[2]);
  if (command == "wav" && argc == 4) return wav(argv[2], argv[3]);
  return 2;
}
