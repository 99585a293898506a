// The math and conversion built-in functions. Numbers are read with toDouble or
// toInt32 as each function needs; domain errors give infinities and not-a-number
// values as IEEE arithmetic does, never script errors.
#include "text/math_functions.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/builtin_handler.h"
#include "core/mt19937.h"
#include "core/variant.h"
#include "text/ansi_case.h"

namespace zarnik {
namespace {

// Implements handlers that read their arguments from a list, write the answer into result and
// return 0; those that refuse an argument report it through setError and still leave a result.
// Arguments are indexed without checking how many there are, except in Random, where the count
// selects the form of the call. The random functions share one Mersenne Twister, and draws go
// through get(), which seeds it from the clock unless seedRandom has run before.
struct RandomGenerator {
  Mt19937 generator;
  bool seeded = false;

  Mt19937& get() {
    if (!seeded) {
      auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch());
      generator.seed(static_cast<uint32_t>(seconds.count()));
      seeded = true;
    }
    return generator;
  }
};

// The static is constructed on the first call, so using it does not depend on the order in which
// globals of other source files are initialised.
RandomGenerator& randomGenerator() {
  static RandomGenerator instance;
  return instance;
}

// A double in [0, 1).
double randomUnit() { return randomGenerator().get().next32() / 4294967296.0; }

// Returns the handlers' 0, so that a one-line handler can end with this call.
int setDouble(Variant& result, double value) {
  result.setDouble(value);
  return 0;
}

// The 64-bit decimal integer prefix of a text: white space, a sign and digits,
// accumulated without an overflow check (wrapping).
int64_t decimalPrefix(const std::string& text) {
  // Reading stops at the first character that is not a digit: " -12abc" gives -12, and "abc" or an
  // empty text gives 0.
  size_t pos = 0;
  while (pos < text.size() && ansi::isSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  uint64_t value = 0;
  while (pos < text.size() && ansi::isDigit(text[pos])) value = value * 10 + static_cast<uint64_t>(text[pos++] - '0');
  // The sign is applied in unsigned arithmetic, where wrapping is defined; negating a signed
  // minimum would not be.
  return static_cast<int64_t>(negative ? 0 - value : value);
}

// Eight digits fill 32 bits exactly, so the length limit keeps value * 16 from overflowing. "1f"
// gives 1 * 16 + 15 = 31, an empty text gives 0, and "0x1F" is refused because of its "x".
std::optional<uint32_t> parseHexDigits(const std::string& text) {
  if (text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!ansi::isHexDigit(c)) return std::nullopt;
    uint32_t digit = ansi::isDigit(c) ? static_cast<uint32_t>(c - '0')
                                      : static_cast<uint32_t>(ansi::foldAscii(c) - 'a' + 10);
    value = value * 16 + digit;
  }
  return value;
}

// A double counts as integral when it survives the trip through int64: 3.0 does, 3.5 does not.
// Infinities and not-a-number values never compare equal to a converted integer, so they are not
// integral.
bool isIntegral(const Variant& value) {
  if (value.isInt32() || value.isInt64()) return true;
  if (!value.isDouble()) return false;
  return static_cast<double>(value.toInt64()) == value.toDouble();
}

// Folds from left to right, starting with the first argument, which must exist: 12, 10 and 8 under
// AND give 12 & 10 = 8, then 8 & 8 = 8. A single argument comes back converted to int32.
template <typename Op>
int bitFold(VariantList& args, Variant& result, Op op) {
  int32_t value = args[0].toInt32();
  for (int i = 1; i < args.count(); ++i) value = op(value, args[i].toInt32());
  result.setInt32(value);
  return 0;
}

}  // namespace

void seedRandom(uint32_t seed) {
  randomGenerator().generator.seed(seed);
  // Without this flag the next get() would replace the given seed with the clock's.
  randomGenerator().seeded = true;
}

uint32_t randomSeedFromClock() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  uint32_t seconds = static_cast<uint32_t>(milliseconds / 1000);
  // Both factors are unsigned, so a product beyond 32 bits wraps in a defined way; 1000 seconds
  // and 250 milliseconds give 250000.
  return seconds * static_cast<uint32_t>(milliseconds % 1000);
}

// Working in doubles lets the absolute value of -2147483648 be 2147483648, which int32 cannot
// hold. The trigonometric functions below use radians, as the C library does.
int builtinAbs(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::fabs(args[0].toDouble())); }
int builtinSin(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::sin(args[0].toDouble())); }
int builtinCos(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::cos(args[0].toDouble())); }
int builtinTan(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::tan(args[0].toDouble())); }
int builtinASin(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::asin(args[0].toDouble())); }
int builtinACos(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::acos(args[0].toDouble())); }
int builtinATan(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::atan(args[0].toDouble())); }
int builtinExp(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::exp(args[0].toDouble())); }
int builtinLog(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::log(args[0].toDouble())); }
int builtinSqrt(Engine&, VariantList& args, Variant& result) { return setDouble(result, std::sqrt(args[0].toDouble())); }

