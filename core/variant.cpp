// Variant conversions, operators, comparisons and array storage.
// The conversions reproduce the C library behaviour scripts grew up with (prefix
// parsing, wrap-around without overflow checks); they are written out by hand so that
// the native build and the Windows build agree on every input.
#include "core/variant.h"

#include "core/platform.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/byte_search.h"

namespace zarnik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool hasHexPrefix(const std::string& s) { return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// "0x" followed by at most 8 hexadecimal digits and nothing else; anything else is 0.
int32_t hexStringValue(const std::string& s) {
  const size_t digits = s.size() - 2;
  if (digits > 8) return 0;
  uint32_t value = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    const int d = hexDigitValue(s[i]);
    if (d < 0) return 0;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(value);
}

// The longest prefix of blanks, sign, digits, decimal point, digits and exponent,
// converted like strtod; 0.0 when there is none.
double decimalStringToDouble(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && isBlank(s[i])) ++i;
  const size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < n && isDigit(s[i])) { ++i; digits = true; }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) { ++i; digits = true; }
  }
  if (!digits) return 0.0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && isDigit(s[j])) {
      while (j < n && isDigit(s[j])) ++j;
      i = j;
    }
  }
  const std::string prefix = s.substr(start, i - start);
  return std::strtod(prefix.c_str(), nullptr);
}

