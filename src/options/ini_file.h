// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small INI document that edits a file in place: it knows sections, keys and
// values, nothing about what they mean.
//
// Lines are kept as raw bytes, so lines it does not change (comments, foreign
// keys and sections, text that is not valid UTF-8) are written back exactly.
// Section and key names match ignoring case, as INI readers do; the first of
// several equal sections or keys is the one read and replaced. Values are UTF-8.
// Not thread-safe; one document per user.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tess {

class IniFile {
  public:
    IniFile() = default;

    // Parses INI text (UTF-8, optional byte-order mark, LF or CRLF line ends).
    static IniFile fromText(const QByteArray& text);

    // Reads the file; a missing file gives an empty document. Returns false with
    // *error set when the file exists but cannot be read.
    bool load(const QString& path, QString* error = nullptr);

    // Writes the document through a temporary file in the target's folder that
    // is renamed over the target (tess::SafeFile), creating the folder first; a
    // symbolic link is written through, and a replaced file keeps its permissions.
    // Returns false with *error set when any step fails or the file is read-only
    // (no write permission bit, which binds root too); the old file is then untouched.
    bool save(const QString& path, QString* error = nullptr) const;

    // The value of a key, blanks around it removed and one pair of enclosing
    // double quotes dropped; nullopt when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the key's line where it stands, or adds it after the last entry
    // of its section, or adds the section at the end. A value that would not
    // read back as written (blanks at its ends, enclosing quotes) is quoted;
    // line breaks, which a line cannot hold, become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toText() const;

  private:
    struct Line {
        QByteArray raw;  // without its line end
        enum class Kind { Other, Section, Entry } kind = Kind::Other;
        QString name;   // section name or key, trimmed
        QString value;  // entries: the value as read
    };
    static Line parseLine(const QByteArray& raw);
    static QByteArray entryLine(const QString& key, const QString& value);
    qsizetype findSection(const QString& section) const;  // index of its header or -1
    qsizetype sectionEnd(qsizetype header) const;         // index of the next header or size
    qsizetype findEntry(qsizetype header, const QString& key) const;

    QList<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_bom = false;
};

}  // namespace tess
