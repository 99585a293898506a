// DllCall's machinery without Windows: the type names, the words and buffers made for
// arguments and read back after the call, and the call thunk itself, which the native
// x86-64 build carries for functions of the Windows x86-64 convention (ms_abi).
#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "builtin_call.h"
#include "system/dll_arguments.h"
#include "system/dll_call_thunk.h"

using namespace zarnik;
using namespace zarnik::test;

// Tests the stages of a DllCall apart and then joined. A type name becomes a DllType, DllArguments
// turns script values into machine words, some of them addresses of memory it keeps, the thunk
// zarnikCallWithArguments hands those words to a function, and readDllResult and readBack turn the
// return word and the changed memory into script values again. Expected values are mostly written
// as typed() gives them, a type number, a colon and the value, as in "1:-77". The thunk tests need
// a compiler with ms_abi functions, so they are built for x86-64 alone.
TEST_CASE("DllCall type names, letter case ignored, none only as the return type") {
  struct Case {
    const char* name;
    bool isReturn;
    std::optional<DllType> type;
  };
  // The whole name has to match: the prefix "in", the joined "intptr" and "hwnd " with its
  // trailing blank are all refused. "none" appears twice because the isReturn flag alone decides
  // whether it is accepted.
  const Case cases[] = {
      {"int", false, DllType::Int},          {"LONG", false, DllType::Int},
      {"short", false, DllType::Short},      {"Short_Ptr", false, DllType::ShortPtr},
      {"int_ptr", false, DllType::IntPtr},   {"long_ptr", false, DllType::IntPtr},
      {"str", false, DllType::Str},          {"string", false, DllType::Str},
      {"STRUCT", false, DllType::Str},       {"wstr", false, DllType::WStr},
      {"wstring", false, DllType::WStr},     {"ptr", false, DllType::Ptr},
      {"hwnd", false, DllType::Hwnd},        {"none", true, DllType::None},
      {"none", false, std::nullopt},         {"float", false, std::nullopt},
      {"", true, std::nullopt},              {"in", false, std::nullopt},
      {"intptr", false, std::nullopt},       {"hwnd ", false, std::nullopt},
  };
  for (const Case& c : cases) {
    INFO(c.name, c.isReturn ? " (return)" : "");
    CHECK(dllTypeOf(c.name, c.isReturn) == c.type);
  }
}

TEST_CASE("Return words are read by their type") {
  struct Case {
    DllType type;
    uintptr_t word;
    std::string expected;  // typed()
  };
  // The cases below use the addresses of these three as return words, so readDllResult has to
  // follow the pointer to find the value.
  static const char text[] = "returned text";
  static const int32_t intCell = -77;
  static const int16_t shortCell = -3;
  // A Short takes the low 16 bits with their sign: 0x18000 is cut to 0x8000, which is -32768. A
  // null word must not be followed; it reads as an empty text for the text types and as 0 for
  // IntPtr.
  std::vector<Case> cases = {
      {DllType::None, 12345, "1:0"},
      {DllType::Short, 0xFFFF, "1:-1"},
      {DllType::Short, 0x18000, "1:-32768"},
      {DllType::Int, 0xFFFFFFFF, "1:-1"},
      {DllType::Ptr, 0x7FFFFFFF, "1:2147483647"},
      {DllType::Str, reinterpret_cast<uintptr_t>(text), "4:returned text"},
      {DllType::Str, 0, "4:"},
      {DllType::WStr, 0, "4:"},
      {DllType::IntPtr, reinterpret_cast<uintptr_t>(&intCell), "1:-77"},
      {DllType::ShortPtr, reinterpret_cast<uintptr_t>(&shortCell), "1:-3"},
      {DllType::IntPtr, 0, "1:0"},
  };
  // These words need more than 32 bits. Int drops the upper half, so 0x100000005 gives 5, while
  // Ptr keeps it and the result changes to type 2. A Ptr word of all ones is -1, which fits type 1
  // again.
  if constexpr (sizeof(uintptr_t) == 8) {
    cases.push_back({DllType::Int, static_cast<uintptr_t>(0x100000005ULL), "1:5"});
    cases.push_back({DllType::Ptr, static_cast<uintptr_t>(0x123456789ULL), "2:4886718345"});
    cases.push_back({DllType::Ptr, ~uintptr_t{0}, "1:-1"});
  }
  for (const Case& c : cases) {
    Variant out;
    readDllResult(c.type, c.word, out);
    INFO("type ", static_cast<int>(c.type), " word ", c.word);
    CHECK(typed(out) == c.expected);
  }
  Variant window;
  readDllResult(DllType::Hwnd, 0x1234, window);
  CHECK(window.isPointer());
  CHECK(window.pointerValue() == 0x1234);
}

