// Where stored lines come from: scripts assembled from files with #include, the
// source map that the archive carries beside them, the lines the loader numbers with
// it, and the check that names every preparation error at its file, line and column.
#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/script_archive.h"
#include "archive/script_assembly.h"
#include "archive_fixture.h"
#include "core/script_loader.h"
#include "engine/engine.h"
#include "engine/script_check.h"
#include "engine/startup.h"

using namespace zarnik;

// Follows script lines from files on disk to the numbers and names the run-time reports for them.
// Sources writes a small tree of files, assembleScript joins them into one text with a source map,
// and LoadedScript or a packed executable brings both to the loader, whose lines are then asked
// for their file and line. Other tests damage the map's bytes, or give the assembled script to
// checkScript and compare its findings as text. The loader's lines are queried only after
// finishLoading.
TEST_SUITE_BEGIN("source lines");

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // name in the scratch folder, contents

// Holds the files of one case on disk. The scratch folder is a member with its own initializer, so
// it exists before the constructor body writes into it, and the files are to be used only while
// this object lives.
struct Sources {
  test::ScratchDirectory scratch{"zarnik-sources"};

  explicit Sources(const Files& files) {
    for (const auto& [name, contents] : files) {
      // Names such as "sub/lib.zrk" need their folder made first. For a plain name this is the
      // scratch folder itself, which is no error.
      std::filesystem::create_directories(std::filesystem::path(scratch.file(name)).parent_path());
      test::writeFile(scratch.file(name), contents);
    }
  }
  std::string path(const std::string& name) const { return scratch.file(name); }
  // A path or message with the scratch folder taken out, so cases read as written.
  std::string relative(std::string text) const {
    const std::string folder = scratch.directory();
    // Takes out every occurrence, since an include cycle message holds several paths. The search
    // starts again at the front each time and ends because each pass shortens the text.
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    return text;
  }
};

// Assembles main.zrk, passes the map through its byte form as the archive does, and
// loads the text the way the run-time loads a packed script.
struct LoadedScript {
  // The constructor fills these in order, and a failed step ends the test case there, so a test
  // that gets an object can rely on all of them. The map given to the loader is the decoded copy,
  // so a fault in the byte form shows up as wrong line numbers in these tests.
  AssembledScript script;
  std::vector<AssemblyError> errors;
  ScriptLines lines;

  LoadedScript(const Sources& sources, const std::vector<std::string>& folders = {}) {
    REQUIRE(assembleScript(sources.path("main.zrk"), folders, script, errors));
    SourceMap decoded;
    REQUIRE(decodeSourceMap(encodeSourceMap(script.sources), decoded));
    loadScriptText(lines, script.text, -1, &decoded);
    // Has to come before the lines are counted or read.
    lines.finishLoading();
  }
  // Gives the number of the first stored line that contains the text. Stored lines count from 1,
  // which leaves 0 free to mean that no line holds it. This is the number of the line in the
  // loaded script, not in its file; sourceLineOf turns one into the other.
  int lineWith(const std::string& text) const {
    for (int n = 1; n <= lines.count(); ++n) {
      if (lines.lineText(n)->find(text) != std::string::npos) return n;
    }
    return 0;
  }
};

}  // namespace

