// Preparing DllCall's arguments and reading them back. Buffers and cells live in the
// DllArguments object until the call's result is built; their addresses are stable
// because each one has its own allocation.
#include "system/dll_arguments.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "system/wide_text.h"

namespace zarnik {
namespace {

// Converts script values to the machine words of a library call and back again. dllTypeOf maps a
// name to a type, and add uses that type to append an Argument and its word at the same index of
// two parallel vectors. The callee can write through words that are addresses; readBack then reads
// the owned buffer or cell, and passes plain words to readDllResult, which also decodes the return
// value. Take words() only after the last add, and keep the object alive until the last readBack.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// name equals the lower-case word, letter case ignored; with prefix, name only begins
// with it.
bool namedAs(std::string_view name, std::string_view word, bool prefix = false) {
  // The length test comes first so that name[i] stays in range in the loop. With prefix, "String"
  // matches "str"; without it, "int_ptr" does not match "int".
  if (prefix ? name.size() < word.size() : name.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lowerAscii(name[i]) != word[i]) return false;
  }
  return true;
}

// A word as a script number: x86-64 words that need more than 32 bits stay whole.
void setWord(Variant& out, uintptr_t word) {
  // The cast through intptr_t keeps the sign of the platform's word: 0xFFFFFFFF becomes -1 on x86,
  // but 4294967295 on x86-64, where it fails the 32-bit test and is stored as a 64-bit number.
  const auto value = static_cast<int64_t>(static_cast<intptr_t>(word));
  if (value == static_cast<int32_t>(value)) out.setInt32(static_cast<int32_t>(value));
  else out.setInt64(value);
}

uintptr_t pointerWord(const Variant& value) {
  if (value.isPointer()) return value.pointerValue();
  if constexpr (sizeof(uintptr_t) > 4) return static_cast<uintptr_t>(value.toInt64());
  return static_cast<uintptr_t>(static_cast<uint32_t>(value.toInt32()));
}

// The limit is tested before the character is read, so text[limit] is never touched and text
// without a zero yields limit.
size_t wideLength(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}

}  // namespace

std::optional<DllType> dllTypeOf(std::string_view name, bool isReturn) {
  if (isReturn && namedAs(name, "none")) return DllType::None;
  if (namedAs(name, "hwnd")) return DllType::Hwnd;
  if (namedAs(name, "str", true)) return DllType::Str;
  if (namedAs(name, "wstr", true)) return DllType::WStr;
  if (namedAs(name, "int") || namedAs(name, "long")) return DllType::Int;
  if (namedAs(name, "int_ptr") || namedAs(name, "long_ptr")) return DllType::IntPtr;
  if (namedAs(name, "short")) return DllType::Short;
  if (namedAs(name, "short_ptr")) return DllType::ShortPtr;
  if (namedAs(name, "ptr")) return DllType::Ptr;
  return std::nullopt;
}

void DllArguments::add(DllType type, const Variant& value) {
  Argument& argument = arguments_.emplace_back();
  argument.type = type;
  uintptr_t word = 0;
  switch (type) {
    case DllType::None: break;
    case DllType::Short: word = static_cast<uint16_t>(value.toInt32()); break;
    // Sign-extended to the full word: -1 sets all 64 bits on x86-64, while Short above leaves the
    // bits over 16 clear (-1 gives 0xFFFF).
    case DllType::Int: word = static_cast<uintptr_t>(static_cast<intptr_t>(value.toInt32())); break;
    case DllType::Ptr: word = pointerWord(value); break;
    case DllType::Hwnd: word = value.pointerValue(); break;
    case DllType::Str: {
      const std::string& text = value.toText();
      // A 5-character text gets capacity 65536 and 65537 allocated characters; a text longer than
      // the minimum gets exactly its own length plus the zero.
      argument.capacity = std::max(DllTextBufferSize, text.size());
      argument.narrow = std::make_unique_for_overwrite<char[]>(argument.capacity + 1);
      std::memcpy(argument.narrow.get(), text.c_str(), text.size() + 1);
      argument.narrow[argument.capacity] = '\0';
      word = reinterpret_cast<uintptr_t>(argument.narrow.get());
      break;
    }
    case DllType::WStr: {
      const std::u16string text = wideFromAnsi(value.toText());
      argument.capacity = std::max(DllTextBufferSize, text.size());
      argument.wide = std::make_unique_for_overwrite<char16_t[]>(argument.capacity + 1);
      std::copy(text.begin(), text.end(), argument.wide.get());
      // The buffer starts uninitialized and the copy above brings no terminator, so the text is
      // ended here; the next line ends the buffer as a whole.
      argument.wide[text.size()] = u'\0';
      argument.wide[argument.capacity] = u'\0';
      word = reinterpret_cast<uintptr_t>(argument.wide.get());
      break;
    }
    case DllType::ShortPtr:
      // The cell is four bytes wide, but only the low 16 bits carry the value: -1 is stored as
      // 0xFFFF, and readBack's int16_t cast makes it -1 again.
      argument.cell = std::make_unique<int32_t>(value.toInt32() & 0xFFFF);
      word = reinterpret_cast<uintptr_t>(argument.cell.get());
      break;
    case DllType::IntPtr:
      argument.cell = std::make_unique<int32_t>(value.toInt32());
      word = reinterpret_cast<uintptr_t>(argument.cell.get());
      break;
  }
  words_.push_back(word);
}

void DllArguments::readBack(size_t index, Variant& out) const {
  const Argument& argument = arguments_[index];
  switch (argument.type) {
    case DllType::Str:
      // The length is bounded by capacity because the callee may have overwritten the final zero.
      // Text after the first zero is dropped.
      out.setString(std::string_view(argument.narrow.get(), strnlen(argument.narrow.get(), argument.capacity)));
      break;
    case DllType::WStr:
      out.setString(ansiFromWide(
          std::u16string_view(argument.wide.get(), wideLength(argument.wide.get(), argument.capacity))));
      break;
    case DllType::ShortPtr: out.setInt32(static_cast<int16_t>(*argument.cell & 0xFFFF)); break;
    case DllType::IntPtr: out.setInt32(*argument.cell); break;
    // The callee received copies of these words, so the value read back is the one add stored.
    default: readDllResult(argument.type, words_[index], out); break;
  }
}

void readDllResult(DllType type, uintptr_t word, Variant& out) {
  switch (type) {
    case DllType::None: out.setInt32(0); break;
    case DllType::Short: out.setInt32(static_cast<int16_t>(word & 0xFFFF)); break;
    // Only the low 32 bits count, so a return register holding 0x00000000FFFFFFFF reads as -1 on
    // x86-64 too.
    case DllType::Int: out.setInt32(static_cast<int32_t>(static_cast<uint32_t>(word))); break;
    case DllType::Ptr: setWord(out, word); break;
    case DllType::Hwnd: out.setPointer(word); break;
    case DllType::Str:
      // Unlike readBack, no capacity is known here: reading runs to the first zero, so the memory
      // behind the address must still be mapped and terminated.
      out.setString(word ? std::string_view(reinterpret_cast<const char*>(word)) : std::string_view());
      break;
    case DllType::WStr: {
      const auto* text = reinterpret_cast<const char16_t*>(word);
      out.setString(text ? ansiFromWide(std::u16string_view(text)) : std::string());
      break;
    }
    case DllType::ShortPtr: out.setInt32(word ? *reinterpret_cast<const int16_t*>(word) : 0); break;
    case DllType::IntPtr: out.setInt32(word ? *reinterpret_cast<const int32_t*>(word) : 0); break;
  }
}

}  // namespace zarnik
