// DllCall's type names and the values it hands a library function: each script value
// becomes one machine word (a number, a handle, or the address of a text buffer or a
// cell that the function may write to), and after the call each word, buffer or cell
// is read back into a script value by its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/variant.h"

namespace zarnik {

enum class DllType {
  None,      // return type only: the result is ignored
  Short,     // low 16 bits in a word; read back sign-extended
  Int,       // 32 bits ("int", "long")
  Str,       // address of a writable narrow copy of the text
  WStr,      // address of a writable wide copy of the text
  ShortPtr,  // address of a 2-byte cell
  IntPtr,    // address of a 4-byte cell ("int_ptr", "long_ptr")
  Ptr,       // a word: 32 bits on x86, the full pointer on x86-64
  Hwnd,      // the handle of a Pointer value; read back as a Pointer
};

// The type a name stands for, letter case ignored, or nothing for a name outside
// the table. "none" is a type only where isReturn is set.
std::optional<DllType> dllTypeOf(std::string_view name, bool isReturn);

// Text buffers hold at least this many characters plus the terminating zero, so a
// function can fill a buffer the script passed as a short or empty text.
inline constexpr size_t DllTextBufferSize = 65536;

class DllArguments {
 public:
  explicit DllArguments(size_t count) { arguments_.reserve(count); words_.reserve(count); }

  // Prepares one argument (allocating its buffer or cell).
  void add(DllType type, const Variant& value);
  const uintptr_t* words() const { return words_.data(); }
  size_t count() const { return words_.size(); }
  // The argument's value after the call: the word, or the buffer's text or the cell's
  // value.
  void readBack(size_t index, Variant& out) const;

 private:
  struct Argument {
    DllType type;
    std::unique_ptr<char[]> narrow;       // Str
    std::unique_ptr<char16_t[]> wide;     // WStr
    size_t capacity = 0;                  // characters, the terminating zero excluded
    std::unique_ptr<int32_t> cell;        // ShortPtr (low 16 bits used) and IntPtr
  };
  std::vector<Argument> arguments_;
  std::vector<uintptr_t> words_;
};

// The function's return word read by the return type (a "str" or "wstr" result is
// the text at the returned address, empty for a null one; a "short_ptr" or "int_ptr"
// result is the value in the returned cell, 0 for a null one).
void readDllResult(DllType type, uintptr_t word, Variant& out);

}  // namespace zarnik
