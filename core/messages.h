// The message catalogue: the fixed texts of fatal errors, by id.
// The list is the single source: the Windows build turns it into the string-table
// resource (host/resources/zarnik.rc) and loads texts with LoadStringA; the native
// build reads the same list directly.
#pragma once

// ZARNIK_MESSAGE(id, name, text)
#define ZARNIK_MESSAGES(ZARNIK_MESSAGE) \
  ZARNIK_MESSAGE(101, ErrorCaption, "Zarnik Error") \
  ZARNIK_MESSAGE(102, CannotAllocateBaseObjects, "Unable to allocate memory required for base objects.") \
  ZARNIK_MESSAGE(103, CannotOpenScript, "Unable to open the script file.") \
  ZARNIK_MESSAGE(104, BadFuncStatement, "Badly formatted \"Func\" statement.") \
  ZARNIK_MESSAGE(105, PausedPrefix, "(Paused) ") \
  ZARNIK_MESSAGE(106, CannotParseLine, "Unable to parse line.") \
  ZARNIK_MESSAGE(107, MissingRightBracket, "Missing right bracket ')' in expression.") \
  ZARNIK_MESSAGE(108, MissingOperator, "Missing operator in expression.") \
  ZARNIK_MESSAGE(109, UnbalancedBrackets, "Unbalanced brackets in expression.") \
  ZARNIK_MESSAGE(110, ErrorInExpression, "Error in expression.") \
  ZARNIK_MESSAGE(111, ErrorParsingFunctionCall, "Error parsing function call.") \
  ZARNIK_MESSAGE(112, WrongParameterCount, "Incorrect number of parameters in function call.") \
  ZARNIK_MESSAGE(113, ReDimWithoutArray, "\"ReDim\" used without an array variable.") \
  ZARNIK_MESSAGE(114, IllegalTextAtEnd, "Illegal text at the end of statement (one statement per line).") \
  ZARNIK_MESSAGE(115, IfWithoutEndIf, "\"If\" statement has no matching \"EndIf\" statement.") \
  ZARNIK_MESSAGE(116, ElseWithoutIf, "\"Else\" statement with no matching \"If\" statement.") \
  ZARNIK_MESSAGE(117, EndIfWithoutIf, "\"EndIf\" statement with no matching \"If\" statement.") \
  ZARNIK_MESSAGE(118, TooManyElse, "Too many \"Else\" statements for matching \"If\" statement.") \
  ZARNIK_MESSAGE(119, WhileWithoutWend, "\"While\" statement has no matching \"Wend\" statement.") \
  ZARNIK_MESSAGE(120, WendWithoutWhile, "\"Wend\" statement with no matching \"While\" statement.") \
  ZARNIK_MESSAGE(121, UndeclaredVariable, "Variable used without being declared.") \
  ZARNIK_MESSAGE(122, BadSubscripts, "Array variable has incorrect number of subscripts or subscript dimension range exceeded.") \
  ZARNIK_MESSAGE(123, BadSubscriptFormat, "Array variable subscript badly formatted.") \
  ZARNIK_MESSAGE(124, SubscriptOnNonArray, "Subscript used with non-Array variable.") \
  ZARNIK_MESSAGE(125, TooManySubscripts, "Too many subscripts used for an array.") \
  ZARNIK_MESSAGE(126, MissingDimSubscripts, "Missing subscript dimensions in \"Dim\" statement.") \
  ZARNIK_MESSAGE(127, NoVariableGiven, "No variable given for \"Dim\", \"Local\", \"Global\" or \"Const\" statement.") \
  ZARNIK_MESSAGE(128, ExpectedEquals, "Expected a \"=\" operator in assignment statement.") \
  ZARNIK_MESSAGE(129, InvalidKeywordAtStart, "Invalid keyword at the start of this line.") \
  ZARNIK_MESSAGE(130, ArrayTooLarge, "Array maximum size exceeded.") \
  ZARNIK_MESSAGE(131, FuncWithoutEndFunc, "\"Func\" statement has no matching \"EndFunc\".") \
  ZARNIK_MESSAGE(132, DuplicateFunction, "Duplicate function name.") \
  ZARNIK_MESSAGE(133, UnknownFunction, "Unknown function name.") \
  ZARNIK_MESSAGE(134, UnknownMacro, "Unknown macro.") \
  ZARNIK_MESSAGE(135, CannotExecuteProgram, "Unable to execute the external program.") \
  ZARNIK_MESSAGE(136, CannotListProcesses, "Unable to get a list of running processes.") \
  ZARNIK_MESSAGE(139, BadOption, "Unknown option or bad parameter specified.") \
  ZARNIK_MESSAGE(140, CannotLoadInternet, "Unable to load the internet libraries.") \
  ZARNIK_MESSAGE(141, DimBeforeAssign, "You must DIM an array before you can assign to it.") \
  ZARNIK_MESSAGE(142, TooManyOpenFiles, "Unable to open file, the maximum number of open files has been exceeded.") \
  ZARNIK_MESSAGE(143, InvalidFileHandle, "Invalid file handle used.") \
  ZARNIK_MESSAGE(144, InvalidFileFilter, "Invalid file filter given.") \
  ZARNIK_MESSAGE(145, ExpectedVariableInCall, "Expected a variable in user function call.") \
  ZARNIK_MESSAGE(146, DoWithoutUntil, "\"Do\" statement has no matching \"Until\" statement.") \
  ZARNIK_MESSAGE(147, UntilWithoutDo, "\"Until\" statement with no matching \"Do\" statement.") \
  ZARNIK_MESSAGE(149, NextWithoutFor, "\"Next\" statement with no matching \"For\" statement.") \
  ZARNIK_MESSAGE(150, LoopControlOutsideLoop, "\"ExitLoop/ContinueLoop\" statements only valid from inside a For/Do/While loop.") \
  ZARNIK_MESSAGE(151, ForWithoutNext, "\"For\" statement has no matching \"Next\" statement.") \
  ZARNIK_MESSAGE(152, CaseWithoutSelect, "\"Case\" statement with no matching \"Select\" statement.") \
  ZARNIK_MESSAGE(153, EndSelectWithoutSelect, "\"EndSelect\" statement with no matching \"Select\" statement.") \
  ZARNIK_MESSAGE(154, RecursionTooDeep, "Recursion level has been exceeded - Zarnik will quit to prevent stack overflow.") \
  ZARNIK_MESSAGE(155, CannotAccessRunAs, "Unable to access RunAs API.") \
  ZARNIK_MESSAGE(156, MissingClosingQuote, "String missing closing quote.") \
  ZARNIK_MESSAGE(158, BadVariableOrMacro, "Badly formated variable or macro.") \
  ZARNIK_MESSAGE(159, BadForStatement, "\"For\" statement is badly formatted.") \
  ZARNIK_MESSAGE(160, SelectWithoutEndSelect, "\"Select\" statement is missing \"EndSelect\" or \"Case\" statement.") \
  ZARNIK_MESSAGE(162, IfWithoutThen, "\"If\" statements must have a \"Then\" keyword.") \
  ZARNIK_MESSAGE(163, NestedSingleLineIf, "Nested \"If\" statements are not allowed on a single line.") \
  ZARNIK_MESSAGE(165, KeywordAfterThen, "This keyword cannot be used after a \"Then\" keyword.") \
  ZARNIK_MESSAGE(167, AssignToConstant, "Cannot assign values to constants.") \
  ZARNIK_MESSAGE(168, ConstantFromExisting, "Cannot make existing variables into constants.")

