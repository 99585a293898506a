// Lexer: token types, values and columns, and the lexical errors with their columns.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/builtin_handler.h"
#include "core/lexer.h"

using namespace zarnik;

namespace {

// Collects the types in list order. count() includes the closing EndOfLine token, so each expected
// list has to end with it, even for an empty line.
std::vector<TokenType> typesOf(const TokenList& list) {
  std::vector<TokenType> types;
  for (int i = 0; i < list.count(); ++i) types.push_back(list.at(i).type);
  return types;
}

// For text that must lex. lexLine returns true on failure, hence REQUIRE_FALSE, which abandons the
// test case at once so that no caller looks at the tokens of a failed line.
TokenList lex(const std::string& text) {
  TokenList list;
  LexFailure failure;
  REQUIRE_FALSE(lexLine(text, list, failure));
  return list;
}

}  // namespace

// Columns count characters from 0, and a tab is one column. EndOfLine sits where the text ends or
// where the comment starts: in "$a = 1 ; note" the semicolon is at 7, so EndOfLine is too.
TEST_CASE("token types and columns") {
  using T = TokenType;
  // The number cases fix where one token stops and the next starts. In "10-5" the minus is an
  // operator, not a sign. In "1e5-3" the exponent takes the 5 and leaves the minus. "1.2.3" splits
  // at its second point into 1.2 at column 0 and .3 at column 3. A variable name may start with a
  // digit, as in "$1x".
  struct Case {
    const char* text;
    std::vector<T> types;
    std::vector<int> columns;
  } cases[] = {
      {"; only a comment", {T::EndOfLine}, {0}},
      {"", {T::EndOfLine}, {0}},
      {"$a = 1 ; note", {T::Variable, T::Equal, T::Int32, T::EndOfLine}, {0, 3, 5, 7}},
      {"10-5", {T::Int32, T::Minus, T::Int32, T::EndOfLine}, {0, 2, 3, 4}},
      {"1e5-3", {T::Double, T::Minus, T::Int32, T::EndOfLine}, {0, 3, 4, 5}},
      {"1.2.3", {T::Double, T::Double, T::EndOfLine}, {0, 3, 5}},
      {"<= <> >= == < > =", {T::LessEqual, T::NotEqual, T::GreaterEqual, T::StrictEqual, T::Less, T::Greater, T::Equal, T::EndOfLine}, {0, 3, 6, 9, 12, 14, 16, 17}},
      {"( ) [ ] , & + - * / ^", {T::LeftParen, T::RightParen, T::LeftBracket, T::RightBracket, T::Comma, T::Concat, T::Plus, T::Minus, T::Multiply, T::Divide, T::Power, T::EndOfLine}, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 21}},
      {"\tmyFunc(@error)", {T::UserFunctionName, T::LeftParen, T::Macro, T::RightParen, T::EndOfLine}, {1, 7, 8, 14, 15}},
      {"$1x", {T::Variable, T::EndOfLine}, {0, 3}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const TokenList list = lex(c.text);
    CHECK(typesOf(list) == c.types);
    std::vector<int> columns;
    for (int i = 0; i < list.count(); ++i) columns.push_back(list.at(i).column);
    CHECK(columns == c.columns);
  }
}

