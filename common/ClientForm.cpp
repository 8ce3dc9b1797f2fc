#include "common/ClientForm.h"

#include "platform/ui/Form.h"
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

ui::Form& ClientForm::form() const
{
    if (!m_form)
        throw vb::Error(364, QStringLiteral("Object was unloaded"));
    return *m_form;
}

double ClientForm::Width() const { return form().Width(); }
double ClientForm::Height() const { return form().Height(); }
double ClientForm::Left() const { return form().Left(); }
double ClientForm::Top() const { return form().Top(); }
void ClientForm::setLeft(double twips) const { form().setLeft(twips); }
void ClientForm::setTop(double twips) const { form().setTop(twips); }
WId ClientForm::hwnd() const { return form().hwnd(); }

QString ClientForm::typeName() const
{
    return m_form ? m_form->objectName() : QStringLiteral("Object");
}

} // namespace TNCommon362