TEST_CASE("Arguments become words, buffers and cells, and are read back after the call") {
  DllArguments arguments(6);
  arguments.add(DllType::Short, V(0x12345));
  arguments.add(DllType::Int, S("-5"));
  arguments.add(DllType::Str, S("abc"));
  arguments.add(DllType::IntPtr, V(41));
  arguments.add(DllType::ShortPtr, V(-2));
  arguments.add(DllType::Hwnd, V(99));  // not a Pointer value: no handle
  REQUIRE(arguments.count() == 6);
  // The words stand in the order of the add calls, so the index here is also the one readBack
  // takes.
  const uintptr_t* words = arguments.words();
  CHECK(words[0] == 0x2345);
  // The cast compares the low 32 bits alone, so the test does not depend on what the upper half of
  // the word holds for an Int.
  CHECK(static_cast<int32_t>(words[1]) == -5);
  CHECK(std::strcmp(reinterpret_cast<const char*>(words[2]), "abc") == 0);
  CHECK(*reinterpret_cast<const int32_t*>(words[3]) == 41);
  CHECK(*reinterpret_cast<const int16_t*>(words[4]) == -2);
  CHECK(words[5] == 0);

  // What a called function might do: write a text longer than the one passed in and
  // change the cells.
  char* buffer = reinterpret_cast<char*>(words[2]);
  // The text passed in has three characters, yet 1001 bytes are written. That stays in bounds
  // because a text argument gets a buffer of at least DllTextBufferSize characters and a
  // terminator, whatever its own length.
  std::memset(buffer, 'x', 1000);
  buffer[1000] = '\0';
  *reinterpret_cast<int32_t*>(words[3]) = 42;
  *reinterpret_cast<int16_t*>(words[4]) = 7;
  Variant out;
  arguments.readBack(2, out);
  CHECK(out.toText() == std::string(1000, 'x'));
  arguments.readBack(3, out);
  CHECK(typed(out) == "1:42");
  arguments.readBack(4, out);
  CHECK(typed(out) == "1:7");
  // A plain Short has no cell, so its own word is read back: 0x12345 was cut to 0x2345, which is
  // 9029.
  arguments.readBack(0, out);
  CHECK(typed(out) == "1:9029");
}

TEST_CASE("A text buffer filled to its very end is read no further") {
  DllArguments arguments(2);
  arguments.add(DllType::Str, S(""));
  arguments.add(DllType::WStr, S("w"));
  // The whole buffer and its terminating slot overwritten: nothing stops a reader but
  // the buffer's size.
  std::memset(reinterpret_cast<char*>(arguments.words()[0]), 'y', DllTextBufferSize + 1);
  // Wide text is handled in 16-bit units; wchar_t would have 32 bits on Linux and step through the
  // buffer at twice the pace.
  auto* wide = reinterpret_cast<char16_t*>(arguments.words()[1]);
  // The bound is inclusive, so DllTextBufferSize + 1 units are written and the last one replaces
  // the terminator.
  for (size_t i = 0; i <= DllTextBufferSize; ++i) wide[i] = u'z';
  Variant out;
  arguments.readBack(0, out);
  CHECK(out.toText() == std::string(DllTextBufferSize, 'y'));
  arguments.readBack(1, out);
  CHECK(out.toText() == std::string(DllTextBufferSize, 'z'));
}

TEST_CASE("A text longer than the least buffer gets a buffer of its own length") {
  // Ten characters over the least size: a buffer fixed at DllTextBufferSize would lose the end of
  // the text.
  const std::string longText(DllTextBufferSize + 10, 'q');
  DllArguments arguments(1);
  arguments.add(DllType::Str, S(longText));
  Variant out;
  arguments.readBack(0, out);
  CHECK(out.toText() == longText);
}

