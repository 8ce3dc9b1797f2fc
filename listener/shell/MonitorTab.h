#pragma once
#include <array>

class QWidget;

namespace ui {
class OptionButton;
class TextBox;
} // namespace ui

namespace listener {

class frmMain;

// The monitor tab's frame: the program mode's options and the monitor box, where the documents
// that pass show. Option 1 is hidden and disabled but selected from the start, before any
// handler listens. A mode option applies at once; leaving one flags the settings as edited.
class MonitorTab {
public:
    // Makes the frame, a child of `parent`, with its controls.
    MonitorTab(frmMain& window, QWidget& parent);

    // Connects the options' events to their handlers, each through the window's event guard.
    void connectHandlers();

    QWidget* frame() const { return m_frame; }
    // The mode options, indexed as on the window; a missing index raises 340.
    ui::OptionButton* optProgramMode(int index) const;
    ui::TextBox* txtDGData() const { return m_txtDGData; }

    void optProgramMode_Click(int index);
    void optProgramMode_LostFocus(int index);

private:
    frmMain& m_window;
    QWidget* m_frame = nullptr;
    std::array<ui::OptionButton*, 3> m_optProgramMode{};
    ui::TextBox* m_txtDGData = nullptr;
};

} // namespace listener