// A decimal literal becomes Int64 once it passes 2147483647, while a hexadecimal one keeps to 32
// bits and wraps: 0x80000000 is Int32 -2147483648 and 0xffffffff is -1. A bare "0x" or "." is
// accepted as zero.
TEST_CASE("number literals") {
  struct Case {
    const char* text;
    TokenType type;
    double value;
  } cases[] = {
      {"12", TokenType::Int32, 12},
      {"2147483647", TokenType::Int32, 2147483647.0},
      {"2147483648", TokenType::Int64, 2147483648.0},
      {"4294967296", TokenType::Int64, 4294967296.0},
      {"0x7FFFFFFF", TokenType::Int32, 2147483647.0},
      {"0x80000000", TokenType::Int32, -2147483648.0},
      {"0xffffffff", TokenType::Int32, -1},
      {"0x", TokenType::Int32, 0},
      {"1.5", TokenType::Double, 1.5},
      {".5", TokenType::Double, 0.5},
      {"5.", TokenType::Double, 5.0},
      {"1e3", TokenType::Double, 1000.0},
      {"1E+2", TokenType::Double, 100.0},
      {".", TokenType::Double, 0.0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    // Keeping the list in a local keeps the token reference below valid for the rest of the
    // iteration.
    const TokenList list = lex(c.text);
    const Token& token = list.at(0);
    // REQUIRE, because the type decides which field holds the value: after a wrong type the
    // comparison below would read a field that this case says nothing about.
    REQUIRE(token.type == c.type);
    // Widening to double loses nothing here, since the integers in the table are far below 2^53.
    const double value = token.type == TokenType::Int32   ? token.int32
                         : token.type == TokenType::Int64 ? static_cast<double>(token.int64)
                                                          : token.real;
    CHECK(value == c.value);
  }
}

TEST_CASE("words: keywords, built-ins and user names in any case") {
  for (const char* word : {"if", "If", "IF", "iF"}) {
    const TokenList list = lex(word);
    const Token& token = list.at(0);
    CHECK(token.type == TokenType::Keyword);
    // The id is written as a plain number, so renumbering the keywords fails here even if
    // KeywordId is changed along with them.
    CHECK(token.int32 == 3);
  }
  const TokenList a = lex("stringlen");
  const TokenList b = lex("StringLen");
  REQUIRE(a.at(0).type == TokenType::Builtin);
  CHECK(a.at(0).int32 == b.at(0).int32);
  // A built-in's token carries the same index that findBuiltin gives, whatever case the script
  // used.
  CHECK(a.at(0).int32 == findBuiltin("STRINGLEN"));
  const TokenList userList = lex("_my_Func2");
  const Token& user = userList.at(0);
  CHECK(user.type == TokenType::UserFunctionName);
  // A user function name is stored in upper case only, whereas a variable keeps its spelling in
  // text and has the upper-case form in key.
  CHECK(user.text == "_MY_FUNC2");
  const TokenList variableList = lex("$MyVar");
  const Token& variable = variableList.at(0);
  CHECK(variable.text == "MyVar");
  CHECK(variable.key == "MYVAR");
  CHECK(lex("byref").at(0).int32 == static_cast<int>(KeywordId::ByRef));
  CHECK(lex("ContinueLoop").at(0).int32 == static_cast<int>(KeywordId::ContinueLoop));
}

// A doubled quote of the enclosing kind stands for one quote, and the other kind needs no
// doubling. A semicolon inside quotes does not start a comment.
TEST_CASE("string literals") {
  struct Case {
    const char* text;
    const char* contents;
  } cases[] = {
      {R"("abc")", "abc"},
      {R"('say "hi"')", "say \"hi\""},
      {R"("it""s")", "it\"s"},
      {R"('it''s')", "it's"},
      {R"("")", ""},
      {R"("a;b")", "a;b"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const TokenList list = lex(c.text);
    const Token& token = list.at(0);
    CHECK(token.type == TokenType::String);
    CHECK(token.text == c.contents);
  }
}

// A bad name or an unclosed string is reported at its first character, but a malformed number
// where reading stopped: 0x123456789 starts at column 5 and fails at 16, after its ninth digit. In
// 'it'' the last two quotes count as one escaped quote, so the string stays open.
TEST_CASE("lexical errors and their columns") {
  struct Case {
    const char* text;
    LexError error;
    int column;
  } cases[] = {
      {"$a = $ b", LexError::BadVariableOrMacro, 5},
      {"x(@)", LexError::BadVariableOrMacro, 2},
      {"$a = \"abc", LexError::MissingClosingQuote, 5},
      {"$a = 'it''", LexError::MissingClosingQuote, 5},
      {"$a = 0x123456789", LexError::CannotParse, 16},
      {"$a = 1e", LexError::CannotParse, 7},
      {"$a = 1e+", LexError::CannotParse, 8},
      {"$a = 1 ! 2", LexError::CannotParse, 7},
      {"$a = \xE9", LexError::CannotParse, 5},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    TokenList list;
    LexFailure failure;
    CHECK(lexLine(c.text, list, failure));
    CHECK(failure.error == c.error);
    CHECK(failure.column == c.column);
  }
}

// "$a" gives two tokens, so index 1 is the real EndOfLine and index 100 lies beyond the list. Code
// that looks ahead can therefore do so without checking count() first.
TEST_CASE("a TokenList read past its end yields EndOfLine") {
  const TokenList list = lex("$a");
  CHECK(list.at(1).type == TokenType::EndOfLine);
  CHECK(list.at(100).type == TokenType::EndOfLine);
}
