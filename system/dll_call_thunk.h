// The machine-level call of DllCall: a function of a loaded library called with a
// list of word-sized arguments, first argument first, by the platform's calling
// convention.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarnik {

// On x86 the arguments go on the stack, last one pushed first; the thunk keeps the
// caller's stack pointer in a callee-saved register and puts it back after the call,
// so a callee that removes its own arguments (stdcall) and one that leaves them to
// the caller (cdecl) both return to a sound frame. On x86-64 the platform has one
// convention (the first four arguments in RCX, RDX, R8, R9, the rest on a 16-byte
// aligned stack above 32 bytes of home space); the native x86-64 build uses the same
// convention through ms_abi, so the unit tests call the thunk without Windows.
// The result is the integer return register, whole.
#if defined(__x86_64__)
#define ZARNIK_THUNK_ABI __attribute__((ms_abi))
#else
#define ZARNIK_THUNK_ABI
#endif

extern "C" ZARNIK_THUNK_ABI uintptr_t zarnikCallWithArguments(const void* function, const uintptr_t* arguments,
                                                              size_t count) __asm__("zarnik_call_with_arguments");

}  // namespace zarnik
