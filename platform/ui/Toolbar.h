#pragma once
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyIndex.h"

#include <QPointer>
#include <QToolBar>
#include <QVariant>

namespace ui {

inline constexpr int tbrDefault = 0;
inline constexpr int tbrSeparator = 3;

// A toolbar with keyed buttons; a click raises ButtonClick with the button's key.
class Toolbar : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar(const QString& name, QWidget* parent = nullptr);

    void setImageList(ImageList* images) { m_images = images; }

    // Buttons.Add: a duplicate key raises 35602. A separator keeps its key but never clicks.
    QAction* addButton(const QString& key, const QString& caption = {}, int style = tbrDefault,
                       const QVariant& image = {}, const QString& toolTip = {});
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    // By 1-based index (35600 out of range) or by key (35601 when missing).
    QAction* button(int index) const;
    QAction* button(const QString& key) const;
    static QString buttonKey(const QAction* button);

signals:
    void ButtonClick(const QString& key);

private:
    QList<QAction*> m_buttons;
    KeyIndex<QAction> m_keys;
    QPointer<ImageList> m_images;
};

} // namespace ui
