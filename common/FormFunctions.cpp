/*
 * Positions a client's form or makes it topmost, whether the form arrives as a late-bound object
 * reference or as a plain form pointer. The pointer overloads wrap their argument and hand it to
 * the Variant overloads, where formOf checks it before any property is touched.
 */
#include "common/FormFunctions.h"

#include "common/ClientForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Error.h"

namespace TNCommon362 {

namespace {

constexpr int32_t TypeMismatch = 13;
constexpr int32_t ObjectNotSet = 91;

} // namespace

// The result refers to the object inside the Variant and does not own it, so use it only while
// that object is alive.
const ClientForm& FormFunctions::formOf(const vb::Variant& object)
{
    if (!object.isObject())
        throw vb::Error(TypeMismatch);
    if (object.isNothing())
        throw vb::Error(ObjectNotSet);
    const auto* form = dynamic_cast<const ClientForm*>(object.objectValue().get());
    if (!form)
        throw vb::Error(TypeMismatch);
    return *form;
}

void FormFunctions::CenterFrm(const vb::Variant& cfrm) const
{
    const ClientForm& form = formOf(cfrm);
    // A form 4,815 twips wide on a screen of 15,360 gets Left = 5,272.5; one wider than the screen
    // gets a negative Left.
    form.setLeft((ui::Application::screenWidthTwips() - form.Width()) * 0.5);
    form.setTop((ui::Application::screenHeightTwips() - form.Height()) * 0.5);
}

vb::Variant FormFunctions::PutWindowOnTop(const vb::Variant& pFrm) const
{
    const ClientForm& form = formOf(pFrm);
    // The handle keeps its full width: window ids here need not fit 32 bits.
    ui::setTopmost(form.hwnd(), true);
    return {};
}

void FormFunctions::CenterFrm(ui::Form* cfrm) const
{
    // The temporary Variant lives until the call returns, which keeps the wrapped form valid
    // throughout. Null becomes Nothing, so formOf raises the error.
    CenterFrm(cfrm ? ClientForm::of(*cfrm) : vb::Variant::nothing());
}

vb::Variant FormFunctions::PutWindowOnTop(ui::Form* pFrm) const
{
    return PutWindowOnTop(pFrm ? ClientForm::of(*pFrm) : vb::Variant::nothing());
}

const com::MemberTable& FormFunctions::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<FormFunctions>()
            .method("CenterFrm", {{"cfrm", true}}, [](FormFunctions& self, Args a) { self.CenterFrm(a[0]); })
            .method("PutWindowOnTop", {{"pFrm", true}},
                    [](FormFunctions& self, Args a) { return self.PutWindowOnTop(a[0]); });
    return table;
}

} // namespace TNCommon362
