// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of tessarine-batch: options and paths, read into a plan that main()
// carries out. Option changes are kept in the order given, so that a later option wins
// over an earlier one whatever their kind (--set ResizeItem=2 --resize-preset 5 gives 5).
//
// GNU conventions: short options bundle ("-qo DIR", "-qoDIR"), a long option may be
// shortened to any unambiguous prefix ("--out DIR"), "--name=value" or "--name value",
// options and operands in any order, "--" ends the options.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "options/job_options.h"

namespace tess::cli {

enum class ColorMode { Auto, Always, Never };

// --shard K/N: this process does the rows i with i mod N == K. fromScheduler: --shard auto,
// K and N to be taken from the scheduler's environment (SlurmShard).
struct ShardChoice {
    int index = 0;
    int count = 1;
    bool fromScheduler = false;
    bool given = false;  // --shard was given (--shard 0/1 too: a shard's rules, one shard)
};

struct BatchArguments {
    bool help = false;
    bool version = false;
    bool showSettings = false;
    bool listKeys = false;
    bool quiet = false;
    bool progress = true;
    ColorMode color = ColorMode::Auto;
    QString settingsPath;   // empty: the user's settings file
    int photos = 0;         // --photos N: photos worked on at once; 0: TESSARINE_PHOTOS or cores
    QStringList filesFrom;  // --files-from FILE, in order given; "-" is standard input
    bool nullSeparated = false;  // -0: the lists of --files-from are NUL-separated
    bool json = false;           // JSON Lines instead of the log
    QString jsonFile;            // --json-file PATH: the JSON Lines go there (implies --json)
    bool dryRun = false;
    bool showPlanHash = false;
    int estimate =
        0;  // --estimate N (with --dry-run): N photos made in memory, the output estimated
    ShardChoice shard;
    // One change per option, in command-line order. Returns false with an error text
    // (naming the option) for a value that cannot be applied.
    std::vector<std::function<bool(JobOptions&, QString& error)>> changes;
    QStringList paths;
};

// Parses the arguments (without the program name). Returns false with a one-line error
// naming the option for an unknown or ambiguous option, a missing or bad value.
bool ParseBatchArguments(const QStringList& args, BatchArguments& out, QString& error);

// Runs the changes in order; false with the error of the first that fails.
bool ApplyChanges(const BatchArguments& args, JobOptions& options, QString& error);

// A filter caption compared without regard to case and blanks, "(Default)" optional:
// "lanczos3", "Lanczos3 (Default)", "fast linear". -1 when none matches.
int FilterIndexByName(const QString& name);

// A size in kilobytes from "300K", "2M" or "300" (K = 1024 bytes, M = 1024 K); 0 when
// the text is not such a size or gives 0.
int TargetSizeKBFromText(const QString& text);

// The names of a --files-from list: split at newlines (at NULs when nulSeparated), empty
// names dropped, each decoded as the file system's names are (PathFromLocal).
QStringList NamesOfList(const QByteArray& bytes, bool nulSeparated);

// K and N of --shard auto from a Slurm job array: SLURM_ARRAY_TASK_ID minus
// SLURM_ARRAY_TASK_MIN, of SLURM_ARRAY_TASK_COUNT. environment(name) returns the value or
// an empty text. False with an error text when a variable is absent or out of range.
bool SlurmShard(const std::function<QByteArray(const char*)>& environment, ShardChoice& shard,
                QString& error);

QString HelpText();
QString VersionText();
// Every settings key with its range and its default, one per line (--list-keys).
QString KeyListText();

}  // namespace tess::cli
