// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the core-includes check: three includes it must refuse, and some it must not.
#pragma once
// The odd spacing below is what the check must see through.
// clang-format off
#include <QString>
#include <QtCore/QObject>
#include "processing/log_sink.h"
// #include <QImage>  (a comment, not an include)
#include <QtWidgets/QWidget>
  #  include <QImage>
#include "qpixmap.h"
// clang-format on
