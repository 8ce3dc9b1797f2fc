#pragma once
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

namespace ui {
class Form;
}

namespace TNCommon362 {

class ClientForm;

// Places a client's form: in the middle of the primary screen, or into the topmost band of
// windows. The form arrives as an object reference (ClientForm::of): Nothing raises 91, an
// object that is not a form 13, in that order; errors of the form's own properties reach the
// caller as they are. No state.
class FormFunctions : public com::Object {
public:
    // Left = (screen width - form width) / 2 and Top likewise, in twips, not rounded; the task
    // bar is not taken into account.
    void CenterFrm(const vb::Variant& cfrm) const;
    // Topmost without moving or sizing it; a window that is gone is not reported. Always Empty.
    vb::Variant PutWindowOnTop(const vb::Variant& pFrm) const;

    // The same for a client that holds its form; a null form raises 91.
    void CenterFrm(ui::Form* cfrm) const;
    vb::Variant PutWindowOnTop(ui::Form* pFrm) const;

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("FormFunctions"); }

private:
    static const ClientForm& formOf(const vb::Variant& object);
};

} // namespace TNCommon362