TEST_CASE("stored lines keep the file and the line they came from") {
  // 5000 characters are meant to exceed the loader's line buffer. The case that uses this text
  // looks at the line after it, which would be numbered wrongly if the long line were counted as
  // several.
  const std::string longLine = "$s = '" + std::string(5000, 'x') + "'";
  struct LineCase {
    const char* name;
    Files files;
    const char* file;    // where the line holding MARK comes from
    int line;
    const char* stored;  // the stored text of that line
  } cases[] = {
      {"comments and blank lines keep their numbers", {{"main.zrk", "a()\n\n; note\n\tMARK()\n"}}, "main.zrk", 4,
       "MARK()"},
      {"CR LF, a lone CR and a lone LF each end one line", {{"main.zrk", "a()\r\nb()\rc()\n\nMARK()"}}, "main.zrk",
       5, "MARK()"},
      {"a continued statement is its first line", {{"main.zrk", "a()\n$v = 1 + _\n  2 + _\n  MARK()\n"}},
       "main.zrk", 2, "$v = 1 + 2 + MARK()"},
      {"comment blocks count their lines", {{"main.zrk", "#cs\na\n#cs\nb\n#ce\n#ce\nMARK()\n"}}, "main.zrk", 7,
       "MARK()"},
      {"a line longer than the line buffer keeps its line",
       {{"main.zrk", "a()\n" + longLine + "\nMARK()\n"}}, "main.zrk", 3, "MARK()"},
      {"a line of an included file", {{"main.zrk", "a()\n#include \"lib.zrk\"\nb()\n"}, {"lib.zrk", "\n\nMARK()\n"}},
       "lib.zrk", 3, "MARK()"},
      {"the including file resumes its count after the include",
       {{"main.zrk", "#include \"lib.zrk\"\n\nMARK()\n"}, {"lib.zrk", "a()\nb()\nc()\n"}}, "main.zrk", 3, "MARK()"},
      {"an include in a folder beside the script",
       {{"main.zrk", "#include \"sub/lib.zrk\"\n"}, {"sub/lib.zrk", "#include \"more.zrk\"\n"},
        {"sub/more.zrk", "a()\nMARK()\n"}},
       "sub/more.zrk", 2, "MARK()"},
      {"an included file without a last line end", {{"main.zrk", "#include \"lib.zrk\"\nMARK()\n"}, {"lib.zrk", "a()"}},
       "main.zrk", 2, "MARK()"},
      {"an included file's last '_' continues nothing",
       {{"main.zrk", "#include \"lib.zrk\"\nMARK()\n"}, {"lib.zrk", "a() _\n"}}, "main.zrk", 2, "MARK()"},
      {"an included file's open comment block ends with the file",
       {{"main.zrk", "#include \"lib.zrk\"\nMARK()\n"}, {"lib.zrk", "a()\n#cs\n#cs\nhidden()\n"}}, "main.zrk", 2,
       "MARK()"},
      {"include lines in comment blocks and continuations are not includes",
       {{"main.zrk", "#cs\n#include \"none.zrk\"\n#ce\n$v = 1 _\n#include \"none.zrk\"\nMARK()\n"}}, "main.zrk", 6,
       "MARK()"},
      {"a file included twice is taken once",
       {{"main.zrk", "#include \"a.zrk\"\n#include \"b.zrk\"\n#include \"./c.zrk\"\nMARK()\n"},
        {"a.zrk", "#include \"c.zrk\"\n"}, {"b.zrk", "#include \"c.zrk\"\n"}, {"c.zrk", "Func C()\nEndFunc\n"}},
       "main.zrk", 4, "MARK()"},
  };
  for (const LineCase& c : cases) {
    CAPTURE(std::string(c.name));
    Sources sources(c.files);
    LoadedScript loaded(sources);
    const int n = loaded.lineWith("MARK");
    REQUIRE(n > 0);
    CHECK(*loaded.lines.lineText(n) == c.stored);
    CHECK(loaded.lines.sourceLineOf(n) == c.line);
    const std::string* file = loaded.lines.fileName(loaded.lines.fileIndexOf(n));
    REQUIRE(file);
    // The map keeps full paths here, so a file in a subfolder cannot be confused with one of the
    // same name beside the script.
    CHECK(*file == sources.path(c.file));
  }
}

// c.zrk is reached under two spellings, "c.zrk" and "sub/../c.zrk", and no folder named sub is
// created. The two must therefore be recognised as one file from the path itself, without the
// folder having to exist. A second copy would declare Func C twice.
TEST_CASE("a file included from several places is stored once") {
  Sources sources({{"main.zrk", "#include \"a.zrk\"\n#include \"b.zrk\"\n"},
                   {"a.zrk", "#include \"c.zrk\"\n"},
                   {"b.zrk", "#include \"sub/../c.zrk\"\n"},
                   {"c.zrk", "Func C()\nEndFunc\n"}});
  LoadedScript loaded(sources);
  int functions = 0;
  // Counts all matches, because lineWith stops at the first one and would not notice a second
  // copy. The comparison adds 1 or 0.
  for (int n = 1; n <= loaded.lines.count(); ++n) functions += *loaded.lines.lineText(n) == "Func C()";
  CHECK(functions == 1);
}

