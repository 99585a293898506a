// Every fixed limit of the language and the run-time, in one place.
// These numbers are visible to scripts (error points, array sizes, slot counts),
// so they are never tuned: change one and scripts behave differently.
#pragma once

namespace zarnik {

inline constexpr int MaxLineLength = 4095;        // characters of one stored script line
inline constexpr int LineBufferSize = MaxLineLength + 1;
inline constexpr int MaxSourceFiles = 64;         // entries of the source-file table
inline constexpr int MaxRunDepth = 384;           // nested RunLoop levels (calls, waits, events)
inline constexpr int MaxCommandLineWords = 64;
inline constexpr int MaxCommandLineWordLength = 4096;
inline constexpr int MaxPathLength = 260;         // MAX_PATH of the platform's ANSI calls
inline constexpr int MessageBufferSize = 4095;    // catalogue texts and system error texts

// The longest string: lengths and positions are 32-bit, and joining two strings holds
// both and the result at once, so a 32-bit process could never build anything longer.
// Growing a string beyond it takes the out-of-memory path.
inline constexpr int MaxStringLength = 1073741823;  // 2^30 - 1 characters
inline constexpr int MaxDimensions = 64;          // array dimensions
inline constexpr int MaxElements = 16777215;      // product of an array's sizes stays below 2^24

inline constexpr int TokenCacheSlots = 256;
inline constexpr int PatternCacheSlots = 8;       // compiled regular expressions
inline constexpr int FileSlots = 64;              // open files and directory searches together
inline constexpr int LibrarySlots = 64;           // DllOpen handles
inline constexpr int HotKeySlots = 64;
inline constexpr int MaxGuiWindows = 1024;
inline constexpr int GuiControlSlots = 4099;      // control id = window index * 4099 + slot (3..4098)
inline constexpr int FirstGuiControlSlot = 3;     // 1 and 2 are the dialog commands OK and Cancel
inline constexpr int GuiEventQueueSize = 16;      // only the newest events survive a slow reader

inline constexpr int MaxFormatField = 65535;     // StringFormat: text of %s, width and precision

inline constexpr int MaxArchiveKeyLength = 256;
inline constexpr int ArchiveBlockSize = 64 * 1024;  // checksum, descrambling and extraction
inline constexpr int CodecWindowSize = 128 * 1024;  // the decoder's window of recent output
inline constexpr int CodecMaxDistance = 32767;

}  // namespace zarnik
