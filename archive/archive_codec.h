// The archive's compressed-stream codec ("EA04"): an LZ77 stream of literals and
// back-references with 15-bit distances and a variable-length length code, read as
// bits most significant first from big-endian 16-bit units.
//
// The decoder keeps only a 128 KiB window of recent output, so file extraction runs in
// 64 KiB blocks whatever the member's size. It refuses every stream it cannot decode
// exactly: a wrong signature, a length that disagrees with the caller's, a reference
// before the start of the output or past the announced end, missing or surplus input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace zarnik {

enum class CodecStatus {
  Ok,
  BadSignature,     // no "EA04" header
  LengthMismatch,   // the header's length is not the one the caller expects
  Truncated,        // the input ends before the announced output is complete
  BadDistance,      // a reference to a byte before the start of the output (or to itself)
  TooLong,          // a reference would produce more than the announced length
  TrailingData,     // input is left over once the announced output is complete
  ReadFailed,
  WriteFailed,
  InputTooLarge,    // the compressor's input does not fit the 32-bit length field
};

const char* codecStatusText(CodecStatus status);

// Block-wise input and output of the streaming decoder. The reader fills up to
// `capacity` bytes and reports how many it gave (0 at the end); false means an I/O
// error. The writer receives every produced byte in order; false stops the decoder.
using CodecReader = std::function<bool(uint8_t* buffer, size_t capacity, size_t& got)>;
using CodecWriter = std::function<bool(const uint8_t* data, size_t size)>;

CodecStatus decompressStream(const CodecReader& read, const CodecWriter& write,
                             uint32_t expectedLength);

// Memory to memory: `output` receives exactly expectedLength bytes on success.
CodecStatus decompress(std::string_view stream, std::string& output, uint32_t expectedLength);

// File to file, in 64 KiB blocks; the caller owns both files.
CodecStatus decompressFile(std::FILE* input, std::FILE* output, uint32_t expectedLength);

// Builds a complete stream (header included) for `input`.
CodecStatus compress(std::string_view input, std::string& stream);

}  // namespace zarnik
