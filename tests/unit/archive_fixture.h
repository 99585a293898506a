// Shared by the archive and FileInstall tests: a scratch directory, whole-file reads
// and writes, and packed images built with the real writer over a fake run-time.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"

namespace zarnik::test {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string directory() const { return path_.string() + "/"; }
  size_t entryCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& contents) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::fclose(file);
}

inline std::string readFile(const std::string& path) {
  std::string contents;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "<missing>";
  char block[4096];
  for (size_t size; (size = std::fread(block, 1, sizeof block, file)) > 0;) contents.append(block, size);
  std::fclose(file);
  return contents;
}

// A few hundred bytes standing in for the run-time: the archive only needs to follow it.
inline std::string fakeRuntime() {
  std::string runtime(512, '\x90');
  runtime[0] = 'M';
  runtime[1] = 'Z';
  return runtime;
}

// Text that compresses: numbered script lines.
inline std::string scriptText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "Local $value" + std::to_string(i % 17) + " = StringLeft(\"line " + std::to_string(i) + "\", 4)\r\n";
  }
  return text;
}

// The packed image: run-time, archive with the given records, trailer.
inline std::string packedImage(const std::vector<MemberRecordFields>& records, const ArchiveLayout& layout) {
  std::string image = fakeRuntime();
  auto archiveOffset = static_cast<uint32_t>(image.size());
  appendArchiveHeader(image, layout);
  for (const MemberRecordFields& record : records) {
    appendMemberRecord(image, record, archive_format::keySum(layout.key));
  }
  appendTrailer(image, archiveOffset);
  return image;
}

inline MemberRecordFields record(const std::string& name, const std::string& contents, bool compress = true,
                                 archive_format::FileTimes times = {}) {
  MemberRecordFields fields;
  prepareMember({name, "C:\\source\\" + name, contents, times}, fields, compress);
  return fields;
}

inline ArchiveLayout testLayout() {
  ArchiveLayout layout;
  layout.key = "\x81\x7f key with high bytes \xff\xfe";
  return layout;
}

}  // namespace zarnik::test
