#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings translations/tessarine_<lang>.ts up to date with the texts of the window
# (every tr(), QCoreApplication::translate() and QT_TRANSLATE_NOOP under src/app/).
# New texts arrive as unfinished entries: translate them (Qt Linguist, or by hand: fill
# <translation> and drop type="unfinished"), keeping %1, %2 and %n as in the source.
# The test app_tst_translations names every text still without a translation.
# Obsolete entries (texts no longer in the code) are dropped.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate-qt6 || command -v /usr/lib/qt6/bin/lupdate || command -v lupdate)
languages="de fr es it pt_BR pl ru zh_CN ja"
ts=()
for lang in $languages; do ts+=("translations/tessarine_$lang.ts"); done
"$lupdate" -silent -no-obsolete -locations none -source-language en -I src src/app -ts "${ts[@]}"
for lang in $languages; do
    # The target language in each file, so that plural forms (%n) get their count.
    sed -i "0,/<TS version=\"[0-9.]*\"[^>]*>/s//<TS version=\"2.1\" language=\"$lang\" sourcelanguage=\"en\">/" \
        "translations/tessarine_$lang.ts"
done
echo "update-translations.sh: $(grep -c 'type="unfinished"' "${ts[@]}" | paste -sd' ') unfinished"
