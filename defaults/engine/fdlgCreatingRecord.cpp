#include "defaults/engine/fdlgCreatingRecord.h"

#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "platform/ui/ControlPlacement.h"

#include "platform/ado/Session.h"
#include "platform/vb/StepRunner.h"

#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace defaults {

fdlgCreatingRecord::fdlgCreatingRecord()
    : ui::Form(QStringLiteral("fdlgCreatingRecord")),
      m_progBar(new QProgressBar(this)),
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

    // The timer brings the dialog up while an event loop runs (a prompt's, DoEvents); between
    // them refresh() does.
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this,
            [this] { guard(QStringLiteral("fdlgCreatingRecord.Timer"), [this] { showNow(); }); });
    connect(this, &ui::Form::unloaded, this, [this] {
        m_showTimer.stop();
        m_sinceLoad.invalidate();
        ado::Session::setBusyHook({});
    });
}

fdlgCreatingRecord::~fdlgCreatingRecord()
{
    if (isLoaded())
        ado::Session::setBusyHook({});
}

void fdlgCreatingRecord::Form_Load()
{
    // Each step goes on whatever the one before it did.
    vb::StepRunner proc(QStringLiteral("fdlgCreatingRecord.Form_Load"), [](const QString&) { return vb::ResumeNext; });
    proc.step([&] { basMain::PutWindowOnTop(*this); });
    proc.step([&] { startDeferredShow(); });
    proc.step([&] { basMain::SetTopMost(hwnd(), true); });
    proc.step([&] {
        QString foreignKey = m_createRecord;
        m_createRecord = basMain::CurrentObject()->RealCreateRecord(foreignKey);
    });
    proc.step([&] { Unload(); });
}

void fdlgCreatingRecord::startDeferredShow()
{
    m_sinceLoad.start();
    m_lastPaint.invalidate();
    m_showTimer.start(ShowDelayMilliseconds);
    // A long statement, or a wait for another writer's lock, brings it up too.
    ado::Session::setBusyHook([this] { refresh(); });
}

void fdlgCreatingRecord::showNow()
{
    if (!isLoaded() || isVisible())
        return;
    m_showTimer.stop();
    show();
    paintProgress();
}

void fdlgCreatingRecord::paintProgress()
{
    m_progBar->setValue(std::min(m_progress, m_progBar->maximum()));
    repaint();
    m_lastPaint.start();
}

void fdlgCreatingRecord::setProgressRange(int maximum)
{
    m_progress = 0;
    // Hidden, the bar only takes its values; on screen it would repaint itself at each one.
    if (!isVisible()) {
        m_progBar->setRange(0, maximum);
        m_progBar->setValue(0);
        return;
    }
    m_progBar->setRange(0, maximum);
    refresh();
}

void fdlgCreatingRecord::advanceProgress()
{
    // Hidden, the bar takes its position when it comes on screen (paintProgress): moving a
    // bar costs more than most steps of a creation.
    m_progress = std::min(m_progress + 1, m_progBar->maximum());
}

void fdlgCreatingRecord::refresh()
{
    if (!isVisible()) {
        if (m_sinceLoad.isValid() && m_sinceLoad.elapsed() >= ShowDelayMilliseconds)
            showNow();
        return;
    }
    if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= RepaintMilliseconds)
        paintProgress();
}

} // namespace defaults
