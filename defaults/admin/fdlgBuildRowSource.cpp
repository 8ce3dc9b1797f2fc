/*
 * Turns a row source text, a type digit followed by a body, into an editable list or query and
 * back. setRowSource parses the text into state kept per thread, Form_Load fills the controls from
 * that state, and OK builds a new text from the controls for the owner's row-source box. The list
 * is edited through one item box, where two flags and the last clicked text decide whether a save
 * adds or replaces. Call setRowSource before the dialog loads, because Form_Load reads the state
 * only once.
 */
#include "defaults/admin/fdlgBuildRowSource.h"

#include "defaults/admin/PictureButton.h"
#include "defaults/admin/frmManagement.h"
#include "defaults/engine/RowSource.h"
#include "defaults/engine/basMain.h"

#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Error.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace defaults {

namespace {

const QString title = QStringLiteral("Defaults");

// What the dialog keeps between showings.
struct RowSourceState {
    int type = 0;
    QString body;
};

// A thread that has assigned nothing yet starts with type 0 and an empty body, which is an empty
// value list.
RowSourceState& state()
{
    thread_local RowSourceState kept;
    return kept;
}

const ui::Placement dialogDesign[] = {
    {"tabRowSource", nullptr, 120, 120, 5040, 360},
    {"fraRowSourceType", nullptr, 120, 480, 5040, 4920},
    {"cmdOK", nullptr, 2520, 5520, 1215, 375},
    {"cmdCancel", nullptr, 3840, 5520, 1215, 375},
};

// The "Row Source Type" frame: the list of values with its buttons and its value's box under
// "Value List", the query's box under "Query".
const ui::Placement typeFrameDesign[] = {
    {"lstRowSource", nullptr, 360, 540, 3600, 1800},   {"cmdAddNew", nullptr, 4080, 540, 420, 375},
    {"cmdRemoveItem", nullptr, 4080, 960, 420, 375},   {"cmdSaveChanges", nullptr, 4080, 1380, 420, 375},
    {"lblValue", "Enter Value", 360, 2400, 3600, 240}, {"txtSelectedItem", nullptr, 360, 2640, 3600, 315},
    {"lblQuery", "Query Text", 360, 3360, 3600, 240},  {"txtQueryText", nullptr, 360, 3600, 4440, 1140},
};

// The kinds of row source, in the frame; index i is option i.
const ui::Placement optionDesign[] = {
    {"optRowSourceType", "Value List", 120, 240, 2400, 255},
    {"optRowSourceType", "Query", 120, 3060, 2400, 255},
};

// Both options carry the same object name, so they are placed one by one through their index and
// not by a name lookup in a layout table.
ui::OptionButton* option(int index, QWidget* frame)
{
    const ui::Placement& design = optionDesign[index];
    auto* button = new ui::OptionButton(QString::fromLatin1(design.name), frame, index);
    button->setText(QString::fromLatin1(design.caption));
    ui::place(*button, design.left, design.top, design.width, design.height);
    return button;
}

} // namespace