#ifndef RC_INVOKED
#include <string>

namespace zarnik {

// Gives the catalogue ids a type of their own, so messageText takes a MessageId and not a bare
// number. The enumerators come from expanding the list, so a new row adds its enumerator by
// itself. messageText casts the enumerator back to int and asks the platform for the text under
// that number, which means the values, not the order of the rows, tie a name to its text. The
// numbers have gaps (137, 138, 148, 157, 161, 164 and 166 have no row), so do not walk them as a
// range. The Windows resource compiler defines RC_INVOKED and so skips this C++ part.
enum class MessageId : int {
// Takes the id and the name from a row and drops the text, so the row of CannotParseLine becomes
// CannotParseLine = 106 with a comma. The comma has to come from here because the rows have no
// separator between them; the one left after the last enumerator is legal. Explicit values keep an
// id fixed when rows are inserted or moved. A name used twice fails to compile, but a number used
// twice does not: the two enumerators would be equal and ask for the same text, so a new row needs
// a number of its own.
#define ZARNIK_MESSAGE_ENUM(id, name, text) name = id,
  ZARNIK_MESSAGES(ZARNIK_MESSAGE_ENUM)
#undef ZARNIK_MESSAGE_ENUM
};

// The catalogue text of a message id ("" for an id without text).
std::string messageText(MessageId id);

}  // namespace zarnik
#endif
