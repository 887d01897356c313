#pragma once
// Path texts and file tests shared by the core (intake, job start, pipeline). Paths are
// Linux paths as QString: "/" is the only separator, case matters, a ":" is an ordinary
// character. Pure functions except the two file tests, which ask the file system; all
// may be called from any thread and never throw.

#include <QString>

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

// True when path names an existing regular file (symbolic links followed). Folders,
// devices and pipes are not photos: opening a pipe would block the caller for ever.
bool IsExistingFile(const QString& path);
bool IsExistingFolder(const QString& path);

}  // namespace tess
