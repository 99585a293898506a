// Formats of the two outputs:
//   box:    "Line %d  (File \"%s\"):\n\n" (or "Line %d:\n\n"), the line, "\n",
//           the marker line "<text up to the column>^ ERROR\n" when the column is known,
//           then "\nError: <message>";
//   stdout: "%s (%d) : ==> %s: \n%s \n%s\n" with file, line, message, line text and
//           the marker line (empty without a column).
#include "engine/error_reporter.h"

#include <charconv>
#include <string_view>

#include "core/limits.h"
#include "core/platform.h"

namespace zarnik {
namespace {

struct ErrorPosition {
  std::string lineText;
  int lineNumber = 0;
  const std::string* fileName = nullptr;
};

ErrorPosition currentPosition(const Engine& engine) {
  ErrorPosition position;
  const ScriptLines& lines = engine.lines;
  if (const std::string* text = lines.lineText(engine.currentLine)) position.lineText = *text;
  position.lineNumber = lines.sourceLineOf(engine.currentLine);
  if (position.lineNumber < 0) position.lineNumber = 0;
  position.fileName = lines.fileName(lines.fileIndexOf(engine.currentLine));
  return position;
}

std::string boxHeader(const ErrorPosition& position) {
  if (position.fileName) {
    return "Line " + std::to_string(position.lineNumber) + "  (File \"" + *position.fileName + "\"):\n\n";
  }
  return "Line " + std::to_string(position.lineNumber) + ":\n\n";
}

std::string stdoutRecord(const ErrorPosition& position, const std::string& message, const std::string& last) {
  std::string record = position.fileName ? *position.fileName : std::string();
  record += " (" + std::to_string(position.lineNumber) + ") : ==> " + message + ": \n";
  record += position.lineText + " \n" + last + "\n";
  return record;
}

bool deliver(Engine& engine, const std::string& boxText, const std::string& stdoutText) {
  // One report per stop: whatever a stopped script still reaches on its way out is
  // not a second failure to show.
  if (engine.runState == RunState::Stopped) return true;
  // A run that stopped on an error must not look like a success to whoever started
  // it; the exit function may still choose another code with Exit.
  engine.host.exitCode = 1;
  if (engine.host.errorsToStdout) {
    platform::writeStandardOutput(stdoutText);
  } else {
    platform::showErrorBox(boxText, messageText(MessageId::ErrorCaption));
  }
  engine.runState = RunState::Stopped;
  return true;
}

}  // namespace

bool reportError(ScriptState& state, MessageId id, int column) {
  return reportErrorText(static_cast<Engine&>(state), messageText(id), column);
}

bool reportError(Engine& engine, MessageId id, int column) {
  return reportErrorText(engine, messageText(id), column);
}

bool reportErrorText(Engine& engine, const std::string& message, int column) {
  if (engine.collectedErrors) {
    engine.collectedErrors->push_back({engine.currentLine, column, message});
    return true;
  }
  const ErrorPosition position = currentPosition(engine);
  std::string marker;
  if (column >= 0) {
    marker = position.lineText.substr(0, static_cast<size_t>(column)) + "^ ERROR";
  }
  std::string box = boxHeader(position) + position.lineText + "\n";
  if (column >= 0) box += marker + "\n";
  box += "\nError: " + message;
  return deliver(engine, box, stdoutRecord(position, message, marker));
}

bool reportErrorWithDetail(Engine& engine, MessageId id, const std::string& detail) {
  if (engine.collectedErrors) {
    engine.collectedErrors->push_back({engine.currentLine, -1, messageText(id)});
    return true;
  }
  const ErrorPosition position = currentPosition(engine);
  const std::string message = messageText(id);
  std::string box = boxHeader(position) + position.lineText + "\n\nError: " + message + "\n\n" + detail;
  return deliver(engine, box, stdoutRecord(position, message, detail));
}

namespace {

constexpr std::string_view OutOfMemoryMessage = "Error allocating memory.";

// Appends what fits of `text` to the record being put together.
class FixedRecord {
 public:
  void append(std::string_view text) {
    const size_t room = sizeof buffer_ - length_;
    const size_t taken = text.size() < room ? text.size() : room;
    text.copy(buffer_ + length_, taken);
    length_ += taken;
  }
  void append(int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    append(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  std::string_view text() const { return {buffer_, length_}; }

 private:
  // A stored line, a path and the words around them.
  char buffer_[MaxLineLength + 2 * MaxPathLength + 512];
  size_t length_ = 0;
};

FixedRecord outOfMemoryRecord;

void writeOutOfMemoryRecord(const void* context) {
  const Engine& engine = *static_cast<const Engine*>(context);
  const ScriptLines& lines = engine.lines;
  const std::string* lineText = lines.lineText(engine.currentLine);
  const std::string* fileName = lines.fileName(lines.fileIndexOf(engine.currentLine));
  const int lineNumber = lines.sourceLineOf(engine.currentLine);
  FixedRecord& record = outOfMemoryRecord;
  if (fileName) record.append(*fileName);
  record.append(" (");
  record.append(lineNumber < 0 ? 0 : lineNumber);
  record.append(") : ==> ");
  record.append(OutOfMemoryMessage);
  record.append(": \n");
  if (lineText) record.append(*lineText);
  record.append(" \n\n");
  platform::writeStandardOutput(record.text());
}

}  // namespace

OutOfMemoryRecordGuard::OutOfMemoryRecordGuard(const Engine& engine) {
  platform::setOutOfMemoryReport(writeOutOfMemoryRecord, &engine);
}

OutOfMemoryRecordGuard::~OutOfMemoryRecordGuard() { platform::setOutOfMemoryReport(nullptr, nullptr); }

void reportCannotOpenScript() {
  platform::showErrorBox(messageText(MessageId::CannotOpenScript), messageText(MessageId::ErrorCaption));
}

}  // namespace zarnik