int builtinMod(Engine&, VariantList& args, Variant& result) {
  const Variant& a = args[0];
  const Variant& b = args[1];
  // A divisor of 0 must not reach the integer %, and neither must -1, since INT32_MIN % -1
  // overflows; both go to fmod, which gives not-a-number for 0. The sign follows the dividend: -7
  // and 3 give -1.
  if (a.isInt32() && b.isInt32() && b.toInt32() != 0 && b.toInt32() != -1) {
    // Integer remainder is what fmod computes for these, without its cost; a zero
    // remainder of a negative dividend keeps fmod's sign (-0).
    const int32_t remainder = a.toInt32() % b.toInt32();
    return setDouble(result, remainder == 0 && a.toInt32() < 0 ? -0.0 : static_cast<double>(remainder));
  }
  return setDouble(result, std::fmod(a.toDouble(), b.toDouble()));
}

int builtinRound(Engine&, VariantList& args, Variant& result) {
  double x = args[0].toDouble();
  double p = std::pow(10.0, args[1].toInt32());
  // Beyond the range of doubles the scaling itself breaks down: so many decimals
  // that x * p overflows leave x as it is (it has no digits that far down), and a
  // power of ten that underflows to 0 rounds everything to 0, not to 0 / 0.
  if (p == 0.0) return setDouble(result, 0.0);
  // A zero x with an infinite p also lands here, since 0 times infinity is not a number, and comes
  // back as 0.
  if (!std::isfinite(x * p) && std::isfinite(x)) return setDouble(result, x);
  return setDouble(result, x >= 0 ? std::floor(x * p + 0.5) / p : std::ceil(x * p - 0.5) / p);
}

int builtinInt(Engine& engine, VariantList& args, Variant& result) {
  const Variant& x = args[0];
  // Integers are copied as they are, which spares them a conversion.
  if (x.isInt32() || x.isInt64()) {
    result.assign(x);
  } else if (x.isDouble() || x.isString()) {
    result.setInt64(x.toInt64());
  } else {
    result.setInt32(0);
    setError(engine, 1);
  }
  return 0;
}

int builtinNumber(Engine&, VariantList& args, Variant& result) {
  const Variant& x = args[0];
  if (x.isNumber()) {
    result.assign(x);
    return 0;
  }
  const std::string& text = x.toText();
  if (text.find('.') != std::string::npos) {
    // A hexadecimal reading cannot succeed with a "." in the text, so toDouble is
    // the plain decimal conversion here.
    result.setDouble(Variant::fromString(text).toDouble());
    return 0;
  }
  // Without a "." only the leading integer counts, so "1e3" gives 1 and "0x10" gives 0.
  int64_t value = decimalPrefix(text);
  // The narrower type is used whenever the value fits: "42" is stored as int32, "3000000000" as
  // int64.
  if (value >= INT32_MIN && value <= INT32_MAX) {
    result.setInt32(static_cast<int32_t>(value));
  } else {
    result.setInt64(value);
  }
  return 0;
}

int builtinDec(Engine& engine, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  std::optional<uint32_t> value = parseHexDigits(text);
  if (!value) {
    setError(engine, 1);
    result.setInt32(0);
    return 0;
  }
  // The 32 bits are reinterpreted as signed, so "FFFFFFFF" gives -1.
  result.setInt32(static_cast<int32_t>(*value));
  return 0;
}

int builtinHex(Engine& engine, VariantList& args, Variant& result) {
  uint32_t value = static_cast<uint32_t>(args[0].toInt32());
  int32_t length = args[1].toInt32();
  if (length >= 9 || length <= 0) {
    // No digits are produced for a length outside 1 to 8. A length of 0 or less is an error only
    // if the value is not zero, as then digits are lost.
    if (length >= 9 || value != 0) setError(engine, 1);
    result.setString(std::string());
    return 0;
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(length), '0');
  uint32_t rest = value;
  // Fills from the right, one hexadecimal digit for every four bits: 255 with length 4 gives
  // "00FF".
  for (int32_t i = length - 1; i >= 0; --i) {
    text[static_cast<size_t>(i)] = digits[rest & 15u];
    rest >>= 4;
  }
  // Bits left over mean that the length was too short. The low digits are still returned: 255 with
  // length 1 gives "F" and error 1.
  if (rest != 0) setError(engine, 1);
  result.setString(std::move(text));
  return 0;
}