fdlgBuildRowSource::fdlgBuildRowSource(frmManagement& owner)
    : ui::Form(QStringLiteral("fdlgBuildRowSource"), &owner),
      m_owner(owner)
{
    // Fixed dialog border, owned by the administration window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Build Prompt Row Source"));
    setWidth(5400);
    setHeight(6300);
    setFixedSize(size());

    auto* tabs = new ui::TabStrip(QStringLiteral("tabRowSource"), this);
    tabs->addTab(QStringLiteral("RowSource"), QStringLiteral("Build Row Source"));
    tabs->setFocusPolicy(Qt::NoFocus);
    auto* frame = new QGroupBox(QStringLiteral("Row Source Type"), this);
    frame->setObjectName(QStringLiteral("fraRowSourceType"));

    // Qt's default tab order follows creation order, so the controls are created in the order in
    // which they should be reached: the value list's first, then the query's.
    m_optRowSourceType[0] = option(0, frame);
    m_lstRowSource = new QListWidget(frame);
    m_lstRowSource->setObjectName(QStringLiteral("lstRowSource"));
    m_lstRowSource->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cmdAddNew =
        pictureButton(QStringLiteral("cmdAddNew"), QStringLiteral("Insert New Item"), QStyle::SP_FileIcon, frame);
    m_cmdRemoveItem = pictureButton(QStringLiteral("cmdRemoveItem"), QStringLiteral("Remove Selected Item"),
                                    QStyle::SP_TrashIcon, frame);
    m_cmdSaveChanges = pictureButton(QStringLiteral("cmdSaveChanges"), QStringLiteral("Save Edit"),
                                     QStyle::SP_DialogSaveButton, frame);
    m_txtSelectedItem = new ui::TextBox(QStringLiteral("txtSelectedItem"), frame);
    m_optRowSourceType[1] = option(1, frame);
    m_txtQueryText = new ui::TextBox(QStringLiteral("txtQueryText"), frame, ui::TextBox::Lines::Multi);
    ui::layOut(*frame, typeFrameDesign);
    // The labels exist only as rows of the layout table, so they can be looked up only after
    // layOut has run.
    ui::labelField(*ui::designed<QLabel>(*frame, "lblValue"), *m_txtSelectedItem);
    ui::labelField(*ui::designed<QLabel>(*frame, "lblQuery"), *m_txtQueryText);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    ui::layOut(*this, dialogDesign);

    // The dialog as it was designed: "Query" chosen.
    m_optRowSourceType[1]->setValue(true);

    // The procedure name and the handler are captured by value, because the connection outlives
    // this constructor's locals. Each handler runs inside guard under its procedure's name.
    auto on = [this](auto* sender, auto signal, const char* procedure, auto handler) {
        connect(sender, signal, this,
                [this, procedure, handler]() { guard(QString::fromLatin1(procedure), [&] { handler(); }); });
    };
    for (int i = 0; i < 2; ++i)
        on(m_optRowSourceType[i], &ui::OptionButton::Click, "optRowSourceType_Click", [this, i] { OptionSwitch(i); });
    on(m_cmdAddNew, &QPushButton::clicked, "cmdAddNew_Click", [this] { cmdAddNew_Click(); });
    on(m_cmdRemoveItem, &QPushButton::clicked, "cmdRemoveItem_Click", [this] { cmdRemoveItem_Click(); });
    on(m_cmdSaveChanges, &QPushButton::clicked, "cmdSaveChanges_Click", [this] { saveItem(); });
    on(m_cmdOK, &QPushButton::clicked, "cmdOK_Click", [this] { cmdOK_Click(); });
    on(m_cmdCancel, &QPushButton::clicked, "cmdCancel_Click", [this] { Unload(); });
    // The text is kept rather than the item pointer, which would dangle once the item is removed.
    connect(m_lstRowSource, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_strClickedItem = item->text(); });
    connect(m_txtSelectedItem, &ui::TextBox::Change, this, [this] { m_blnItemEdited = true; });
}

fdlgBuildRowSource::~fdlgBuildRowSource() = default;

QString fdlgBuildRowSource::RowSource() const
{
    // Type 0 with body "A|B" gives "0A|B". This reads the kept state, so changes made in the
    // controls do not show here.
    return QString::number(state().type) + state().body;
}

void fdlgBuildRowSource::setRowSource(const QString& text)
{
    if (text.isEmpty()) {
        // The body is left alone: after "0A|B", an empty text makes RowSource return "1A|B".
        state().type = 1;
    } else {
        // Checked before anything is assigned, so a throw leaves the state untouched. "1SELECT"
        // passes and splits into type 1 and body "SELECT".
        if (!text.front().isDigit() || text.front().digitValue() < 0)
            throw vb::Error(13, QStringLiteral("Type mismatch"));
        state().type = text.front().digitValue();
        state().body = text.mid(1);
    }
    OptionSwitch(state().type);
}

void fdlgBuildRowSource::resetRowSource()
{
    state() = RowSourceState{};
}

// Index 1 leaves the query box as the only enabled control of this group. The save button is not
// in the group: Form_Load disables it for a query and cmdAddNew_Click enables it.
void fdlgBuildRowSource::OptionSwitch(int index)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_lstRowSource, m_cmdAddNew, m_cmdRemoveItem,
                                                            m_txtQueryText, m_txtSelectedItem})
        control->setEnabled(index == 0);
    if (index == 1)
        m_txtQueryText->setEnabled(true);
}

