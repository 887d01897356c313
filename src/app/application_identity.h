// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name, version and desktop entry as the desktop sees them. Call once,
// right after the QApplication is made (user-interface thread).
//
// No application display name is set: the X11 and Wayland platforms append it to
// every window caption ("Update - Corvisk Tessarine"), while the boxes are captioned
// "Update", "Information" and "Warning" alone. The main window says its own name.

void SetUpApplicationIdentity();
