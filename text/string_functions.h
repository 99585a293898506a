// The string built-in functions: sub-strings, searching and replacing, splitting,
// white space, case, formatting and the character-class tests. Each follows the
// BuiltinHandler contract of core/builtin_handler.h; none of them stops the script,
// bad values are reported through @error.
#pragma once

namespace zarnik {

// Declarations are enough here because the handlers take these types by reference; code that
// builds the arguments needs the full definitions.
struct Engine;
class Variant;
class VariantList;

// Like every handler here it returns 0, even when it sets @error, so a script must look at @error
// to notice a failure.
int builtinStringAddCR(Engine& engine, VariantList& args, Variant& result);
int builtinStringFormat(Engine& engine, VariantList& args, Variant& result);
// Gives 0 both for no match and for occurrence 0; only the latter sets @error 1.
int builtinStringInStr(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsAlNum(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsAlpha(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsASCII(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsDigit(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsFloat(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsInt(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsLower(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsSpace(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsUpper(Engine& engine, VariantList& args, Variant& result);
int builtinStringIsXDigit(Engine& engine, VariantList& args, Variant& result);
int builtinStringLeft(Engine& engine, VariantList& args, Variant& result);
int builtinStringLen(Engine& engine, VariantList& args, Variant& result);
int builtinStringLower(Engine& engine, VariantList& args, Variant& result);
int builtinStringMid(Engine& engine, VariantList& args, Variant& result);
// @extended receives the number of replacements when searching for text, but is not set when a
// numeric search overwrites at a position.
int builtinStringReplace(Engine& engine, VariantList& args, Variant& result);
int builtinStringRight(Engine& engine, VariantList& args, Variant& result);
// @error is 1 when no delimiter occurs, 2 for a flag other than 0 or 1, and 3 when the parts
// exceed an array.
int builtinStringSplit(Engine& engine, VariantList& args, Variant& result);
int builtinStringStripCR(Engine& engine, VariantList& args, Variant& result);
// An array with non-zero flags sets @error 1 and leaves result untouched.
int builtinStringStripWS(Engine& engine, VariantList& args, Variant& result);
int builtinStringTrimLeft(Engine& engine, VariantList& args, Variant& result);
int builtinStringTrimRight(Engine& engine, VariantList& args, Variant& result);
int builtinStringUpper(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
