// Variant: the one value type of the language, and VariantList, the argument list of
// built-in functions.
//
// A Variant is a 24-byte tagged record: a type code (the numbers are what VarType
// returns), an 8-byte payload read according to the type, and a pointer to a TextData.
// For a String the TextData is the value itself, immutable while more than one Variant
// holds it: a copy of a String is a count, and a String with one holder is changed
// (appended to) in place. For every other type the TextData is this Variant's own cache
// of the string form, filled on the first toText and marked stale whenever the value
// changes, because scripts print and concatenate the same number over and over; it is
// kept for the next number so that a loop variable formats into the same buffer.
// An Array's payload points at its ArrayData, shared by count as a String's text is:
// every change goes through a writable view that first makes the elements this
// Variant's alone when another holds them too, so arrays keep value semantics (a copy
// never sees a later change of the original, nor the original one of the copy) and a
// copy that is only read, such as an array passed to a function, costs a count.
// A Reference points at a Variant owned elsewhere and exists only while a ByRef
// argument travels from a call site into a user function; a Pointer is an opaque
// handle that is compared and printed but never dereferenced.
//
// Text is 8-bit (the ANSI code page) and never holds a NUL byte: setString cuts at the
// first NUL so that every consumer can treat the text as a C string.
//
// Values belong to the script thread alone, so the counts of holders are plain
// integers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/limits.h"

namespace zarnik {

enum class VariantType : int32_t {
  Int32 = 1,
  Int64 = 2,
  Double = 3,
  String = 4,
  Array = 5,
  Reference = 6,
  Pointer = 7,
};

class Variant;

// The text of a String and the number of Variants holding it, or the cached string form
// of a number (then its Variant's alone, users 1).
struct TextData {
  std::string text;
  uint32_t users = 1;
};

// The storage of an array: its elements in row-major order (last subscript fastest),
// in blocks of ArrayBlockSize that are created, as Int32 0s, when one of their
// elements is first used. Dimensioning a large array costs one null pointer per
// block, and filling one costs an allocation per block rather than per element.
inline constexpr int32_t ArrayBlockSize = 64;

struct ArrayData {
  std::vector<std::unique_ptr<Variant[]>> blocks;
  int32_t total = 0;
  std::array<int32_t, MaxDimensions> sizes{};
  std::array<int32_t, MaxDimensions> subscripts{};  // scratch for pushSubscript
  int8_t dimensions = 0;
  int8_t pushed = 0;
  uint32_t users = 1;  // Variants holding these elements
};

class Variant {
 public:
  Variant() = default;  // Int32 0
  Variant(const Variant& other) { assign(other); }
  Variant(Variant&& other) noexcept
      : type_(other.type_), textCached_(other.textCached_), payload_(other.payload_), text_(other.text_) {
    other.forget();
  }
  Variant& operator=(const Variant& other) {
    if (this != &other) assign(other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this == &other) return *this;
    if (text_ || type_ == VariantType::Array || other.type_ == VariantType::Array) return moveSlow(other);
    // Nothing of ours to let go: the fields are the whole value.
    type_ = other.type_;
    textCached_ = other.textCached_;
    payload_ = other.payload_;
    text_ = other.text_;
    other.forget();
    return *this;
  }
  ~Variant() {
    if (text_ || type_ == VariantType::Array) destroy();
  }

  static Variant fromInt32(int32_t v) { Variant r; r.setInt32(v); return r; }
  static Variant fromInt64(int64_t v) { Variant r; r.setInt64(v); return r; }
  static Variant fromDouble(double v) { Variant r; r.setDouble(v); return r; }
  static Variant fromString(std::string_view v) { Variant r; r.setString(v); return r; }
  static Variant fromPointer(uintptr_t v) { Variant r; r.setPointer(v); return r; }

  // --- setting (each releases what the Variant owned before) ---
  void setInt32(int32_t v) {
    if (type_ >= VariantType::String) leaveForScalar();
    type_ = VariantType::Int32;
    payload_.int64 = 0;
    payload_.int32 = v;
    textCached_ = false;
  }
  void setInt64(int64_t v) {
    if (type_ >= VariantType::String) leaveForScalar();
    type_ = VariantType::Int64;
    payload_.int64 = v;
    textCached_ = false;
  }
  void setDouble(double v) {
    if (type_ >= VariantType::String) leaveForScalar();
    type_ = VariantType::Double;
    payload_.real = v;
    textCached_ = false;
  }
  void setString(std::string_view text);  // copied, cut at the first NUL
  void setString(std::string&& text);
  // As setString, for text cut from a value's text, which holds no NUL: built-ins that
  // make thousands of parts of a long text do not search each one again.
  void setValueText(std::string_view text);
  void setValueText(std::string&& text);
  void setString(const char* text) { setString(std::string_view(text)); }
  void setPointer(uintptr_t v);
  void setReference(Variant* target);
  void assign(const Variant& other) {  // a copy as far as any script can tell; arrays included
    // A number is its payload; its cached text is not worth copying.
    if (other.isNumber() && type_ < VariantType::String) {
      type_ = other.type_;
      payload_ = other.payload_;
      textCached_ = false;
      return;
    }
    assignSlow(other);
  }
  void reset() {  // back to Int32 0, letting go of any text or array storage
    if (text_ || type_ == VariantType::Array) return resetSlow();
    type_ = VariantType::Int32;
    payload_.int64 = 0;
    textCached_ = false;
  }

