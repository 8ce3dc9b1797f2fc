/*
 * Turns the desktop's tray activations into the four kinds of click and chooses between the real
 * icon and the null one. Both kinds raise their clicks through deliver(). The answer a
 * ScopedTrayAvailability sets is read by isTrayAvailable() alone; createTrayIcon() asks the
 * desktop directly.
 */
#include "platform/ui/TrayIcon.h"

#include "platform/ui/Application.h"
#include "platform/ui/ErrorRouting.h"

#include <QSystemTrayIcon>

namespace ui {

namespace {

class SystemTrayIcon : public TrayIcon {
public:
    // The icon is both a member and a child of this object. Members are destroyed before the
    // QObject base deletes its children, and a destroyed child leaves its parent's list, so it is
    // not deleted twice.
    explicit SystemTrayIcon(QObject* parent) : TrayIcon(parent), m_icon(this)
    {
        connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger: deliver(Click::Left); break;
            case QSystemTrayIcon::Context: deliver(Click::Right); break;
            case QSystemTrayIcon::DoubleClick: deliver(Click::Double); break;
            case QSystemTrayIcon::MiddleClick: deliver(Click::Middle); break;
            // Other activation reasons raise no click.
            default: break;
            }
        });
    }

    void setIcon(const QIcon& icon) override { m_icon.setIcon(icon); }
    QIcon icon() const override { return m_icon.icon(); }
    void setToolTip(const QString& tip) override { m_icon.setToolTip(tip); }
    QString toolTip() const override { return m_icon.toolTip(); }
    void show() override { m_icon.show(); }
    void hide() override { m_icon.hide(); }
    bool isVisible() const override { return m_icon.isVisible(); }

private:
    QSystemTrayIcon m_icon;
};

// -1 while the desktop answers, else the answer a scope gave.
thread_local int t_trayAvailable = -1;

} // namespace

void TrayIcon::deliver(Click click)
{
    guarded(QStringLiteral("TrayIcon_Click"), [&] { emit clicked(click); });
}

std::unique_ptr<TrayIcon> createTrayIcon(QObject* parent)
{
    Application::ensure();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<SystemTrayIcon>(parent);
    return std::make_unique<NullTrayIcon>(parent);
}

bool isTrayAvailable()
{
    // An answer of 0 or 1 set by a scope returns here, without creating the application or asking
    // the desktop.
    if (t_trayAvailable >= 0)
        return t_trayAvailable != 0;
    Application::ensure();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Keeping the old value lets scopes nest: -1 becomes 1, an inner scope makes it 0, and leaving
// them restores 1 and then -1. They must end in reverse order and on the thread that made them.
ScopedTrayAvailability::ScopedTrayAvailability(bool available) : m_previous(t_trayAvailable)
{
    t_trayAvailable = available ? 1 : 0;
}

ScopedTrayAvailability::~ScopedTrayAvailability()
{
    t_trayAvailable = m_previous;
}

} // namespace ui
