// Replays the regular-expression fuzzing corpus through the fuzz entry, so every saved
// input (the seeds and what the fuzzer found) stays checked in the ordinary test run:
// it must compile or be refused, match without fault, and agree with the reference.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/unit/regex_fuzz_entry.h"

TEST_CASE("regex: the fuzzing corpus replays cleanly") {
  const std::filesystem::path corpus =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / "regex";
  REQUIRE(std::filesystem::is_directory(corpus));
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    INFO(entry.path().filename().string());
    CHECK(zarnik::testing::regexFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    any = true;
  }
  CHECK(any);
}