TEST_CASE("\"file\" is looked for beside the script first, <file> in the library folders first") {
  // Every name but only.zrk exists in both places, and each copy calls a function named after its
  // place, so the line that ends up in the script tells which file was taken. only.zrk exists in
  // the library folder alone.
  Sources sources({{"main.zrk", "#include \"both.zrk\"\n#include <both2.zrk>\n#include <only.zrk>\n"},
                   {"both.zrk", "BesideQuoted()\n"},
                   {"lib/both.zrk", "LibraryQuoted()\n"},
                   {"both2.zrk", "BesideAngled()\n"},
                   {"lib/both2.zrk", "LibraryAngled()\n"},
                   {"lib/only.zrk", "OnlyInLibrary()\n"}});
  LoadedScript loaded(sources, {sources.path("lib")});
  CHECK(loaded.lineWith("BesideQuoted") > 0);
  CHECK(loaded.lineWith("LibraryQuoted") == 0);
  CHECK(loaded.lineWith("LibraryAngled") > 0);
  CHECK(loaded.lineWith("BesideAngled") == 0);
  CHECK(loaded.lineWith("OnlyInLibrary") > 0);
}

TEST_CASE("include problems are refused, each with its file and line") {
  struct ProblemCase {
    const char* name;
    Files files;
    // In the order they are reported. Assembly goes on after a bad include line, which is why one
    // file can yield five errors.
    std::vector<std::string> errors;
  } cases[] = {
      {"a missing file", {{"main.zrk", "a()\n#include \"none.zrk\"\n"}},
       {"main.zrk:2: cannot find the included file \"none.zrk\""}},
      {"a missing library file", {{"main.zrk", "#include <none.zrk>\n"}},
       {"main.zrk:1: cannot find the included file \"none.zrk\""}},
      {"a file that includes itself", {{"main.zrk", "\n#include \"main.zrk\"\n"}},
       {"main.zrk:2: include cycle: main.zrk -> main.zrk"}},
      {"a cycle through two files",
       {{"main.zrk", "#include \"a.zrk\"\n"}, {"a.zrk", "x()\r\n#include \"b.zrk\"\r\n"}, {"b.zrk", "#include \"a.zrk\""}},
       {"b.zrk:1: include cycle: a.zrk -> b.zrk -> a.zrk"}},
      {"malformed include lines, every one reported",
       {{"main.zrk", "#include none.zrk\n#include \"none.zrk\n#include \"lib.zrk\" x\n#include <>\n#include\n"},
        {"lib.zrk", ""}},
       {"main.zrk:1: #include needs a file name in double quotes or angle brackets",
        "main.zrk:2: #include file name without its closing \"",
        "main.zrk:3: unexpected text after the #include file name", "main.zrk:4: #include with an empty file name",
        "main.zrk:5: #include needs a file name in double quotes or angle brackets"}},
  };
  for (const ProblemCase& c : cases) {
    CAPTURE(std::string(c.name));
    Sources sources(c.files);
    AssembledScript script;
    std::vector<AssemblyError> errors;
    CHECK_FALSE(assembleScript(sources.path("main.zrk"), {}, script, errors));
    std::string reported;
    for (const AssemblyError& error : errors) reported += sources.relative(formatAssemblyError(error)) + "\n";
    std::string expected;
    for (const std::string& error : c.errors) expected += error + "\n";
    // The errors are joined into one text on each side, so a missing, extra or misplaced error
    // fails the check, and the failure shows both lists whole.
    CHECK(reported == expected);
  }
  // Words that only begin like the directive are other directives, which the loader drops.
  Sources other(Files{{"main.zrk", "#include-once\n#includes \"x\"\nx()\n"}});
  AssembledScript script;
  std::vector<AssemblyError> errors;
  CHECK(assembleScript(other.path("main.zrk"), {}, script, errors));
}

