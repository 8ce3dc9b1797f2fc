#include "listener/shell/frmSystemTray.h"

#include "listener/registration/ErrorRecord.h"
#include "listener/shell/ProgramInfo.h"
#include "listener/shell/frmMain.h"

#include "platform/ui/TrayIcon.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <cstdio>

namespace listener {

const QString frmSystemTray::TrayTip = QStringLiteral("Quorvane Portvigil");

frmSystemTray::frmSystemTray(QString commandLine, QWidget* parent)
    : ui::Form(QStringLiteral("frmSystemTray"), parent),
      m_commandLine(std::move(commandLine)),
      m_mnuTray(new QMenu(QStringLiteral("Tray Menu"), this)),
      m_mnuTrayMaximise(m_mnuTray->addAction(QStringLiteral("Maximise"))),
      m_mnuTrayShutDown(m_mnuTray->addAction(QStringLiteral("Shut Down ")))
{
    setCaption(QStringLiteral("Portvigil"));
    setWindowIcon(programIcon());
    m_mnuTray->setObjectName(QStringLiteral("mnuTray"));
    m_mnuTrayMaximise->setObjectName(QStringLiteral("mnuTrayMaximise"));
    m_mnuTrayShutDown->setObjectName(QStringLiteral("mnuTrayShutDown"));
    connect(m_mnuTrayMaximise, &QAction::triggered, this, [this] { mnuTrayMaximise_Click(); });
    connect(m_mnuTrayShutDown, &QAction::triggered, this, [this] { mnuTrayShutDown_Click(); });
}

frmSystemTray::~frmSystemTray() = default;

std::optional<int32_t> frmSystemTray::modeForCommandLine(const QString& commandLine)
{
    if (commandLine.isEmpty())
        return std::nullopt;
    if (commandLine.compare(QStringLiteral("configure"), Qt::CaseInsensitive) == 0)
        return 3;
    // "auto" and any other text.
    return 2;
}

int frmSystemTray::ErrorHandler(const QString& label)
{
    writeErrorRecord(label);
    return vb::ResumeNext;
}

void frmSystemTray::Form_Load()
{
    vb::StepRunner proc(QStringLiteral("frmSystemTray.Form_Load"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { AddTrayIcon(*this, TrayTip); });
    // The menu is only ever popped up, so there is no menu bar to hide.
    proc.step([&] { m_main = std::make_unique<frmMain>(); });
    proc.step([&] {
        if (!m_main)
            throw vb::Error(91);
        m_main->Load();
    });
    proc.step([&] { Hide(); });
    proc.step([&] {
        if (const std::optional<int32_t> mode = modeForCommandLine(m_commandLine)) {
            if (!m_main)
                throw vb::Error(91);
            m_main->setProgramMode(*mode);
        }
    });
    // A desktop without a notification area would leave nothing to click: the main window is
    // shown, and closing it shuts the program down.
    proc.step([&] {
        if (ui::isTrayAvailable())
            return;
        std::fprintf(stderr, "%s\n",
                     "QuorvanePortvigil: the desktop has no notification area, so the main window stays in "
                     "reach: \"Minimise to Tray\" minimises it and closing it shuts the program down.");
        if (!m_main)
            throw vb::Error(91);
        m_main->installEventFilter(this);
        m_main->Show();
    });
}

bool frmSystemTray::eventFilter(QObject* watched, QEvent* event)
{
    // Only set up where there is no notification area: the close hides the window as always,
    // then the program shuts down once the close is over.
    if (m_main && watched == m_main.get() && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [tray = QPointer<frmSystemTray>(this)] {
            if (tray && tray->isLoaded() && tray->m_main)
                tray->mnuTrayShutDown_Click();
        });
    }
    return ui::Form::eventFilter(watched, event);
}

void frmSystemTray::Form_Unload(int& cancel)
{
    (void)cancel;
    vb::StepRunner proc(QStringLiteral("frmSystemTray.Form_Unload"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { RemoveTrayIcon(); });
}

void frmSystemTray::AddTrayIcon(ui::Form& window, const QString& tip)
{
    if (!m_trayIcon) {
        m_trayIcon = ui::createTrayIcon(this);
        connect(m_trayIcon.get(), &ui::TrayIcon::clicked, this,
                [this](ui::TrayIcon::Click click) { trayClicked(static_cast<int>(click)); });
    }
    m_trayIcon->setIcon(window.windowIcon());
    m_trayIcon->setToolTip(tip.isEmpty() ? window.Caption() : tip);
    m_trayIcon->show();
}

void frmSystemTray::RemoveTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}

void frmSystemTray::trayClicked(int clicked)
{
    vb::StepRunner proc(QStringLiteral("frmSystemTray.Form_MouseMove"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        switch (static_cast<ui::TrayIcon::Click>(clicked)) {
        case ui::TrayIcon::Click::Left:
        case ui::TrayIcon::Click::Double: // its first button-down shows the window
            if (!m_main)
                throw vb::Error(91);
            m_main->Show();
            break;
        case ui::TrayIcon::Click::Right:
            // Popped up, never run in a loop of its own: the program goes on meanwhile.
            m_mnuTray->popup(QCursor::pos());
            break;
        default: break;
        }
    });
}

void frmSystemTray::mnuTrayMaximise_Click()
{
    vb::StepRunner proc(QStringLiteral("frmSystemTray.mnuTrayMaximise_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        if (!m_main)
            throw vb::Error(91);
        m_main->Show();
    });
}

void frmSystemTray::mnuTrayShutDown_Click()
{
    // Chosen while a document is being read (from a dialog of that reading): the windows must
    // outlive the handler, so the shut-down waits until it has returned.
    if (m_main && m_main->handlingEvent()) {
        m_main->afterEvents([tray = QPointer<frmSystemTray>(this)] {
            if (tray && tray->isLoaded())
                tray->mnuTrayShutDown_Click();
        });
        return;
    }
    vb::StepRunner proc(QStringLiteral("frmSystemTray.mnuTrayShutDown_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // The main window first, so its settings are saved and ZuduZuru's object released while
    // the icon is still there; then the tray window, which removes the icon.
    proc.step([&] {
        if (!m_main)
            throw vb::Error(91);
        m_main->Unload();
    });
    proc.step([&] { m_main.reset(); });
    proc.step([&] { Unload(); });
}

} // namespace listener