// Blanks, optional sign and digits, accumulated in the width of T without overflow check.
template <typename T>
T decimalStringToInteger(const std::string& s) {
  using U = std::make_unsigned_t<T>;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && isBlank(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  U value = 0;
  while (i < n && isDigit(s[i])) value = static_cast<U>(value * 10u + static_cast<U>(s[i++] - '0'));
  if (negative) value = static_cast<U>(0u - value);
  return static_cast<T>(value);
}

// Truncation toward zero; out of range and not-a-number give the most negative value,
// as the x86 conversion instruction does.
int64_t doubleToInt64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

enum class ComparisonKind { None, Int32, Int64, Double, Text, Pointer };

ComparisonKind comparisonKind(VariantType l, VariantType r) {
  auto numericOrString = [](VariantType t) {
    return t == VariantType::Int32 || t == VariantType::Int64 || t == VariantType::Double ||
           t == VariantType::String;
  };
  if (l == VariantType::Pointer || r == VariantType::Pointer) {
    return (l == VariantType::Pointer && r == VariantType::Pointer) ? ComparisonKind::Pointer : ComparisonKind::None;
  }
  if (!numericOrString(l) || !numericOrString(r)) return ComparisonKind::None;
  if (l == VariantType::String && r == VariantType::String) return ComparisonKind::Text;
  if (l == VariantType::Double || r == VariantType::Double || l == VariantType::String || r == VariantType::String) {
    return ComparisonKind::Double;
  }
  if (l == VariantType::Int64 || r == VariantType::Int64) return ComparisonKind::Int64;
  return ComparisonKind::Int32;
}

// -1, 0 or 1; 2 when the pair cannot be ordered (none, pointers, not-a-number).
int orderOf(const Variant& l, const Variant& r) {
  switch (comparisonKind(l.type(), r.type())) {
    case ComparisonKind::Int32: {
      const int32_t a = l.toInt32(), b = r.toInt32();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case ComparisonKind::Int64: {
      const int64_t a = l.toInt64(), b = r.toInt64();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case ComparisonKind::Double: {
      const double a = l.toDouble(), b = r.toDouble();
      if (a < b) return -1;
      if (a > b) return 1;
      return a == b ? 0 : 2;
    }
    case ComparisonKind::Text:
      return bytes::compareFolded(l.toText(), r.toText());
    case ComparisonKind::Pointer:
      return l.pointerValue() == r.pointerValue() ? 0 : 2;
    case ComparisonKind::None:
      break;
  }
  return 2;
}

enum class Arithmetic { Add, Subtract, Multiply };

int64_t integerOp(Arithmetic op, int64_t a, int64_t b) {
  // Unsigned arithmetic: 64-bit results wrap instead of being undefined.
  const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  switch (op) {
    case Arithmetic::Add: return static_cast<int64_t>(ua + ub);
    case Arithmetic::Subtract: return static_cast<int64_t>(ua - ub);
    case Arithmetic::Multiply: return static_cast<int64_t>(ua * ub);
  }
  return 0;
}

double doubleOp(Arithmetic op, double a, double b) {
  switch (op) {
    case Arithmetic::Add: return a + b;
    case Arithmetic::Subtract: return a - b;
    case Arithmetic::Multiply: return a * b;
  }
  return 0.0;
}

void arithmetic(Variant& left, const Variant& right, Arithmetic op) {
  switch (left.type()) {
    case VariantType::Int32:
      if (right.isInt32()) {
        // Exact in 64 bits: two 32-bit operands cannot overflow a 64-bit result.
        const int64_t a = left.toInt32(), b = right.toInt32();
        const int64_t r = op == Arithmetic::Add ? a + b : (op == Arithmetic::Subtract ? a - b : a * b);
        if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()) {
          left.setInt32(static_cast<int32_t>(r));
        } else {
          left.setInt64(r);
        }
        return;
      }
      if (right.isInt64()) {
        left.setInt64(integerOp(op, left.toInt64(), right.toInt64()));
        return;
      }
      left.setDouble(doubleOp(op, left.toDouble(), right.toDouble()));
      return;
    case VariantType::Int64:
      if (right.isInt32() || right.isInt64()) {
        left.setInt64(integerOp(op, left.toInt64(), right.toInt64()));
        return;
      }
      left.setDouble(doubleOp(op, left.toDouble(), right.toDouble()));
      return;
    case VariantType::Double:
    case VariantType::String:
      left.setDouble(doubleOp(op, left.toDouble(), right.toDouble()));
      return;
    case VariantType::Array:
    case VariantType::Reference:
    case VariantType::Pointer:
      return;
  }
}

// Elements of block i of an array of total elements: the last block holds only what
// is left, so a small array (a result of a few elements) costs a few elements.
int32_t blockLength(int32_t total, size_t block) {
  return std::min(ArrayBlockSize, total - static_cast<int32_t>(block) * ArrayBlockSize);
}

std::unique_ptr<ArrayData> copyArray(const ArrayData& source) {
  auto copy = std::make_unique<ArrayData>();
  copy->total = source.total;
  copy->sizes = source.sizes;
  copy->subscripts = source.subscripts;
  copy->pushed = source.pushed;
  copy->dimensions = source.dimensions;
  copy->blocks.resize(source.blocks.size());
  for (size_t i = 0; i < source.blocks.size(); ++i) {
    if (!source.blocks[i]) continue;
    const int32_t length = blockLength(source.total, i);
    copy->blocks[i] = std::make_unique<Variant[]>(static_cast<size_t>(length));
    for (int32_t j = 0; j < length; ++j) copy->blocks[i][static_cast<size_t>(j)].assign(source.blocks[i][static_cast<size_t>(j)]);
  }
  return copy;
}

}  // namespace

namespace {

// TextData come from chunks that stay with the process, and a released one waits on a
// free list for the next text, with its buffer when that is small: a loop that builds
// and drops short texts, or a split whose parts replace the last split's, then costs
// no call of the C library at all. What the list keeps is bounded by the most texts
// that were alive at once, as the C library's own free lists would be. Values belong
// to the script thread alone, so the list needs no lock. Under AddressSanitizer every
// TextData is its own allocation, so that a use after release is still caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARNIK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZARNIK_ADDRESS_SANITIZER)

TextData* newText() { return new TextData; }
void freeText(TextData* data) { delete data; }

#else

constexpr size_t TextChunk = 256;
constexpr size_t KeptTextCapacity = 128;
// Never destroyed: Variants in static storage are released after this file's statics
// would have been.
std::vector<TextData*>* freeTexts = nullptr;
std::vector<TextData*>* textChunks = nullptr;

[[gnu::noinline]] void addTextChunk() {
  if (!freeTexts) {
    freeTexts = new std::vector<TextData*>;
    textChunks = new std::vector<TextData*>;
  }
  TextData* chunk = new TextData[TextChunk];
  textChunks->push_back(chunk);
  for (size_t i = TextChunk; i-- > 0;) freeTexts->push_back(&chunk[i]);
}

TextData* newText() {
  if (!freeTexts || freeTexts->empty()) addTextChunk();
  TextData* data = freeTexts->back();
  freeTexts->pop_back();
  return data;
}

void freeText(TextData* data) {
  if (data->text.capacity() > KeptTextCapacity) {
    std::string().swap(data->text);
  } else {
    data->text.clear();
  }
  data->users = 1;
  freeTexts->push_back(data);
}

#endif

TextData* newText(std::string_view text) {
  TextData* data = newText();
  data->text.assign(text.data(), text.size());
  return data;
}

}  // namespace

void Variant::destroy() {
  if (type_ == VariantType::Array) releaseArray();
  if (text_) releaseText();
}

namespace {

void leaveArray(ArrayData* data) {
  if (data->users > 1) {
    --data->users;
  } else {
    delete data;
  }
}

}  // namespace

void Variant::releaseArray() {
  leaveArray(payload_.array);
  payload_.int64 = 0;
}

void Variant::unshareItems() {
  ArrayData* shared = payload_.array;
  payload_.array = copyArray(*shared).release();
  --shared->users;  // still held by the others, so nothing of it goes
}

bool Variant::isWithin(const ArrayData& data) const {
  const auto here = reinterpret_cast<uintptr_t>(this);
  for (size_t i = 0; i < data.blocks.size(); ++i) {
    const Variant* block = data.blocks[i].get();
    if (!block) continue;
    const auto first = reinterpret_cast<uintptr_t>(block);
    if (here >= first && here < first + sizeof(Variant) * static_cast<size_t>(blockLength(data.total, i))) return true;
  }
  return false;
}

void Variant::releaseText() {
  if (text_->users > 1) {
    --text_->users;
  } else {
    freeText(text_);
  }
  text_ = nullptr;
}

namespace {

// A text of our own kept as a number's cache buffer keeps at most this much room: a
// variable that held a megabyte and now counts lines does not keep the megabyte.
constexpr size_t KeptCacheCapacity = 64;

}  // namespace

void Variant::leaveForScalar() {
  if (type_ == VariantType::Array) {
    releaseArray();
  } else if (type_ == VariantType::String) {
    if (text_->users > 1) {
      releaseText();
    } else if (text_->text.capacity() > KeptCacheCapacity) {
      std::string().swap(text_->text);
    }
  }
  textCached_ = false;
}

TextData& Variant::ownText() {
  if (text_ && text_->users > 1) {
    --text_->users;
    text_ = nullptr;
  }
  if (!text_) text_ = newText();
  return *text_;
}

Variant& Variant::moveSlow(Variant& other) noexcept {
  if (other.type_ == VariantType::Array && isWithin(*other.payload_.array)) {
    // An array moved into one of its own elements would hold itself: the element gets
    // a copy of the elements as they are now, as a copy made before the move would be.
    // (When other was the only holder, the elements hold this very Variant and cannot
    // go now: they are left behind, as the move of a lone holder into its own element
    // always left them.)
    ArrayData* held = other.payload_.array;
    other.payload_.array = copyArray(*held).release();
    if (held->users > 1) --held->users;
  }
  // other may live inside our own array: take it before letting anything go.
  ArrayData* oldArray = type_ == VariantType::Array ? payload_.array : nullptr;
  TextData* oldText = text_;
  type_ = other.type_;
  textCached_ = other.textCached_;
  payload_ = other.payload_;
  text_ = other.text_;
  other.forget();
  if (oldText) {
    if (!text_ && type_ != VariantType::String && oldText->users == 1 &&
        oldText->text.capacity() <= KeptCacheCapacity) {
      text_ = oldText;  // the buffer of our old text becomes the new value's cache
    } else if (oldText->users > 1) {
      --oldText->users;
    } else {
      freeText(oldText);
    }
  }
  if (oldArray) leaveArray(oldArray);
  return *this;
}

void Variant::resetSlow() {
  if (type_ == VariantType::Array) releaseArray();
  if (text_) releaseText();
  type_ = VariantType::Int32;
  payload_.int64 = 0;
  textCached_ = false;
}

namespace {

void checkLength(size_t length) {
  if (length > static_cast<size_t>(MaxStringLength)) platform::outOfMemory();
}

}  // namespace

void Variant::setString(std::string_view text) {
  const size_t nul = bytes::findByte(text, '\0');
  if (nul != bytes::npos) text = text.substr(0, nul);
  setValueText(text);
}

void Variant::setValueText(std::string_view text) {
  checkLength(text.size());
  if (type_ == VariantType::Array) {
    // text may point into one of our elements.
    std::string copy(text);
    releaseArray();
    ownText().text = std::move(copy);
  } else if (text_ && text_->users == 1) {
    text_->text.assign(text.data(), text.size());  // safe when text is part of it
  } else {
    // text may point into the text we share, which stays alive until the copy is made.
    TextData* fresh = newText(text);
    if (text_) releaseText();
    text_ = fresh;
  }
  type_ = VariantType::String;
  payload_.int64 = 0;
  textCached_ = false;
}

void Variant::setString(std::string&& text) {
  const size_t nul = bytes::findByte(text, '\0');
  if (nul != bytes::npos) text.resize(nul);
  setValueText(std::move(text));
}

void Variant::setValueText(std::string&& text) {
  checkLength(text.size());
  std::string keep = std::move(text);
  if (type_ == VariantType::Array) releaseArray();
  ownText().text = std::move(keep);
  type_ = VariantType::String;
  payload_.int64 = 0;
  textCached_ = false;
}

void Variant::setPointer(uintptr_t v) {
  if (type_ >= VariantType::String) leaveForScalar();
  type_ = VariantType::Pointer;
  payload_.int64 = 0;
  payload_.pointer = v;
  textCached_ = false;
}

void Variant::setReference(Variant* target) {
  if (type_ >= VariantType::String) leaveForScalar();
  type_ = VariantType::Reference;
  payload_.int64 = 0;
  payload_.reference = target;
  textCached_ = false;
}

void Variant::assignSlow(const Variant& other) {
  if (this == &other) return;
  switch (other.type_) {
    case VariantType::String: {
      TextData* shared = other.text_;
      ++shared->users;  // before letting anything go: other may live in our own array
      if (type_ == VariantType::Array) releaseArray();
      if (text_) releaseText();
      text_ = shared;
      type_ = VariantType::String;
      payload_.int64 = 0;
      textCached_ = false;
      return;
    }
    case VariantType::Array: {
      // A copy is a count, except into one of the array's own elements, which would
      // then hold the array itself.
      ArrayData* copy = other.payload_.array;
      if (isWithin(*copy)) {
        copy = copyArray(*copy).release();
      } else {
        ++copy->users;  // before letting anything go: other may live in our own array
      }
      if (type_ == VariantType::Array) releaseArray();
      else if (type_ == VariantType::String) leaveForScalar();
      type_ = VariantType::Array;
      payload_.array = copy;
      textCached_ = false;
      return;
    }
    default: {
      // A number, a reference or a pointer: the payload is the value (read before an
      // array of ours that may hold other goes).
      const Payload payload = other.payload_;
      const VariantType type = other.type_;
      if (type_ >= VariantType::String) leaveForScalar();
      type_ = type;
      payload_ = payload;
      textCached_ = false;
      return;
    }
  }
}

size_t Variant::formatScalar(char* buffer) const {
  switch (type_) {
    case VariantType::Int32:
      return static_cast<size_t>(std::to_chars(buffer, buffer + ScalarTextMaximum, payload_.int32).ptr - buffer);
    case VariantType::Int64:
      return static_cast<size_t>(std::to_chars(buffer, buffer + ScalarTextMaximum, payload_.int64).ptr - buffer);
    case VariantType::Double:
      return static_cast<size_t>(std::snprintf(buffer, ScalarTextMaximum, "%.15g", payload_.real));
    case VariantType::Pointer:
      // Eight digits for 32-bit handles; a 64-bit build may hold wider values.
      if (payload_.pointer > 0xFFFFFFFFu) {
        return static_cast<size_t>(
            std::snprintf(buffer, ScalarTextMaximum, "%016llX", static_cast<unsigned long long>(payload_.pointer)));
      }
      return static_cast<size_t>(std::snprintf(buffer, ScalarTextMaximum, "%08X", static_cast<unsigned>(payload_.pointer)));
    default:
      return 0;
  }
}

const std::string& Variant::formatText() const {
  char buffer[ScalarTextMaximum];
  const size_t length = formatScalar(buffer);
  if (!text_) text_ = newText();
  text_->text.assign(buffer, length);
  textCached_ = true;
  return text_->text;
}

void Variant::appendTextTo(std::string& out) const {
  if (type_ == VariantType::String || textCached_) {
    out += text_->text;
    return;
  }
  char buffer[ScalarTextMaximum];
  out.append(buffer, formatScalar(buffer));
}

double Variant::toDouble() const {
  switch (type_) {
    case VariantType::Int32: return payload_.int32;
    case VariantType::Int64: return static_cast<double>(payload_.int64);
    case VariantType::Double: return payload_.real;
    case VariantType::String:
      if (hasHexPrefix(stringText())) return hexStringValue(stringText());
      return decimalStringToDouble(stringText());
    default: return 0.0;
  }
}

int32_t Variant::toInt32() const {
  switch (type_) {
    case VariantType::Int32: return payload_.int32;
    case VariantType::Int64: return static_cast<int32_t>(static_cast<uint32_t>(payload_.int64));
    case VariantType::Double:
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(doubleToInt64(payload_.real))));
    case VariantType::String:
      if (hasHexPrefix(stringText())) return hexStringValue(stringText());
      return decimalStringToInteger<int32_t>(stringText());
    default: return 0;
  }
}

