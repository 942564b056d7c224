#pragma once

class QApplication;

namespace veltrum::ui {

// The window's hints: black text on white, shown after 500 ms,
// the next one after 25 ms, in the window font.
// (Each control hides its hint after 5 s through its tool-tip duration.)
void InstallFlatHints(QApplication &app);

} // namespace veltrum::ui
