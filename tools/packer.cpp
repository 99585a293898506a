// zarnik-pack: builds a packed executable from the run-time, a script and the files
// the script installs with FileInstall.
//
//   zarnik-pack --runtime RUNTIME.exe --script SCRIPT -o OUT.exe [--file MEMBER=PATH ...]
//               [--include-dir DIR ...] [--no-check] [--full-source-paths] [--code-page N]
//               [--memory-limit MB]
//
// The script is stored as the member ">ZARNIK SCRIPT<", with the files it includes
// put in place of their #include lines and a record of the file and line every part
// came from; each --file is stored under the name the script will pass to
// FileInstall, with the file's times. A script that the run-time would refuse before
// running it is not packed: every such error is named ("file:line:column: message"),
// unless --no-check asks for the script as it is (tests of those very errors). The
// record names files as they mean something where the exe runs (the main script by
// its name, the others from its folder or their library folder's name); with
// --full-source-paths, by their full paths on this machine (for runs here). A UTF-8
// file is stored in code page N (1252 unless --code-page says otherwise), the 8-bit
// text of the machines the exe is for.
// --memory-limit stores the run's memory ceiling in MiB with the script (without it,
// the run-time's default: the smaller of 4 GiB and half of the machine's memory).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "archive/run_settings.h"
#include "archive/script_archive.h"
#include "archive/script_archive_platform.h"
#include "archive/script_assembly.h"
#include "engine/script_check.h"

namespace {

using zarnik::ArchiveMember;

constexpr char Usage[] =
    "usage: zarnik-pack --runtime RUNTIME.exe --script SCRIPT -o OUT.exe [--file MEMBER=PATH ...]\n"
    "                   [--include-dir DIR ...] [--no-check] [--full-source-paths] [--code-page N]\n"
    "                   [--memory-limit MB]\n";

// One --file option, split at its first "=": the name is what the archive stores, the path is
// where the contents are read from.
struct FileMemberArgument {
  std::string name;
  std::string path;
};

struct Arguments {
  std::string runtime;
  std::string script;
  std::string output;
  std::vector<FileMemberArgument> files;
  std::vector<std::string> includeFolders;
  zarnik::RunSettings settings;
  bool check = true;
  bool fullSourcePaths = false;
  int codePage = zarnik::DefaultScriptCodePage;
};

// Returns 1 so that main can report and leave in one statement; a wrong command line leaves with 2
// instead, without passing through here.
int fail(const std::string& message) {
  std::fprintf(stderr, "zarnik-pack: %s\n", message.c_str());
  return 1;
}

bool parseArguments(int argc, char** argv, Arguments& arguments, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--no-check") {
      arguments.check = false;
      continue;
    }
    if (option == "--full-source-paths") {
      arguments.fullSourcePaths = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = option == "--help" ? "" : "missing value after " + option;
      return false;
    }
    std::string value = argv[++i];
    if (option == "--runtime") {
      arguments.runtime = value;
    } else if (option == "--script") {
      arguments.script = value;
    } else if (option == "-o" || option == "--output") {
      arguments.output = value;
    } else if (option == "--code-page") {
      arguments.codePage = std::atoi(value.c_str());
      if (!zarnik::knownScriptCodePage(arguments.codePage)) {
        error = "no converter for code page " + value;
        return false;
      }
    } else if (option == "--memory-limit") {
      if (!zarnik::parseMemoryLimit(value, arguments.settings.memoryLimitMebibytes)) {
        error = "--memory-limit takes a whole number of MiB from 1 to " +
                std::to_string(zarnik::MaxMemoryLimitMebibytes) + ", got \"" + value + "\"";
        return false;
      }
    } else if (option == "--include-dir") {
      arguments.includeFolders.push_back(value);
    } else if (option == "--file") {
      size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
        error = "--file needs MEMBER=PATH, got \"" + value + "\"";
        return false;
      }
      arguments.files.push_back({value.substr(0, equals), value.substr(equals + 1)});
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  if (arguments.runtime.empty() || arguments.script.empty() || arguments.output.empty()) {
    error = "--runtime, --script and -o are required";
    return false;
  }
  return true;
}

// Replaces contents with the bytes of the file, opened in binary mode so that Windows does not
// translate line ends. After a false result contents may hold part of the file.
bool readWholeFile(const std::string& path, std::string& contents) {
  zarnik::FilePointer file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  contents.clear();
  char block[65536];
  for (;;) {
    size_t size = std::fread(block, 1, sizeof block, file.get());
    // A count of 0 means the end of the file or a read error; the ferror test after the loop tells
    // them apart. A short but non-empty block is kept and reading goes on.
    if (size == 0) break;
    contents.append(block, size);
  }
  return !std::ferror(file.get());
}

