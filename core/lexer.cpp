// The lexer's scanners: words, numbers, strings, names and operators.
// Numbers carry no sign (a leading "-" is an operator); hexadecimal literals are
// always 32-bit, decimal ones are 32-bit when they fit and 64-bit otherwise.
#include "core/lexer.h"

#include <cstdlib>
#include <string>

#include "core/builtin_handler.h"

namespace zarnik {
namespace {

// Cuts a script line into classified tokens in a single pass from left to right. lexLine skips
// blanks, chooses a scanner by the next character and appends one token per round, with the shared
// position pos always moving past what was read. Numbers go to readNumber, which advances the same
// pos; words are put in upper case and looked up first as keywords, then as built-ins, and
// otherwise taken as user function names. Errors leave through the fail lambda, which records the
// kind and column and ends the scan. A successful scan ends the list with an EndOfLine token.
constexpr const char* KeywordNames[KeywordCount] = {
    "AND",    "OR",     "NOT",   "IF",    "THEN",   "ELSE",     "ELSEIF",       "ENDIF",
    "WHILE",  "WEND",   "DO",    "UNTIL", "FOR",    "NEXT",     "TO",           "STEP",
    "EXITLOOP", "CONTINUELOOP", "SELECT", "CASE", "ENDSELECT", "DIM", "REDIM", "LOCAL",
    "GLOBAL", "CONST",  "FUNC",  "ENDFUNC", "RETURN", "EXIT",   "BYREF",
};

// These tests cover ASCII only and ignore the locale, so a byte above 127 is never part of a name;
// outside a string or a comment it ends in CannotParse.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

// Reads a number starting at pos. Returns false when it is malformed, with pos on the
// character where the scan stopped.
bool readNumber(std::string_view text, size_t& pos, Token& token) {
  const size_t n = text.size();
  size_t i = pos;
  if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
    uint32_t value = 0;
    int digits = 0;
    while (i < n && isHexDigit(text[i])) {
      const char c = text[i];
      const uint32_t d = isDigit(c) ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(upper(c) - 'A' + 10);
      // Each digit shifts in four bits: 0xFF goes from 15 to (15 << 4) | 15 = 255. A ninth digit
      // would push the first one out, which is why digits are counted.
      value = (value << 4) | d;
      ++digits;
      ++i;
    }
    pos = i;
    // Leading zeros count too, so 0x000000001 is refused. pos has already moved past the digits
    // and becomes the error column.
    if (digits > 8) return false;
    token.type = TokenType::Int32;
    // The 32 bits are kept as they are and read as signed, so 0xFFFFFFFF gives -1.
    token.int32 = static_cast<int32_t>(value);
    return true;
  }

  // The flags decide which character may come next. In 1.5e-3 the point sets seenPoint, the e sets
  // needDigit and lastWasExponent, the minus is accepted because it directly follows the e, and
  // the 3 clears needDigit, so the number is complete.
  bool seenPoint = false, seenExponent = false, seenMantissa = false;
  bool needDigit = false;  // after an exponent letter or its sign
  bool lastWasExponent = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      seenMantissa = true;
      needDigit = false;
      lastWasExponent = false;
    } else if (c == '.' && !seenPoint && !seenExponent) {
      seenPoint = true;
      seenMantissa = true;
    } else if ((c == 'e' || c == 'E') && !seenExponent && seenMantissa) {
      seenExponent = true;
      needDigit = true;
      lastWasExponent = true;
      // Skips the reset at the end of the loop body, so that lastWasExponent still holds when the
      // next character is examined and a sign can be accepted there.
      continue;
    } else if ((c == '+' || c == '-') && lastWasExponent) {
      // needDigit stays set, so a sign does not complete the exponent; a second sign ends the
      // scan.
      lastWasExponent = false;
      continue;
    } else {
      // Any other character ends the number and is left for lexLine. A second point does so too:
      // 1.2.3 becomes the two tokens 1.2 and .3.
      break;
    }
    lastWasExponent = false;
  }
  // An exponent without digits is malformed, even when a word follows directly: 5Else takes the e
  // as an exponent, stops at the l and fails at column 2.
  if (needDigit) {
    pos = i;
    return false;
  }
  // strtod needs a terminated string, which a piece of a string_view is not.
  const std::string literal(text.substr(pos, i - pos));
  pos = i;
  if (seenPoint || seenExponent) {
    token.type = TokenType::Double;
    token.real = std::strtod(literal.c_str(), nullptr);
    return true;
  }
  // Unsigned arithmetic makes a literal that is too long wrap modulo 2^64, where signed overflow
  // would be undefined.
  uint64_t value = 0;
  for (char c : literal) value = value * 10u + static_cast<uint64_t>(c - '0');
  const int64_t signedValue = static_cast<int64_t>(value);
  // 2147483647 stays Int32 and 2147483648 becomes Int64. Since the sign is a separate token,
  // -2147483648 is read as Minus followed by an Int64.
  if (signedValue >= INT32_MIN && signedValue <= INT32_MAX) {
    token.type = TokenType::Int32;
    token.int32 = static_cast<int32_t>(signedValue);
  } else {
    token.type = TokenType::Int64;
    token.int64 = signedValue;
  }
  return true;
}

}  // namespace

// The word must already be in upper case, as the comparison is exact. The index is what a Keyword
// token carries, so the order of KeywordNames is part of its meaning.
int findKeyword(std::string_view upperWord) {
  for (int i = 0; i < KeywordCount; ++i) {
    if (upperWord == KeywordNames[i]) return i;
  }
  return -1;
}

