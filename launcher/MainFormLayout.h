#pragma once
// The main window's controls: the title bar, the wizard's pages and the console. The pages'
// controls are tables (name, parent, caption, hint, flags) that one builder walks; each control
// carries its original name (objectName), so the window, its pages and tests find it by name.
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

// Builds the controls into the form (which has no layout yet).
void BuildMainFormControls(QWidget& form);

// A control of the form by name; std::logic_error when it has none of that name and class.
template <class T>
T& FormControl(const QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("no control ") + name);
    return *found;
}

// Sets a control's hint: kept in its "hint" property and shown as its tool tip unless the
// control does not show hints (property "showHint" false).
void SetHint(QWidget* control, const QString& hint);
QString HintOf(const QWidget* control);