// Names are cut down to what helps a reader elsewhere. Files below the script's folder keep their
// path from there, library files keep the library folder's own name in front, and a file outside
// both keeps only its file name. Separators become backslashes, so sub/deep.zrk is stored as
// sub\deep.zrk.
TEST_CASE("a packed script names its files as they mean something on another machine") {
  Sources sources(Files{{"scripts/main.zrk", "#include \"helpers.zrk\"\n#include \"sub/deep.zrk\"\n#include <strings.zrk>\n"
                                             "#include \"../outside.zrk\"\n"},
                        {"scripts/helpers.zrk", "\n"},
                        {"scripts/sub/deep.zrk", "\n"},
                        {"shared/lib/strings.zrk", "\n"},
                        {"outside.zrk", "\n"}});
  AssembledScript script;
  std::vector<AssemblyError> errors;
  REQUIRE(assembleScript(sources.path("scripts/main.zrk"), {sources.path("shared/lib")}, script, errors));
  // Needs the same library folders as the assembly, since a library file is recognised by the
  // folder it lies in.
  nameSourcesForAnotherMachine(script, {sources.path("shared/lib")});
  // Files are listed in the order in which they are first reached, with the main script at index
  // 0. The included files hold nothing but a blank line and are listed all the same.
  CHECK(script.sources.files ==
        std::vector<std::string>{"main.zrk", "helpers.zrk", "sub\\deep.zrk", "lib\\strings.zrk", "outside.zrk"});
}

TEST_CASE("the source map's byte form round-trips and refuses anything inconsistent") {
  SourceMap map;
  map.files = {"/src/main.zrk", "/src/lib/helpers.zrk"};
  // Each segment gives an offset in the script text, the index of a file and the line of that file
  // that starts there. Two segments may share an offset, as the two at 14 do, but offsets must not
  // go back.
  map.segments = {{0, 0, 1}, {14, 1, 1}, {14, 1, 1}, {90, 0, 3}};
  const std::string bytes = encodeSourceMap(map);
  SourceMap decoded;
  REQUIRE(decodeSourceMap(bytes, decoded));
  CHECK(decoded.files == map.files);
  REQUIRE(decoded.segments.size() == map.segments.size());
  CHECK(decoded.segments[3].offset == 90);
  CHECK(decoded.segments[3].firstLine == 3);

  // Cuts the record at every possible length. No prefix may pass as a smaller map, and the map
  // decoded above must be emptied by the failure, so that a caller never goes on with old
  // segments.
  for (size_t size = 0; size < bytes.size(); ++size) {
    CAPTURE(size);
    CHECK_FALSE(decodeSourceMap(bytes.substr(0, size), decoded));
    CHECK(decoded.empty());
  }
  // Overwrites one 32-bit word, lowest byte first, in a copy of the good record. Each damaged case
  // therefore differs from a valid map in a single word.
  auto withWord = [&](size_t offset, uint32_t value) {
    std::string changed = bytes;
    for (int i = 0; i < 4; ++i) changed[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return changed;
  };
  // The record starts with the version and the number of files, then has each name behind its
  // length, then the number of segments. With names of 13 and 20 bytes that makes 4 + 4 + 17 + 24
  // + 4 = 53. Each segment takes 12 bytes: offset, file index and first line. So 53 + 12 + 4 is
  // the file index of the second segment, and 53 + 36 the offset of the fourth, where 13 would go
  // back behind 14.
  const size_t segmentsStart = 4 + 4 + (4 + map.files[0].size()) + (4 + map.files[1].size()) + 4;
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"another version", withWord(0, 2)},
      {"more files than bytes", withWord(4, 0x40000000)},
      {"a file name longer than the record", withWord(8, 0xFFFFFFF0)},
      {"a file index beyond the files", withWord(segmentsStart + 12 + 4, 2)},
      {"line 0", withWord(segmentsStart + 8, 0)},
      {"offsets going back", withWord(segmentsStart + 36, 13)},
      {"bytes after the last segment", bytes + "x"},
  };
  for (const auto& d : damaged) {
    CAPTURE(d.name);
    CHECK_FALSE(decodeSourceMap(d.bytes, decoded));
  }
}

