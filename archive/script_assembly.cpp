// Assembling the stored script. Include lines are found with the loader's own
// scanner, so a line inside a comment block or continuing the line before it is
// never taken for one. An included file always ends as a file ends: with a line end,
// with its comment block closed and its last "_" continuing nothing, so it cannot
// change how the including file's next line is read.
#include "archive/script_assembly.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "core/script_loader.h"

namespace zarnik {
namespace {

namespace fs = std::filesystem;

constexpr char IncludeDirective[] = "#include";
constexpr size_t IncludeDirectiveLength = sizeof IncludeDirective - 1;

struct IncludeLine {
  bool isInclude = false;
  bool library = false;  // <file>
  std::string name;
  std::string problem;   // set when the line is an include that cannot be read
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "#include" followed by a blank, a quote or "<" is an include line; other words that
// begin the same way are left to the loader, which drops unknown directives.
IncludeLine parseInclude(const std::string& text) {
  IncludeLine include;
  if (text.size() < IncludeDirectiveLength || strncasecmp(text.c_str(), IncludeDirective, IncludeDirectiveLength) != 0) {
    return include;
  }
  size_t p = IncludeDirectiveLength;
  if (p < text.size() && !isBlank(text[p]) && text[p] != '"' && text[p] != '<') return include;
  include.isInclude = true;
  while (p < text.size() && isBlank(text[p])) ++p;
  const char open = p < text.size() ? text[p] : '\0';
  if (open != '"' && open != '<') {
    include.problem = "#include needs a file name in double quotes or angle brackets";
    return include;
  }
  const char close = open == '"' ? '"' : '>';
  const size_t end = text.find(close, p + 1);
  if (end == std::string::npos) {
    include.problem = std::string("#include file name without its closing ") + close;
    return include;
  }
  include.library = open == '<';
  include.name = text.substr(p + 1, end - p - 1);
  if (include.name.empty()) include.problem = "#include with an empty file name";
  size_t rest = end + 1;
  while (rest < text.size() && isBlank(text[rest])) ++rest;
  if (rest < text.size() && text[rest] != ';') include.problem = "unexpected text after the #include file name";
  return include;
}

bool readWholeFile(const fs::path& path, std::string& contents) {
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.string().c_str(), "rb"));
  if (!file) return false;
  contents.clear();
  char block[65536];
  for (size_t size; (size = std::fread(block, 1, sizeof block, file.get())) > 0;) contents.append(block, size);
  return !std::ferror(file.get());
}

// What makes two spellings of a path the same file.
fs::path identity(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  return error ? fs::absolute(path, error).lexically_normal() : canonical;
}

std::string fullPath(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute.lexically_normal()).string();
}

class Assembler {
 public:
  Assembler(const std::vector<std::string>& folders, AssembledScript& script, std::vector<AssemblyError>& errors,
            int codePage)
      : folders_(folders), script_(script), errors_(errors), codePage_(codePage) {}

  void assemble(const fs::path& path) {
    std::string text;
    if (!readWholeFile(path, text) || fs::is_directory(path)) {
      errors_.push_back({path.string(), 0, "cannot read the script"});
      return;
    }
    if (!inCodePage(path, text)) return;
    enter(path, path);
    expand(text, 0, path, true);
    chain_.pop_back();
  }

 private:
  struct OpenFile {
    fs::path identity;
    std::string display;
  };

  int enter(const fs::path& found, const fs::path& display) {
    const int index = static_cast<int>(script_.sources.files.size());
    script_.sources.files.push_back(fullPath(found));
    script_.displayNames.push_back(display.string());
    taken_.push_back(identity(found));
    chain_.push_back({taken_.back(), display.string()});
    return index;
  }

  bool resolve(const IncludeLine& include, const fs::path& includingDisplay, fs::path& found) const {
    std::string name = include.name;
#ifndef _WIN32
    // Scripts are written for Windows: a backslash there separates folders.
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
#endif
    const fs::path relative(name);
    std::vector<fs::path> candidates;
    if (relative.is_absolute()) {
      candidates.push_back(relative);
    } else {
      const fs::path beside = (includingDisplay.parent_path() / relative).lexically_normal();
      if (!include.library) candidates.push_back(beside);
      for (const std::string& folder : folders_) candidates.push_back((fs::path(folder) / relative).lexically_normal());
      if (include.library) candidates.push_back(beside);
    }
    for (const fs::path& candidate : candidates) {
      std::error_code error;
      if (fs::is_regular_file(candidate, error)) {
        found = candidate;
        return true;
      }
    }
    return false;
  }

  bool taken(const fs::path& id) const {
    for (const fs::path& path : taken_) {
      if (path == id) return true;
    }
    return false;
  }