// The list is emptied first and can be reused from line to line. failure is written only on an
// error, so after a success it still holds whatever it held before.
bool lexLine(std::string_view text, TokenList& list, LexFailure& failure) {
  list.clear();
  const size_t n = text.size();
  size_t pos = 0;
  // Returns true so that a caller can record the error and leave in one statement. With closeList
  // the list gets an EndOfLine at the error column; a bad variable or macro passes false, and its
  // list ends without one.
  auto fail = [&](LexError error, size_t column, bool closeList) {
    failure.error = error;
    failure.column = static_cast<int>(column);
    if (closeList) {
      Token end;
      end.type = TokenType::EndOfLine;
      end.column = static_cast<int32_t>(column);
      list.append(std::move(end));
    }
    return true;
  };

  for (;;) {
    while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= n) break;
    // A fresh token per round keeps values of the previous one from leaking in, and its column is
    // taken before a scanner moves pos.
    Token token;
    token.column = static_cast<int32_t>(pos);
    const char c = text[pos];

    if (isDigit(c) || c == '.') {
      // The column reported is where readNumber stopped, not where the number began.
      if (!readNumber(text, pos, token)) return fail(LexError::CannotParse, pos, true);
      list.append(std::move(token));
      continue;
    }
    if (isLetter(c) || c == '_') {
      const size_t start = pos;
      while (pos < n && isNameChar(text[pos])) ++pos;
      std::string word = upperCopy(text.substr(start, pos - start));
      // Keywords are tried first and so win over a built-in of the same name. int32 then holds a
      // keyword index or a built-in row, depending on the token type.
      const int keyword = findKeyword(word);
      if (keyword >= 0) {
        token.type = TokenType::Keyword;
        token.int32 = keyword;
      } else if (const int row = findBuiltin(word); row >= 0) {
        token.type = TokenType::Builtin;
        token.int32 = row;
      } else {
        // A word found in neither table is accepted here without checking that such a function
        // exists.
        token.type = TokenType::UserFunctionName;
        token.text = std::move(word);
      }
      list.append(std::move(token));
      continue;
    }
    if (c == '"' || c == '\'') {
      const size_t open = pos;
      ++pos;
      std::string contents;
      for (;;) {
        // The error points at the opening quote, not at the end of the line where the search gave
        // up.
        if (pos >= n) return fail(LexError::MissingClosingQuote, open, true);
        if (text[pos] == c) {
          // A doubled quote stands for one quote character: "a""b" yields a"b. The other kind of
          // quote needs no doubling and is copied like any character.
          if (pos + 1 < n && text[pos + 1] == c) {
            contents += c;
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        contents += text[pos++];
      }
      token.type = TokenType::String;
      token.text = std::move(contents);
      list.append(std::move(token));
      continue;
    }
    if (c == '$' || c == '@') {
      // Steps over the sign, so text and key hold the bare name. The name may start with a digit,
      // since only isNameChar is tested.
      const size_t start = ++pos;
      while (pos < n && isNameChar(text[pos])) ++pos;
      // start is already past the sign, so start - 1 puts the error on the sign itself.
      if (pos == start) return fail(LexError::BadVariableOrMacro, start - 1, false);
      token.type = c == '$' ? TokenType::Variable : TokenType::Macro;
      token.text = std::string(text.substr(start, pos - start));
      // text keeps the spelling of the script, while key is the upper-case form that frame layouts
      // look up, which makes $Count and $count one variable.
      token.key = upperCopy(token.text);
      list.append(std::move(token));
      continue;
    }
    // A semicolon ends the line, and the rest is not scanned. One inside a string never gets here,
    // because the string scanner has consumed it.
    if (c == ';') {
      token.type = TokenType::EndOfLine;
      list.append(std::move(token));
      return false;
    }
    // At the end of the text the zero character stands in, which matches no second half of an
    // operator.
    const char next = pos + 1 < n ? text[pos + 1] : '\0';
    size_t width = 1;
    switch (c) {
      case '<':
        // The two-character forms are tested before the single one; otherwise <= would be split
        // into Less and Equal.
        if (next == '=') { token.type = TokenType::LessEqual; width = 2; }
        else if (next == '>') { token.type = TokenType::NotEqual; width = 2; }
        else token.type = TokenType::Less;
        break;
      case '>':
        if (next == '=') { token.type = TokenType::GreaterEqual; width = 2; }
        else token.type = TokenType::Greater;
        break;
      case '=':
        if (next == '=') { token.type = TokenType::StrictEqual; width = 2; }
        else token.type = TokenType::Equal;
        break;
      case '(': token.type = TokenType::LeftParen; break;
      case ')': token.type = TokenType::RightParen; break;
      case '[': token.type = TokenType::LeftBracket; break;
      case ']': token.type = TokenType::RightBracket; break;
      case ',': token.type = TokenType::Comma; break;
      case '&': token.type = TokenType::Concat; break;
      case '+': token.type = TokenType::Plus; break;
      case '-': token.type = TokenType::Minus; break;
      case '*': token.type = TokenType::Multiply; break;
      case '/': token.type = TokenType::Divide; break;
      case '^': token.type = TokenType::Power; break;
      default:
        return fail(LexError::CannotParse, pos, true);
    }
    pos += width;
    list.append(std::move(token));
  }
  // The closing token sits one column past the last character, so an empty line gives a single
  // EndOfLine at column 0.
  Token end;
  end.type = TokenType::EndOfLine;
  end.column = static_cast<int32_t>(n);
  list.append(std::move(end));
  return false;
}

}  // namespace zarnik
