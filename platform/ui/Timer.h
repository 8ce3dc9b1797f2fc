#pragma once
#include <QObject>
#include <QTimer>

namespace ui {

// VB's Timer control: it ticks every Interval milliseconds while Enabled and Interval > 0.
// Tests call fire() instead of waiting for a tick.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(const QString& name, QObject* parent = nullptr);

    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Runs the Timer event now, as a tick would; its failures are routed like a tick's.
    void fire();

signals:
    void Tick();

private:
    void apply();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace ui
