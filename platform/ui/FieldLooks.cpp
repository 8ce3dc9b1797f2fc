#include "platform/ui/FieldLooks.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

QWidget& focusTarget(QWidget& field)
{
    QWidget* target = &field;
    while (target->focusProxy())
        target = target->focusProxy();
    return *target;
}

QString withoutMnemonic(QString text)
{
    // "&&" is a literal "&"; a single "&" marks the mnemonic.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            text.remove(i, 1);
    }
    return text;
}

// Colours the field from the palette it inherits, again whenever that palette changes (another
// theme, a palette set on the window): its own colours would otherwise stay those of the old one.
class GreyColours : public QObject {
public:
    explicit GreyColours(QWidget& field) : QObject(&field), m_field(field)
    {
        apply();
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_field && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
            apply();
        return false;
    }

private:
    void apply()
    {
        const QPalette inherited =
            m_field.parentWidget() ? m_field.parentWidget()->palette() : QApplication::palette(&m_field);
        QPalette palette = m_field.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, inherited.color(group, QPalette::Button));
            palette.setColor(group, QPalette::Text, inherited.color(group, QPalette::ButtonText));
        }
        // The same colours again change nothing and send no further PaletteChange.
        m_field.setPalette(palette);
    }

    QWidget& m_field;
};

} // namespace

void labelField(QLabel& label, QWidget& field)
{
    label.setBuddy(&field);
    const QString name = withoutMnemonic(label.text());
    field.setAccessibleName(name);
    focusTarget(field).setAccessibleName(name);
}

void greyField(QWidget& field)
{
    new GreyColours(focusTarget(field));
}

} // namespace ui
