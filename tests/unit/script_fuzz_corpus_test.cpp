// Replays the whole-script fuzzing corpus (seeds and what the fuzzer kept) through the
// fuzz entry, so that every saved input keeps running to its end in the ordinary test
// run, and under the sanitizers in theirs.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/unit/script_fuzz_entry.h"

TEST_CASE("scripts: the fuzzing corpus replays cleanly") {
  const std::filesystem::path corpus =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / "script";
  REQUIRE(std::filesystem::is_directory(corpus));
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    INFO(entry.path().filename().string());
    zarnik::testing::scriptFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    any = true;
  }
  CHECK(any);
}
