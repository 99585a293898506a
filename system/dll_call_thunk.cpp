// The call thunks of dll_call_thunk.h, one per processor, in assembly: only assembly
// controls the stack pointer across a call whose callee may or may not pop its
// arguments. The Windows x86-64 thunk carries unwind data so that an exception
// raised in the callee can pass through it.
#include "system/dll_call_thunk.h"

#if defined(_WIN32)
#define ZARNIK_SEH(directive) directive "\n"
#else
#define ZARNIK_SEH(directive)
#endif

#if defined(__x86_64__)
// rcx = function, rdx = arguments, r8 = count. The argument words are copied to the
// bottom of a fresh stack area of at least four words (the home space), the first
// four are loaded into their registers, and rbp restores the stack afterwards.
__asm__(
    ".text\n"
    ".globl zarnik_call_with_arguments\n"
    ZARNIK_SEH(".seh_proc zarnik_call_with_arguments")
    "zarnik_call_with_arguments:\n"
    "  pushq %rbp\n"
    ZARNIK_SEH(".seh_pushreg %rbp")
    "  pushq %rsi\n"
    ZARNIK_SEH(".seh_pushreg %rsi")
    "  pushq %rdi\n"
    ZARNIK_SEH(".seh_pushreg %rdi")
    "  movq %rsp, %rbp\n"
    ZARNIK_SEH(".seh_setframe %rbp, 0")
    ZARNIK_SEH(".seh_endprologue")
    "  movq %rcx, %r10\n"
    "  movq %rdx, %rsi\n"
    "  movq %r8, %rcx\n"
    "  cmpq $4, %rcx\n"
    "  jae 1f\n"
    "  movq $4, %rcx\n"
    "1:\n"
    "  leaq 15(,%rcx,8), %rax\n"
    "  andq $-16, %rax\n"
    "  subq %rax, %rsp\n"
    "  movq %rsp, %rdi\n"
    "  movq %r8, %rcx\n"
    "  cld\n"
    "  rep movsq\n"
    "  movq (%rsp), %rcx\n"
    "  movq 8(%rsp), %rdx\n"
    "  movq 16(%rsp), %r8\n"
    "  movq 24(%rsp), %r9\n"
    "  callq *%r10\n"
    "  leaq (%rbp), %rsp\n"
    "  popq %rdi\n"
    "  popq %rsi\n"
    "  popq %rbp\n"
    "  retq\n"
    ZARNIK_SEH(".seh_endproc"));
#elif defined(__i386__)
// cdecl entry: [ebp+8] function, [ebp+12] arguments, [ebp+16] count. The words are
// copied to a 16-byte aligned stack area (the first at the lowest address, as if
// pushed last to first) and esp is put back from ebp after the call, whoever
// cleaned up.
__asm__(
    ".text\n"
    ".globl zarnik_call_with_arguments\n"
    "zarnik_call_with_arguments:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 16(%ebp), %ecx\n"
    "  leal 0(,%ecx,4), %eax\n"
    "  subl %eax, %esp\n"
    "  andl $-16, %esp\n"
    "  movl 12(%ebp), %esi\n"
    "  movl %esp, %edi\n"
    "  cld\n"
    "  rep movsl\n"
    "  calll *8(%ebp)\n"
    "  leal -8(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebp\n"
    "  retl\n");
#else
#error "DllCall has a call thunk for x86 and x86-64 only"
#endif
