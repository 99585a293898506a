// The trace's lines, written as they come so that a script that stops or hangs still
// shows how far it got.
#include "engine/line_trace.h"

#include "core/platform.h"
#include "engine/compiled_body.h"
#include "engine/engine.h"

namespace zarnik {
namespace {

bool tracing(const Engine& engine) { return engine.trace.onlyFunction.empty() || engine.trace.insideOnly > 0; }

std::string indentation(const Engine& engine) {
  return std::string(static_cast<size_t>(engine.runDepth > 0 ? engine.runDepth - 1 : 0) * 2, ' ');
}

}  // namespace

void traceLine(Engine& engine, const Instruction& instruction) {
  if (!tracing(engine)) return;
  const int line = instruction.line;
  const std::string* text = engine.lines.lineText(line);
  if (!text) return;
  const std::string* file = engine.lines.fileName(engine.lines.fileIndexOf(line));
  const int sourceLine = engine.lines.sourceLineOf(line);
  std::string record = indentation(engine);
  record += file ? *file : engine.scriptFullPath;
  record += ':';
  record += std::to_string(file ? sourceLine : line);
  record += ": ";
  record += *text;
  record += '\n';
  platform::writeStandardError(record);
}

void traceEvent(Engine& engine, std::string_view kind, std::string_view function) {
  if (!tracing(engine)) return;
  std::string record = indentation(engine);
  record += ">> ";
  record += kind;
  record += " function ";
  record += function;
  record += '\n';
  platform::writeStandardError(record);
}

}  // namespace zarnik
