// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version texts of the running program, compiled in from the project version
// of the build (the Linux stand-in for an executable's version resource).
// Reentrant; no state.

#include <QString>

namespace tess {

// Ten texts named after the keys they come from. A text the build lacks is empty;
// the program itself uses only ProductVersion.
struct TVersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// The texts of this build: ProductVersion and FileVersion are the project version
// (empty in a build that was not given one).
TVersionInfo ReadVersionInfo();

// "Corvisk Tessarine™"
QString ProductName();

// The copyright line of the about box.
QString CopyrightLine();

}  // namespace tess
