#pragma once
// The command line of tessarine-batch: options and paths, read into a plan that main()
// carries out. Option changes are kept in the order given, so that a later option wins
// over an earlier one whatever their kind (--set ResizeItem=2 --resize-preset 5 gives 5).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "options/job_options.h"

namespace tess::cli {

enum class ColorMode { Auto, Always, Never };

struct BatchArguments {
    bool help = false;
    bool version = false;
    bool showSettings = false;
    bool quiet = false;
    bool progress = true;
    ColorMode color = ColorMode::Auto;
    QString settingsPath;  // empty: the user's settings file
    int photos = 0;        // --photos N: photos worked on at once; 0: TESSARINE_PHOTOS or cores
    int estimate = 0;      // --estimate N: no run; N photos made in memory, the output estimated
    // One change per option, in command-line order. Returns false with an error text
    // (naming the option) for a value that cannot be applied.
    std::vector<std::function<bool(JobOptions&, QString& error)>> changes;
    QStringList paths;
};

// Parses the arguments (without the program name). Returns false with a one-line error
// naming the option for an unknown option, a missing or bad value.
bool ParseBatchArguments(const QStringList& args, BatchArguments& out, QString& error);

// Runs the changes in order; false with the error of the first that fails.
bool ApplyChanges(const BatchArguments& args, JobOptions& options, QString& error);

// A filter caption compared without regard to case and blanks, "(Default)" optional:
// "lanczos3", "Lanczos3 (Default)", "fast linear". -1 when none matches.
int FilterIndexByName(const QString& name);

// A size in kilobytes from "300K", "2M" or "300" (K = 1024 bytes, M = 1024 K); 0 when
// the text is not such a size or gives 0.
int TargetSizeKBFromText(const QString& text);

QString HelpText();

}  // namespace tess::cli