void fdlgBuildRowSource::Form_Load()
{
    ui::centreOn(*this, m_owner);
    basMain::PutWindowOnTop(*this);
    const RowSourceState& kept = state();
    if (kept.type == 0) {
        m_optRowSourceType[0]->setValue(true);
        // An empty body has no items; empty items between bars are shown, so the text survives.
        if (!kept.body.isEmpty())
            for (const QString& item : kept.body.split(QLatin1Char('|')))
                ui::addSorted(*m_lstRowSource, item);
    } else if (kept.type == 1) {
        m_optRowSourceType[1]->setValue(true);
        m_txtQueryText->setText(kept.body);
        // Disabled directly, so the result does not depend on setValue raising Click. Unlike
        // OptionSwitch, this includes the save button.
        for (QWidget* control : std::initializer_list<QWidget*>{m_txtSelectedItem, m_lstRowSource, m_cmdAddNew,
                                                                m_cmdRemoveItem, m_cmdSaveChanges})
            control->setEnabled(false);
    }
    // Loading is no edit: with the flag set, the first click on cmdAddNew would try to save the
    // item box.
    m_blnItemEdited = false;
}

void fdlgBuildRowSource::cmdAddNew_Click()
{
    // A pending edit is saved before adding mode is switched on. In the other order, an edit of a
    // clicked item would be added as a new item instead of replacing the old one.
    if (m_blnItemEdited)
        saveItem();
    m_cmdSaveChanges->setEnabled(true);
    m_blnAddingItem = true;
    m_txtSelectedItem->setText({});
}

void fdlgBuildRowSource::cmdRemoveItem_Click()
{
    const QList<QListWidgetItem*> selected = m_lstRowSource->selectedItems();
    // Deleting a QListWidgetItem also takes it out of its list. Single selection means there is at
    // most one to delete.
    if (!selected.isEmpty())
        delete selected.front();
}

void fdlgBuildRowSource::saveItem()
{
    const QString item = m_txtSelectedItem->Text();
    // An empty box changes nothing, so adding mode stays on until a real item is saved.
    if (item.isEmpty())
        return;
    // The items are stored joined by "|": one holding it would come back as two.
    if (item.contains(QLatin1Char('|'))) {
        ui::MsgBox(QString::fromLatin1(BarInItemMessage), ui::vbInformation, title);
        // The text and the mode stay as they are, so the item can be corrected and saved again.
        return;
    }
    if (m_blnAddingItem) {
        ui::addSorted(*m_lstRowSource, item);
        m_blnAddingItem = false;
    } else if (m_strClickedItem) {
        // Outside adding mode the box holds an edit of the item last clicked, if it is still there.
        const QList<QListWidgetItem*> matches = m_lstRowSource->findItems(*m_strClickedItem, Qt::MatchExactly);
        // With "A" clicked and "B" in the box, "A" is deleted and "B" added. If several items read
        // "A", the first match goes.
        if (!matches.isEmpty()) {
            delete matches.front();
            ui::addSorted(*m_lstRowSource, item);
        }
        // One click allows one replacement; a further save without a new click or adding mode only
        // clears the box.
        m_strClickedItem.reset();
    }
    m_txtSelectedItem->setText({});
    // Cleared after the box is emptied, so a Change raised by the emptying does not count as an
    // edit.
    m_blnItemEdited = false;
}

void fdlgBuildRowSource::cmdOK_Click()
{
    QString rowSource;
    // The option decides, not the kept type, since the user may have switched kinds after loading.
    if (m_optRowSourceType[0]->Value()) {
        if (m_lstRowSource->count() == 0) {
            ui::MsgBox(QString::fromLatin1(EmptyListMessage), ui::vbInformation, title);
            return;
        }
        QStringList items;
        for (int i = 0; i < m_lstRowSource->count(); ++i)
            items << m_lstRowSource->item(i)->text();
        rowSource = BuildRowSource(ValueList(items));
    } else {
        rowSource = BuildRowSource(ListSource{true, m_txtQueryText->Text()});
    }
    // Only the owner's box receives the result; the kept state stays as it was until the next
    // setRowSource.
    m_owner.txtRowSource().setText(rowSource);
    Unload();
}

} // namespace defaults
