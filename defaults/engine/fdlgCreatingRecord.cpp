#include "defaults/engine/fdlgCreatingRecord.h"

#include "platform/ui/ControlPlacement.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/vb/StepRunner.h"

#include <QProgressBar>
#include <QPushButton>

namespace defaults {

fdlgCreatingRecord::fdlgCreatingRecord()
    : ui::Form(QStringLiteral("fdlgCreatingRecord")), m_progBar(new QProgressBar(this)),
      m_cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    // Fixed single border, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Creating Record..."));
    setWidth(6495);
    setHeight(915);
    setLeft(615);
    setTop(990);
    setFixedSize(size());

    m_progBar->setObjectName(QStringLiteral("ctlProgBar"));
    m_progBar->setRange(0, 100);
    m_progBar->setValue(0);
    m_progBar->setTextVisible(false);
    ui::place(*m_progBar, 120, 120, 6255, 255);

    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ui::place(*m_cmdCancel, 2700, 480, 1095, 375);
    setCancelButton(m_cmdCancel); // Esc presses it; it has no action of its own
}

fdlgCreatingRecord::~fdlgCreatingRecord() = default;

void fdlgCreatingRecord::Form_Load()
{
    // Each step goes on whatever the one before it did.
    vb::StepRunner proc(QStringLiteral("fdlgCreatingRecord.Form_Load"), [](const QString&) { return vb::ResumeNext; });
    proc.step([&] { basMain::PutWindowOnTop(*this); });
    proc.step([&] {
        show();
        repaint();
    });
    proc.step([&] { basMain::SetTopMost(hwnd(), true); });
    proc.step([&] {
        QString foreignKey = m_createRecord;
        m_createRecord = basMain::CurrentObject()->RealCreateRecord(foreignKey);
    });
    proc.step([&] { Unload(); });
}

} // namespace defaults