int64_t Variant::toInt64() const {
  switch (type_) {
    case VariantType::Int32: return payload_.int32;
    case VariantType::Int64: return payload_.int64;
    case VariantType::Double: return doubleToInt64(payload_.real);
    case VariantType::String:
      if (hasHexPrefix(stringText())) return hexStringValue(stringText());
      return decimalStringToInteger<int64_t>(stringText());
    default: return 0;
  }
}

bool Variant::isTrueSlow() const {
  switch (type_) {
    case VariantType::Int32: return payload_.int32 != 0;
    case VariantType::Int64: return payload_.int64 != 0;
    case VariantType::Double: return payload_.real != 0.0 && !std::isnan(payload_.real);
    case VariantType::String: return !stringText().empty();
    case VariantType::Pointer: return payload_.pointer != 0;
    default: return false;
  }
}

void Variant::makeDouble() { setDouble(toDouble()); }

void Variant::makeInt32() { setInt32(toInt32()); }

void Variant::makeText() {
  if (type_ == VariantType::String) return;
  if (type_ == VariantType::Array) {
    setString(std::string_view());
    return;
  }
  toText();  // the cache, ours alone, becomes the value
  type_ = VariantType::String;
  payload_.int64 = 0;
  textCached_ = false;
}

void Variant::addSlow(const Variant& right) { arithmetic(*this, right, Arithmetic::Add); }
void Variant::subtractSlow(const Variant& right) { arithmetic(*this, right, Arithmetic::Subtract); }
void Variant::multiplySlow(const Variant& right) { arithmetic(*this, right, Arithmetic::Multiply); }

