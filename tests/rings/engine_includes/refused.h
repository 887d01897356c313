// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture of the front-end ring check: two engine includes it must refuse among
// includes it allows. Never compiled.

// clang-format off
#include <QString>

#include "engine/imaging/workspace.h"
#include "processing/run.h"
#  include <engine/codecs/image_reader.h>
#include "processing/photo_info.h"
// #include "engine/imaging/image.h" is a comment, not an include
// clang-format on
