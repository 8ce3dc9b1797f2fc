/*
 * Edits a working copy of the administration window's SQL expression in a larger box. Form_Load
 * copies the text in, OK copies it back and unloads, and Cancel unloads without writing, so the
 * editor's text stays as it was until OK.
 */
#include "defaults/admin/fdlgBuildExpression.h"

#include "defaults/admin/frmManagement.h"
#include "defaults/engine/basMain.h"

#include "platform/ui/ControlPlacement.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/WindowFunctions.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace defaults {

namespace {

// The names must equal the object names set in the constructor, so a renamed control needs its row
// changed too.
const ui::Placement design[] = {
    {"txtExpression", nullptr, 120, 120, 6240, 3480},
    {"cmdOK", nullptr, 3840, 3780, 1215, 375},
    {"cmdCancel", nullptr, 5160, 3780, 1215, 375},
};

} // namespace

fdlgBuildExpression::fdlgBuildExpression(frmManagement& owner)
    : ui::Form(QStringLiteral("fdlgBuildExpression"), &owner),
      m_owner(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Create Expression"));
    setWidth(6600);
    setHeight(4800);
    setFixedSize(size());

    m_txtExpression = new ui::TextBox(QStringLiteral("txtExpression"), this, ui::TextBox::Lines::Multi);
    // The scroll bar belongs to Qt's multi-line editor; with another kind of editor the cast gives
    // null and the step is skipped.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&m_txtExpression->editor()))
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    ui::layOut(*this, design);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        guard(QStringLiteral("cmdOK_Click"), [this] {
            // The text is handed over before Unload, while the box is certain to exist.
            m_owner.txtExpressionSQL().setText(m_txtExpression->Text());
            Unload();
        });
    });
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("cmdCancel_Click"), [this] { Unload(); }); });
}

fdlgBuildExpression::~fdlgBuildExpression() = default;

void fdlgBuildExpression::Form_Load()
{
    ui::centreOn(*this, m_owner);
    m_txtExpression->setText(m_owner.txtExpressionSQL().Text());
    basMain::PutWindowOnTop(*this);
}

} // namespace defaults