  // "a -> b -> a": the open files from the one included again.
  std::string cycleThrough(const fs::path& id) const {
    std::string cycle;
    std::string first;
    for (const OpenFile& file : chain_) {
      if (first.empty() && file.identity == id) first = file.display;
      if (!first.empty()) cycle += file.display + " -> ";
    }
    return cycle + first;
  }

  bool open(const fs::path& id) const {
    for (const OpenFile& file : chain_) {
      if (file.identity == id) return true;
    }
    return false;
  }

  void expand(const std::string& text, int fileIndex, const fs::path& display, bool isMain) {
    std::string& out = script_.text;
    auto& segments = script_.sources.segments;
    segments.push_back({static_cast<uint32_t>(out.size()), fileIndex, 1});
    ScriptTextScanner scanner(text);
    ScannedLine line;
    size_t copied = 0;
    size_t counted = 0;
    int countedLine = 1;
    auto lineAt = [&](size_t position) {
      countedLine += countLineEnds(text, counted, position);
      counted = position;
      return countedLine;
    };
    while (scanner.next(line)) {
      if (line.kind != ScannedLine::Kind::Directive) continue;
      const IncludeLine include = parseInclude(line.text);
      if (!include.isInclude) continue;
      const int lineNumber = lineAt(line.start);
      if (!include.problem.empty()) {
        errors_.push_back({display.string(), lineNumber, include.problem});
        continue;
      }
      fs::path found;
      if (!resolve(include, display, found)) {
        errors_.push_back({display.string(), lineNumber, "cannot find the included file \"" + include.name + "\""});
        continue;
      }
      out.append(text, copied, line.start - copied);
      copied = line.end;
      const fs::path id = identity(found);
      std::string included;
      if (open(id)) {
        errors_.push_back({display.string(), lineNumber, "include cycle: " + cycleThrough(id)});
      } else if (taken(id)) {
        // Included already: once is enough, so two files may share a third.
      } else if (!readWholeFile(found, included)) {
        errors_.push_back({display.string(), lineNumber, "cannot read the included file " + found.string()});
      } else if (inCodePage(found, included)) {
        const int childIndex = enter(found, found);
        expand(included, childIndex, found, false);
        chain_.pop_back();
      }
      segments.push_back({static_cast<uint32_t>(out.size()), fileIndex, lineAt(line.end)});
    }
    out.append(text, copied, std::string::npos);
    if (isMain) return;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') out += "\r\n";
    for (int depth = scanner.openCommentDepth(); depth >= 0; --depth) out += "#ce\r\n";
    if (scanner.continuationPending()) out += "\r\n";  // an empty line continues nothing
  }

  // A file's text in the code page the script runs in; false after naming each
  // character that has no place there.
  bool inCodePage(const fs::path& file, std::string& text) {
    std::string converted;
    std::vector<EncodingProblem> problems;
    if (!scriptTextInCodePage(text, codePage_, converted, problems)) {
      for (const EncodingProblem& problem : problems) {
        errors_.push_back({file.string(), problem.line, problem.message, problem.column});
      }
      return false;
    }
    text = std::move(converted);
    return true;
  }

  const std::vector<std::string>& folders_;
  AssembledScript& script_;
  std::vector<AssemblyError>& errors_;
  int codePage_;
  std::vector<fs::path> taken_;  // every file taken into the script
  std::vector<OpenFile> chain_;  // the files being expanded, outermost first
};

}  // namespace

bool assembleScript(const std::string& path, const std::vector<std::string>& libraryFolders, AssembledScript& script,
                    std::vector<AssemblyError>& errors, int codePage) {
  script = AssembledScript{};
  const size_t errorsBefore = errors.size();
  Assembler(libraryFolders, script, errors, codePage).assemble(fs::path(path));
  return errors.size() == errorsBefore;
}

namespace {

// `path` below `folder`, as a relative path; empty when it is not below it.
fs::path below(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative;
}

std::string windowsSeparators(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

}  // namespace

void nameSourcesForAnotherMachine(AssembledScript& script, const std::vector<std::string>& libraryFolders) {
  auto& files = script.sources.files;
  if (files.empty()) return;
  const fs::path mainFolder = identity(fs::path(files[0])).parent_path();
  for (std::string& file : files) {
    const fs::path path = identity(fs::path(file));
    fs::path name = below(path, mainFolder);
    for (size_t i = 0; name.empty() && i < libraryFolders.size(); ++i) {
      const fs::path folder = identity(fs::path(libraryFolders[i]));
      const fs::path inside = below(path, folder);
      if (!inside.empty()) name = folder.filename() / inside;
    }
    if (name.empty()) name = path.filename();
    file = windowsSeparators(name.string());
  }
}

}  // namespace zarnik
