// The whole-script fuzz entry, shared by the libFuzzer target and the unit test that
// replays the saved corpus. An input that starts with ";" is a script as it stands
// (the dictionary of keywords, operators and built-in names helps the fuzzer write
// those); any other input drives a generator that writes a well-formed script from
// its bytes: functions with ByRef and default parameters, arrays that are ReDimmed,
// replaced and assigned through Assign while elements of them are bound to ByRef
// parameters, nested blocks and loops, Call, adlib functions and Sleep.
//
// Every script runs through the native engine from start-up to exit with a deadline,
// which ends a script that would loop for ever the way the tray's Exit would. A run
// must simply end: the sanitizers of the fuzz build catch what goes wrong inside it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "core/platform.h"
#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/startup.h"
#include "host/out_of_memory_native.h"
#include "host/run_deadline_native.h"

namespace zarnik::testing {

// The generator's choices, read from the input; all zeros once it is used up.
class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int pick(int n) {
    const int value = pos_ < size_ ? data_[pos_++] : 0;
    return n <= 1 ? 0 : value % n;
  }
  bool chance(int outOf) { return pick(outOf) == 0; }
  bool exhausted() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The pieces joined in the order written: the elements of a braced list are evaluated
// left to right, the operands of + in an order each compiler picks, so a generator
// that drew its bytes inside a + would write another script under another compiler.
inline std::string cat(std::initializer_list<std::string> pieces) {
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  return joined;
}

// Every draw from the input happens in its own statement or inside cat(), never in
// two operands of one +.
class ScriptGenerator {
 public:
  explicit ScriptGenerator(ByteSource& in) : in_(in) {}

  std::string generate() {
    functionCount_ = 1 + in_.pick(4);
    for (int f = 0; f < functionCount_; ++f) parameters_[f] = in_.pick(4);
    out_ += "Global $g0 = 1, $g1 = 'text', $g2 = 2.5, $s = 'ab'\n";
    out_ += "Global $a[" + std::to_string(2 + in_.pick(8)) + "], $m[3][3]\n";
    out_ += "$a[0] = 'first'\n$a[1] = $a\n";
    body(8 + in_.pick(8));
    for (int f = 0; f < functionCount_; ++f) function(f);
    if (in_.chance(3)) {
      out_ += "Func OnZarnikExit()\n";
      body(1 + in_.pick(3));
      out_ += "EndFunc\n";
    }
    return out_;
  }

 private:
  static constexpr int MaxFunctions = 4;

  void line(const std::string& text) { out_ += text + "\n"; }

  void function(int f) {
    current_ = f;
    std::string header = "Func F" + std::to_string(f) + "(";
    bool defaults = false;
    for (int p = 0; p < parameters_[f]; ++p) {
      if (p) header += ", ";
      const bool byRef = !defaults && in_.chance(2);
      header += (byRef ? "ByRef $p" : "$p") + std::to_string(p);
      if (!byRef && (defaults || in_.chance(3))) {
        defaults = true;
        header += " = " + literal();
      }
    }
    line(header + ")");
    body(2 + in_.pick(6));
    if (in_.chance(2)) line("Return " + expression(2));
    line("EndFunc");
    current_ = -1;
  }

  void body(int count) {
    for (int i = 0; i < count && statements_ < 400 && !in_.exhausted(); ++i) statement();
  }

  std::string literal() {
    switch (in_.pick(6)) {
      case 0: return std::to_string(in_.pick(10));
      case 1: return "-" + std::to_string(in_.pick(3));
      case 2: return "'s" + std::to_string(in_.pick(5)) + "'";
      case 3: return "1.5";
      case 4: return "''";
      default: return "0x1" + std::to_string(in_.pick(10));
    }
  }

  std::string scalar() {
    const int choices = current_ >= 0 && parameters_[current_] > 0 ? 6 : 4;
    switch (in_.pick(choices)) {
      case 0: return "$g0";
      case 1: return "$g1";
      case 2: return "$g2";
      case 3: return "$s";
      default: return "$p" + std::to_string(in_.pick(parameters_[current_]));
    }
  }

  std::string index() { return in_.chance(6) ? expression(1) : std::to_string(in_.pick(5)); }

  // A variable or an element: what a ByRef argument or an assignment may name.
  std::string place() {
    switch (in_.pick(4)) {
      case 0: return "$a[" + index() + "]";
      case 1: return cat({"$m[", std::to_string(in_.pick(3)), "][", index(), "]"});
      case 2: return in_.chance(2) ? "$a" : "$m";
      default: return scalar();
    }
  }

