// The language end to end: scripts run through start-up, the pre-scan and the run
// loop, with their standard output (ConsoleWrite and error records) compared.
#include <doctest/doctest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/startup.h"

using namespace zarnik;

namespace {

struct RunResult {
  std::string output;
  int exitCode = 0;
};

// Runs script (lines joined by "\n") with errors written to standard output, which is
// captured through a temporary file.
RunResult run(const std::string& script, const std::string& arguments = "") {
  // Text already waiting in stdio's buffer must go to the real standard output now, or it would
  // land in the file with the script's output.
  std::fflush(stdout);
  char path[] = "/tmp/zarnik_language_XXXXXX";
  const int fd = mkstemp(path);
  REQUIRE(fd >= 0);
  // The copy of descriptor 1 is the way back to the real standard output; descriptor 1 then writes
  // to the file, whether through stdio or directly.
  const int saved = dup(1);
  dup2(fd, 1);
  RunResult result;
  {
    // The engine dies at the end of this block, while descriptor 1 is still diverted, so anything
    // written as it goes counts as output of the run.
    auto engine = std::make_unique<Engine>();
    // The script's lines come from memory through this callback, which always reports success; no
    // script file is written at /tmp/test.zrk.
    auto load = [&](Engine& e) {
      loadScriptText(e.lines, script, -1);
      return true;
    };
    result.exitCode = runScriptProcess(*engine, ("/ErrorStdOut " + arguments), "/tmp/test.zrk", load);
  }
  // Order matters: stdio's buffer is emptied while descriptor 1 still leads to the file. After the
  // dup2 back, the rest of the script's output would go to the real standard output and be lost to
  // the comparison.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fd);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::remove(path);
  result.output = text.str();
  return result;
}

// The standard-output error record for a line without a file.
std::string errorRecord(const std::string& line, MessageId id, int column) {
  // The column counts from 0 and may equal the line's length, as for an error at its end; a larger
  // one makes substr throw. "$a = -" with column 5 gives "$a = ^ ERROR". A negative column gives
  // an empty marker line, whose line break stays in the record.
  const std::string marker = column >= 0 ? line.substr(0, static_cast<size_t>(column)) + "^ ERROR" : "";
  return " (0) : ==> " + messageText(id) + ": \n" + line + " \n" + marker + "\n";
}

struct OutputCase {
  const char* name;
  const char* script;
  const char* output;
};

// Compares the whole output, so an error record that turns up unexpectedly fails the case too.
// Exit codes are left alone; tests that care for them call run themselves. Each script gets an
// engine of its own, so no variable carries over to the next.
void checkOutputs(const OutputCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    CAPTURE(cases[i].name);
    const RunResult result = run(cases[i].script);
    CHECK(result.output == cases[i].output);
  }
}

}  // namespace

// The VarType digits in the expected texts: 1 is a 32-bit integer, 2 a wider one, 3 a floating
// number and 4 a string. So -'3' turns the string into a number while +'3' leaves it a string, and
// 6 / 3 prints 2 but has type 3.
TEST_CASE("expressions: precedence, short-circuit and operators") {
  // "^" goes from left to right (2 ^ 3 ^ 2 is 8 ^ 2 = 64) and a leading minus binds tighter, so -2
  // ^ 2 is 4. And and Or share a level: 1 OR 0 AND 0 is (1 OR 0) AND 0 = 0. NOT 1 = 2 is (NOT 1) =
  // 2, and 1 = 1 & 1 compares 1 with "11"; both give 0. Two strings compare as text ('10' < '9'),
  // a string and a number as numbers.
  static const OutputCase cases[] = {
      {"precedence", "ConsoleWrite(1 + 2 * 3 & ' ' & (1 + 2) * 3 & ' ' & 10 - 2 - 3)", "7 9 5"},
      {"power", "ConsoleWrite(2 ^ 3 ^ 2 & ' ' & -2 ^ 2 & ' ' & 2 ^ -1 & ' ' & 0 ^ -1 & ' ' & (-8) ^ 3 & ' ' & (-8) ^ 3.0)",
       "64 4 0.5 0 -512 nan"},
      {"and/or share a level", "ConsoleWrite((1 OR 0 AND 0) & (NOT 1 = 2) & (1 = 1 & 1))", "000"},
      {"short-circuit skips undeclared", "ConsoleWrite((0 AND $undeclared) & (1 OR $nope))", "01"},
      {"short-circuit skips calls", "Func f()\nConsoleWrite('called')\nReturn 1\nEndFunc\nConsoleWrite(1 OR f())", "1"},
      {"comparisons", "ConsoleWrite(('abc' = 'ABC') & ('abc' == 'ABC') & ('10' < '9') & ('10' < 9) & (1 == 1.0) & (2 <= 2) & (3 >= 4) & (1 <> 2))",
       "10101101"},
      {"negation", "ConsoleWrite(-(-2147483648) & ' ' & VarType(-(-2147483648)) & ' ' & VarType(-'3') & ' ' & VarType(+'3'))",
       "2147483648 2 3 4"},
      {"integer overflow widens", "ConsoleWrite(2147483647 * 2 & ' ' & VarType(2147483647 + 1))", "4294967294 2"},
      {"division is floating", "ConsoleWrite(6 / 3 & ' ' & VarType(6 / 3) & ' ' & 5 * 0.5)", "2 3 2.5"},
      {"macros", "ConsoleWrite(@SW_MAXIMIZE & @SW_SHOWMAXIMIZED & @error & @Error & StringLen(@CRLF))", "33002"},
      {"numbers print", "ConsoleWrite(0.1 & ' ' & 1/3 & ' ' & 1e20 & ' ' & 0x10)", "0.1 0.333333333333333 1e+20 16"},
  };
  checkOutputs(cases, std::size(cases));
}

