#pragma once
#include <QIcon>
#include <QObject>

#include <memory>

namespace ui {

// The program's icon in the notification area. Where the desktop has no notification area
// (and in tests) a null tray stands in: it shows nothing but still delivers clicks.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class Click { Left, Right, Double, Middle };
    Q_ENUM(Click)

    using QObject::QObject;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual QIcon icon() const = 0;
    virtual void setToolTip(const QString& tip) = 0;
    virtual QString toolTip() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;

signals:
    void clicked(ui::TrayIcon::Click click);

protected:
    // Raises clicked; a failure of a handler is routed, never thrown into the event loop.
    void deliver(Click click);
};

// The notification-area icon of the desktop when it has one, the null tray otherwise.
std::unique_ptr<TrayIcon> createTrayIcon(QObject* parent = nullptr);

// Whether the desktop has a notification area in which a user can find the icon. A program
// that lives there keeps a window within reach where it has none.
bool isTrayAvailable();

// Makes isTrayAvailable() answer `available` on this thread for its lifetime, whatever the
// desktop says, and puts the previous answer back afterwards; tests say either way.
class ScopedTrayAvailability {
public:
    explicit ScopedTrayAvailability(bool available);
    ~ScopedTrayAvailability();
    ScopedTrayAvailability(const ScopedTrayAvailability&) = delete;
    ScopedTrayAvailability& operator=(const ScopedTrayAvailability&) = delete;

private:
    int m_previous;
};

class NullTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    using TrayIcon::TrayIcon;

    void setIcon(const QIcon& icon) override { m_icon = icon; }
    QIcon icon() const override { return m_icon; }
    void setToolTip(const QString& tip) override { m_tip = tip; }
    QString toolTip() const override { return m_tip; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }

    // A click on the icon, as the desktop would report it.
    void click(Click click) { deliver(click); }

private:
    QIcon m_icon;
    QString m_tip;
    bool m_visible = false;
};

} // namespace ui
