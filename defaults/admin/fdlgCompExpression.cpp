/*
 * Builds a template in which field names stand between "@" signs, starting from the owner's
 * current composite text. Form_Load asks fillFields for the fields of the record type selected in
 * the owner's tree and closes the dialog if none turn up. The user then appends fields or types
 * freely, and only OK copies the template back. Update runs a second, modal dialog that works with
 * this one while it is still open.
 */
#include "defaults/admin/fdlgCompExpression.h"

#include "defaults/admin/FieldText.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/fdlgUpdateAltRef.h"
#include "defaults/admin/frmManagement.h"
#include "defaults/engine/basMain.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/Node.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Conversions.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace defaults {

namespace {

// Auto-default is off because Qt would otherwise let a focused button take over the Enter key from
// the default button, which the constructor sets to OK.
QPushButton* button(const QString& name, const QString& caption, const QString& toolTip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    b->setAutoDefault(false);
    return b;
}

const ui::Placement design[] = {
    {"lblField", "Select Field", 120, 120, 4200, 240},
    {"cboFields", nullptr, 120, 360, 4200, 315},
    {"cmdAddField", nullptr, 4380, 360, 420, 315},
    {"lblExpression", "Composite Expression", 120, 840, 5640, 240},
    {"txtCompExpression", nullptr, 120, 1080, 5640, 315},
    {"cmdOK", nullptr, 1800, 1680, 1215, 375},
    {"cmdUpdate", nullptr, 3120, 1680, 1215, 375},
    {"cmdCancel", nullptr, 4440, 1680, 1215, 375},
};

} // namespace

// Without an owner window, as the original dialog had none.
fdlgCompExpression::fdlgCompExpression(frmManagement& owner)
    : ui::Form(QStringLiteral("fdlgCompExpression")),
      m_owner(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Build Composite Expression"));
    setWidth(6000);
    setHeight(2700);
    setFixedSize(size());

    m_cboFields = new QComboBox(this);
    m_cboFields->setObjectName(QStringLiteral("cboFields"));
    m_cmdAddField = button(QStringLiteral("cmdAddField"), {}, QStringLiteral("Add Selected Field To Expression"), this);
    m_cmdAddField->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_txtCompExpression = new ui::TextBox(QStringLiteral("txtCompExpression"), this);
    m_cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("&OK"), QStringLiteral("Save and Cancel"), this);
    m_cmdUpdate =
        button(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"), QStringLiteral("Update Composite Field"), this);
    m_cmdCancel =
        button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), QStringLiteral("Cancle without saving"), this);
    ui::layOut(*this, design);
    // Labels are created from the layout table, so they are looked up after layOut.
    ui::labelField(*ui::designed<QLabel>(*this, "lblField"), *m_cboFields);
    ui::labelField(*ui::designed<QLabel>(*this, "lblExpression"), *m_txtCompExpression);
    setDefaultButton(m_cmdOK);

    auto on = [this](QPushButton* sender, const char* procedure, auto handler) {
        connect(sender, &QPushButton::clicked, this,
                [this, procedure, handler]() { guard(QString::fromLatin1(procedure), [&] { handler(); }); });
    };
    on(m_cmdAddField, "cmdAddField_Click", [this] { cmdAddField_Click(); });
    on(m_cmdOK, "cmdOK_Click", [this] { cmdOK_Click(); });
    on(m_cmdUpdate, "cmdUpdate_Click", [this] { cmdUpdate_Click(); });
    on(m_cmdCancel, "cmdCancel_Click", [this] { Unload(); });
}

fdlgCompExpression::~fdlgCompExpression() = default;

void fdlgCompExpression::Form_Load()
{
    // The form has no parent window, so the stored reference is what gives it a position relative
    // to the administration window.
    ui::centreOn(*this, m_owner);
    fillFields();
    // The empty list is fillFields' only sign of failure: an unknown application, no selected
    // node, a node of another kind or a record type without fields all end here. Returning at once
    // keeps the remaining steps from running on an unloaded form.
    if (m_cboFields->count() == 0) {
        Unload();
        return;
    }
    m_txtCompExpression->setText(m_owner.txtComposite().Text());
    basMain::PutWindowOnTop(*this);
}

// Finds the application code from the owner's description and the record type from the selected
// tree node, then queries the fields for that pair. Each early return leaves the list empty, which
// makes Form_Load close the dialog.
void fdlgCompExpression::fillFields()
{
    envMain& environment = envMain::instance();
    const std::optional<QString> appCode = environment.applicationCode(m_owner.applicationDescription());
    if (!appCode)
        return;

    ui::Node* selected = m_owner.tvwDefaults().selectedItem();
    if (!selected)
        return;
    QString recordType;
    bool fromField = false;
    switch (frmManagement::kindOf(*selected)) {
    case frmManagement::NodeKind::Field:
        // A field node sits directly below its record type, so the parent's text is the record
        // type's name.
        recordType = selected->Parent()->Text();
        fromField = true;
        break;
    case frmManagement::NodeKind::RecordType: recordType = selected->Text(); break;
    default: return;
    }
    auto rs = ado::Recordset::create();
    // The parameters are matched by position, application code first and record type second. One
    // forward pass is enough to fill the list, so a forward-only, read-only cursor will do.
    rs->Open(environment.queries().recordTypeFields(), environment.ownConnection(), ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText, {*appCode, recordType});
    for (; !rs->Eof(); rs->MoveNext())
        m_cboFields->addItem(fieldText(rs->Fields(QStringLiteral("FieldName")).Value()));
    // The updater recomputes the selected field's composite, so it needs a field node.
    m_cmdUpdate->setEnabled(fromField);
}

void fdlgCompExpression::cmdAddField_Click()
{
    // The field goes to the end of the text, wherever the cursor is: "No. " with field Name chosen
    // becomes "No. @Name@".
    m_txtCompExpression->setText(m_txtCompExpression->Text() + QLatin1Char('@') + m_cboFields->currentText()
                                 + QLatin1Char('@'));
}

void fdlgCompExpression::cmdUpdate_Click()
{
    // The updater reads its template from this dialog, which stays open under it.
    fdlgUpdateAltRef updater(*this, m_owner);
    // The updater is a local object, so it has to be shown modally: it is destroyed as soon as
    // this call returns.
    updater.ShowModal();
}

void fdlgCompExpression::cmdOK_Click()
{
    // Cancel skips this step and so leaves the owner's composite text unchanged.
    m_owner.txtComposite().setText(m_txtCompExpression->Text());
    Unload();
}

} // namespace defaults
