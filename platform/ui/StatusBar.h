#pragma once
#include "platform/ui/KeyIndex.h"

#include <QLabel>
#include <QStatusBar>

namespace ui {

// A panel of a status bar, found by key or 1-based index.
class Panel : public QLabel {
    Q_OBJECT
public:
    Panel(const QString& key, QWidget* parent);
    const QString& Key() const { return m_key; }
    QString Text() const { return text(); }
    void setText(const QString& text) { QLabel::setText(text); }

private:
    QString m_key;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(const QString& name, QWidget* parent = nullptr);

    // Panels.Add: a duplicate key raises 35602.
    Panel* addPanel(const QString& key = {}, const QString& text = {});
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // By 1-based index (35600 out of range) or by key (35601 when missing).
    Panel* panel(int index) const;
    Panel* panel(const QString& key) const;

private:
    QList<Panel*> m_panels;
    KeyIndex<Panel> m_keys;
};

} // namespace ui
