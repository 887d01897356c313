// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/version_info.h"

namespace tess {

namespace {

#ifdef TESSARINE_VERSION
// Fills the record of the program's version texts from constants: the build's project version, or
// an empty text when the build defines none, goes into both version fields, beside fixed product
// texts.
const char* const kProjectVersion = TESSARINE_VERSION;
#else
const char* const kProjectVersion = "";
#endif

}  // namespace

QString ProductName() {
    return QStringLiteral("Corvisk Tessarine\u2122");
}

QString CopyrightLine() {
    return QStringLiteral("Copyright \u00a9 2026 Corvisk");
}

// LegalTradeMarks and Comments are not assigned here, so both stay empty.
TVersionInfo ReadVersionInfo() {
    TVersionInfo info;
    info.CompanyName = QStringLiteral("Corvisk");
    info.FileDescription = QStringLiteral("Corvisk Tessarine batch photo processor");
    info.FileVersion = QString::fromLatin1(kProjectVersion);
    info.InternalName = QStringLiteral("tessarine");
    info.LegalCopyright = CopyrightLine();
    info.OriginalFilename = QStringLiteral("tessarine");
    info.ProductName = ProductName();
    info.ProductVersion = QString::fromLatin1(kProjectVersion);
    return info;
}

}  // namespace tess