  // --- reading ---
  VariantType type() const { return type_; }
  bool isInt32() const { return type_ == VariantType::Int32; }
  // The number of an Int32 as it is held: only when isInt32().
  int32_t int32() const { return payload_.int32; }
  bool isInt64() const { return type_ == VariantType::Int64; }
  bool isDouble() const { return type_ == VariantType::Double; }
  bool isNumber() const {
    return type_ == VariantType::Int32 || type_ == VariantType::Int64 || type_ == VariantType::Double;
  }
  bool isString() const { return type_ == VariantType::String; }
  bool isArray() const { return type_ == VariantType::Array; }
  bool isReference() const { return type_ == VariantType::Reference; }
  bool isPointer() const { return type_ == VariantType::Pointer; }
  // A String whose text other copies hold too.
  bool sharesText() const { return type_ == VariantType::String && text_->users > 1; }

  const std::string& toText() const {  // String: the value; others: cached string form
    if (type_ == VariantType::String || textCached_) return text_->text;
    return formatText();
  }
  // Appends the string form to out without caching it: a number concatenated once
  // costs no buffer of its own.
  void appendTextTo(std::string& out) const;
  double toDouble() const;
  int32_t toInt32() const;
  int64_t toInt64() const;
  bool isTrue() const {
    if (type_ == VariantType::Int32) return payload_.int32 != 0;
    return isTrueSlow();
  }

  Variant* referenced() const { return type_ == VariantType::Reference ? payload_.reference : nullptr; }
  uintptr_t pointerValue() const { return type_ == VariantType::Pointer ? payload_.pointer : 0; }

  // --- in-place conversion ---
  void makeDouble();
  void makeInt32();
  void makeText();

  // --- operators: the left operand (this) changes in place, the right one is read ---
  // Two Int32 operands, the commonest case by far, are handled inline.
  void add(const Variant& right) {
    if (bothInt32(right)) return setExact(static_cast<int64_t>(payload_.int32) + right.payload_.int32);
    addSlow(right);
  }
  void subtract(const Variant& right) {
    if (bothInt32(right)) return setExact(static_cast<int64_t>(payload_.int32) - right.payload_.int32);
    subtractSlow(right);
  }
  void multiply(const Variant& right) {
    if (bothInt32(right)) return setExact(static_cast<int64_t>(payload_.int32) * right.payload_.int32);
    multiplySlow(right);
  }
  void divide(const Variant& right);
  void concat(const Variant& right);
  void logicalNot();
  // -1, 0 or 1 as this is below, equal to or above right; 2 when the two cannot be
  // ordered (an array, pointers that differ, not-a-number).
  int order(const Variant& right) const {
    if (bothInt32(right)) return payload_.int32 < right.payload_.int32 ? -1 : (payload_.int32 > right.payload_.int32 ? 1 : 0);
    if (isInt32OrDouble() && right.isInt32OrDouble()) {
      // At least one Double: both compare as doubles, which hold any Int32 exactly.
      const double a = isDouble() ? payload_.real : payload_.int32;
      const double b = right.isDouble() ? right.payload_.real : right.payload_.int32;
      if (a < b) return -1;
      if (a > b) return 1;
      return a == b ? 0 : 2;
    }
    return orderSlow(right);
  }
  bool looseEquals(const Variant& right) const { return order(right) == 0; }
  bool strictEquals(const Variant& right) const;
  bool lessThan(const Variant& right) const { return order(right) == -1; }
  bool greaterThan(const Variant& right) const { return order(right) == 1; }

