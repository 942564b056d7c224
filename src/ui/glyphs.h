#pragma once

#include <QIcon>

namespace veltrum::ui {

// The buttons' small pictures, drawn here so the window needs no image files.
enum class Glyph {
    Decompile, Stop, Transfer, ClearField, Scan, StopScan, Save, Clear, Print, Open,
    ScanAny, ScanProject, Maximize, Minimize, OpenFolder,
    Build, // Decompile's way back: an arrow into the app
};

QIcon GlyphIcon(Glyph glyph);

// The Help page's picture: 142 x 76.
QPixmap HelpPicture();

} // namespace veltrum::ui
