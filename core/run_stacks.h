// RunStacks: the working stacks of a run's expressions and calls, part of its
// RunControl. Nested evaluations (arguments, subscripts, the body of a call made from
// an expression, an event or Eval running inside one) stack above the current one, so
// a slot is only touched between two nested evaluations, never held across one. Each
// keeps its capacity from one use to the next: an expression or a call allocates
// nothing once its depth was reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/variable_store.h"
#include "core/variant.h"

namespace zarnik {

struct RunStacks {
  // The evaluator's values (slots 0..valueTop-1 in use; the rest kept emptied) and
  // its pending operators.
  std::vector<Variant> values;
  size_t valueTop = 0;
  std::vector<uint8_t> operators;

  // The arguments of the calls read from tokens while they are bound, innermost call
  // last: a value for each argument (Int32 0 for a ByRef one), and for each ByRef
  // argument the caller's variable or element it binds to.
  std::vector<Variant> argumentValues;
  std::vector<ReferenceTarget> argumentReferences;
};

}  // namespace zarnik