// A Windows executable starts with "MZ", and the word at offset 0x3C points at the
// "PE\0\0" signature of its header.
bool isPortableExecutable(const std::string& path) {
  zarnik::FilePointer file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  // 64 bytes are just enough: the offset word fills bytes 60 to 63, the last four. A shorter file
  // is refused.
  unsigned char dosHeader[64];
  if (std::fread(dosHeader, 1, sizeof dosHeader, file.get()) != sizeof dosHeader) return false;
  if (dosHeader[0] != 'M' || dosHeader[1] != 'Z') return false;
  uint32_t headerOffset = zarnik::archive_format::loadLittleEndian32(dosHeader + 0x3C);
  // The offset is unsigned, but fseek takes a long, which has 32 bits on Windows; a value above
  // 0x7FFFFFFF would turn negative in the cast.
  if (headerOffset > 0x7FFFFFFF || std::fseek(file.get(), static_cast<long>(headerOffset), SEEK_SET) != 0) {
    return false;
  }
  unsigned char signature[4];
  // memcmp is needed because the signature contains zero bytes, where a string comparison would
  // stop after "PE".
  return std::fread(signature, 1, sizeof signature, file.get()) == sizeof signature &&
         std::memcmp(signature, "PE\0\0", 4) == 0;
}

// Tells whether two paths lead to the same file, existing or not. equivalent also recognises links
// to one file but needs files that exist, and the output often does not yet; the resolved paths
// are then compared as text. A path that cannot be resolved counts as different.
bool samePath(const std::string& left, const std::string& right) {
  std::error_code error;
  if (std::filesystem::equivalent(left, right, error)) return true;
  auto leftPath = std::filesystem::weakly_canonical(left, error);
  if (error) return false;
  auto rightPath = std::filesystem::weakly_canonical(right, error);
  return !error && leftPath == rightPath;
}

// Fills every part of a member from one file: stored name, source path, contents and times. On
// false the member may be half filled and error says which step failed.
bool loadMember(const std::string& name, const std::string& path, ArchiveMember& member, std::string& error) {
  member.name = name;
  member.secondName = path;
  if (!readWholeFile(path, member.contents)) {
    error = "cannot read " + path;
    return false;
  }
  if (!zarnik::archive_platform::readFileTimes(path, member.times)) {
    error = "cannot read the file times of " + path;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (argc < 2 || !parseArguments(argc, argv, arguments, error)) {
    if (!error.empty()) std::fprintf(stderr, "zarnik-pack: %s\n", error.c_str());
    std::fputs(Usage, stderr);
    return 2;
  }

  std::vector<std::string> inputs = {arguments.runtime, arguments.script};
  for (const FileMemberArgument& file : arguments.files) inputs.push_back(file.path);
  for (const std::string& input : inputs) {
    if (!std::filesystem::is_regular_file(input)) return fail("no such file: " + input);
    if (samePath(input, arguments.output)) return fail("the output " + arguments.output + " is also an input");
  }
  if (!isPortableExecutable(arguments.runtime)) {
    return fail(arguments.runtime + " is not a Windows executable (no MZ header with a PE signature)");
  }

  zarnik::AssembledScript script;
  std::vector<zarnik::AssemblyError> assemblyErrors;
  if (!zarnik::assembleScript(arguments.script, arguments.includeFolders, script, assemblyErrors,
                              arguments.codePage)) {
    for (const zarnik::AssemblyError& problem : assemblyErrors) {
      std::fprintf(stderr, "%s\n", zarnik::formatAssemblyError(problem).c_str());
    }
    return fail(arguments.output + " not written: the script's includes cannot be read");
  }
  if (arguments.check) {
    const std::vector<zarnik::CheckFinding> findings = zarnik::checkScript(script);
    for (const zarnik::CheckFinding& finding : findings) {
      std::fprintf(stderr, "%s\n", zarnik::formatFinding(finding).c_str());
    }
    if (!findings.empty()) {
      return fail(arguments.output + " not written: " + std::to_string(findings.size()) +
                  " error(s) would stop the script before it runs");
    }
  }

  std::vector<ArchiveMember> members(1);
  if (!loadMember(std::string(zarnik::archive_format::ScriptMemberName), arguments.script, members[0], error)) {
    return fail(error);
  }
  members[0].contents = std::move(script.text);
  for (const FileMemberArgument& file : arguments.files) {
    members.emplace_back();
    if (!loadMember(file.name, file.path, members.back(), error)) return fail(error);
  }

  if (!arguments.fullSourcePaths) zarnik::nameSourcesForAnotherMachine(script, arguments.includeFolders);
  zarnik::ArchiveLayout layout;
  layout.key = zarnik::randomArchiveKey();
  std::string archive;
  if (!zarnik::buildArchive(members, layout, archive, error, &script.sources, &arguments.settings)) return fail(error);
  if (!zarnik::writePackedExecutable(arguments.runtime, archive, arguments.output, error)) return fail(error);

  size_t contentBytes = 0;
  for (const ArchiveMember& member : members) contentBytes += member.contents.size();
  std::printf("zarnik-pack: %s: %zu member(s), %zu bytes packed into an archive of %zu bytes\n",
              arguments.output.c_str(), members.size(), contentBytes, archive.size());
  return 0;
}