void Variant::divide(const Variant& right) {
  const double divisor = right.toDouble();
  setDouble(toDouble() / divisor);
}

void Variant::concat(const Variant& right) {
  makeText();
  char buffer[ScalarTextMaximum];
  std::string_view tail;
  if (right.type_ == VariantType::String || right.textCached_) {
    tail = right.text_->text;  // may be our own text: appending a text to itself is safe
  } else {
    tail = std::string_view(buffer, right.formatScalar(buffer));
  }
  checkLength(text_->text.size() + tail.size());
  if (text_->users > 1) {
    // Copy on write: the other holders keep the text as it was (and tail with it).
    TextData* mine = newText();
    mine->text.reserve(text_->text.size() + tail.size());
    mine->text = text_->text;
    --text_->users;
    text_ = mine;
  }
  text_->text.append(tail.data(), tail.size());
}

void Variant::logicalNot() { setInt32(toInt32() == 0 ? 1 : 0); }

int Variant::orderSlow(const Variant& right) const { return orderOf(*this, right); }

bool Variant::strictEquals(const Variant& right) const { return toText() == right.toText(); }

void Variant::makeArray() {
  if (type_ == VariantType::Array) return;
  if (type_ == VariantType::String) leaveForScalar();
  payload_.array = new ArrayData;
  type_ = VariantType::Array;
  textCached_ = false;
}

