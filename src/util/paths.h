// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path texts and file tests shared by the core (intake, job start, pipeline). Paths are
// Linux paths as QString: "/" is the only separator, case matters, a ":" is an ordinary
// character. Pure functions except the file tests and FileIdOf*, which ask the file
// system; all may be called from any thread and never throw.

#include <sys/types.h>

#include <QString>
#include <cstddef>
#include <string>
#include <utility>

namespace tess {

// The text after the last "/" (the whole text when there is none).
QString FileNameOfPath(const QString& path);
// From the last "." after the last "/" to the end, dot included, case kept; else empty.
QString ExtensionOfName(const QString& name);
// ASCII upper case: the extension tables are ASCII, and a locale's case rules must not
// turn an odd name into a known one.
QString AsciiUpper(const QString& text);
// The path with one trailing "/" removed.
QString ExcludeTrailingSeparator(const QString& path);

// Names in the file system are bytes, mostly but not always UTF-8 (a Latin-1 name from an
// older disk or camera). As text a name is its UTF-8 decoded, each byte that is not part of
// valid UTF-8 held as the lone surrogate U+DC80 + (byte - 0x80), which no decoded text
// contains; so every name survives the trip to text and back byte for byte, and a UTF-8
// name is the same text as QFile::decodeName gives. Qt's own file classes do not know this
// form: a path that may hold such a name goes to the system through LocalPath.

// The path in the file system's encoding, for the POSIX calls and the engine.
std::string LocalPath(const QString& path);
// The text of a name or path the system gave as bytes.
QString PathFromLocal(const char* bytes, std::size_t size);
QString PathFromLocal(const std::string& bytes);

// True when path names an existing regular file (symbolic links followed). Folders,
// devices and pipes are not photos: opening a pipe would block the caller for ever.
bool IsExistingFile(const QString& path);
// An existing regular file that this process may read (a watermark that is not is
// treated as missing).
bool IsReadableFile(const QString& path);
bool IsExistingFolder(const QString& path);

// A file as the file system knows it, whatever path names it: device and inode.
using FileId = std::pair<dev_t, ino_t>;
inline constexpr FileId kNoFileId{0, 0};  // no file has inode 0
// The file a path names now (symbolic links followed); kNoFileId when there is none.
FileId FileIdOf(const QString& path);
// The same for a path already in the file system's encoding.
FileId FileIdOfLocal(const char* localPath);

}  // namespace tess
