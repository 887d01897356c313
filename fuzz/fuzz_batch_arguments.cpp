// SPDX-License-Identifier: GPL-3.0-or-later
// tessarine-batch's command line: the input is the argument list, arguments separated by
// NUL bytes (UTF-8). Parsed, then applied to the default options. Properties besides no
// crash: a refused line says why, and so does a change that cannot be applied.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "cli/batch_arguments.h"
#include "fuzz_input_file.h"
#include "options/job_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList args;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            args.append(QString::fromUtf8(text + start, static_cast<qsizetype>(i - start)));
            start = i + 1;
        }
    }
    if (size == 0) args.clear();
    tess::cli::BatchArguments parsed;
    QString error;
    if (!tess::cli::ParseBatchArguments(args, parsed, error)) {
        if (error.isEmpty()) fuzzing::Fail("a refused command line without a reason");
        return 0;
    }
    tess::JobOptions options = tess::DefaultJobOptions();
    QString applyError;
    if (!tess::cli::ApplyChanges(parsed, options, applyError) && applyError.isEmpty()) {
        fuzzing::Fail("a refused change without a reason");
    }
    return 0;
}