TEST_CASE("statements: blocks and loops") {
  // A For loop leaves its variable at the first value beyond the end: 13 after 1 To 10 Step 3, 0
  // after 3 To 1 Step -1. ElseIf lines are tried in order, so the second $i = 2 branch does not
  // print its 'x'. ExitLoop 2 at $j = 2 leaves both loops after "11 "; ContinueLoop 2 gives up the
  // inner loop and starts the next pass of the While, which prints one pair for each $i.
  static const OutputCase cases[] = {
      {"if chain", "For $i = 1 To 4\nIf $i = 1 Then\nConsoleWrite('a')\nElseIf $i = 2 Then\nConsoleWrite('b')\nElseIf $i = 2 Then\nConsoleWrite('x')\nElse\nConsoleWrite('c')\nEndIf\nNext",
       "abcc"},
      {"if without else falls through", "If 0 Then\nConsoleWrite('no')\nElseIf 0 Then\nConsoleWrite('no')\nEndIf\nConsoleWrite('after')", "after"},
      {"nested if", "If 1 Then\nIf 0 Then\nConsoleWrite('x')\nElse\nConsoleWrite('inner')\nEndIf\nElse\nConsoleWrite('y')\nEndIf", "inner"},
      {"single-line if", "$a = 0\nIf 1 Then $a = 5\nIf 0 Then $a = 6\nConsoleWrite($a)", "5"},
      {"for bounds", "For $i = 1 To 0\nConsoleWrite('x')\nNext\nFor $i = 3 To 1 Step -1\nConsoleWrite($i)\nNext\nConsoleWrite('|' & $i)", "321|0"},
      {"for leaves the first value beyond", "For $i = 1 To 10 Step 3\nNext\nConsoleWrite($i)", "13"},
      {"for with a double step", "For $x = 0 To 1 Step 0.25\nConsoleWrite($x & ' ')\nNext", "0 0.25 0.5 0.75 1 "},
      {"while", "$n = 0\nWhile $n < 3\n$n = $n + 1\nConsoleWrite($n)\nWEnd", "123"},
      {"do until", "$n = 5\nDo\n$n = $n - 2\nUntil $n < 0\nConsoleWrite($n)", "-1"},
      {"select", "For $i = 1 To 3\nSelect\nCase $i = 1\nConsoleWrite('one')\nCase $i = 2\nConsoleWrite('two')\nCase Else\nConsoleWrite('else')\nEndSelect\nNext",
       "onetwoelse"},
      {"select without match", "Select\nCase 0\nConsoleWrite('no')\nEndSelect\nConsoleWrite('done')", "done"},
      {"exitloop levels", "For $i = 1 To 3\nFor $j = 1 To 3\nIf $j = 2 Then ExitLoop 2\nConsoleWrite($i & $j & ' ')\nNext\nNext\nConsoleWrite('end')", "11 end"},
      {"continueloop", "For $i = 1 To 5\nIf Mod($i, 2) = 0 Then ContinueLoop\nConsoleWrite($i)\nNext", "135"},
      {"continueloop 2", "$i = 0\nWhile $i < 3\n$i = $i + 1\nFor $j = 1 To 3\nIf $j = 2 Then ContinueLoop 2\nConsoleWrite($i & $j & ' ')\nNext\nWEnd", "11 21 31 "},
      {"exitloop 0 does nothing", "For $i = 1 To 2\nExitLoop 0\nConsoleWrite($i)\nNext", "12"},
      {"exit with a code", "ConsoleWrite('a')\nExit 3\nConsoleWrite('b')", "a"},
      {"func lines are skipped", "ConsoleWrite('a')\nFunc f()\nConsoleWrite('in f')\nEndFunc\nConsoleWrite('b')", "ab"},
      {"return at top level ends the script", "ConsoleWrite('a')\nReturn\nConsoleWrite('b')", "a"},
  };
  checkOutputs(cases, std::size(cases));
  CHECK(run("Exit 3").exitCode == 3);
  CHECK(run("Exit").exitCode == 0);
}

