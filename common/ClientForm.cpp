/*
 * Wraps a form in a late-bound object that does not keep it alive, so a caller may still hold the
 * reference after the form is destroyed. Direct calls and calls by name through the member table
 * end in the same methods, and each property passes through one private accessor that tests the
 * form at that moment.
 */
#include "common/ClientForm.h"

#include "platform/ui/Form.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <memory>

namespace TNCommon362 {

ClientForm::ClientForm(ui::Form& form) : m_form(&form)
{
}

vb::Variant ClientForm::of(ui::Form& form)
{
    return vb::Variant(std::make_shared<ClientForm>(form));
}

// QPointer becomes null by itself when the form is destroyed, so the test belongs to every access;
// a reference kept from an earlier call could dangle.
ui::Form& ClientForm::form() const
{
    if (!m_form)
        throw vb::Error(364, QStringLiteral("Object was unloaded"));
    return *m_form;
}

double ClientForm::Width() const
{
    return form().Width();
}
double ClientForm::Height() const
{
    return form().Height();
}
double ClientForm::Left() const
{
    return form().Left();
}
double ClientForm::Top() const
{
    return form().Top();
}
void ClientForm::setLeft(double twips) const
{
    form().setLeft(twips);
}
void ClientForm::setTop(double twips) const
{
    form().setTop(twips);
}
WId ClientForm::hwnd() const
{
    return form().hwnd();
}

// Unlike the properties, this raises nothing for a destroyed form and answers "Object".
QString ClientForm::typeName() const
{
    return m_form ? m_form->objectName() : QStringLiteral("Object");
}

const com::MemberTable& ClientForm::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<ClientForm>()
            .get("Width", [](ClientForm& f, Args) { return f.Width(); })
            .get("Height", [](ClientForm& f, Args) { return f.Height(); })
            .get("Left", [](ClientForm& f, Args) { return f.Left(); })
            .let("Left", [](ClientForm& f, Args a) { f.setLeft(vb::CDbl(a[0])); })
            .get("Top", [](ClientForm& f, Args) { return f.Top(); })
            .let("Top", [](ClientForm& f, Args a) { f.setTop(vb::CDbl(a[0])); })
            .get("hwnd", [](ClientForm& f, Args) { return static_cast<double>(f.hwnd()); });
    return table;
}

} // namespace TNCommon362
