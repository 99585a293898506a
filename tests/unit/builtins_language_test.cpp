// SetError, Break, Eval, Assign, IsDeclared, UBound and VarType against a real
// variable store, in global scope and inside a function's local frame.
#include <doctest/doctest.h>

#include "builtin_call.h"

using namespace zarnik;
using namespace zarnik::test;

// Each case builds an Engine, calls a builtin by its upper-case name through callBuiltin and
// checks two things: the result, written by typed as kind, colon and text ("1:42"), and the error
// code carried back in the CallOutcome. Effects that outlast a call are read from the engine
// itself, its variables and host, so calls within a case share state and their order matters. The
// UBound case calls the handler directly with its own argument list and result.
TEST_CASE("SetError sets @error and Break the pausing flag, both returning 1") {
  Engine engine;
  // The text "7x" is converted by its leading digits, so @error becomes 7 while the result is
  // still the integer 1.
  CallOutcome set = callBuiltin(engine, "SETERROR", {S("7x")});
  CHECK(set.error == 7);
  CHECK(typed(set.result) == "1:1");
  CHECK(typed(callBuiltin(engine, "BREAK", {V(0)}).result) == "1:1");
  CHECK_FALSE(engine.host.pausingAllowed);
  // This call must follow the one with 0: only after the flag has been cleared does a non-zero
  // argument show that it is set again.
  callBuiltin(engine, "BREAK", {D(2)});
  CHECK(engine.host.pausingAllowed);
}

TEST_CASE("Eval reads a declared variable and reports a missing one") {
  Engine engine;
  engine.variables.declare("count", V(42), false, Scope::Global);
  // Declared as "count" and read as "COUNT": the name is matched without regard to case.
  CHECK(typed(callBuiltin(engine, "EVAL", {S("COUNT")}).result) == "1:42");
  CallOutcome missing = callBuiltin(engine, "EVAL", {S("nothing")});
  CHECK(typed(missing.result) == "4:");
  CHECK(missing.error == 1);
  // Eval takes a bare name. "$count" fails although count exists, and "1+1" is looked up as a name
  // rather than calculated.
  CHECK(callBuiltin(engine, "EVAL", {S("$count")}).error == 1);
  CHECK(callBuiltin(engine, "EVAL", {S("1+1")}).error == 1);
}

TEST_CASE("Assign creates, overwrites and respects its flags") {
  Engine engine;
  CHECK(typed(callBuiltin(engine, "ASSIGN", {S("a"), V(1)}).result) == "1:1");
  CHECK(engine.variables.lookup("A", Scope::Global).value->toInt32() == 1);
  CHECK(typed(callBuiltin(engine, "ASSIGN", {S("a"), S("two")}).result) == "1:1");
  CHECK(engine.variables.lookup("a", Scope::Global).value->toText() == "two");

  // Flag 4 allows assignment only to a variable that already exists, so the call returns 0 and
  // must leave no variable behind.
  CHECK(typed(callBuiltin(engine, "ASSIGN", {S("missing"), V(1), V(4)}).result) == "1:0");
  CHECK_FALSE(engine.variables.lookup("missing", Scope::Auto));

  // The third argument makes the variable constant. Assign reports the refusal through its result
  // of 0, and the old value 5 survives.
  engine.variables.declare("fixed", V(5), true, Scope::Global);
  CHECK(typed(callBuiltin(engine, "ASSIGN", {S("fixed"), V(6)}).result) == "1:0");
  CHECK(engine.variables.lookup("fixed", Scope::Global).value->toInt32() == 5);
}

TEST_CASE("Assign and IsDeclared inside a function's frame") {
  Engine engine;
  engine.variables.declare("g", V(1), false, Scope::Global);
  // The frame has to be pushed before "l" is declared Local. From here on IsDeclared can tell the
  // scopes apart: 1 for global, -1 for local, 0 for unknown.
  engine.variables.pushFrame();
  engine.variables.declare("l", V(2), false, Scope::Local);

  CHECK(callBuiltin(engine, "ISDECLARED", {S("g")}).result.toInt32() == 1);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("L")}).result.toInt32() == -1);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("none")}).result.toInt32() == 0);

  // Flag 1 forces the local scope and 2 the global one; 3 sets both bits.
  callBuiltin(engine, "ASSIGN", {S("newLocal"), V(3), V(1)});
  callBuiltin(engine, "ASSIGN", {S("newGlobal"), V(4), V(2)});
  callBuiltin(engine, "ASSIGN", {S("both"), V(5), V(3)});  // Global wins
  callBuiltin(engine, "ASSIGN", {S("g"), V(10)});          // Auto finds the global
  CHECK(callBuiltin(engine, "ISDECLARED", {S("newLocal")}).result.toInt32() == -1);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("newGlobal")}).result.toInt32() == 1);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("both")}).result.toInt32() == 1);
  CHECK(typed(callBuiltin(engine, "EVAL", {S("l")}).result) == "1:2");
  // Popping the frame discards newLocal, while newGlobal and the 10 assigned to g from inside the
  // frame must remain.
  engine.variables.popFrame();

  CHECK(engine.variables.lookup("g", Scope::Global).value->toInt32() == 10);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("newLocal")}).result.toInt32() == 0);
  CHECK(callBuiltin(engine, "ISDECLARED", {S("newGlobal")}).result.toInt32() == 1);
}

TEST_CASE("UBound gives dimension sizes and reports what is missing") {
  Variant array;
  // Builds a [3][4] array: the subscripts are collected first, then dimension() applies them.
  // UBound should give 3 for dimension 1 or none given, 4 for dimension 2, and the number of
  // dimensions, 2, for dimension 0. Dimensions 3 and -1 give error 2, a value that is no array
  // error 1.
  array.makeArray();
  array.beginSubscripts();
  array.pushSubscript(3);
  array.pushSubscript(4);
  REQUIRE(array.dimension());
  struct Case {
    std::vector<Variant> args;
    int32_t expected;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {{array}, 3, 0},        {{array, V(1)}, 3, 0}, {{array, V(2)}, 4, 0},
      {{array, V(0)}, 2, 0},  {{array, V(3)}, 0, 2}, {{array, V(-1)}, 0, 2},
      {{S("text")}, 0, 1},    {{V(5), V(1)}, 0, 1},
  };
  for (const Case& c : cases) {
    Engine engine;
    VariantList args;
    for (const Variant& a : c.args) args.append(a);
    // Starting from 1 means that the cases expecting 0 pass only if the handler really writes its
    // result.
    Variant result = V(1);
    builtinEntry(findBuiltin("UBOUND")).handler(engine, args, result);
    INFO(args.count(), " ", args[1].toText());
    CHECK(typed(result) == "1:" + std::to_string(c.expected));
    CHECK(engine.error == c.error);
  }
}

TEST_CASE("VarType names every kind of value") {
  Variant array;
  REQUIRE(array.setArray1D(1));
  Variant target = V(1);
  Variant reference;
  // The reference points at target, which holds an integer of kind 1. VarType must answer 6, the
  // kind of the reference itself, without following it.
  reference.setReference(&target);
  struct Case {
    Variant value;
    int32_t kind;
  };
  const Case cases[] = {{V(1), 1}, {V64(1), 2}, {D(1), 3}, {S("1"), 4}, {array, 5},
                        {reference, 6}, {Variant::fromPointer(0x1234), 7}};
  for (const Case& c : cases) {
    CHECK(callBuiltin("VARTYPE", {c.value}).result.toInt32() == c.kind);
  }
}