TEST_CASE("the archive carries the source map where no member search can reach it") {
  test::ScratchDirectory scratch("zarnik-source-archive");
  test::writeFile(scratch.file("runtime.exe"), test::fakeRuntime());
  const std::string script = "a()\n\nb()\n";
  SourceMap map;
  map.files = {"/src/main.zrk"};
  map.segments = {{0, 0, 4}};
  // A member for FileInstall may bear any name, the record's tag among them.
  const std::vector<ArchiveMember> members = {{">ZARNIK SCRIPT<", "main.zrk", script, {}},
                                              {"LINE", "line.txt", "a member of that name", {}}};
  std::string archive, error;
  REQUIRE(buildArchive(members, test::testLayout(), archive, error, &map));
  REQUIRE(writePackedExecutable(scratch.file("runtime.exe"), archive, scratch.file("mapped.exe"), error));
  REQUIRE(buildArchive(members, test::testLayout(), archive, error));
  REQUIRE(writePackedExecutable(scratch.file("runtime.exe"), archive, scratch.file("plain.exe"), error));

  ScriptArchive opened;
  REQUIRE(openArchive(scratch.file("mapped.exe"), opened) == ArchiveError::None);
  SourceMap read;
  REQUIRE(readSourceMap(opened, read) == ArchiveError::None);
  CHECK(read.files == map.files);
  std::string contents;
  CHECK(readMember(opened, "LINE", contents) == ArchiveError::None);
  CHECK(contents == "a member of that name");
  // None of these may lead to the map's record, not even the empty name or a path the map
  // contains. "line" also shows that member names are matched with their case, since a member LINE
  // exists.
  for (const char* name : {"", "FILE", "line", "/src/main.zrk"}) {
    CAPTURE(name);
    CHECK(readMember(opened, name, contents) == ArchiveError::NoSuchMember);
    CHECK(extractMember(opened, name, scratch.file("out.bin")) == ArchiveError::NoSuchMember);
  }
  closeArchive(opened);
  REQUIRE(openArchive(scratch.file("plain.exe"), opened) == ArchiveError::None);
  CHECK(readSourceMap(opened, read) == ArchiveError::NoSuchMember);
  // read still held the map of the other executable, so a missing record has to clear it and not
  // merely report an error.
  CHECK(read.empty());
  closeArchive(opened);

  // The run-time's loader: real lines with the record, line 0 of the executable without.
  auto mapped = std::make_unique<Engine>();
  REQUIRE(loadScriptFromArchive(*mapped, scratch.file("mapped.exe")));
  mapped->lines.finishLoading();
  CHECK(mapped->lines.sourceLineOf(2) == 6);
  CHECK(*mapped->lines.fileName(mapped->lines.fileIndexOf(2)) == "/src/main.zrk");
  auto plain = std::make_unique<Engine>();
  REQUIRE(loadScriptFromArchive(*plain, scratch.file("plain.exe")));
  plain->lines.finishLoading();
  CHECK(plain->lines.sourceLineOf(2) == 0);
  // Without a map the lines are attributed to the packed executable itself.
  CHECK(*plain->lines.fileName(plain->lines.fileIndexOf(2)) == scratch.file("plain.exe"));
}

// The map only serves to name lines, so a bad one must not keep a script from running. The archive
// is put together record by record here, which gives the test the map's bytes to alter before they
// are appended.
TEST_CASE("a damaged source map leaves the script running with line 0") {
  test::ScratchDirectory scratch("zarnik-source-damaged");
  test::writeFile(scratch.file("runtime.exe"), test::fakeRuntime());
  const ArchiveLayout layout = test::testLayout();
  std::string archive;
  appendArchiveHeader(archive, layout);
  appendMemberRecord(archive, test::record(">ZARNIK SCRIPT<", "a()\nb()\n"), archive_format::keySum(layout.key));
  SourceMap map;
  map.files = {"/src/main.zrk"};
  map.segments = {{0, 0, 1}};
  std::string record;
  appendSourceMapRecord(record, map, archive_format::keySum(layout.key));
  // Changing one bit keeps the record's length, so the archive still opens and the damage is
  // noticed only when the map is decoded.
  record[record.size() - 1] ^= static_cast<char>(0x80);  // the last line number, now beyond any line
  archive += record;
  std::string error;
  REQUIRE(writePackedExecutable(scratch.file("runtime.exe"), archive, scratch.file("damaged.exe"), error));
  ScriptArchive opened;
  REQUIRE(openArchive(scratch.file("damaged.exe"), opened) == ArchiveError::None);
  SourceMap read;
  // Damage is told apart from a map that was never packed, which gives NoSuchMember.
  CHECK(readSourceMap(opened, read) == ArchiveError::DamagedMember);
  closeArchive(opened);
  auto engine = std::make_unique<Engine>();
  REQUIRE(loadScriptFromArchive(*engine, scratch.file("damaged.exe")));
  engine->lines.finishLoading();
  CHECK(engine->lines.count() == 2);
  CHECK(engine->lines.sourceLineOf(2) == 0);
}

