// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/codecs/safe_file.h"
#include "util/paths.h"

#include <sys/stat.h>

namespace tess {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool IsBlank(QChar c) {
    // The blanks QByteArray::trimmed() removes when a line is read.
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

bool IsQuoted(const QString& s) {
    return s.size() >= 2 && s.front() == u'"' && s.back() == u'"';
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile IniFile::fromText(const QByteArray& text) {
    IniFile ini;
    QByteArray body = text;
    if (body.startsWith(kBom)) {
        ini.m_bom = true;
        body.remove(0, kBom.size());
    }
    if (body.isEmpty()) return ini;
    QList<QByteArray> rows = body.split('\n');
    if (body.endsWith('\n')) rows.removeLast();  // the split leaves an empty tail
    if (!rows.isEmpty() && rows.front().endsWith('\r')) ini.m_eol = "\r\n";
    // Only the line end the file is written with is taken off: a carriage return before
    // the LF of an LF file stays part of its line (reading trims it anyway), so that every
    // rewrite gives the same bytes, where taking one off each time would eat a line's
    // returns one per save.
    const bool crlf = ini.m_eol == "\r\n";
    for (QByteArray& row : rows) {
        if (crlf && row.endsWith('\r')) row.chop(1);
        ini.m_lines.append(parseLine(row));
    }
    return ini;
}

bool IniFile::load(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        *this = IniFile();
        return true;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = info.isDir() ? QStringLiteral("%1 is a folder").arg(path) : file.errorString();
        return false;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    *this = fromText(text);
    return true;
}

bool IniFile::save(const QString& path, QString* error) const {
    // Write through the file a symbolic link names, so that a linked settings file
    // (kept with other dotfiles) stays a link.
    const QFileInfo link(path);
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path;
    const QFileInfo info(target);
    // A file without any write permission is read-only for root too: its owner
    // marked it so to keep it as it is, and the rename below would ignore that.
    // (WriteUser is left out: it says what the current user may do, and root may.)
    constexpr QFile::Permissions kAnyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() &&
        (info.isDir() || !info.isWritable() || !(info.permissions() & kAnyWrite))) {
        if (error) *error = QStringLiteral("%1 is not a writable file").arg(target);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    // QSaveFile is not used: Qt 6.4 commits it after a short write (a full disk,
    // a file-size limit) and reports success over a truncated file.
    try {
        const QByteArray text = toText();
        SafeFile file(LocalPath(target));
        // The new file takes the old one's permissions (a private 0600 file stays
        // private); a fresh file gets those of a plain creation.
        struct stat old {};
        if (::stat(QFile::encodeName(target).constData(), &old) == 0 &&
            ::fchmod(::fileno(file.stream()), old.st_mode & 07777) != 0)
            throw std::runtime_error("cannot set the permissions of the temporary file");
        file.write(text.constData(), static_cast<std::size_t>(text.size()));
        file.commit();
    } catch (const std::exception& e) {
        if (error) *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0) return std::nullopt;
    const qsizetype entry = findEntry(header, key);
    if (entry < 0) return std::nullopt;
    return m_lines[entry].value;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const Line line = parseLine(entryLine(key, value));
    qsizetype header = findSection(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.append(Line{});  // a blank line between sections
        m_lines.append(parseLine('[' + section.toUtf8() + ']'));
        m_lines.append(line);
        return;
    }
    const qsizetype entry = findEntry(header, key);
    if (entry >= 0) {
        m_lines[entry] = line;
        return;
    }
    // After the section's last entry, so that comments and blank lines that lead
    // into the next section stay in front of it.
    qsizetype at = header + 1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Kind::Entry) at = i + 1;
    m_lines.insert(at, line);
}

QByteArray IniFile::toText() const {
    QByteArray text;
    if (m_bom) text += kBom;
    for (const Line& line : m_lines) {
        text += line.raw;
        text += m_eol;
    }
    return text;
}

IniFile::Line IniFile::parseLine(const QByteArray& raw) {
    Line line;
    line.raw = raw;
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) return line;
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = QString::fromUtf8(trimmed.mid(1, close - 1).trimmed());
        }
        return line;
    }
    const qsizetype equals = trimmed.indexOf('=');
    if (equals <= 0) return line;
    line.name = QString::fromUtf8(trimmed.left(equals).trimmed());
    if (line.name.isEmpty()) return line;
    line.kind = Line::Kind::Entry;
    line.value = QString::fromUtf8(trimmed.mid(equals + 1).trimmed());
    if (IsQuoted(line.value)) line.value = line.value.mid(1, line.value.size() - 2);
    return line;
}

QByteArray IniFile::entryLine(const QString& key, const QString& value) {
    QString text = value;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    // Reading trims blanks and drops one pair of enclosing quotes; quoting such a
    // value makes it come back unchanged.
    if (IsQuoted(text) || (!text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()))))
        text = u'"' + text + u'"';
    return key.toUtf8() + '=' + text.toUtf8();
}

qsizetype IniFile::findSection(const QString& section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Kind::Section && SameName(m_lines[i].name, section)) return i;
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
    for (qsizetype i = header + 1; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Kind::Section) return i;
    return m_lines.size();
}

qsizetype IniFile::findEntry(qsizetype header, const QString& key) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Kind::Entry && SameName(m_lines[i].name, key)) return i;
    return -1;
}

}  // namespace tess
