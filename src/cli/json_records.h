// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON Lines of --json: one object per photo, then a summary. Names are JSON strings
// of the name's bytes as UTF-8. A name whose bytes are not UTF-8 gets, instead, one
// character U+0000..U+00FF per byte (the bytes read as Latin-1, so that encoding the text
// as Latin-1 gives them back) and a field "<key>_bytes": "latin1" beside it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tess::cli {

// text as a JSON string, quotes included: '"', '\\' and control characters escaped, the
// rest as UTF-8.
QByteArray JsonString(const QString& text);

// "\"key\": \"...\"" for a path (as util/paths holds names), and ", \"key_bytes\":
// \"latin1\"" after it when its bytes are not UTF-8.
QByteArray JsonPathFields(const char* key, const QString& path);

// One photo's object, without the line end.
struct PhotoRecord {
    int index = 0;  // from 1, list order
    QString source;
    QString target;
    QString status;          // "ok", "error", "skipped", "cancelled", "planned"
    QString reason;          // errors and skipped photos; empty: no field
    QStringList flags;       // planned photos: the flags of the plan
    bool hasResult = false;  // width, height and bytes of the result are known
    int width = 0;
    int height = 0;
    qint64 bytes = 0;
    qint64 ms = -1;  // < 0: no field
};
QByteArray PhotoRecordLine(const PhotoRecord& record);

struct RunSummary {
    int ok = 0;
    int error = 0;
    int skipped = 0;
    double seconds = 0;
};
QByteArray SummaryLine(const RunSummary& summary);

}  // namespace tess::cli