  std::string call(int depth) {
    const int f = in_.pick(functionCount_);
    std::string text = "F";
    text += std::to_string(f);
    text += '(';
    const int given = in_.chance(5) ? in_.pick(parameters_[f] + 2) : parameters_[f];
    for (int p = 0; p < given; ++p) {
      if (p) text += ", ";
      text += in_.chance(2) ? place() : expression(depth);
    }
    return text + ")";
  }

  std::string builtin(int depth) {
    const std::string x = expression(depth);
    switch (in_.pick(16)) {
      case 0: return "StringLen(" + x + ")";
      case 1: return "UBound(" + place() + ")";
      case 2: return "StringSplit(" + x + ", ',')";
      case 3: return "StringRegExp(" + x + ", '(s)(\\d)?')";
      case 4: return "StringReplace(" + x + ", 's', 'ss')";
      case 5: return "Eval('" + std::string(in_.chance(2) ? "a" : "g1") + "')";
      case 6: return "Assign('" + std::string(in_.chance(2) ? "a" : "g0") + "', " + x + ")";
      case 7: return "Call('F" + std::to_string(in_.pick(functionCount_)) + "')";
      case 8: return "IsDeclared('p0')";
      case 9: return "VarType(" + x + ")";
      case 10: return "StringMid(" + x + ", 2, 3)";
      case 11: return "Mod(" + x + ", 3)";
      case 12: return "Sleep(" + std::to_string(in_.pick(3)) + ")";
      case 13: return "SetError(" + x + ")";
      case 14: return "StringFormat('%s|%d', " + x + ", " + x + ")";
      default: return "IsArray(" + x + ")";
    }
  }

  std::string expression(int depth) {
    if (depth <= 0 || in_.chance(3)) {
      // Calls nest only while depth remains: a built-in repeats its argument, so
      // nesting them without end would double the script at every level.
      switch (in_.pick(depth > 0 ? 8 : 6)) {
        case 0: case 1: return literal();
        case 2: case 3: return place();
        case 4: return "@error";
        case 5: return loops_ > 0 ? "$i" + std::to_string(in_.pick(loops_)) : "@NumParams";
        case 6: return call(depth - 1);
        default: return builtin(depth - 1);
      }
    }
    static const char* const operators[] = {" + ", " - ", " * ", " / ", " & ", " = ", " == ", " <> ",
                                            " < ", " >= ", " And ", " Or ", " ^ "};
    switch (in_.pick(5)) {
      case 0: return "(" + expression(depth - 1) + ")";
      case 1: return cat({in_.chance(2) ? "Not " : "-", expression(depth - 1)});
      default: return cat({expression(depth - 1), operators[in_.pick(13)], expression(depth - 1)});
    }
  }

  std::string condition() { return expression(2); }

  void block(int count) {
    ++depth_;
    body(depth_ > 4 ? 1 : count);
    --depth_;
  }