// The pushed subscripts live with the elements, so pushing them makes the elements ours.
void Variant::beginSubscripts() {
  if (ArrayData* a = writableItems()) a->pushed = 0;
}

bool Variant::pushSubscript(int32_t value) {
  ArrayData* a = writableItems();
  if (!a || a->pushed >= MaxDimensions) return false;
  a->subscripts[static_cast<size_t>(a->pushed++)] = value;
  return true;
}

bool Variant::dimension() {
  if (!writableItems()) return false;
  ArrayData& a = *payload_.array;
  a.blocks.clear();
  a.blocks.shrink_to_fit();
  a.total = 0;
  a.dimensions = 0;
  int64_t total = 1;
  for (int i = 0; i < a.pushed; ++i) {
    const int32_t size = a.subscripts[static_cast<size_t>(i)];
    if (size < 0) return false;
    total *= size;
    if (total > MaxElements) return false;
  }
  a.dimensions = a.pushed;
  for (int i = 0; i < a.pushed; ++i) a.sizes[static_cast<size_t>(i)] = a.subscripts[static_cast<size_t>(i)];
  a.total = static_cast<int32_t>(total);
  a.blocks.resize(static_cast<size_t>((total + ArrayBlockSize - 1) / ArrayBlockSize));
  return true;
}