TEST_CASE("variables, constants and arrays") {
  // "+" binds tighter than "&", so $s & 'b' & 1 + 1 & $s is 'a', 'b', 2 and the old 'a'. $t & 'x'
  // = 'xx' is a comparison and stores 1. When f() changes $s in mid-expression, the left operand
  // has already been read: the result is "ab", where appending to the variable in place would give
  // "changedb". An array element without a value reads as the integer 0, hence "[0]" after a ReDim
  // that changes the number of dimensions.
  static const OutputCase cases[] = {
      {"names ignore case", "$abc = 1\n$ABC = $Abc + 1\nConsoleWrite($aBc)", "2"},
      {"first assignment reads empty", "$x = $x & 'y'\nConsoleWrite($x)", "y"},
      {"arrays", "Dim $a[3]\n$a[2] = 1\nConsoleWrite($a[0] & $a[2] & UBound($a))", "013"},
      {"array copies are independent", "Dim $a[2][2]\n$a[1][1] = 'x'\n$b = $a\n$b[1][1] = 'y'\nConsoleWrite($a[1][1] & $b[1][1])", "xy"},
      {"redim keeps what fits", "Dim $a[3]\n$a[0] = 'a'\n$a[2] = 'c'\nReDim $a[5]\nConsoleWrite($a[0] & $a[2] & UBound($a))", "ac5"},
      {"redim to other dimensions loses all", "Dim $a[2][2]\n$a[0][0] = 'a'\nReDim $a[4]\nConsoleWrite('[' & $a[0] & ']')", "[0]"},
      {"dim list with initialisers", "Dim $a = 1, $b[2], $c = $a + 1\nConsoleWrite($a & UBound($b) & $c)", "122"},
      {"dim of existing keeps", "$a = 5\nDim $a\nConsoleWrite($a)", "5"},
      {"consts", "Const $c = 1, $d = $c + 1\nConsoleWrite($c & $d)", "12"},
      {"global const", "Global Const $g = 'gc'\nConsoleWrite($g)", "gc"},
      {"local outside a function is global", "Local $x = 1\nf()\nFunc f()\nConsoleWrite(IsDeclared('x'))\nEndFunc", "1"},
      {"appending to itself", "$s = 'a'\n$s = $s & 'b' & 1 + 1 & $s\n$t = 'x'\n$t = $t & 'x' = 'xx'\nConsoleWrite($s & ' ' & $t)", "ab2a 1"},
      {"appending through a function sees the old text", "$s = 'a'\nFunc f()\n$s = 'changed'\nReturn 'b'\nEndFunc\n$s = $s & f()\nConsoleWrite($s)", "ab"},
      {"element never assigned reads 0", "Dim $a[2]\nConsoleWrite(VarType($a[1]) & $a[1])", "10"},
  };
  checkOutputs(cases, std::size(cases));
}

TEST_CASE("user functions") {
  // f(1) prints 1, the defaults 5 and -1, and @NumParams = 1, which counts the arguments passed,
  // not the parameters. The result slot keeps what a called function left: f() has no Return and
  // gives the 7 of g(), where a function that calls nothing gives 0. 'in' comes before 111 because
  // ConsoleWrite's argument is evaluated before it prints. After an error the record is written
  // first, then OnZarnikExit runs.
  static const OutputCase cases[] = {
      {"defaults", "Func f($a, $b = 5, $c = -1)\nReturn $a & $b & $c & @NumParams\nEndFunc\nConsoleWrite(f(1) & ' ' & f(1, 2) & ' ' & f(1, 2, 3))",
       "15-11 12-12 1233"},
      {"byref variable and element", "Func inc(ByRef $v)\n$v = $v + 1\nEndFunc\n$x = 1\nDim $a[2]\ninc($x)\ninc($a[1])\nConsoleWrite($x & $a[1])", "21"},
      {"locals vanish, globals change", "$g = 1\nFunc f()\n$g = 2\n$l = 3\nEndFunc\nf()\nConsoleWrite($g & IsDeclared('l'))", "20"},
      {"local shadows", "$v = 'global'\nFunc f()\nLocal $v = 'local'\nReturn $v\nEndFunc\nConsoleWrite(f() & $v)", "localglobal"},
      {"recursion", "Func fib($n)\nIf $n < 2 Then Return $n\nReturn fib($n - 1) + fib($n - 2)\nEndFunc\nConsoleWrite(fib(15))", "610"},
      {"no return yields 0", "Func f()\nEndFunc\nConsoleWrite(f())", "0"},
      {"result slot is shared", "Func g()\nReturn 7\nEndFunc\nFunc f()\ng()\nEndFunc\nConsoleWrite(f())", "7"},
      {"seterror reaches the caller", "Func f()\nSetError(4)\nEndFunc\nf()\nConsoleWrite(@error)", "4"},
      {"calls reset @error", "Func f()\nEndFunc\nSetError(4)\nf()\nConsoleWrite(@error)", "0"},
      {"any case, many functions",
       "Func a1()\nReturn 1\nEndFunc\nFunc b2()\nReturn 2\nEndFunc\nFunc c3()\nReturn 3\nEndFunc\nFunc d4()\nReturn 4\nEndFunc\nFunc e5()\nReturn 5\nEndFunc\nFunc F6()\nReturn 6\nEndFunc\nConsoleWrite(A1() & f6() & E5())",
       "165"},
      {"call", "Func f()\nConsoleWrite('in')\nEndFunc\nConsoleWrite(Call('f') & Call('missing') & @error)", "in111"},
      {"start and exit functions", "Func OnZarnikStart()\nConsoleWrite('start ')\nEndFunc\nFunc OnZarnikExit()\nConsoleWrite(' exit ' & @ExitCode & @ExitMethod)\nEndFunc\nConsoleWrite('body')\nExit 2",
       "start body exit 21"},
      {"exit function after an error", "Func OnZarnikExit()\nConsoleWrite('bye')\nEndFunc\n$x = $nope",
       " (0) : ==> Variable used without being declared.: \n$x = $nope \n$x = ^ ERROR\nbye"},
  };
  checkOutputs(cases, std::size(cases));
}

