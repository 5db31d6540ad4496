#pragma once

class QApplication;

// Sets the Fusion style and the dark palette on the application. Called once at start-up,
// before the application style sheet.
void apply_dark_palette(QApplication& app);
