// Test tool: packs a script like the packer but with a chosen archive format version,
// so that the run-time's refusal of a foreign version can be seen under Wine (a
// version byte changed after packing would fail the checksum first).
//   archive_forge --runtime RUNTIME.exe --script SCRIPT --version N -o OUT.exe
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_writer.h"

int main(int argc, char** argv) {
  std::string runtime, script, output;
  int version = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runtime") runtime = argv[i + 1];
    else if (option == "--script") script = argv[i + 1];
    else if (option == "--version") version = std::atoi(argv[i + 1]);
    else if (option == "-o") output = argv[i + 1];
  }
  if (runtime.empty() || script.empty() || output.empty() || version < 0 || version > 255) {
    std::fprintf(stderr, "usage: archive_forge --runtime R --script S --version N -o OUT\n");
    return 2;
  }
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "archive_forge: cannot read %s\n", script.c_str());
    return 1;
  }
  zarnik::ArchiveMember member;
  member.name = ">ZARNIK SCRIPT<";
  member.contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  zarnik::ArchiveLayout layout;
  layout.key = zarnik::randomArchiveKey();
  layout.version = static_cast<uint8_t>(version);
  std::string archive, error;
  if (!zarnik::buildArchive({member}, layout, archive, error) ||
      !zarnik::writePackedExecutable(runtime, archive, output, error)) {
    std::fprintf(stderr, "archive_forge: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