#if defined(__x86_64__)
namespace {

// Makes the compiler build a function for the Windows convention on other systems too: four
// arguments in registers, the others on the stack.
#define MS __attribute__((ms_abi))

MS int64_t noArguments() { return 77; }
// Decimal weights give each argument its own digit, so 1, 2, 3, 4 must give 4321 and swapped
// arguments show up in the result.
MS int64_t weighFour(int64_t a, int64_t b, int64_t c, int64_t d) { return a + 10 * b + 100 * c + 1000 * d; }
// Eight of the twelve arguments arrive on the stack. With all of them 1 the sum is 78; a lone 2 in
// the last place gives 2 x 12 = 24, which shows that the last word arrives at its place.
MS int64_t weighTwelve(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g, int64_t h,
                       int64_t i, int64_t j, int64_t k, int64_t l) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j + 11 * k + 12 * l;
}
// The fifth argument is the first on the stack; where it lies shows the stack's
// alignment at the call.
MS uintptr_t fifthArgumentAddress(int64_t, int64_t, int64_t, int64_t, int64_t e) {
  return reinterpret_cast<uintptr_t>(&e);
}
MS uintptr_t samePointer(uintptr_t p) { return p; }
// An ms_abi function needs the __builtin_ms_ forms, because the ordinary va_list of a non-Windows
// x86-64 build follows the other convention's layout.
MS int64_t weighedSum(int64_t count, ...) {
  __builtin_ms_va_list values;
  __builtin_ms_va_start(values, count);
  int64_t sum = 0;
  for (int64_t i = 1; i <= count; ++i) sum += i * __builtin_va_arg(values, int64_t);
  __builtin_ms_va_end(values);
  return sum;
}
MS int32_t fillAndCount(char* buffer, int32_t* cell) {
  std::memset(buffer, 'f', 300);
  buffer[300] = '\0';
  return ++*cell;
}

// Runs a function through the thunk. An empty list passes a count of 0 with a data pointer that
// may be null.
template <typename Function>
uintptr_t call(Function function, std::vector<uintptr_t> words) {
  return zarnikCallWithArguments(reinterpret_cast<const void*>(function), words.data(), words.size());
}

}  // namespace

TEST_CASE("The call thunk passes words first to last by the x86-64 convention") {
  CHECK(call(noArguments, {}) == 77);
  CHECK(call(weighFour, {1, 2, 3, 4}) == 4321);
  CHECK(call(weighTwelve, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) == 78);
  CHECK(call(weighTwelve, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) == 24);
  CHECK(call(samePointer, {0x123456789abcdef0ULL}) == 0x123456789abcdef0ULL);
  // Five, six and seven words put one, two and three on the stack, so both odd and even counts are
  // tried. The fifth argument lies 32 bytes above the stack pointer at the call, so its address
  // divides by 16 exactly when the stack is aligned.
  for (size_t extra = 0; extra < 3; ++extra) {
    std::vector<uintptr_t> words(5 + extra, 0);
    CHECK(call(fifthArgumentAddress, words) % 16 == 0);
  }
}

TEST_CASE("The call thunk carries as many words as DllCall can give") {
  // 255 arguments of DllCall: the library, the return type, the name and 126 pairs.
  std::vector<uintptr_t> words = {125};
  int64_t expected = 0;
  // The values run through 1 to 7 and are weighted by position, so lost or shifted words change
  // the sum. With the leading count, 126 words are passed.
  for (int64_t i = 1; i <= 125; ++i) {
    words.push_back(static_cast<uintptr_t>(i % 7 + 1));
    expected += i * (i % 7 + 1);
  }
  CHECK(static_cast<int64_t>(call(weighedSum, words)) == expected);
}

TEST_CASE("A function writes into the buffer and the cell DllArguments made") {
  DllArguments arguments(2);
  arguments.add(DllType::Str, S("short"));
  arguments.add(DllType::IntPtr, V(9));
  // The words point into memory that arguments holds, so it has to outlive the call, and readBack
  // has to come after it.
  const uintptr_t returned =
      zarnikCallWithArguments(reinterpret_cast<const void*>(fillAndCount), arguments.words(), arguments.count());
  Variant result, text, cell;
  // The function returns an int32_t, which leaves the upper half of the return register undefined;
  // reading the word as Int ignores that half.
  readDllResult(DllType::Int, returned, result);
  arguments.readBack(0, text);
  arguments.readBack(1, cell);
  CHECK(typed(result) == "1:10");
  CHECK(text.toText() == std::string(300, 'f'));
  CHECK(typed(cell) == "1:10");
}
#endif