TEST_CASE("run-time errors and their columns") {
  // For a faulty expression the column is where the expression starts, not the token at fault: "$a
  // = 1 2" gives 5. A badly formed subscript points inside the brackets ($x = $a[-1] gives 8),
  // subscripts that do not fit the array at the variable's name ($x = $a[1][1] gives 5).
  struct ErrorCase {
    const char* script;
    MessageId id;
    // Counted from 0 in the faulty line; -1 for a record without a marker.
    int column;
    const char* faultyLine = nullptr;  // default: the last line
    const char* before = "";           // output before the error record
  } cases[] = {
      {"ConsoleWrite(1 +)", MessageId::ErrorInExpression, 13},
      {"$a = -", MessageId::ErrorInExpression, 5},
      {"$s = 'a'\n$s = $s & (1", MessageId::MissingRightBracket, 5},
      {"$s = 'a'\n$s = $s & 1)", MessageId::UnbalancedBrackets, 5},
      {"$a = (1", MessageId::MissingRightBracket, 5},
      {"$a = 1)", MessageId::UnbalancedBrackets, 5},
      {"$a = 1 2", MessageId::ErrorInExpression, 5},
      {"$a = @nomacro", MessageId::UnknownMacro, 5},
      {"$a = @GUI_CtrlId", MessageId::UnknownMacro, 5},
      {"$a = $b", MessageId::UndeclaredVariable, 5},
      {"Dim $a[3]\n$a[3] = 1", MessageId::BadSubscripts, 0},
      {"Dim $a[3]\n$x = $a[1][1]", MessageId::BadSubscripts, 5},
      {"Dim $a[3]\n$x = $a[]", MessageId::ErrorInExpression, 8},
      {"Dim $a[3]\n$x = $a[-1]", MessageId::BadSubscriptFormat, 8},
      {"Dim $a[3]\n$x = $a[1", MessageId::BadSubscriptFormat, 8},
      {"$s = 1\n$x = $s[0]", MessageId::SubscriptOnNonArray, 7},
      {"$n[1] = 2", MessageId::DimBeforeAssign, 0},
      {"Const $c = 1\n$c = 2", MessageId::AssignToConstant, 0},
      {"Const $c = 1\nConst $c = 1", MessageId::ConstantFromExisting, 6},
      {"$a 5", MessageId::ExpectedEquals, 3},
      {"$a = 1 Then", MessageId::IllegalTextAtEnd, 7},
      {"Dim $a[0]", MessageId::BadSubscriptFormat, 7},
      {"Dim $a[4096][4096]", MessageId::ArrayTooLarge, 4},
      {"Dim 5", MessageId::NoVariableGiven, 0},
      {"Dim $a[2] = 1", MessageId::NoVariableGiven, 10},
      {"$x = 1\nReDim $x[2]", MessageId::ReDimWithoutArray, 6},
      {"ReDim $zz[2]", MessageId::UndeclaredVariable, 6},
      {"Const $k 1", MessageId::ExpectedEquals, 9},
      {"ConsoleWrite 1", MessageId::ErrorParsingFunctionCall, 0},
      {"ConsoleWrite(1", MessageId::ErrorParsingFunctionCall, 14},
      {"ConsoleWrite()", MessageId::WrongParameterCount, 0},
      {"ConsoleWrite(1, 2)", MessageId::WrongParameterCount, 0},
      {"ConsoleWrite(1) 2", MessageId::IllegalTextAtEnd, 16, nullptr, "1"},
      {"Then", MessageId::InvalidKeywordAtStart, -1},
      {"= 1", MessageId::CannotParseLine, 0},
      {"For 1 = 1 To 2\nNext", MessageId::BadForStatement, 4, "For 1 = 1 To 2"},
      {"Func f($a)\nEndFunc\nf(1, 2)", MessageId::WrongParameterCount, 5},
      {"Func f($a, $b = 1)\nEndFunc\nf()", MessageId::WrongParameterCount, 0},
      {"Func f(ByRef $a)\nEndFunc\nf(1)", MessageId::ExpectedVariableInCall, 2},
      {"Const $c = 1\nFunc f(ByRef $a)\nEndFunc\nf($c)", MessageId::AssignToConstant, 2},
      {"Func f()\nReturn f()\nEndFunc\nf()", MessageId::RecursionTooDeep, -1, "Return f()"},
      {"If 1 Then\nElse\nElse\nEndIf", MessageId::TooManyElse, -1, "If 1 Then"},
      {"Select\nEndSelect", MessageId::SelectWithoutEndSelect, -1, "Select"},
      {"For $i = 1 To 1\nExitLoop 2\nNext", MessageId::LoopControlOutsideLoop, -1, "ExitLoop 2"},
      {"$s = 'abc\n", MessageId::MissingClosingQuote, 5},
  };
  for (const ErrorCase& c : cases) {
    CAPTURE(c.script);
    const RunResult result = run(c.script);
    std::string line = c.script;
    // The unclosed-quote script ends in a line break; left in place, the search for the last line
    // would find an empty one.
    if (line.back() == '\n') line.pop_back();
    line = line.substr(line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1);
    if (c.faultyLine) line = c.faultyLine;
    CHECK(result.output == c.before + errorRecord(line, c.id, c.column));
  }
}

