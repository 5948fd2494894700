#pragma once
#include <cstddef>
#include <string>

// Every data file is read whole through here, so a scrambled copy and a plain
// one can stand side by side and each reader handles both.

// The file's bytes exactly as stored (no newline translation), unscrambled when
// they start with the marker; empty when the file cannot be read. Logs nothing:
// each reader decides what a missing file means.
std::string ReadDataFile(const std::string& path);

// Text after a leading "___DRUV___" is turned back into plain bytes; any other
// text, the marker alone included, comes back as it is. The transform is its
// own inverse, so the same call scrambles a plain text given the marker.
std::string Unscramble(const std::string& text);

// True when the path names something that exists but is not a regular file
// (a directory, a FIFO, a device). Opening a FIFO waits for a writer, and a
// device may never end: every file named by data is checked before a
// loader opens it.
bool NamesSpecialFile(const std::string& path);

// True when the text starts with the scramble marker "___DRUV___".
bool BeginsWithScrambleMarker(const std::string& text);

// Letters, digits and underscores only: a name from a data file that becomes
// part of a path cannot lead the reader out of its folder. At most
// kMaxPlainNameLength of them: no file the game reads has a longer name, and
// a longer one would only make every path and log line built from it long.
const size_t kMaxPlainNameLength = 128;
bool IsPlainName(const std::string& name);

// Plain names joined by single '/', for the few files named relative to
// the data folder with a subfolder: it can lead into a subfolder, never up
// or out.
bool IsPlainRelativePath(const std::string& path);
