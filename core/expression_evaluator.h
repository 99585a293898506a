// ExpressionEvaluator: the value of an expression starting at a position of a line's
// tokens. An operator-precedence parser driven by a fixed table: values go on a value
// stack, operators on an operator stack, and the table decides for each pair (top
// operator, incoming operator) whether to push, apply or stop. The expression ends at
// the first token that cannot continue it; the position is left on that token.
//
// Every operation returns true after an error was reported (the "already reported"
// failure flag of the language core); callers stop at once and report nothing more.
#pragma once

#include <array>

#include "core/token.h"
#include "core/variant.h"

namespace zarnik {

struct ScriptState;

bool evaluate(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out);
// The same, reporting its expression errors (107, 109, 110) at errorColumn: for a
// statement that evaluates the tail of a longer expression itself.
bool evaluateAt(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out, int errorColumn);
bool evaluate(ScriptState& state, const TokenList& tokens, int& pos, Variant& out);
bool evaluateCondition(ScriptState& state, const TokenRange& tokens, int& pos, bool& out);
bool evaluateCondition(ScriptState& state, const TokenList& tokens, int& pos, bool& out);

struct VariableRef;

// The subscripts after a variable, evaluated. Past MaxDimensions they are only
// counted: no array has that many, so they name no element.
struct Subscripts {
  std::array<int32_t, MaxDimensions> values;
  int count = 0;
};

// With pos on the first "[": evaluates the "[...]" groups into subscripts, reporting
// a badly formed one. True after a report.
bool readSubscripts(ScriptState& state, const TokenRange& tokens, int& pos, Subscripts& subscripts);
// The element of array the subscripts name (created as Int32 0 on first use); null when
// the array has no such element or is no array at all.
Variant* elementAt(Variant& array, const Subscripts& subscripts);

// A ByRef argument at pos of a call's arguments (a range that ends at the call's ")"):
// the variable, or the element of an array variable, that the parameter is to alias,
// with the element's subscripts evaluated and the element checked to exist. pos is
// left on the "," or the end after it. True after a report (no variable there, a
// constant, a missing element, anything else after it).
struct ReferenceTarget;
bool readReferenceArgument(ScriptState& state, const TokenRange& args, int& pos, ReferenceTarget& target);

// Reports why a lookup found no Variant: an undeclared variable (121), or an element a
// ByRef parameter named that no longer exists (122). Returns true.
bool reportUnreadable(ScriptState& state, const VariableRef& variable, int column);

// Skips the right operand of a short-circuited AND or OR. False when its parentheses
// are unbalanced.
bool skipOperand(const TokenRange& tokens, int& pos);

// The index of the ")" matching the "(" at openPos, or -1 when the line ends first.
int findClosingParen(const TokenRange& tokens, int openPos);
// The same for the "(" after the call name at namePos, remembered in the name token.
int findCallClose(const TokenRange& tokens, int namePos);

// The value of a variable (and subscripts) at pos: a Variable token.
bool readVariable(ScriptState& state, const TokenRange& tokens, int& pos, Variant& out);

// The evaluator's own operators on values (op is an Op code): what a learned program
// folds ahead of the run must be exactly what the run would compute.
void applyPrefixOperator(int op, Variant& value);
void applyBinaryOperator(int op, Variant& left, const Variant& right);

}  // namespace zarnik