TEST_CASE("preparation refuses a badly built script before it runs") {
  // Each script here opens with ConsoleWrite('x'), and none of the expected outputs starts with
  // that x: the script is refused before its first line runs. A block keyword is matched against
  // the innermost open block, so Next inside an unclosed If is reported at Next. An unknown
  // function is found even in a branch that would not be taken.
  struct PrepareCase {
    const char* script;
    const char* faultyLine;
    MessageId id;
    int column;
  } cases[] = {
      {"ConsoleWrite('x')\nIf 1\nEndIf", "If 1", MessageId::IfWithoutThen, -1},
      {"ConsoleWrite('x')\nIf 1 Then If 2 Then ExitLoop", "If 1 Then If 2 Then ExitLoop", MessageId::KeywordAfterThen, 10},
      {"ConsoleWrite('x')\nWhile 1", "While 1", MessageId::WhileWithoutWend, -1},
      {"ConsoleWrite('x')\nWEnd", "WEnd", MessageId::WendWithoutWhile, -1},
      {"ConsoleWrite('x')\nFor $i = 1 To 2\nIf 1 Then\nNext\nEndIf", "Next", MessageId::NextWithoutFor, -1},
      {"ConsoleWrite('x')\nDo", "Do", MessageId::DoWithoutUntil, -1},
      {"ConsoleWrite('x')\nSelect\nConsoleWrite(1)", "ConsoleWrite(1)", MessageId::SelectWithoutEndSelect, -1},
      {"ConsoleWrite('x')\nCase 1", "Case 1", MessageId::CaseWithoutSelect, -1},
      {"ConsoleWrite('x')\nExitLoop", "ExitLoop", MessageId::LoopControlOutsideLoop, -1},
      {"ConsoleWrite('x')\nElse", "Else", MessageId::ElseWithoutIf, -1},
      {"ConsoleWrite('x')\nIf 1 Then\nSelect\nCase 1\nElse\nEndSelect\nEndIf", "Else", MessageId::ElseWithoutIf, -1},
      {"ConsoleWrite('x')\nIf 0 Then\nWhile 1\nElseIf 1 Then\nWEnd\nEndIf", "ElseIf 1 Then", MessageId::ElseWithoutIf, -1},
      {"ConsoleWrite('x')\nFunc f()\nFunc g()\nEndFunc", "Func g()", MessageId::FuncWithoutEndFunc, -1},
      {"ConsoleWrite('x')\nFunc f()\nIf 1 Then\nEndFunc", "EndFunc", MessageId::IfWithoutEndIf, -1},
      {"ConsoleWrite('x')\nFunc f()\nEndFunc\nFunc F()\nEndFunc", "Func F()", MessageId::DuplicateFunction, -1},
      {"ConsoleWrite('x')\nFunc f($a = 1, $b)\nEndFunc", "Func f($a = 1, $b)", MessageId::BadFuncStatement, -1},
      {"ConsoleWrite('x')\nFunc f(5)\nEndFunc", "Func f(5)", MessageId::BadFuncStatement, 7},
      {"ConsoleWrite('x')\nFunc f() 1\nEndFunc", "Func f() 1", MessageId::IllegalTextAtEnd, -1},
      {"ConsoleWrite('x')\nIf 0 Then\nnotDefined()\nEndIf", "notDefined()", MessageId::UnknownFunction, 0},
      {"ConsoleWrite('x')\nMsgBx(0, 'a', 'b')", "MsgBx(0, 'a', 'b')", MessageId::UnknownFunction, 0},
  };
  for (const PrepareCase& c : cases) {
    CAPTURE(c.script);
    const RunResult result = run(c.script);
    CHECK(result.exitCode == 1);
    CHECK(result.output == errorRecord(c.faultyLine, c.id, c.column));
  }
}

// A line that runs again runs from what was learned the first time (its expressions'
// steps, its call parentheses, its block lines); it must give what the first run gave.
TEST_CASE("lines run again give what they gave the first time") {
  // On the first line -2 ^ 2 is 4, 2 ^ 3 ^ 2 is 64, - - 1 is 1, Not 0 + 1 is (Not 0) + 1 = 2 and
  // the sum is 5: "464125" on each pass. In the short-circuit case $later does not exist on the
  // first pass, so reading it too early would be an error; on the second both right operands are
  // needed. With bump(), $n is read before and after the call: 1 + 1 + 11 = 13, then 11 + 1 + 21 =
  // 33.
  static const OutputCase cases[] = {
      {"precedence and unary", "For $k = 1 To 3\nConsoleWrite(-2 ^ 2 & 2 ^ 3 ^ 2 & - - 1 & Not 0 + 1 & 1 + 2 * 3 - 4 / 2 & '|')\nNext",
       "464125|464125|464125|"},
      {"integer widening", "For $k = 1 To 2\nConsoleWrite(2147483647 + $k & VarType(2147483647 + $k) & -(-2147483648) & '|')\nNext",
       "214748364822147483648|214748364922147483648|"},
      {"comparisons of mixed types", "$d = 2.5\n$s = '10'\nFor $k = 1 To 3\nConsoleWrite(($d > $k) & ($s < 9) & ($s = 10) & ($k <= $d) & ($k == '1') & ($k <> $d))\nNext",
       "101111" "101101" "001001"},
      {"short-circuit reads the right operand only when it must",
       "For $k = 1 To 2\nConsoleWrite(($k = 1 Or $later) & ($k = 2 And $later))\n$later = 7\nNext", "1011"},
      {"operands are read left to right around calls",
       "Func bump()\n$n = $n + 10\nReturn 1\nEndFunc\n$n = 1\nFor $k = 1 To 2\nConsoleWrite($n + bump() + $n & ' ')\nNext", "13 33 "},
      {"arguments, subscripts and nested calls", "Dim $a[2][3]\n$a[1][2] = 'x'\nFunc f($v, $w = 4)\nReturn $v * $w\nEndFunc\nFor $k = 1 To 2\nConsoleWrite(f($k) & f(f($k), $k) & $a[$k - $k + 1][f(1) - 2] & StringLen($a[1][2] & $k) & '|')\nNext",
       "44x2|816x2|"},
      {"strings, concatenation and self-append", "$s = 'a'\nFor $k = 1 To 3\n$s = $s & $k & '-'\n$t = 'p' & $k & 'q'\nNext\nConsoleWrite($s & $t)", "a1-2-3-p3q"},
      {"branches of If and Select chosen again", "For $k = 1 To 4\nIf $k = 1 Then\nConsoleWrite('a')\nElseIf $k < 3 Then\nConsoleWrite('b')\nElse\nConsoleWrite('c')\nEndIf\nSelect\nCase $k = 4\nConsoleWrite('4')\nCase Else\nConsoleWrite('.')\nEndSelect\nNext",
       "a.b.c.c4"},
      {"the loop variable steps from what the body left", "For $i = 1 To 10\nConsoleWrite($i & ' ')\n$i = $i + 2\nNext\nConsoleWrite('|' & $i)", "1 4 7 10 |13"},
  };
  checkOutputs(cases, std::size(cases));
}

