// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project files (*.ctj): the photo list saved as the full paths of its rows, one
// per line, in list order. Nothing else is stored: no header, count or options.
//
// Written as the byte-order mark FF FE, then each path as UTF-16LE followed by
// CR LF (also after the last); an empty list is the two bytes FF FE.
// Read more leniently: UTF-16LE or UTF-16BE after their marks, UTF-8 after its
// mark, and without a mark UTF-8 when the bytes are valid UTF-8, Windows-1252
// otherwise. Lines end at CR LF, a lone CR or a lone LF; a NUL ends the text.
//
// Project files are outside input: the reader refuses a file larger than
// kMaxProjectFileBytes or holding more than kMaxProjectFileLines lines, so that a
// hostile file costs a bounded amount of memory and time.
//
// QtCore only; all functions are reentrant and keep no state between calls.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tess {

// 64 MiB: some 200,000 paths of 160 characters in UTF-16.
inline constexpr qint64 kMaxProjectFileBytes = qint64(64) * 1024 * 1024;
inline constexpr qsizetype kMaxProjectFileLines = 1'000'000;

// The "ctj" extension, the file dialogs' filter and its description.
inline constexpr char kProjectExtension[] = "ctj";
inline constexpr char kProjectFilter[] = "Corvisk Tessarine File (*.ctj)";

// The main window's title for the current project path: "Corvisk Tessarine" while
// untitled (empty path), else the path's file name (the text after its last "/"),
// " - " and "Corvisk Tessarine".
QString ProjectWindowTitle(const QString& projectPath);

// The bytes of a project file for these paths, in order. A path holding a CR or
// an LF cannot be stored (it would read back as two names); the caller checks
// with FirstUnstorablePath() first.
QByteArray ProjectFileBytes(const QStringList& paths);

// The index of the first path holding a line break, -1 when every path can be stored.
qsizetype FirstUnstorablePath(const QStringList& paths);

// The names of a project file's bytes, in file order, empty lines included.
QStringList ProjectFileLines(QByteArrayView bytes);

// Writes the project file at path: to a temporary file in the same folder that is
// renamed over path only once it is complete, so a failure leaves an existing file
// as it was; a replaced file keeps its permissions. A file without write
// permission is not replaced. Returns false with
// *error = "Cannot create file "<path>". <reason>" when nothing was written.
bool WriteProjectFile(const QString& path, const QStringList& paths, QString* error = nullptr);

// Reads the project file at path into lines (emptied first). Returns false with
// *error = "Cannot open file "<path>". <reason>" when it cannot be read, is not a
// regular file or is beyond the limits above; lines are then empty.
bool ReadProjectFile(const QString& path, QStringList& lines, QString* error = nullptr);

}  // namespace tess
