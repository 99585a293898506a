// The script archive's on-disk format, shared by the reader (engine/script_archive)
// and the writer (engine/archive_writer): the masks and seeds that hide the numbers,
// names and contents, the fixed markers, and the scrambler itself.
//
// Every masked 32-bit word is stored little-endian after an exclusive or with its
// mask. Every scrambled field runs its own MT19937 from a per-field seed and takes
// the low byte of each 31-bit output. Changing any value below breaks every packed
// executable built before the change, so they never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/mt19937.h"

namespace zarnik::archive_format {

inline constexpr uint32_t TrailerMask = 0x5A3C96E1u;
inline constexpr uint32_t SkipMask = 0x2F81D4B7u;
inline constexpr uint32_t KeyLengthMask = 0xC6E3A519u;
inline constexpr uint32_t NameLengthMask = 0x81F45E2Du;
inline constexpr uint32_t SecondNameMask = 0x3B9D07C4u;
inline constexpr uint32_t SizeMask = 0xE47A2B96u;

inline constexpr uint32_t TagSeed = 0x6D2B79F5u;
inline constexpr uint32_t KeySeed = 0x1B873593u;
inline constexpr uint32_t NameSeed = 0x4CF5AD43u;
inline constexpr uint32_t SecondNameSeed = 0x27D4EB2Fu;
inline constexpr uint32_t ContentSeed = 0x7FEB352Du;

inline constexpr uint8_t FormatVersion = 4;
inline constexpr std::string_view MemberTag = "FILE";
// The record after the last member that maps the script's lines to their source
// files: a tag, a size word (size mask) and its bytes scrambled like contents.
inline constexpr std::string_view SourceMapTag = "LINE";
// The record of the run's settings (archive/run_settings.h), after the source map
// when there is one: a tag, a size word (size mask) and its bytes scrambled like
// contents. Readers that know only the source map never look past it.
inline constexpr std::string_view RunSettingsTag = "OPTS";
inline constexpr std::string_view ScriptMemberName = ">ZARNIK SCRIPT<";
inline constexpr std::string_view CodecSignature = "EA04";
inline constexpr size_t CodecHeaderSize = 8;  // signature and big-endian unpacked length
inline constexpr size_t TrailerSize = 12;     // covered length, archive offset, checksum
inline constexpr size_t FileTimesSize = 16;

// Windows file times (100-nanosecond intervals since 1601), as the member records
// carry them.
struct FileTimes {
  uint64_t creation = 0;
  uint64_t lastWrite = 0;
};

// One scrambled field. Contents that are processed block by block keep one Scrambler
// for the whole field, so the key stream continues across blocks.
class Scrambler {
 public:
  explicit Scrambler(uint32_t seed) : generator_(seed) {}

  void apply(void* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) bytes[i] ^= static_cast<uint8_t>(generator_.next31());
  }

 private:
  Mt19937 generator_;
};

// Scrambling and descrambling are the same operation.
inline void scramble(std::string& field, uint32_t seed) {
  Scrambler(seed).apply(field.data(), field.size());
}

inline uint32_t keySeed(uint32_t keyLength) { return keyLength + KeySeed; }
inline uint32_t nameSeed(uint32_t nameLength) { return nameLength + NameSeed; }
inline uint32_t secondNameSeed(uint32_t length) { return length + SecondNameSeed; }
inline uint32_t contentSeed(int32_t keySum) { return static_cast<uint32_t>(keySum) + ContentSeed; }

// The key sum adds the descrambled key bytes as signed 8-bit values.
inline int32_t keySum(std::string_view key) {
  int32_t sum = 0;
  for (char c : key) sum += static_cast<int8_t>(c);
  return sum;
}

inline uint32_t loadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void appendLittleEndian32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

}  // namespace zarnik::archive_format
