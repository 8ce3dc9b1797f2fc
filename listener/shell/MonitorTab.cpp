/*
 * Builds the monitor tab and passes mode choices on to the window. The window holds the mode; this
 * class keeps only the controls. A click writes the chosen index to the window, and losing the
 * focus hands the mode and the option's state to DataChanged. Construction comes first and
 * connectHandlers second, so the selection made while building reaches no handler of this class.
 */
#include "listener/shell/MonitorTab.h"

#include "listener/shell/WindowControls.h"
#include "listener/shell/frmMain.h"
#include "listener/shell/frmMainDesign.h"

#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/StepRunner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace listener {

namespace {

const QString failedStartText = QStringLiteral("Failed Start Monitoring.......");

QString tickText(bool selected)
{
    return selected ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

MonitorTab::MonitorTab(frmMain& window, QWidget& parent) : m_window(window)
{
    m_frame = borderlessFrame(QStringLiteral("fmMonitorFrame"), parent);
    auto* layout = new QVBoxLayout(m_frame);
    auto* modes = new QHBoxLayout;
    layout->addLayout(modes);
    // Options count from 1 and the array from 0, so option 3 sits in slot 2.
    for (int index = 1; index <= 3; ++index) {
        auto* option = new ui::OptionButton(QStringLiteral("optProgramMode"), m_frame, index);
        option->setText(QString::fromUtf8(design::modeCaptions[index - 1]));
        modes->addWidget(option);
        m_optProgramMode[static_cast<size_t>(index - 1)] = option;
    }
    modes->addStretch();
    m_optProgramMode[0]->setValue(true);
    m_optProgramMode[0]->setVisible(false);
    m_optProgramMode[0]->setEnabled(false);
    m_txtDGData = new ui::TextBox(QStringLiteral("txtDGData"), m_frame, ui::TextBox::Lines::Multi);
    // Stretch 1 gives the text box the height that the options leave.
    layout->addWidget(m_txtDGData, 1);
}

void MonitorTab::connectHandlers()
{
    for (int index = 1; index <= 3; ++index) {
        ui::OptionButton* option = m_optProgramMode[static_cast<size_t>(index - 1)];
        // Each lambda keeps its own copy of index, so one handler serves all three options.
        QObject::connect(
            option, &ui::OptionButton::Click, &m_window,
            m_window.guarded(QStringLiteral("optProgramMode_Click"), [this, index] { optProgramMode_Click(index); }));
        QObject::connect(option, &ui::OptionButton::LostFocus, &m_window,
                         m_window.guarded(QStringLiteral("optProgramMode_LostFocus"),
                                          [this, index] { optProgramMode_LostFocus(index); }));
    }
}

ui::OptionButton* MonitorTab::optProgramMode(int index) const
{
    return element(m_optProgramMode, "optProgramMode", index);
}

void MonitorTab::optProgramMode_Click(int index)
{
    // The mode write keeps its own failures; this only catches one that got out of it anyway.
    try {
        m_window.setProgramMode(index);
    } catch (...) {
        // Any exception ends here: the status tells of the failure and the monitor box is cleared.
        m_window.setStatus(failedStartText);
        m_txtDGData->setText(QString());
    }
}

void MonitorTab::optProgramMode_LostFocus(int index)
{
    vb::StepRunner proc(QStringLiteral("frmMain.optProgramMode_LostFocus"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // A number against "True" or "False": leaving a mode option always flags the settings.
    proc.step([&] {
        // With mode 2 and its option selected, the two texts are "2" and "True".
        m_window.DataChanged(QString::number(m_window.ProgramMode()), tickText(optProgramMode(index)->Value()));
    });
}

} // namespace listener