bool Variant::subscriptsValid() const {
  if (!items()) return false;
  const ArrayData& a = *items();
  if (a.pushed != a.dimensions || a.dimensions == 0) return false;
  for (int i = 0; i < a.pushed; ++i) {
    const int32_t v = a.subscripts[static_cast<size_t>(i)];
    if (v < 0 || v >= a.sizes[static_cast<size_t>(i)]) return false;
  }
  return true;
}

int32_t Variant::flatIndex() const {
  if (!subscriptsValid()) return -1;
  const ArrayData& a = *items();
  int64_t index = 0;
  for (int i = 0; i < a.dimensions; ++i) {
    index = index * a.sizes[static_cast<size_t>(i)] + a.subscripts[static_cast<size_t>(i)];
  }
  return static_cast<int32_t>(index);
}

Variant* Variant::element() {
  const int32_t index = flatIndex();
  if (index < 0) return nullptr;
  return elementAt(index);
}

Variant* Variant::element(const int32_t* subscripts, int count) {
  if (!items()) return nullptr;
  const ArrayData& a = *items();
  if (count != a.dimensions || count == 0) return nullptr;
  int64_t index = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t v = subscripts[i];
    const int32_t size = a.sizes[static_cast<size_t>(i)];
    if (v < 0 || v >= size) return nullptr;
    index = index * size + v;
  }
  return elementAt(static_cast<int32_t>(index));
}