// The token cache has 256 slots, line n in slot n AND 255: a function body of 300
// lines takes the slot of every line that calls it, while that line is still running.
TEST_CASE("lines that lose their cache slot while they run") {
  // 300 lines in a row take each of the 256 slots at least once, so a call to f() replaces the
  // tokens of the calling line wherever that line stands in the script. As a loop body they push
  // out their own first lines before the next pass.
  std::string body;
  for (int i = 0; i < 300; ++i) body += "$n = $n + 1\n";
  // f adds 300 to the global $n on each call and returns the total, so the expected texts count
  // the calls: 300, 600, then 900, whose StringLen is 3.
  const std::string f = "Func f()\n" + body + "Return $n\nEndFunc\n";
  // Two passes add 600 to the 900 the While loop leaves, which makes 1500; $k ends at 3, the first
  // value beyond 2.
  const std::string loop = "For $k = 1 To 2\n" + body + "Next\n";
  struct Case {
    const char* name;
    std::string script;
    const char* output;
  } const cases[] = {
      {"a call in the middle of an expression", "$n = 0\nConsoleWrite(f() & '|' & f() & '|' & StringLen(f()))\n", "300|600|3"},
      {"ElseIf and Case conditions",
       "$n = 0\nIf 0 Then\nElseIf f() = 300 Then\nConsoleWrite('elseif ')\nEndIf\nSelect\nCase f() = 1\nCase f() = 900\nConsoleWrite('case')\nEndSelect\n",
       "elseif case"},
      {"a loop whose body is longer than the cache", "$n = 0\nWhile $n < 900\n" + body + "WEnd\n" + loop + "ConsoleWrite($n & ' ' & $k)\n",
       "1500 3"},
      {"arguments bound across the call", "$n = 0\nFunc g($a, $b, ByRef $c)\n$c = $a & $b\nEndFunc\n$r = ''\ng(f(), f(), $r)\nConsoleWrite($r)\n",
       "300600"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    CHECK(run(c.script + f).output == c.output);
  }
}

TEST_CASE("errors of a line that ran before keep their place") {
  // The output before the record shows how many passes went well: $nope is skipped while $k = 1
  // and read on the second pass, and $a[2] fails on the third after "00". The column must be that
  // of a first run: 23 is 13 for "ConsoleWrite(" plus 10 for "$k = 1 Or ". In the skipping case 32
  // is the closing bracket, left over once the Or and its 0 have been read.
  struct ErrorCase {
    const char* script;
    const char* faultyLine;
    MessageId id;
    int column;
    const char* before;
  } cases[] = {
      {"For $k = 1 To 2\nConsoleWrite($k = 1 Or $nope)\nNext", "ConsoleWrite($k = 1 Or $nope)", MessageId::UndeclaredVariable, 23, "1"},
      {"Dim $a[2]\nFor $k = 0 To 2\nConsoleWrite($a[$k])\nNext", "ConsoleWrite($a[$k])", MessageId::BadSubscripts, 13, "00"},
      // The short-circuit skip of the second run stops at the Or inside the brackets.
      {"Dim $a[3]\n$a[0] = 5\nFor $k = 1 To 2\n$r = $k = 1 And $a[($k - 1) Or 0]\nConsoleWrite($r)\nNext",
       "$r = $k = 1 And $a[($k - 1) Or 0]", MessageId::IllegalTextAtEnd, 32, "1"},
      {"If 1 Then\nConsoleWrite('a')\nElse 5\nEndIf", "Else 5", MessageId::IllegalTextAtEnd, 5, ""},
  };
  for (const ErrorCase& c : cases) {
    CAPTURE(c.script);
    const RunResult result = run(c.script);
    CHECK(result.output == c.before + errorRecord(c.faultyLine, c.id, c.column));
  }
}

// Blocks are laid out as jumps, so the closing and branch lines are where a run could
// go wrong without a look at them: a closing line reports trailing text only when it
// is reached, an ElseIf or Case condition is read only when its turn comes.
TEST_CASE("blocks, loop control and their errors") {
  // ContinueLoop $i - 1 takes level 0 on the first pass (no effect), level 1 on the second and
  // level 2 on the third, where one loop is open: that is the error. ExitLoop lv() leaves two
  // loops through the Select and the If, which do not count as levels. ContinueLoop in a Do loop
  // goes to the Until line, so 3, 4 and 5 are printed and the loop still ends.
  struct Case {
    const char* script;
    const char* before;            // output before the error record, or the whole output
    const char* faultyLine = nullptr;  // null: no error
    MessageId id = MessageId::IllegalTextAtEnd;
    int column = -1;
  } const cases[] = {
      {"If 1 Then\nConsoleWrite('a')\nEndIf 7", "a", "EndIf 7", MessageId::IllegalTextAtEnd, 6},
      {"If 0 Then\nElseIf 1 2 Then\nEndIf", "", "ElseIf 1 2 Then", MessageId::ErrorInExpression, 7},
      {"If 0 Then\nElseIf 1\nEndIf", "", "ElseIf 1", MessageId::IfWithoutThen, 8},
      {"If 1 Then\nElseIf $nope Then\nEndIf\nConsoleWrite('x')", "x"},
      {"While 0\nWEnd 7\nConsoleWrite('skipped')", "skipped"},
      {"$n = 0\nWhile $n < 2\n$n = $n + 1\nWEnd 7", "", "WEnd 7", MessageId::IllegalTextAtEnd, 5},
      {"While 1 2\nWEnd", "", "While 1 2", MessageId::ErrorInExpression, 6},
      {"For $i = 1 To 0\nNext 7\nConsoleWrite('skipped')", "skipped"},
      {"For $i = 1 To 2\nNext 7", "", "Next 7", MessageId::IllegalTextAtEnd, 5},
      {"For $i 1 To 2\nNext", "", "For $i 1 To 2", MessageId::BadForStatement, 7},
      {"For $i = 1 To 2 3\nNext", "", "For $i = 1 To 2 3", MessageId::ErrorInExpression, 14},
      {"Const $k = 1\nFor $k = 1 To 2\nNext", "", "For $k = 1 To 2", MessageId::AssignToConstant, 4},
      {"Do 7\nUntil 1", "", "Do 7", MessageId::IllegalTextAtEnd, 3},
      {"Do\nConsoleWrite('x')\nUntil 1 7", "x", "Until 1 7", MessageId::ErrorInExpression, 6},
      {"Select 7\nCase 1\nEndSelect", "", "Select 7", MessageId::IllegalTextAtEnd, 7},
      {"Select\nCase 1 2\nEndSelect", "", "Case 1 2", MessageId::ErrorInExpression, 5},
      {"Select\nCase 0\nCase 1\nConsoleWrite('b')\nEndSelect 7", "b", "EndSelect 7", MessageId::IllegalTextAtEnd, 10},
      {"Select\nCase Else\nConsoleWrite('e')\nCase $nope\nEndSelect\nConsoleWrite('!')", "e!"},
      {"$i = 0\nWhile 1\n$i = $i + 1\nIf $i = 3 Then ExitLoop\nContinueLoop\nWEnd 7", "", "WEnd 7", MessageId::IllegalTextAtEnd, 5},
      {"For $i = 1 To 3\nContinueLoop $i - 1\nNext", "", "ContinueLoop $i - 1", MessageId::LoopControlOutsideLoop, -1},
      {"For $i = 1 To 3\nExitLoop 1 2\nNext", "", "ExitLoop 1 2", MessageId::ErrorInExpression, 9},
      {"Func lv()\nReturn 2\nEndFunc\nFor $i = 1 To 3\nFor $j = 1 To 3\nSelect\nCase 1\nIf $j = 2 Then\nExitLoop lv()\nEndIf\nEndSelect\nConsoleWrite($i & $j & ' ')\nNext\nNext\nConsoleWrite('end')",
       "11 end"},
      {"$n = 0\nDo\n$n = $n + 1\nIf $n < 3 Then ContinueLoop\nConsoleWrite($n)\nUntil $n >= 5", "345"},
      {"Func f($x)\nWhile 1\nFor $i = 1 To 10\nIf $i = $x Then Return $i * 10\nNext\nWEnd\nEndFunc\nConsoleWrite(f(3) & f(1))", "3010"},
      {"Func f()\nFor $i = 1 To 3\nConsoleWrite($i)\nIf $i = 2 Then Exit 0\nNext\nEndFunc\nf()\nConsoleWrite('never')", "12"},
      {"Func r($n)\nIf $n = 0 Then Return 0\nFor $i = 1 To 2\nConsoleWrite($n)\nNext\nReturn r($n - 1)\nEndFunc\nr(3)", "332211"},
      // A function started by Call has loops of its own only.
      {"Func f()\nDo\nExitLoop 2\nUntil 1\nEndFunc\nFor $i = 1 To 2\nCall('f')\nConsoleWrite($i)\nNext", "", "ExitLoop 2",
       MessageId::LoopControlOutsideLoop, -1},
      {"Func OnZarnikExit()\nDo\nContinueLoop 2\nUntil 1\nEndFunc\nDo\nExit\nUntil 1\nConsoleWrite('after')", "", "ContinueLoop 2",
       MessageId::LoopControlOutsideLoop, -1},
      // An If whose Else lines are out of the plain order reports when its line runs.
      {"Func f()\nIf 0 Then\nElse\nConsoleWrite('x')\nElse\nEndIf\nEndFunc\nConsoleWrite('a')\nf()", "a", "If 0 Then",
       MessageId::TooManyElse, -1},
  };
  for (const Case& c : cases) {
    CAPTURE(c.script);
    const std::string expected = c.faultyLine ? c.before + errorRecord(c.faultyLine, c.id, c.column) : c.before;
    const RunResult result = run(c.script);
    CHECK(result.output == expected);
    CHECK(result.exitCode == (c.faultyLine ? 1 : 0));
  }
}

// Random expressions, well formed and not, each on a line run three times with nothing
// changing in between: every run must print what the first printed, and an error can
// only come in the first run.
TEST_CASE("random expressions evaluate alike on every run") {
  // With $a = 5, $arr[$a - 4] is $arr[1]; f doubles, so $arr[f(0)] is $arr[0]. $nope is not
  // declared, so expressions that read it end in an error.
  static const char* const atoms[] = {"$a", "$b", "$s", "$d", "$arr[1]", "$arr[$a - 4]", "$m[1][0]", "$arr", "$nope",
                                      "1", "0", "2", "3.5", "0x10", "2147483647", "5000000000", "'abc'", "'10'", "''",
                                      "@CRLF", "@nomacro", "f($a)", "f(f(1))", "StringLen($s)", "Abs(-3)", "$arr[f(0)]"};
  static const char* const binary[] = {"+", "-", "*", "/", "&", "^", "=", "==", "<>", "<", ">", "<=", ">=", "And", "Or"};
  static const char* const prefix[] = {"-", "Not ", "+"};
  static const char* const junk[] = {"(", ")", "[", "]", ",", "Then", "Not", "And", "1", "$a", "="};
  // A fixed seed and mt19937, whose sequence the C++ standard lays down, give the same expressions
  // on each run, so a failure can be repeated.
  std::mt19937 random(20240517);
  auto pick = [&](auto& table) { return std::string(table[random() % std::size(table)]); };
  // A std::function because the lambda calls itself, which a plain auto one cannot do by name.
  // depth falls by one with each level and 0 gives an atom, so the recursion ends.
  std::function<std::string(int)> expression = [&](int depth) -> std::string {
    // Of ten rolls, 0 to 2 give an atom, 3 and 4 a prefix, 5 brackets and 6 to 9 a binary
    // operator. Binary operands get no brackets of their own, so the operators' precedence decides
    // how the text is read.
    const unsigned roll = random() % 10;
    if (depth == 0 || roll < 3) return pick(atoms);
    std::string text;
    if (roll < 5) {
      text = pick(prefix);
      text += expression(depth - 1);
    } else if (roll < 6) {
      text = "(";
      text += expression(depth - 1);
      text += ')';
    } else {
      // One statement for each piece fixes the order of the draws. In a single sum, C++ leaves
      // open which operand is evaluated first, and the same seed could give other expressions
      // under another compiler.
      text = expression(depth - 1);
      text += ' ';
      text += pick(binary);
      text += ' ';
      text += expression(depth - 1);
    }
    return text;
  };
  const std::string setup =
      "$a = 5\n$b = -3\n$s = 'abc'\n$d = 2.5\nDim $arr[3]\n$arr[0] = 7\n$arr[1] = 'q'\n$arr[2] = 1.5\n"
      "Dim $m[2][2]\n$m[1][0] = 9\nFunc f($x)\nReturn $x * 2\nEndFunc\n";
  int completed = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text = expression(1 + static_cast<int>(random() % 4));
    if (random() % 3 == 0) {
      // A token of junk somewhere: the parser's own view of a broken line.
      std::vector<std::string> words;
      std::istringstream split(text);
      // Splits at spaces, so "$arr[$a - 4]" is three words and the junk can also land inside its
      // brackets.
      for (std::string word; split >> word;) words.push_back(word);
      // The + 1 lets the junk go behind the last word as well; with words.size() alone it could
      // not come last.
      words.insert(words.begin() + static_cast<long>(random() % (words.size() + 1)), pick(junk));
      text.clear();
      for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
      }
    }
    // The "<" and ">" keep a pass from printing nothing when $r is empty, so each pass leaves a
    // trace.
    const std::string script = setup + "For $k = 1 To 3\n$r = " + text + "\nConsoleWrite('<' & $r & '>')\nNext";
    CAPTURE(text);
    const std::string output = run(script).output;
    if (output.find("==>") != std::string::npos) {
      // A record at the very start means no pass had printed yet, so the error came in the first
      // one. A record after "<...>" would be a line that worked once and failed later.
      CHECK(output.rfind(" (0) : ==> ", 0) == 0);
      continue;
    }
    ++completed;
    // Three equal outputs have a length divisible by 3; if it is not, the thirds compared below
    // would mean nothing.
    REQUIRE(output.size() % 3 == 0);
    const std::string first = output.substr(0, output.size() / 3);
    CHECK(output == first + first + first);
  }
  // Guards the test itself: were nearly all 300 expressions to end in an error, the comparison of
  // the three passes would hardly be made.
  CHECK(completed > 100);
}

TEST_CASE("command-line arguments reach $CmdLine") {
  // $CmdLine[0] holds the count of arguments. The quotes keep b c together as one, so the count is
  // 2, and the /ErrorStdOut that run puts in front is not among them.
  const RunResult result = run("ConsoleWrite($CmdLine[0] & '|' & $CmdLine[1] & '|' & $CmdLine[2])", "a \"b c\"");
  CHECK(result.output == "2|a|b c");
}
