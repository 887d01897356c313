// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the project-file reader. The input is a project file: it is read
// from memory and from disk (the two must agree), and its lines, written again and read
// back, must come out the same. A crash, a sanitizer report, a hang or a disagreement
// is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include "project/project_file.h"

namespace {

const QString& Path() {
    static const QString path =
        QString::fromStdString(std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                               "/tessarine-fuzz-project-" + std::to_string(getpid()) + ".ctj");
    return path;
}

void RemoveInput() {
    QFile::remove(Path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (std::atexit(RemoveInput), true);
    (void)registered;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = tess::ProjectFileLines(bytes);

    QFile file(Path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes.data(), bytes.size()) == bytes.size()) {
        file.close();
        QStringList read;
        QString error;
        // Inputs stay far below the limits, so the read must succeed with the same lines.
        if (!tess::ReadProjectFile(Path(), read, &error) || read != lines) std::abort();
    }

    // Lines never hold a break, so they can always be written and read back as they are.
    if (tess::FirstUnstorablePath(lines) >= 0) std::abort();
    if (tess::ProjectFileLines(tess::ProjectFileBytes(lines)) != lines) std::abort();
    return 0;
}
