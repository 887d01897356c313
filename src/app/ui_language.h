// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in the user's language: the program's translations (tessarine_<lang>.qm)
// and Qt's own (qtbase_<lang>.qm) for the first language of the user's list that is
// not English. English is the source language: an English or unknown first language
// installs nothing, so every text stays exactly as written in the code.
//
// Texts the core makes (its fixed captions and messages) stay English in the core,
// which the batch command and the stored files share; the window translates them here.

#include <QLocale>
#include <QString>
#include <QStringList>

// The folders looked in for tessarine_<lang>.qm: beside the program (the build tree),
// then ../share/tessarine/translations relative to it (the installed program).
QStringList TranslationFolders();

// Installs the program's and Qt's translations for the first non-English language
// among locale.uiLanguages() that the program has a translation for. Returns the
// language installed ("de", "pt_BR", ...), empty when the texts stay English.
// Translators installed before by this function are removed first.
QString InstallTranslations(const QLocale& locale = QLocale::system(),
                            const QStringList& folders = TranslationFolders());

// A caption of one of the core's fixed lists, in the window's language; captions that
// are names (formats, filters, compressions) come back as they are.
QString TrCaption(const QString& caption);
QStringList TrCaptions(const QStringList& captions);

// A message the core made ("Unable to write to <path>", ...), in the window's language
// with its file names and reasons kept; an unknown message comes back as it is.
QString TrCoreMessage(const QString& message);
