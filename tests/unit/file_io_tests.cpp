// File handles that name no open file: which calls stop the script and which only
// set @error or return a failure result.
#include <doctest/doctest.h>

#include <cmath>

#include "archive_fixture.h"
#include "builtin_call.h"
#include "engine/engine.h"

using namespace zarnik;
using namespace zarnik::test;

TEST_CASE("a handle that names no open file") {
  ScratchDirectory scratch("zarnik-file-io");
  const std::string path = scratch.file("f.txt");
  writeFile(path, "line\n");
  struct Case {
    const char* function;
    std::vector<Variant> args;
    bool fatal;
    const char* result;  // when not fatal
    int32_t error;
  } cases[] = {
      {"FILECLOSE", {V(64)}, true, "", 0},
      {"FILECLOSE", {V(70)}, true, "", 0},
      {"FILECLOSE", {V(5)}, true, "", 0},  // an empty slot
      {"FILECLOSE", {V(-1)}, false, "1", 0},
      {"FILEREADLINE", {V(5)}, true, "", 0},
      {"FILEREADLINE", {V(64)}, true, "", 0},
      {"FILEREADLINE", {V(-2)}, false, "", 1},
      {"FILEREAD", {V(5), V(1)}, true, "", 0},
      {"FILEREAD", {V(-1), V(1)}, false, "", 1},
      {"FILEREAD", {D(0.0), D(std::nan(""))}, false, "", 1},  // a count that is no number
      {"FILEREAD", {D(0.0), D(1e300)}, false, "line\n", 0},  // more than a size can hold: all there is
      {"FILEWRITE", {V(-1), S("x")}, true, "", 0},
      {"FILEWRITELINE", {V(63), S("x")}, true, "", 0},
      {"FILEWRITE", {D(0.0), S("x")}, false, "0", 0},  // slot 0 is open, for reading
      {"FILEREADLINE", {D(0.0)}, false, "line", 0},   // a number, not a file name
  };
  for (const Case& c : cases) {
    INFO(c.function, " ", typed(c.args[0]));
    Engine engine;
    CallOutcome open = callBuiltin(engine, "FILEOPEN", {S(path), V(0)});
    REQUIRE(open.result.toText() == "0");
    int row = findBuiltin(c.function);
    VariantList args;
    for (const Variant& a : c.args) args.append(a);
    Variant result = V(1);
    const int status = builtinEntry(row).handler(engine, args, result);
    CHECK((status != 0) == c.fatal);
    CHECK((engine.runState == RunState::Stopped) == c.fatal);
    if (!c.fatal) {
      CHECK(result.toText() == c.result);
      CHECK(engine.error == c.error);
    }
  }
}

TEST_CASE("slots still open at the end of the run are closed and their data written") {
  ScratchDirectory scratch("zarnik-file-io");
  const std::string path = scratch.file("out.txt");
  {
    // There is no FILECLOSE in this block, so closing the file is left to the end of the engine's
    // life, before the file is read below.
    Engine engine;
    CallOutcome open = callBuiltin(engine, "FILEOPEN", {S(path), V(2)});
    REQUIRE(open.result.toText() == "0");
    callBuiltin(engine, "FILEWRITELINE", {V(0), S("kept")});
  }
  CHECK(readFile(path) == "kept\r\n");
}
