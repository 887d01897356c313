// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The new base names of the rename task. A rename text without "{" is a prefix: the name
// is the text as typed followed by the running number (stored settings keep their names).
// A text with "{" is a template for the whole name without extension:
//
//   {name}         the source's file name without its extension
//   {n}            the running number; {n:W} the same with at least W digits (zeros first)
//   {date}         the date taken (EXIF DateTimeOriginal, else the file's modification
//                  time), as %Y-%m-%d; {date:FORMAT} with a strftime FORMAT
//   {width}        the result's width in pixels; {height} its height
//   {camera}       the camera model (EXIF Model)
//   {folder}       the name of the source's folder
//   {{             a literal "{"
//
// Anything else, an unknown token or a "{" without its "}" included, stays as written.
// "/" and NUL, which no file name can hold, become "_"; an empty result is {name}.
//
// Pure functions of their arguments; reentrant.

#include <QDateTime>
#include <QString>

namespace tess {

// What the tokens stand for, for one photo.
struct NameFacts {
    QString name;     // the source's file name without extension
    qint64 n = 1;     // the running number
    QDateTime taken;  // invalid when neither EXIF nor the file gives one
    int widthPx = 0;  // the result's size
    int heightPx = 0;
    QString camera;  // empty when unknown
    QString folder;  // the source folder's own name
};

// True when text is a template (holds a "{").
bool IsNameTemplate(const QString& text);

// Which facts a template needs beyond the name, the number and the folder, so that a
// caller reads a photo's header or EXIF only when its names use them.
struct TemplateNeeds {
    bool date = false;
    bool size = false;
    bool camera = false;
};
TemplateNeeds NeedsOfTemplate(const QString& text);

// The name of a template for the facts (without extension, file-name safe, never empty
// unless facts.name is).
QString ExpandNameTemplate(const QString& text, const NameFacts& facts);

// Replaces "/" and NUL by "_".
QString FileNameSafe(QString text);

// An EXIF date "YYYY:MM:DD HH:MM:SS" as a local date and time; invalid when it is not one.
QDateTime DateFromExif(const QString& text);

}  // namespace tess
