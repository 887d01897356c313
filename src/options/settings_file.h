// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: JobOptions kept between runs in one INI file per user,
// sections "General" and "Output", one key per field (the field's name).
//
// Reading and writing the INI text itself is ini_file.h's; this unit maps the
// fields to keys through one table of keys (defaults: a default JobOptions).
// All functions are reentrant; none keeps state between calls.

#include <QString>

#include "options/job_options.h"

namespace tess {

// $XDG_CONFIG_HOME/tessarine/tessarine.ini; ~/.config/tessarine/tessarine.ini
// when XDG_CONFIG_HOME is unset, empty or not absolute.
QString DefaultSettingsPath();

// Reads every key of the file into options. A missing file, a missing key and
// an unreadable number give the field's default; integers are decimal (with an
// optional sign) or hexadecimal when the value begins with "$", "0x" or "0X" (no
// sign in front), booleans are integers (non-zero is true),
// strings are taken up to 2047 characters, 16-bit fields keep the low 16 bits;
// no range checks. Output may come back empty: the caller fills it with
// DefaultOutputFolder(). Updates the derived target size.
// Returns false with *error set when the file exists but cannot be read; the
// options then hold the defaults.
bool LoadSettings(const QString& path, JobOptions& options, QString* error = nullptr);

// Writes every key in the write order. In an existing file each key is replaced
// where it stands and a missing key is added at the end of its section; lines,
// keys and sections the program does not know are kept byte for byte. Creates
// the folder when needed. The new text goes to a temporary file in the same
// folder that is renamed over the old one, so a failure leaves the old file as
// it was. Returns false with *error = "Unable to write to <path>" on failure.
bool SaveSettings(const QString& path, const JobOptions& options, QString* error = nullptr);

// Applies the text of one key's value by the load rules (an unreadable number
// gives the field's default). The key is matched ignoring case, like INI keys.
// Returns false, leaving options unchanged, when no field has that key.
// Updates the derived target size.
bool ApplySettingValue(JobOptions& options, const QString& key, const QString& value);

// The text of a fresh settings file for these options: both sections with every
// key in the write order.
QString SettingsText(const JobOptions& options);

}  // namespace tess