int builtinBitAND(Engine&, VariantList& args, Variant& result) {
  return bitFold(args, result, [](int32_t a, int32_t b) { return a & b; });
}
int builtinBitOR(Engine&, VariantList& args, Variant& result) {
  return bitFold(args, result, [](int32_t a, int32_t b) { return a | b; });
}
int builtinBitXOR(Engine&, VariantList& args, Variant& result) {
  return bitFold(args, result, [](int32_t a, int32_t b) { return a ^ b; });
}

int builtinBitNOT(Engine&, VariantList& args, Variant& result) {
  result.setInt32(~args[0].toInt32());
  return 0;
}

int builtinBitShift(Engine&, VariantList& args, Variant& result) {
  int32_t value = args[0].toInt32();
  int32_t shift = args[1].toInt32();
  // Both counts are masked to 0..31, as the processor's shift instructions do; the
  // left shift works on the unsigned bits so that shifting into the sign is defined.
  if (shift >= 0) {
    // Shifting the signed value right keeps its sign, so -8 by 1 gives -4.
    result.setInt32(value >> (shift & 31));
  } else {
    // A negative shift goes left: 1 by -3 gives 8. Negating in unsigned arithmetic keeps INT32_MIN
    // defined; its count comes out as 0.
    uint32_t count = (0u - static_cast<uint32_t>(shift)) & 31u;
    result.setInt32(static_cast<int32_t>(static_cast<uint32_t>(value) << count));
  }
  return 0;
}

int builtinAsc(Engine&, VariantList& args, Variant& result) {
  const std::string& text = args[0].toText();
  // The unsigned cast gives bytes above 127 as 128 to 255 instead of negative numbers.
  result.setInt32(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
  return 0;
}

int builtinChr(Engine&, VariantList& args, Variant& result) {
  // Only the low byte counts, so 321 gives "A" (65), and 256, like 0, gives an empty string.
  char code = static_cast<char>(args[0].toInt32() & 255);
  result.setString(code == 0 ? std::string() : std::string(1, code));
  return 0;
}

int builtinString(Engine&, VariantList& args, Variant& result) {
  result.setString(args[0].toText());
  return 0;
}

int builtinIsArray(Engine&, VariantList& args, Variant& result) {
  result.setInt32(args[0].isArray() ? 1 : 0);
  return 0;
}
int builtinIsString(Engine&, VariantList& args, Variant& result) {
  result.setInt32(args[0].isString() ? 1 : 0);
  return 0;
}
int builtinIsNumber(Engine&, VariantList& args, Variant& result) {
  result.setInt32(args[0].isNumber() ? 1 : 0);
  return 0;
}
int builtinIsInt(Engine&, VariantList& args, Variant& result) {
  result.setInt32(isIntegral(args[0]) ? 1 : 0);
  return 0;
}
// Complements IsInt among doubles: 3.0 is an integer here and not a float, while 3.5 is a float.
int builtinIsFloat(Engine&, VariantList& args, Variant& result) {
  result.setInt32(args[0].isDouble() && !isIntegral(args[0]) ? 1 : 0);
  return 0;
}

int builtinRandom(Engine& engine, VariantList& args, Variant& result) {
  // Set first, so that the error exits below leave 0 as the result.
  result.setInt32(0);
  if (args.count() == 0) {
    result.setDouble(randomUnit());
    return 0;
  }
  if (args.count() == 1) {
    double max = args[0].toDouble();
    // A not-a-number limit fails this comparison too and is reported as an error.
    if (max > 0) {
      result.setDouble(randomUnit() * max);
    } else {
      setError(engine, 1);
    }
    return 0;
  }
  if (args[0].isArray() || args[1].isArray()) {
    setError(engine, 1);
    return 0;
  }
  bool integerMode = args.count() >= 3 && args[2].toInt32() == 1;
  if (integerMode) {
    // The bounds are widened to 64 bits so that hi - lo + 1 cannot overflow; the full int32 range
    // has a width of 4294967296.
    int64_t lo = args[0].toInt32();
    int64_t hi = args[1].toInt32();
    if (lo > hi) {
      setError(engine, 1);
      return 0;
    }
    uint64_t width = static_cast<uint64_t>(hi - lo + 1);
    uint64_t r = randomGenerator().get().next31();
    // Both bounds can be drawn: for 1 to 6 the width is 6, and r = 20 gives 1 + 20 % 6 = 3. The
    // width is at least 1 here, so the remainder is defined.
    result.setInt32(static_cast<int32_t>(lo + static_cast<int64_t>(r % width)));
    return 0;
  }
  double lo = args[0].toDouble();
  double hi = args[1].toDouble();
  // Equal bounds are an error here, unlike in integer mode, where they return that one value.
  if (lo >= hi) {
    setError(engine, 1);
    return 0;
  }
  result.setDouble(lo + randomUnit() * (hi - lo));
  return 0;
}

}  // namespace zarnik
