/*
 * Shows the record types and hands the user's choice to the engine's current object. The caller
 * fills the list through lstRecordTypes(), which loads the window; OK, a double-click or Cancel
 * then stores an answer and unloads. The answer has to be stored before the unload, which empties
 * the list.
 */
#include "defaults/engine/frmPromptForRecordType.h"

#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/ListBox.h"

#include <QListWidget>
#include <QPushButton>

namespace defaults {

frmPromptForRecordType::frmPromptForRecordType()
    : ui::Form(QStringLiteral("frmPromptForRecordType")),
      m_list(new QListWidget(this)),
      m_cmdOK(new QPushButton(QStringLiteral("&OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    // Fixed dialog border without a control box: only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Select Record Type"));
    setWidth(3210);
    setHeight(3585);
    setFixedSize(size());

    m_list->setObjectName(QStringLiteral("lstRecordTypes"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::place(*m_list, 120, 120, 2655, 2205);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With auto-default off on both buttons and no default button set, Enter presses neither of
    // them.
    m_cmdOK->setAutoDefault(false);
    ui::place(*m_cmdOK, 120, 2460, 1215, 375);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    // Cancel's right edge, 1560 + 1215 = 2775, lines up with the list's, 120 + 2655.
    ui::place(*m_cmdCancel, 1560, 2460, 1215, 375);
    setCancelButton(m_cmdCancel);

    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("frmPromptForRecordType.cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        guard(QStringLiteral("frmPromptForRecordType.lstRecordTypes_DblClick"), [this] { cmdOK_Click(); });
    });
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("frmPromptForRecordType.cmdCancel_Click"), [this] { cmdCancel_Click(); }); });
}

frmPromptForRecordType::~frmPromptForRecordType() = default;

QListWidget& frmPromptForRecordType::lstRecordTypes()
{
    Load();
    return *m_list;
}

void frmPromptForRecordType::Form_Load()
{
    basMain::PutWindowOnTop(*this);
}

void frmPromptForRecordType::Form_Unload(int&)
{
    // The list does not outlive the window: the next showing starts empty.
    m_list->clear();
}

void frmPromptForRecordType::cmdOK_Click()
{
    // OK without a selection is accepted here, unlike in the pick list: the empty answer goes to
    // the engine and the window closes.
    basMain::CurrentObject()->setSelectedRecordType(ui::listText(*m_list));
    Unload();
}

void frmPromptForRecordType::cmdCancel_Click()
{
    // A value of its own keeps cancelling apart from the empty answer of OK without a choice; the
    // engine leaves AppDefaultType unchanged for it.
    basMain::CurrentObject()->setSelectedRecordType(QString::fromLatin1(CancelAnswer));
    Unload();
}

} // namespace defaults