  void statement() {
    ++statements_;
    const int kinds = depth_ > 5 ? 12 : 21;
    switch (in_.pick(kinds)) {
      case 0: case 1: line(cat({place(), " = ", expression(2)})); break;
      case 2: line(cat({"ReDim $", in_.chance(2) ? "a[" : "m[", std::to_string(in_.pick(6) + 1), "]",
                        in_.chance(3) ? "[2]" : ""})); break;
      case 3: line(in_.chance(4) ? "$a = " + expression(1) : "Dim $a[" + std::to_string(in_.pick(5) + 1) + "]"); break;
      case 4: line(call(2)); break;
      case 5: line("ConsoleWrite(" + expression(2) + " & @LF)"); break;
      case 6: line("$s = $s & " + expression(1)); break;
      case 7: line(cat({"If ", condition(), " Then ", place(), " = ", expression(1)})); break;
      case 8: line(builtin(2)); break;
      case 9:
        if (loops_ > 0) {
          line(cat({in_.chance(2) ? "ExitLoop" : "ContinueLoop", in_.chance(3) ? " 2" : ""}));
        } else if (current_ >= 0) {
          line("Return " + expression(1));
        }
        break;
      case 10: line(in_.chance(2) ? "Local $l = " + expression(1)
                                  : cat({"Global $g", std::to_string(in_.pick(3)), " = ", expression(1)})); break;
      case 11:
        if (in_.chance(4)) line("Exit " + expression(1));
        break;
      case 12: {
        line("If " + condition() + " Then");
        block(2);
        if (in_.chance(2)) {
          line("ElseIf " + condition() + " Then");
          block(2);
        }
        if (in_.chance(2)) {
          line("Else");
          block(2);
        }
        line("EndIf");
        break;
      }
      case 13: case 14: {
        if (loops_ >= 4) break;
        const std::string counter = "$i" + std::to_string(loops_);
        line(cat({"For ", counter, " = 0 To ", std::to_string(in_.pick(4)), in_.chance(4) ? " Step 2" : ""}));
        ++loops_;
        block(3);
        --loops_;
        line("Next");
        break;
      }
      case 15: {
        if (loops_ >= 4) break;
        const std::string counter = "$i" + std::to_string(loops_);
        line(counter + " = 0");
        line("While " + counter + " < " + std::to_string(in_.pick(3) + 1));
        line(counter + " = " + counter + " + 1");
        ++loops_;
        block(2);
        --loops_;
        line("WEnd");
        break;
      }
      case 16: {
        if (loops_ >= 4) break;
        const std::string counter = "$i" + std::to_string(loops_);
        line(counter + " = 0");
        line("Do");
        line(counter + " = " + counter + " + 1");
        ++loops_;
        block(2);
        --loops_;
        line("Until " + counter + " >= " + std::to_string(in_.pick(3) + 1));
        break;
      }
      case 17: {
        line("Select");
        for (int c = 0, n = 1 + in_.pick(3); c < n; ++c) {
          line(c == n - 1 && in_.chance(2) ? "Case Else" : "Case " + condition());
          block(1);
        }
        line("EndSelect");
        break;
      }
      case 18:
        line(cat({"AdlibEnable('F", std::to_string(in_.pick(functionCount_)), "', ", std::to_string(1 + in_.pick(5)), ")"}));
        break;
      case 19: line(in_.chance(3) ? "AdlibDisable()" : "Sleep(" + std::to_string(in_.pick(4)) + ")"); break;
      default: line(cat({"Assign('", in_.chance(2) ? "a" : "m", "', ", expression(1), ")"})); break;
    }
  }

  ByteSource& in_;
  std::string out_;
  int parameters_[MaxFunctions] = {};
  int functionCount_ = 1;
  int current_ = -1;  // the function being written, -1 for the main body
  int depth_ = 0;
  int loops_ = 0;
  int statements_ = 0;
};

// Thrown by the out-of-memory action the entries set while a script runs: the input
// that ran out of memory ends there, with exit code 1 as the process would have, and
// the fuzzer goes on with the next one.
struct InputOutOfMemory : std::bad_alloc {};

[[noreturn]] inline void endInputOutOfMemory() { throw InputOutOfMemory(); }

// The whole run of a script with the memory exits of the run-time's entry points
// (failed allocations included), ending the run instead of the process.
inline int runFuzzedScript(const std::string& script, const std::string& path) {
  auto engine = std::make_unique<Engine>();
  auto load = [&](Engine& e) {
    loadScriptText(e.lines, script, -1);
    return true;
  };
  const std::new_handler savedHandler = std::set_new_handler([] { platform::outOfMemory(); });
  setOutOfMemoryAction(endInputOutOfMemory);
  int exitCode = 1;
  try {
    exitCode = runScriptProcess(*engine, "/ErrorStdOut", path, load);
  } catch (const InputOutOfMemory&) {
    std::fflush(stdout);
  }
  setOutOfMemoryAction(nullptr);
  std::set_new_handler(savedHandler);
  return exitCode;
}

inline std::string scriptOfInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == ';') return std::string(reinterpret_cast<const char*>(data), size);
  ByteSource in(data, size);
  return ScriptGenerator(in).generate();
}

// Runs the script an input stands for; its standard output goes nowhere. Returns the
// exit code.
inline int scriptFuzzOne(const uint8_t* data, size_t size, uint32_t deadlineMilliseconds = 300) {
  const std::string script = scriptOfInput(data, size);
  std::fflush(stdout);
  const int saved = dup(1);
  const int sink = open("/dev/null", O_WRONLY);
  if (sink >= 0) dup2(sink, 1);
  setRunDeadline(deadlineMilliseconds);
  const int exitCode = runFuzzedScript(script, "/tmp/fuzz.zrk");
  setRunDeadline(0);
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, 1);
    close(saved);
  }
  if (sink >= 0) close(sink);
  return exitCode;
}

}  // namespace zarnik::testing
