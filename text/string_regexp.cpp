// StringRegExp: the pattern comes from the engine's PatternCache, the search from the
// matcher; this file turns the outcome into the script's result and @error.
#include "text/string_regexp.h"

#include <algorithm>

#include "core/builtin_handler.h"
#include "core/limits.h"
#include "core/variant.h"
#include "text/pattern_cache.h"
#include "text/regex_matcher.h"

namespace zarnik {
namespace {

// Without a start anchor the array ends with the last capture the match made (a match
// that captured nothing gives the empty string). With one it always has a slot per
// group and \#, those the match never filled reading as 0.
// False when there are more captures than an array can hold.
bool setCaptureArray(const CompiledPattern& pattern, std::string_view text,
                     const std::vector<RegexCapture>& captures, Variant& result) {
  const bool anchored = pattern.elements.front().startAnchor;
  size_t size = captures.size();
  if (anchored) size = std::max(size, static_cast<size_t>(pattern.captureSlots));
  if (size == 0) {
    result.setString("");
    return true;
  }
  if (size > static_cast<size_t>(MaxElements) || !result.setArray1D(static_cast<int32_t>(size))) return false;
  for (size_t i = 0; i < size; ++i) {
    Variant* slot = result.elementAt(static_cast<int32_t>(i));
    if (i >= captures.size()) {
      slot->setInt32(0);
    } else if (captures[i].isPosition) {
      slot->setInt32(captures[i].start);
    } else {
      slot->setString(text.substr(static_cast<size_t>(captures[i].start),
                                  static_cast<size_t>(captures[i].end - captures[i].start)));
    }
  }
  return true;
}

}  // namespace

int builtinStringRegExp(Engine& engine, VariantList& args, Variant& result) {
  // The third argument, a flag, is accepted and has no effect.
  const std::string& text = args[0].toText();
  const CompiledPattern& pattern = patternCache(engine).lookup(args[1].toText());
  const RegexMatch match = matchPattern(pattern, text);
  if (match.outcome != MatchOutcome::Matched) {
    result.setString("");
    setError(engine, match.outcome == MatchOutcome::WorkLimitReached ? 2 : 1);
    return 0;
  }
  if (pattern.captureSlots == 0) {
    result.setString("");
    return 0;
  }
  if (!setCaptureArray(pattern, text, match.captures, result)) {
    // A match whose captures no array can hold cannot be given: like a search
    // abandoned at the work limit, it leaves the question open.
    result.setString("");
    setError(engine, 2);
  }
  return 0;
}

}  // namespace zarnik