TEST_CASE("the check names every error at its file, line and column") {
  struct CheckCase {
    const char* name;
    Files files;
    // Empty for scripts about which the check must keep silent, either because they are correct or
    // because the error is left for the run to report.
    std::vector<std::string> findings;
  } cases[] = {
      {"a script that prepares has nothing to report",
       {{"main.zrk",
         "#include \"lib.zrk\"\nLocal $a[2]\nConsoleWrite(StringLen('x',) & Twice($a[1]) & StringMid('abc', 1, (2)))\n"
         "If 0 Then\n    NeverRuns(1)\nEndIf\nFunc NeverRuns($x)\nEndFunc\n"},
        {"lib.zrk", "Func Twice($v)\n    Return $v * 2\nEndFunc\n"}},
       {}},
      {"block errors, unknown names and lexical errors together",
       {{"main.zrk", "Foo()\nWEnd\n  $s = 'open\nWhile 1\n    Bar(Baz())\nWEnd\nCase 1\n"}},
       {"main.zrk:1:1: Unknown function name.",
        "main.zrk:2:1: \"Wend\" statement with no matching \"While\" statement.",
        "main.zrk:3:8: String missing closing quote.", "main.zrk:5:5: Unknown function name.",
        "main.zrk:5:9: Unknown function name.", "main.zrk:7:1: \"Case\" statement with no matching \"Select\" statement."}},
      {"argument counts of built-ins, also in a continued line",
       {{"main.zrk", "StringLen()\n$v = StringLeft('a', _\n    StringUpper(), 3)\nBitAND(1)\nStringMid('a', 1, 2, 3)\n"}},
       {"main.zrk:1:1: Incorrect number of parameters in function call.",
        "main.zrk:2:6: Incorrect number of parameters in function call.",
        "main.zrk:3:5: Incorrect number of parameters in function call.",
        "main.zrk:4:1: Incorrect number of parameters in function call.",
        "main.zrk:5:1: Incorrect number of parameters in function call."}},
      {"argument lists that fail some other way are left to the run",
       {{"main.zrk", "StringLen(, 'a')\nStringLen('a' 'b')\nStringLen('a'\n"}}, {}},
      {"function declarations, all of them",
       {{"main.zrk", "F()\nFunc F($a = 1, $b)\nEndFunc\nFunc F()\nEndFunc\nFunc G(\nEndFunc\nG()\nFunc H()\n"}},
       {"main.zrk:2:1: Badly formatted \"Func\" statement.", "main.zrk:4:1: Duplicate function name.",
        "main.zrk:6:8: Badly formatted \"Func\" statement.",
        "main.zrk:9:1: \"Func\" statement has no matching \"EndFunc\"."}},
      {"errors in an included file name that file",
       {{"main.zrk", "a()\n#include \"lib.zrk\"\nFunc a()\nEndFunc\n"}, {"lib.zrk", "\n\tb()\n"}},
       {"lib.zrk:2:2: Unknown function name."}},
  };
  for (const CheckCase& c : cases) {
    CAPTURE(std::string(c.name));
    Sources sources(c.files);
    AssembledScript script;
    std::vector<AssemblyError> errors;
    // Every script here has to assemble, even those full of errors: assembly refuses only include
    // problems, and the rest is for checkScript to find.
    REQUIRE(assembleScript(sources.path("main.zrk"), {}, script, errors));
    std::string findings;
    for (const CheckFinding& finding : checkScript(script)) findings += sources.relative(formatFinding(finding)) + "\n";
    std::string expected;
    for (const std::string& finding : c.findings) expected += finding + "\n";
    // Findings are expected in the order of their places in the script, whatever kind of error
    // they are, so block errors and unknown names appear mixed.
    CHECK(findings == expected);
  }
}

TEST_SUITE_END();
