// Replays the fuzzing corpora (the seeds and what the fuzzers kept) through their fuzz
// entries, so that every saved input stays checked in the ordinary test run, and under
// the sanitizers in theirs.
#include <doctest/doctest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/unit/differential_fuzz_entry.h"
#include "tests/unit/regex_fuzz_entry.h"
#include "tests/unit/script_fuzz_entry.h"

namespace {

// Calls replay(bytes, size) for every input of tests/fuzz/corpus/NAME.
template <typename Replay>
void replayCorpus(const char* name, Replay replay) {
  const std::filesystem::path corpus =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / name;
  REQUIRE(std::filesystem::is_directory(corpus));
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    INFO(entry.path().filename().string());
    replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    any = true;
  }
  CHECK(any);
}

}  // namespace

// Every pattern compiles or is refused, matches without fault and agrees with the
// reference matcher.
TEST_CASE("regex: the fuzzing corpus replays cleanly") {
  replayCorpus("regex", [](const uint8_t* data, size_t size) { CHECK(zarnik::testing::regexFuzzOne(data, size)); });
}

// Every script runs to its end (or its deadline) without fault.
TEST_CASE("scripts: the fuzzing corpus replays cleanly") {
  replayCorpus("script", [](const uint8_t* data, size_t size) { zarnik::testing::scriptFuzzOne(data, size); });
}

// The generator draws the input's bytes in the order it writes them, whichever compiler
// built it: the g++ of these tests writes what the fuzzer's clang wrote for a saved
// input (script_generator_gen_09.txt, written by the clang build).
TEST_CASE("scripts: a saved input makes the same script under every compiler") {
  const std::filesystem::path unit = std::filesystem::path(__FILE__).parent_path();
  std::ifstream inputFile(unit.parent_path() / "fuzz" / "corpus" / "script" / "gen_09", std::ios::binary);
  std::ifstream scriptFile(unit / "script_generator_gen_09.txt", std::ios::binary);
  REQUIRE(inputFile);
  REQUIRE(scriptFile);
  const std::string input((std::istreambuf_iterator<char>(inputFile)), std::istreambuf_iterator<char>());
  const std::string expected((std::istreambuf_iterator<char>(scriptFile)), std::istreambuf_iterator<char>());
  CHECK(zarnik::testing::scriptOfInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()) == expected);
}

// Every saved script prints the same and ends the same with its tokens held and fetched.
TEST_CASE("differential: the fuzzing corpus agrees with tokens held and fetched") {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zarnik-differential-replay-" + std::to_string(getpid()));
  replayCorpus("differential", [&](const uint8_t* data, size_t size) {
    const auto result = zarnik::testing::differentialFuzzOne(data, size, folder);
    INFO("held: " << result.held.out << result.held.err << "exit " << result.held.exitCode);
    INFO("fetched: " << result.fetched.out << result.fetched.err << "exit " << result.fetched.exitCode);
    CHECK(result.verdict != zarnik::testing::Verdict::Different);
  });
  std::filesystem::remove_all(folder);
}
