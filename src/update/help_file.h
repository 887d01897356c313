// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the manual tessarine.html is looked for: beside the executable (a build
// tree) and in ../share/tessarine/ relative to it (an installed program), never
// in the working folder. Reentrant.

#include <QString>
#include <QStringList>

namespace tess {

inline constexpr char kHelpFileName[] = "tessarine.html";

// The places in the order they are tried, for the executable's folder.
QStringList HelpFileCandidates(const QString& executableFolder);

// The first candidate that is an existing file; empty when there is none.
QString FindHelpFile(const QString& executableFolder);

}  // namespace tess
