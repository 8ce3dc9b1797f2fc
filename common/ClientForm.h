#pragma once
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QPointer>
#include <QWidget>

namespace ui {
class Form;
}

namespace TNCommon362 {

// A client's form as the window functions receive it: an object reference that answers for the
// form and reaches its "Width", "Height", "Left", "Top" (twips) and "hwnd" properties. A form
// that has been destroyed since raises 364 (object was unloaded) from every property.
class ClientForm : public com::Object {
public:
    explicit ClientForm(ui::Form& form);

    // An object reference to the form, to pass where a member takes a form object.
    static vb::Variant of(ui::Form& form);

    double Width() const;
    double Height() const;
    double Left() const;
    double Top() const;
    void setLeft(double twips) const;
    void setTop(double twips) const;
    WId hwnd() const;

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override;

private:
    ui::Form& form() const;

    QPointer<ui::Form> m_form;
};

} // namespace TNCommon362
