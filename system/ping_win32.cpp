// Ping: one ICMP echo through the system's ICMP library, loaded for the call.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/internet.h"

namespace zarnik {
namespace {

constexpr DWORD DefaultTimeout = 4000;
constexpr WORD EchoDataSize = 36;

using IcmpCreateFileFunction = HANDLE(WINAPI*)();
using IcmpCloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using IcmpSendEchoFunction = DWORD(WINAPI*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD,
                                            DWORD);

// @error for an echo that got no good answer.
int32_t pingError(DWORD status) {
  switch (status) {
    case IP_DEST_NET_UNREACHABLE:
    case IP_DEST_HOST_UNREACHABLE:
    case IP_DEST_PROT_UNREACHABLE:
    case IP_DEST_PORT_UNREACHABLE: return 2;
    case IP_REQ_TIMED_OUT: return 1;
    case IP_BAD_DESTINATION: return 3;
    default: return 4;
  }
}

// A dotted address as it is, a name through the resolver; false when neither works.
// No name at all is no host, although the resolver would take it for this machine.
bool resolveHost(const std::string& host, IPAddr& address) {
  if (host.empty()) return false;
  const unsigned long dotted = inet_addr(host.c_str());
  if (dotted != INADDR_NONE) {
    address = dotted;
    return true;
  }
  const hostent* entry = gethostbyname(host.c_str());
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return false;
  memcpy(&address, entry->h_addr_list[0], sizeof address);
  return true;
}

struct Library {
  HMODULE module = nullptr;
  explicit Library(const char* name) : module(LoadLibraryA(name)) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() {
    if (module) FreeLibrary(module);
  }
};

}  // namespace

int builtinPing(Engine& engine, VariantList& args, Variant& result) {
  result.setInt32(0);
  const int32_t given = args[1].toInt32();
  const DWORD timeout = given > 0 ? static_cast<DWORD>(given) : DefaultTimeout;

  Library icmp("ICMP.DLL");
  auto createFile = icmp.module ? reinterpret_cast<IcmpCreateFileFunction>(
                                      reinterpret_cast<void*>(GetProcAddress(icmp.module, "IcmpCreateFile")))
                                : nullptr;
  auto closeHandle = icmp.module ? reinterpret_cast<IcmpCloseHandleFunction>(
                                       reinterpret_cast<void*>(GetProcAddress(icmp.module, "IcmpCloseHandle")))
                                 : nullptr;
  auto sendEcho = icmp.module ? reinterpret_cast<IcmpSendEchoFunction>(
                                    reinterpret_cast<void*>(GetProcAddress(icmp.module, "IcmpSendEcho")))
                              : nullptr;
  WSADATA sockets;
  if (!createFile || !closeHandle || !sendEcho || WSAStartup(MAKEWORD(1, 1), &sockets) != 0) {
    setError(engine, 4);
    return 0;
  }
  IPAddr address = 0;
  HANDLE echo = resolveHost(args[0].toText(), address) ? createFile() : INVALID_HANDLE_VALUE;
  if (echo == INVALID_HANDLE_VALUE) {
    WSACleanup();
    setError(engine, 4);
    return 0;
  }

  char data[EchoDataSize];
  memset(data, 0xAA, sizeof data);
  // The reply holds the reply record, the echoed data and room for the ICMP error
  // message a router may send instead (its IP header and 8 bytes of ours).
  std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + EchoDataSize + 8 + 64);
  const DWORD replies = sendEcho(echo, address, data, EchoDataSize, nullptr, reply.data(),
                                 static_cast<DWORD>(reply.size()), timeout);
  const auto* answer = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
  const DWORD status = replies > 0 ? answer->Status : GetLastError();
  if (replies > 0 && status == IP_SUCCESS) {
    result.setInt32(answer->RoundTripTime == 0 ? 1 : static_cast<int32_t>(answer->RoundTripTime));
  } else {
    setError(engine, pingError(status));
  }
  closeHandle(echo);
  WSACleanup();
  return 0;
}

}  // namespace zarnik
