// RunControl: the state of a run that the interpreter itself drives: whether the
// script runs, waits or has stopped, how deeply its run loops nest, what a Return
// leaves behind, the calls begun, the For loops' limits and steps and the argument
// lists of the built-in calls in progress, the working stacks of expressions and calls,
// and the check before each line.
// ScriptState derives from it, so every layer reaches these as state.field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>
#include <vector>

#include "core/run_stacks.h"
#include "core/variant.h"

namespace zarnik {

enum class RunState : int32_t {
  Running = 0,
  Stopped = 1,  // sticky: every RunLoop level ends when it next looks
  Sleeping = 2,
  WaitWindowExists = 3,
  WaitWindowClose = 4,
  WaitWindowActive = 5,
  WaitWindowNotActive = 6,
  WaitChildProcess = 7,
  WaitProcessExists = 8,
  WaitProcessClose = 9,
};

// What the check before each line reads (engine/safepoint.h): the run state, the two
// ways out of a level, a raised request for the pump or the idle step, and the clock
// tick by which it must look again. The first four share one aligned 8-byte word
// whose every byte is zero exactly when a line may run without a look (Running is 0,
// the padding byte stays 0), so the common case is one load and one compare.
struct alignas(8) LineCheckState {
  RunState runState = RunState::Running;
  bool quitReceived = false;  // a window-system quit message arrived
  bool returnFlag = false;    // leave the current RunLoop level
  bool idleRequested = true;
  uint8_t lineCheckPadding = 0;  // never written: part of the word, so it must stay 0
  uint32_t idleDueTick = 0;
};
static_assert(std::is_standard_layout_v<LineCheckState>);
static_assert(offsetof(LineCheckState, runState) == 0 && sizeof(RunState) == 4);
static_assert(offsetof(LineCheckState, quitReceived) == 4 && offsetof(LineCheckState, returnFlag) == 5);
static_assert(offsetof(LineCheckState, idleRequested) == 6 && offsetof(LineCheckState, lineCheckPadding) == 7);
static_assert(offsetof(LineCheckState, idleDueTick) == 8);

// The word of LineCheckState's first four fields: 0 when nothing asks for a look.
inline uint64_t lineCheckWord(const LineCheckState& state) {
  uint64_t word;
  std::memcpy(&word, &state, sizeof word);
  return word;
}

struct RunControl : LineCheckState {
  int runDepth = 0;       // RunLoop levels and calls, against MaxRunDepth
  int32_t numParams = 0;  // @NumParams
  Variant resultSlot;     // the value of Return, and of a wait that ends
  // The call running (0: none, the main body) and the number of calls begun.
  uint64_t callFrame = 0;
  uint64_t callsBegun = 0;

  // The limits and steps of the For loops that compiled bodies are running.
  std::vector<Variant> loopValues;

  // The argument lists of the built-in calls in progress, one per nesting level, kept
  // with their capacity, so that a call allocates no list once its level was used.
  std::vector<std::unique_ptr<VariantList>> builtinArguments;
  size_t builtinArgumentDepth = 0;

  // The evaluator's value and operator stacks and the arguments of calls being bound.
  RunStacks stacks;
};

}  // namespace zarnik
