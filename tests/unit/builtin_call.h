// Calls a built-in through its table row the way the dispatcher does (result preset
// to 1, @error and @extended cleared), for the tests of the built-in families.
#pragma once

#include <doctest/doctest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/builtin_handler.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik::test {

struct CallOutcome {
  Variant result;
  int32_t error = 0;
  int32_t extended = 0;
  int status = 0;  // the handler's return value
};

inline Variant V(int32_t v) { return Variant::fromInt32(v); }
inline Variant V64(int64_t v) { return Variant::fromInt64(v); }
inline Variant D(double v) { return Variant::fromDouble(v); }
inline Variant S(std::string_view v) { return Variant::fromString(v); }

inline CallOutcome callBuiltin(Engine& engine, std::string_view upperName,
                               std::initializer_list<Variant> arguments) {
  int row = findBuiltin(upperName);
  REQUIRE_MESSAGE(row >= 0, upperName);
  const BuiltinEntry& entry = builtinEntry(row);
  VariantList args;
  for (const Variant& argument : arguments) args.append(argument);
  REQUIRE(args.count() >= entry.minArgs);
  REQUIRE(args.count() <= entry.maxArgs);
  CallOutcome outcome;
  outcome.result.setInt32(1);
  engine.error = 0;
  engine.extended = 0;
  outcome.status = entry.handler(engine, args, outcome.result);
  outcome.error = engine.error;
  outcome.extended = engine.extended;
  return outcome;
}

inline CallOutcome callBuiltin(std::string_view upperName, std::initializer_list<Variant> arguments) {
  Engine engine;
  return callBuiltin(engine, upperName, arguments);
}

// The value as "type:text", so one CHECK shows both when a case fails.
inline std::string typed(const Variant& value) {
  return std::to_string(static_cast<int>(value.type())) + ":" + value.toText();
}

// One call of a table of cases: the function, its arguments, the typed() result and
// the @error and @extended it must leave.
struct BuiltinCase {
  const char* function;
  std::vector<Variant> args;
  std::string expected;  // typed(): "4:text" for a String, "1:5" for an Int32...
  int32_t error = 0;
  int32_t extended = 0;
};

inline void runBuiltinCases(const std::vector<BuiltinCase>& cases) {
  for (const BuiltinCase& c : cases) {
    Engine engine;
    int row = findBuiltin(c.function);
    REQUIRE(row >= 0);
    VariantList args;
    for (const Variant& a : c.args) args.append(a);
    Variant result = V(1);
    engine.error = 0;
    engine.extended = 0;
    int status = builtinEntry(row).handler(engine, args, result);
    std::string shown = std::string(c.function) + "(";
    for (const Variant& a : c.args) shown += typed(a) + " ";
    INFO(shown, ")");
    CHECK(status == 0);
    CHECK(typed(result) == c.expected);
    CHECK(engine.error == c.error);
    CHECK(engine.extended == c.extended);
  }
}

}  // namespace zarnik::test
