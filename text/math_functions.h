// The numeric, bitwise, random, type-test and conversion built-in functions, and the
// process-wide random generator they share. Each handler follows the BuiltinHandler
// contract of core/builtin_handler.h; none of them stops the script.
#pragma once

#include <cstdint>

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

// Seeds the generator behind Random; start-up calls it once with
// randomSeedFromClock(). A generator used before any seeding seeds itself with the
// time in seconds.
void seedRandom(uint32_t seed);
// The current time in seconds multiplied by its millisecond part (0-999), as a 32-bit
// unsigned product.
uint32_t randomSeedFromClock();

int builtinAbs(Engine& engine, VariantList& args, Variant& result);
int builtinACos(Engine& engine, VariantList& args, Variant& result);
int builtinAsc(Engine& engine, VariantList& args, Variant& result);
int builtinASin(Engine& engine, VariantList& args, Variant& result);
int builtinATan(Engine& engine, VariantList& args, Variant& result);
int builtinBitAND(Engine& engine, VariantList& args, Variant& result);
int builtinBitNOT(Engine& engine, VariantList& args, Variant& result);
int builtinBitOR(Engine& engine, VariantList& args, Variant& result);
int builtinBitShift(Engine& engine, VariantList& args, Variant& result);
int builtinBitXOR(Engine& engine, VariantList& args, Variant& result);
int builtinChr(Engine& engine, VariantList& args, Variant& result);
int builtinCos(Engine& engine, VariantList& args, Variant& result);
int builtinDec(Engine& engine, VariantList& args, Variant& result);
int builtinExp(Engine& engine, VariantList& args, Variant& result);
int builtinHex(Engine& engine, VariantList& args, Variant& result);
int builtinInt(Engine& engine, VariantList& args, Variant& result);
int builtinIsArray(Engine& engine, VariantList& args, Variant& result);
int builtinIsFloat(Engine& engine, VariantList& args, Variant& result);
int builtinIsInt(Engine& engine, VariantList& args, Variant& result);
int builtinIsNumber(Engine& engine, VariantList& args, Variant& result);
int builtinIsString(Engine& engine, VariantList& args, Variant& result);
int builtinLog(Engine& engine, VariantList& args, Variant& result);
int builtinMod(Engine& engine, VariantList& args, Variant& result);
int builtinNumber(Engine& engine, VariantList& args, Variant& result);
int builtinRandom(Engine& engine, VariantList& args, Variant& result);
int builtinRound(Engine& engine, VariantList& args, Variant& result);
int builtinSin(Engine& engine, VariantList& args, Variant& result);
int builtinSqrt(Engine& engine, VariantList& args, Variant& result);
int builtinString(Engine& engine, VariantList& args, Variant& result);
int builtinTan(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