const Variant* Variant::elementValue(const int32_t* subscripts, int count) const {
  const ArrayData* a = items();
  if (!a || count != a->dimensions || count == 0) return nullptr;
  int64_t index = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t v = subscripts[i];
    const int32_t size = a->sizes[static_cast<size_t>(i)];
    if (v < 0 || v >= size) return nullptr;
    index = index * size + v;
  }
  if (const Variant* value = peekElement(static_cast<int32_t>(index))) return value;
  static const Variant unused;
  return &unused;
}

Variant* Variant::elementAt(int32_t flat) {
  if (!items() || flat < 0 || flat >= items()->total) return nullptr;
  ArrayData& a = *writableItems();
  const size_t index = static_cast<size_t>(flat / ArrayBlockSize);
  std::unique_ptr<Variant[]>& block = a.blocks[index];
  if (!block) block = std::make_unique<Variant[]>(static_cast<size_t>(blockLength(a.total, index)));
  return &block[static_cast<size_t>(flat % ArrayBlockSize)];
}

const Variant* Variant::peekElement(int32_t flat) const {
  if (!items() || flat < 0 || flat >= items()->total) return nullptr;
  const std::unique_ptr<Variant[]>& block = items()->blocks[static_cast<size_t>(flat / ArrayBlockSize)];
  return block ? &block[static_cast<size_t>(flat % ArrayBlockSize)] : nullptr;
}

int32_t Variant::dimensionSize(int32_t i) const {
  if (!items()) return 0;
  if (i == 0) return items()->dimensions;
  if (i >= 1 && i <= items()->dimensions) return items()->sizes[static_cast<size_t>(i - 1)];
  return 0;
}

void Variant::copyPreserving(const Variant& old) {
  if (!items() || !old.items()) return;
  ArrayData& target = *writableItems();
  const ArrayData& source = *old.items();
  if (target.dimensions == 0 || target.dimensions != source.dimensions) return;
  const int dims = target.dimensions;
  std::array<int32_t, MaxDimensions> limit{};
  for (int i = 0; i < dims; ++i) {
    limit[static_cast<size_t>(i)] = std::min(target.sizes[static_cast<size_t>(i)], source.sizes[static_cast<size_t>(i)]);
    if (limit[static_cast<size_t>(i)] <= 0) return;
  }
  std::array<int32_t, MaxDimensions> sub{};
  for (;;) {
    int64_t from = 0, to = 0;
    for (int i = 0; i < dims; ++i) {
      from = from * source.sizes[static_cast<size_t>(i)] + sub[static_cast<size_t>(i)];
      to = to * target.sizes[static_cast<size_t>(i)] + sub[static_cast<size_t>(i)];
    }
    if (const Variant* value = old.peekElement(static_cast<int32_t>(from))) {
      elementAt(static_cast<int32_t>(to))->assign(*value);
    }
    // First subscript varies fastest.
    int i = 0;
    while (i < dims && ++sub[static_cast<size_t>(i)] >= limit[static_cast<size_t>(i)]) {
      sub[static_cast<size_t>(i)] = 0;
      ++i;
    }
    if (i == dims) return;
  }
}

bool Variant::setArray1D(int32_t size) {
  setInt32(0);
  makeArray();
  beginSubscripts();
  pushSubscript(size);
  return dimension();
}

void Variant::setIntegers(std::initializer_list<int32_t> values) {
  if (!setArray1D(static_cast<int32_t>(values.size()))) return;
  int32_t i = 0;
  for (int32_t value : values) elementAt(i++)->setInt32(value);
}

}  // namespace zarnik
