#pragma once
#include <QString>

class QApplication;

namespace ui {

// The host of every window: components used from a program without a QApplication create one
// here, and the event loop they share catches what an event handler lets escape.
class Application {
public:
    // The running QApplication, created on first use when the program has none.
    static QApplication& ensure();

    // Screen size of the primary screen in twips. Under the offscreen platform it is always
    // 800 x 600 pixels (12000 x 9000 twips), so tests get the same answer everywhere.
    static double screenWidthTwips();
    static double screenHeightTwips();

    // Default title of message and input boxes: the program's name unless set otherwise.
    static QString programName();
    static void setProgramName(const QString& name);

    static constexpr int OffscreenWidthPixels = 800;
    static constexpr int OffscreenHeightPixels = 600;
};

// Lets pending window messages run, as VB's DoEvents does.
void DoEvents();

} // namespace ui