  // --- arrays ---
  void makeArray();  // keeps an existing ArrayData, else becomes an empty one
  void beginSubscripts();
  bool pushSubscript(int32_t value);  // false once MaxDimensions values are pushed
  bool dimension();                   // the pushed values become the sizes; false past MaxElements
  bool subscriptsValid() const;
  int32_t flatIndex() const;          // -1 for invalid subscripts
  Variant* element();                 // the pushed subscripts' slot (created as Int32 0); null if invalid
  // The same for subscripts given at once, without pushing them.
  Variant* element(const int32_t* subscripts, int count);
  // The element's value for reading, without making the elements ours: an element
  // never used reads as a shared Int32 0. Null if the subscripts are invalid.
  const Variant* elementValue(const int32_t* subscripts, int count) const;
  int32_t dimensionSize(int32_t i) const;
  void copyPreserving(const Variant& old);

  // Conveniences for built-ins that build arrays.
  // A fresh one-dimensional array of size elements; false (and no element to write)
  // when size is negative or beyond MaxElements.
  [[nodiscard]] bool setArray1D(int32_t size);
  void setIntegers(std::initializer_list<int32_t> values);  // a one-dimensional array of these numbers
  Variant* elementAt(int32_t flat);       // slot by row-major index, created on first use; null if out of range
  const Variant* peekElement(int32_t flat) const;  // null when out of range or its block never used
  ArrayData* arrayData() { return writableItems(); }  // made this Variant's alone first
  const ArrayData* arrayData() const { return isArray() ? payload_.array : nullptr; }

 private:
  // After a move: Int32 0 holding nothing.
  void forget() {
    type_ = VariantType::Int32;
    textCached_ = false;
    payload_.int64 = 0;
    text_ = nullptr;
  }
  void destroy();
  ArrayData* items() const { return type_ == VariantType::Array ? payload_.array : nullptr; }
  // The elements for changing them: copied first while another Variant holds them too.
  ArrayData* writableItems() {
    if (type_ != VariantType::Array) return nullptr;
    if (payload_.array->users > 1) unshareItems();
    return payload_.array;
  }
  void unshareItems();
  // True when this Variant is one of the elements of data.
  bool isWithin(const ArrayData& data) const;
  // A String or Array about to become a number or pointer: the array goes, a shared
  // text is left to its other holders, a text of our own stays as the cache buffer.
  void leaveForScalar();
  void releaseArray();
  void releaseText();
  // text_ made a TextData of this Variant's alone (its content unspecified).
  TextData& ownText();
  const std::string& formatText() const;
  // The string form of a number or pointer in buffer (ScalarTextMaximum bytes); its length.
  static constexpr size_t ScalarTextMaximum = 40;
  size_t formatScalar(char* buffer) const;
  const std::string& stringText() const { return text_->text; }
  void assignSlow(const Variant& other);
  void resetSlow();
  Variant& moveSlow(Variant& other) noexcept;
  bool isInt32OrDouble() const { return type_ == VariantType::Int32 || type_ == VariantType::Double; }
  bool bothInt32(const Variant& right) const {
    return type_ == VariantType::Int32 && right.type_ == VariantType::Int32;
  }
  // The exact result of two Int32 operands: Int32 when it fits, else Int64.
  void setExact(int64_t r) {
    if (r >= INT32_MIN && r <= INT32_MAX) {
      payload_.int64 = 0;
      payload_.int32 = static_cast<int32_t>(r);
    } else {
      type_ = VariantType::Int64;
      payload_.int64 = r;
    }
    textCached_ = false;
  }
  void addSlow(const Variant& right);
  void subtractSlow(const Variant& right);
  void multiplySlow(const Variant& right);
  int orderSlow(const Variant& right) const;
  bool isTrueSlow() const;

  VariantType type_ = VariantType::Int32;
  mutable bool textCached_ = false;
  union Payload {
    int32_t int32;
    int64_t int64;
    double real;
    Variant* reference;
    uintptr_t pointer;
    ArrayData* array;  // an Array's elements, shared by count
  } payload_{.int64 = 0};
  // A String's text (never null for a String), or the cache of the string form.
  mutable TextData* text_ = nullptr;
};

// The arguments of a built-in call. Reading past the end yields an Int32 0 owned by
// the list, so a handler can read an omitted optional argument like any other.
class VariantList {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  const Variant& operator[](int i) const {
    if (i >= 0 && i < count()) return items_[static_cast<size_t>(i)];
    sentinel_.setInt32(0);
    return sentinel_;
  }
  Variant& operator[](int i) {
    if (i >= 0 && i < count()) return items_[static_cast<size_t>(i)];
    sentinel_.setInt32(0);
    return sentinel_;
  }
  void append(const Variant& value) { items_.push_back(value); }
  void append(Variant&& value) { items_.push_back(std::move(value)); }
  Variant& appendSlot() { return items_.emplace_back(); }  // a new last item, Int32 0
  void clear() { items_.clear(); }

 private:
  std::vector<Variant> items_;
  mutable Variant sentinel_;
};

}  // namespace zarnik
