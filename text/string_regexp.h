// The built-in StringRegExp (text, pattern [, flag]): tests a text against a pattern of
// the run-time's own regular-expression syntax and returns what the pattern captured.
#pragma once

namespace zarnik {

struct Engine;
class Variant;
class VariantList;

// A pattern without groups or \# is a test: the empty string, @error 0 on a match and 1
// otherwise. With capture slots a match returns the array of captures. No match and an
// invalid pattern give the empty string with @error 1; a search abandoned at the
// matcher's work limit gives the empty string with @error 2. @extended stays 0.
int builtinStringRegExp(Engine& engine, VariantList& args, Variant& result);

}  // namespace zarnik
