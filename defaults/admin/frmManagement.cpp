/*
 * Drives the administration window: a tree of record types and their fields, an editor for the
 * chosen default, and a grid of sequences. Choosing an application rebuilds the tree, and clicking
 * a field node loads that field into the editor, which holds the edit state and does the saving.
 * Copy and delete run directly against the database and then rebuild the tree from it. Before the
 * application or node changes, pending edits must be saved or discarded, and a failed save keeps
 * the editor where it is. The grid and the sequence combo share one recordset, so changes in the
 * grid are followed by a refill of the combo.
 */
#include "defaults/admin/frmManagement.h"

#include "defaults/admin/DefaultEditor.h"
#include "defaults/admin/ErrorBox.h"
#include "defaults/admin/FieldText.h"
#include "defaults/admin/PictureButton.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/fdlgBuildExpression.h"
#include "defaults/admin/fdlgBuildRowSource.h"
#include "defaults/admin/fdlgCompExpression.h"
#include "defaults/admin/frmManagementDesign.h"
#include "defaults/engine/basMain.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/ui/data/DataGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace defaults {

using namespace management;

namespace {

const QString& title = adminTitle();
const QString newTypePrompt = QStringLiteral("Input Name for New Default Type");
const QString saveQuestion = QStringLiteral("Data has been changed, do you want to save?");

} // namespace

frmManagement::frmManagement() : ui::Form(QStringLiteral("frmManagement"))
{
    // Fixed dialog border without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Defaults Management"));
    setWidth(10620);
    setHeight(7530);
    // Controls must exist before events are connected, because connectEvents looks many of them up
    // by name.
    buildControls();
    connectEvents();
}

frmManagement::~frmManagement()
{
    // Needed only if Form_Unload did not run. The installed handler captures this window and must
    // not outlive it.
    if (m_handlerInstalled)
        ui::setErrorHandler(std::move(m_previousHandler));
}

// The order matters. The toolbar sits below the menu and reads its height, the tree side and the
// editor need their frame as parent, and fitFrames measures what all the others have placed.
void frmManagement::buildControls()
{
    buildMenus();
    buildToolbar();
    m_tabDefaults = new ui::TabStrip(QStringLiteral("tabDefaults"), this);
    m_tabDefaults->addTab(QStringLiteral("DefConfig"), QStringLiteral("Defaults Configuration"),
                          QStringLiteral("Setup and Configure Defaults"));
    m_tabDefaults->addTab(QStringLiteral("SeqConfig"), QStringLiteral("Sequence Configuration"),
                          QStringLiteral("Setup and Configure Sequences (AutoNumber values)"));
    m_tabDefaults->setFocusPolicy(Qt::NoFocus);
    m_fraDefaults = new QGroupBox(QStringLiteral("Defaults Configuration"), this);
    m_fraDefaults->setObjectName(QStringLiteral("fraDefaults"));
    buildTreeSide();
    m_editor = new DefaultEditor(*m_fraDefaults);
    m_fraSequenceConfig = new QGroupBox(QStringLiteral("Sequence Configuration"), this);
    m_fraSequenceConfig->setObjectName(QStringLiteral("fraSequenceConfig"));
    buildSequences();
    ui::layOut(*this, windowDesign);
    fitFrames();
}

void frmManagement::buildToolbar()
{
    m_toolBar = new ui::Toolbar(QStringLiteral("ctlToolBar"), this);
    for (const PictureCommand& b : toolButtons) {
        const QString key = QString::fromLatin1(b.name);
        // The one key that becomes a separator; it gets no icon.
        const bool separator = key == QLatin1String("Spacer1");
        QAction* action = m_toolBar->addButton(key, {}, separator ? ui::tbrSeparator : ui::tbrDefault, {},
                                               QString::fromLatin1(b.toolTip));
        // A drawn icon is preferred, and the style's standard picture fills in where there is none
        // for the key.
        const QIcon drawn = editingIcon(key);
        if (!separator)
            action->setIcon(drawn.isNull() ? style()->standardIcon(b.picture) : drawn);
        // The clipboard commands act on the control that has the focus: the buttons never take it.
        if (QWidget* widget = m_toolBar->widgetForAction(action))
            widget->setFocusPolicy(Qt::NoFocus);
    }
    // Placed directly under the menu bar. The width is provisional, as fitFrames later sets it to
    // the window's final width.
    m_toolBar->setGeometry(0, m_menu->sizeHint().height(), ui::pixelsFromTwips(10620), ui::pixelsFromTwips(420));
}

void frmManagement::buildTreeSide()
{
    m_cboAppCode = new ui::DataCombo(QStringLiteral("cboAppCode"), m_fraDefaults);
    m_cboAppCode->setStyle(ui::dbcDropdownList);
    m_imgForTree = new ui::ImageList(QStringLiteral("imgForTree"), this);
    // These three keys are the picture names that BuildTree gives its nodes, so a change here has
    // to be made there too.
    m_imgForTree->add(QStringLiteral("OFolder"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_imgForTree->add(QStringLiteral("DataSet"), style()->standardIcon(QStyle::SP_FileDialogListView));
    m_imgForTree->add(QStringLiteral("Field"), style()->standardIcon(QStyle::SP_FileIcon));
    m_tvwDefaults = new ui::TreeView(QStringLiteral("tvwDefaults"), m_fraDefaults);
    m_tvwDefaults->setImageList(m_imgForTree);
    // The names given here are how connectEvents finds the buttons again.
    for (const PictureCommand& b : treeButtons)
        pictureButton(QString::fromLatin1(b.name), QString::fromLatin1(b.toolTip), b.picture, m_fraDefaults);
    ui::layOut(*m_fraDefaults, treeSideDesign);
    ui::labelField(*ui::designed<QLabel>(*m_fraDefaults, "lblApp"), *m_cboAppCode);
    ui::labelField(*ui::designed<QLabel>(*m_fraDefaults, "lblTree"), *m_tvwDefaults);
}

void frmManagement::buildSequences()
{
    m_grdSequences = new ui::DataGrid(QStringLiteral("grdSequences"), m_fraSequenceConfig);
    // The first argument names the recordset field, the second is the heading shown.
    m_grdSequences->addColumn(QStringLiteral("SequenceName"), QStringLiteral("Name"));
    m_grdSequences->addColumn(QStringLiteral("CurrentValue"), QStringLiteral("Current Value"));
    m_grdSequences->addColumn(QStringLiteral("StepInterval"), QStringLiteral("Interval"));
    m_grdSequences->addColumn(QStringLiteral("StartValue"), QStringLiteral("Initial Value"));
    ui::layOut(*m_fraSequenceConfig, sequencesDesign);
}

void frmManagement::fitFrames()
{
    // The editor's frame takes what its captions need (they are never cut), and the frames
    // round it grow with it.
    QGroupBox& editorFrame = m_editor->fraDefType();
    // Starts as a null rectangle, which adds nothing to a union, so the result covers exactly the
    // children.
    QRect used;
    // Direct children only: deeper widgets have positions relative to their own parent, which
    // would not fit this sum.
    for (const QWidget* child : editorFrame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        used |= child->geometry();
    const int margin = ui::pixelsFromTwips(120);
    // QRect's right() is left + width - 1, hence the + 1. With a child at 10 that is 100 wide,
    // right() is 109; a margin of 8 asks for 118, so a frame of 112 grows by 6. The max with 0
    // means that the frame is never shrunk.
    const int wider = std::max(0, used.right() + 1 + margin - editorFrame.width());
    const int taller = std::max(0, used.bottom() + 1 + margin - editorFrame.height());
    editorFrame.resize(editorFrame.width() + wider, editorFrame.height() + taller);
    for (QWidget* frame : std::initializer_list<QWidget*>{m_fraDefaults, m_fraSequenceConfig})
        frame->resize(frame->width() + wider, frame->height() + taller);
    m_grdSequences->resize(m_grdSequences->width() + wider, m_grdSequences->height() + taller);
    // The tree gets only the extra height and the tab strip only the extra width; the room gained
    // at the side belongs to the editor.
    m_tvwDefaults->resize(m_tvwDefaults->width(), m_tvwDefaults->height() + taller);
    m_tabDefaults->resize(m_tabDefaults->width() + wider, m_tabDefaults->height());
    // The window ends a margin past its frames: no empty band under them.
    const QRect frames = m_fraDefaults->geometry();
    setFixedSize(frames.right() + 1 + margin, frames.bottom() + 1 + margin);
    // Has to follow setFixedSize, since width() must already be the final one.
    m_toolBar->resize(width(), m_toolBar->height());
}

void frmManagement::buildMenus()
{
    m_menu = ui::buildMenuBar(*this, "mnuMain", menuDesign);
    m_menu->setGeometry(0, 0, ui::pixelsFromTwips(10620), m_menu->sizeHint().height());
}

void frmManagement::connectEvents()
{
    // Wraps a handler so that it runs inside guard under its procedure name. The connected lambda
    // takes no arguments, so whatever the signal carries is dropped; signals whose argument is
    // needed are connected by hand below.
    auto on = [this](auto* sender, auto signal, const char* procedure, auto handler) {
        connect(sender, signal, this,
                [this, procedure, handler]() { guard(QString::fromLatin1(procedure), [&] { handler(); }); });
    };
    auto button = [this](const char* name) { return ui::designed<QPushButton>(*m_fraDefaults, name); };
    on(m_cboAppCode, &ui::DataCombo::Click, "cboAppCode_Click", [this] { cboAppCode_Click(); });
    connect(m_tvwDefaults, &ui::TreeView::NodeClick, this,
            [this](ui::Node* node) { guard(QStringLiteral("tvwDefaults_NodeClick"), [&] { NodeClick(node); }); });
    on(button("cmdAddNewDefault"), &QPushButton::clicked, "cmdAddNewDefault_Click", [this] { AddDefault(); });
    on(button("cmdCopyDefault"), &QPushButton::clicked, "cmdCopyDefault_Click", [this] { CopyDefault(); });
    on(button("cmdDelete"), &QPushButton::clicked, "cmdDelete_Click", [this] { DeleteDefault(); });
    on(button("cmdRefreshView"), &QPushButton::clicked, "cmdRefreshView_Click", [this] { BuildTree(); });
    on(button("cmdSaveChanges"), &QPushButton::clicked, "cmdSaveChanges_Click", [this] { SaveDefault(); });
    on(&m_editor->cmdBuildExpr(), &QPushButton::clicked, "cmdBuildExpr_Click", [this] { cmdBuildExpr_Click(); });
    on(&m_editor->cmdBuildComposite(), &QPushButton::clicked, "cmdBuildComposite_Click",
       [this] { cmdBuildComposite_Click(); });
    on(&m_editor->cmdBuildRowSource(), &QPushButton::clicked, "cmdBuildRowSource_Click",
       [this] { cmdBuildRowSource_Click(); });
    // Any change of the chosen field, by mouse, keyboard or code, shows the field's class.
    connect(&m_editor->cboFields(), &QComboBox::currentIndexChanged, this, [this](int) {
        // The application is read when the signal fires, so the lookup uses the one shown at that
        // moment.
        guard(QStringLiteral("cboFields_Click"), [this] { m_editor->CalculateDTypes(m_cboAppCode->Text()); });
    });
    on(m_tabDefaults, &ui::TabStrip::Click, "tabDefaults_Click", [this] { tabDefaults_Click(); });
    connect(m_toolBar, &ui::Toolbar::ButtonClick, this, [this](const QString& key) {
        guard(QStringLiteral("ctlToolBar_ButtonClick"), [&] { ctlToolBar_ButtonClick(key); });
    });
    on(m_grdSequences, &ui::DataGrid::AfterUpdate, "grdSequences_AfterUpdate", [this] { sequencesChanged(); });
    auto menuAction = [this](const char* name) { return m_menu->findChild<QAction*>(QString::fromLatin1(name)); };
    on(menuAction("mnuFileExit"), &QAction::triggered, "mnuFileExit_Click", [this] { Unload(); });
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"}) {
        // Skips the seven characters of "mnuEdit", so "mnuEditCut" gives "Cut", the key that
        // clipboardCommand compares with.
        const QString key = QString::fromLatin1(name).mid(7);
        connect(menuAction(name), &QAction::triggered, this, [this, key] { clipboardCommand(key); });
    }
    on(menuAction("mnuRecordInsert"), &QAction::triggered, "mnuRecordInsert_Click", [this] { AddDefault(); });
    on(menuAction("mnuRecordDelete"), &QAction::triggered, "mnuRecordDelete_Click", [this] { DeleteDefault(); });
}

void frmManagement::Form_Load()
{
    basMain::PutWindowOnTop(*this);
    // Centres the window on the available area, which leaves out space reserved for things such as
    // a task bar. Without a primary screen the position stays as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    envMain& environment = envMain::instance();
    m_cboAppCode->setListField(QStringLiteral("DescOfApplication"));
    m_cboAppCode->setBoundColumn(QStringLiteral("ApplicationCode"));
    m_cboAppCode->setRowSource(environment.rsAvailableRecordSets());
    // No application is selected at first, so the tree stays empty until the user picks one.
    m_cboAppCode->setCurrentIndex(-1);
    // One recordset feeds both the grid and the editor's combo, which is why the combo must be
    // refilled after the grid has written.
    const std::shared_ptr<ado::Recordset> sequences = environment.rsqsysSequences();
    m_grdSequences->setDataSource(sequences);
    m_editor->cboSequences().setListField(QStringLiteral("SequenceName"));
    m_editor->cboSequences().setRowSource(sequences);
    m_editor->cboSequences().setText({});
    // A write the grid refuses comes back through the thread's error routing while the window
    // is up; anything else goes where it went before.
    m_previousHandler = ui::setErrorHandler([this](const QString& procedure, std::exception_ptr error) {
        // Only refused grid writes are taken here. Other errors go to the handler that was
        // installed before, if there was one.
        if (procedure == QLatin1String("grdSequences_Error"))
            grdSequences_Error(error);
        else if (m_previousHandler)
            m_previousHandler(procedure, error);
    });
    // Tells Form_Unload and the destructor that there is a handler to put back.
    m_handlerInstalled = true;
    m_fraSequenceConfig->hide();
    // Comes last, so that nothing done to the editor's controls above is left counted as an edit,
    // which closing the window would then save.
    m_editor->markUnchanged();
}

void frmManagement::Form_QueryUnload(int&, int)
{
    // Unsaved changes are saved without asking; the window closes whatever the save did.
    if (m_editor->changed())
        SaveDefault();
}

void frmManagement::Form_Unload(int&)
{
    // The pending row is committed while this window's handler is still installed, so a refusal
    // can still reach grdSequences_Error.
    m_grdSequences->commitRow();
    if (m_handlerInstalled) {
        ui::setErrorHandler(std::move(m_previousHandler));
        m_previousHandler = nullptr;
        // Keeps the destructor from restoring a second time with a handler that has already been
        // moved away.
        m_handlerInstalled = false;
    }
}

void frmManagement::handleEventError(const QString&, std::exception_ptr error)
{
    showError(error);
}

// Reads the kind that BuildTree stored on the node. A node without that data gives 0, since toInt
// of an empty variant is 0, and is taken for whichever kind has that value.
frmManagement::NodeKind frmManagement::kindOf(const ui::Node& node)
{
    return static_cast<NodeKind>(node.data(0, KindRole).toInt());
}

void frmManagement::showError(std::exception_ptr error)
{
    showErrorBox(error);
}

QString frmManagement::dataClass(int32_t adoType)
{
    return DefaultEditor::dataClass(adoType);
}

QString frmManagement::recordType() const
{
    return m_editor->recordType();
}

bool frmManagement::changed() const
{
    return m_editor->changed();
}

bool frmManagement::newDefault() const
{
    return m_editor->newDefault();
}

// This and the accessors below return the editor's own controls, so a dialog works on the live
// field and not on a copy of its text.
ui::TextBox& frmManagement::txtExpressionSQL()
{
    return m_editor->txtExpressionSQL();
}

ui::TextBox& frmManagement::txtComposite()
{
    return m_editor->txtComposite();
}

ui::TextBox& frmManagement::txtRowSource()
{
    return m_editor->txtRowSource();
}

QComboBox& frmManagement::cboFields()
{
    return m_editor->cboFields();
}

QString frmManagement::applicationDescription() const
{
    return m_cboAppCode->Text();
}

// The result tells askToSave whether the caller may leave the current default.
bool frmManagement::SaveDefault()
{
    return m_editor->SaveDefault(m_cboAppCode->Text());
}

void frmManagement::cmdBuildExpr_Click()
{
    // The dialog lives on the stack, which works because the modal call returns only after it has
    // been closed.
    fdlgBuildExpression dialog(*this);
    dialog.ShowModal();
}

void frmManagement::cmdBuildComposite_Click()
{
    fdlgCompExpression dialog(*this);
    dialog.ShowModal();
}

void frmManagement::cmdBuildRowSource_Click()
{
    fdlgBuildRowSource dialog(*this);
    // The first character carries the type: text starting with 0 or 1 is handed to the dialog,
    // anything else resets it. The test for empty text comes first because front() needs at least
    // one character.
    const QString rowSource = m_editor->txtRowSource().Text();
    // A row source without a known type digit opens as an empty value list, never on the body
    // that an earlier showing left behind.
    if (rowSource.isEmpty() || (rowSource.front() != QLatin1Char('0') && rowSource.front() != QLatin1Char('1')))
        fdlgBuildRowSource::resetRowSource();
    else
        dialog.setRowSource(rowSource);
    dialog.ShowModal();
}

// The combo already shows the new application when this runs, so a failed save has to set its text
// back to the editor's application. Answering No discards the edits and goes on.
void frmManagement::cboAppCode_Click()
{
    // Unsaved changes belong to the application that was shown: ask before leaving it.
    if (m_editor->changed() && !askToSave()) {
        // The save failed: the window stays on the application whose default is in the editor.
        m_cboAppCode->setText(m_editor->application());
        return;
    }
    try {
        BuildTree();
    } catch (...) {
        showError(std::current_exception());
    }
}

// Reads the configured fields of the shown application and makes a root, a group for each run of
// rows with the same record type, and a node for each field. The kind, record type and field are
// stored on the nodes for the other methods to read.
void frmManagement::BuildTree()
{
    envMain& environment = envMain::instance();
    // An application that cannot be resolved leaves both the tree and the current code untouched.
    const std::optional<QString> code = environment.applicationCode(m_cboAppCode->Text());
    if (!code)
        return;
    m_strAppCode = *code;
    auto rs = ado::Recordset::create();
    rs->Open(environment.queries().configuredFields(), environment.ownConnection(), ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText, {m_strAppCode});
    // Cleared only after the query has opened, so a failing query leaves the old tree on screen.
    m_tvwDefaults->Clear();
    // Without configured fields the tree stays empty and does not even get a root, a case that
    // AddDefault and DeleteDefault test for.
    if (rs->Eof())
        return;
    auto addNode = [this](ui::Node* parent, QString key, const QString& nodeText, const char* picture, NodeKind kind,
                          const QString& recordType, const QString& field) {
        // A joined key that another node already has (names that run into each other) is left
        // off: the node is found by its data, never by its key.
        if (m_tvwDefaults->find(key))
            key.clear();
        // Joined keys can meet: with code "X", type "AB" and field "C" give "XABC", which is also
        // the group key of type "ABC". The later node then goes in with an empty key.
        ui::Node* node = parent
            ? m_tvwDefaults->add(parent, ui::tvwChild, key, nodeText, QString::fromLatin1(picture))
            : m_tvwDefaults->add(QString(), ui::tvwLast, key, nodeText, QString::fromLatin1(picture));
        node->setData(0, KindRole, static_cast<int>(kind));
        node->setData(0, RecordTypeRole, recordType);
        node->setData(0, FieldRole, field);
        return node;
    };
    ui::Node* root = addNode(nullptr, QStringLiteral("Root"), m_cboAppCode->Text(), "OFolder", NodeKind::Root, {}, {});
    root->setExpanded(true);
    ui::Node* group = nullptr;
    while (!rs->Eof()) {
        const QString appCode = fieldText(rs->Fields(QStringLiteral("AppCode")).Value());
        const QString recordType = fieldText(rs->Fields(QStringLiteral("AppDefaultType")).Value());
        const QString field = fieldText(rs->Fields(QStringLiteral("FieldName")).Value());
        // Compares only with the group opened last, so the rows must arrive ordered by record
        // type. Rows for Orders, ORDERS and Parts give two groups, the first holding two fields;
        // if Parts came between the others, there would be three.
        if (!group || group->Text().compare(recordType, Qt::CaseInsensitive) != 0)
            group = addNode(root, appCode + recordType, recordType, "DataSet", NodeKind::RecordType, recordType, {});
        addNode(group, appCode + recordType + field, field, "Field", NodeKind::Field, recordType, field);
        rs->MoveNext();
    }
}

bool frmManagement::askToSave()
{
    // True means that the caller may go on. Only a failed save gives false.
    if (ui::MsgBox(saveQuestion, ui::vbQuestion + ui::vbYesNo, title) == ui::vbYes)
        return SaveDefault();
    // Dropping the edits also ends the changed state, so the same question is not asked again for
    // them.
    m_editor->discard();
    return true;
}

void frmManagement::NodeClick(ui::Node* node)
{
    if (!node)
        return;
    // Enabled before the save question, so the editor is usable even if a failed save ends the
    // method early.
    m_editor->fraDefType().setEnabled(true);
    // A save that failed keeps the editor as it was, so the user can put it right and retry.
    if (m_editor->changed() && !askToSave())
        return;
    // Root and record type nodes load nothing and go straight to settle.
    if (kindOf(*node) == NodeKind::Field) {
        m_editor->setRecordType(node->data(0, RecordTypeRole).toString());
        // The record type must be set in the editor first, because this call passes only the
        // application, the field and the description.
        switch (m_editor->LoadDefault(m_strAppCode, node->data(0, FieldRole).toString(), m_cboAppCode->Text())) {
        case DefaultEditor::Loaded::Yes: break;
        // DeleteDefault works on the tree's selected item and may rebuild the tree, so the clicked
        // node must not be used after it; hence the return.
        case DefaultEditor::Loaded::FieldDropped: DeleteDefault(); return;
        case DefaultEditor::Loaded::No: return;
        }
    }
    m_editor->settle();
}

void frmManagement::AddDefault()
{
    try {
        // An empty tree counts as having no selection.
        ui::Node* selected = m_tvwDefaults->count() ? m_tvwDefaults->selectedItem() : nullptr;
        QString name;
        // With the root or nothing selected there is no record type to add to, so the user names a
        // new one. A type or field node supplies its own, so a click on a field starts a new
        // default beside it.
        if (!selected || kindOf(*selected) == NodeKind::Root) {
            name = ui::InputBox(newTypePrompt, title);
            // Cancelling the prompt and entering nothing look the same, and both end here without
            // a change.
            if (name.isEmpty())
                return;
        } else {
            name = selected->data(0, RecordTypeRole).toString();
        }
        m_editor->startNew(name, m_cboAppCode->Text());
    } catch (...) {
        showError(std::current_exception());
    }
}

bool frmManagement::recordTypeExists(const QString& appCode, const QString& recordType) const
{
    envMain& environment = envMain::instance();
    auto rs = ado::Recordset::create();
    rs->Open(environment.queries().recordTypeFields(), environment.ownConnection(), ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText, {appCode, recordType});
    // One row is enough to prove that the type exists; no values are read.
    return !rs->Eof();
}

void frmManagement::CopyDefault()
{
    try {
        ui::Node* selected = m_tvwDefaults->selectedItem();
        // Only a record type node can be copied; on a field or the root the command does nothing.
        if (!selected || kindOf(*selected) != NodeKind::RecordType)
            return;
        const QString name = ui::InputBox(newTypePrompt, title);
        if (name.isEmpty())
            return;
        // Copying into a record type that exists would mix two sets of defaults.
        if (recordTypeExists(m_strAppCode, name)) {
            // Checked before any write, so a name that is taken leaves the stored defaults as they
            // were.
            ui::MsgBox(QStringLiteral("The default type %1 already exists").arg(name), ui::vbInformation, title);
            return;
        }
        envMain& environment = envMain::instance();
        // The parameters go in the order new name, application code, source type, and must match
        // the markers in the query.
        environment.cnMain()->Execute(environment.queries().copyRecordType(),
                                      {name, m_strAppCode, selected->data(0, RecordTypeRole).toString()});
        // Reads the tree again, so the copy appears as it was stored.
        BuildTree();
    } catch (...) {
        showError(std::current_exception());
    }
}

// What goes depends on the selected node: a record type loses all its defaults, a field node only
// one. There is no question to the user here.
void frmManagement::DeleteDefault()
{
    try {
        if (!m_tvwDefaults->count())
            return;
        envMain& environment = envMain::instance();
        const std::optional<QString> code = environment.applicationCode(m_cboAppCode->Text());
        if (!code)
            return;
        // Taken from the combo again, so the delete below uses the application now shown.
        m_strAppCode = *code;
        ui::Node* selected = m_tvwDefaults->selectedItem();
        if (!selected || kindOf(*selected) == NodeKind::Root)
            return;
        const QString chosen = m_editor->cboFields().currentText();
        // The field in the editor's combo wins over the node's text, which is used only when the
        // combo is empty. The value matters only for a field node; deleting a record type ignores
        // it.
        const QString field = chosen.isEmpty() ? selected->Text() : chosen;
        const QString recordType = selected->data(0, RecordTypeRole).toString();
        m_editor->setRecordType(recordType);
        const ManagementQueries queries = environment.queries();
        if (kindOf(*selected) == NodeKind::RecordType)
            environment.cnMain()->Execute(queries.deleteRecordType(), {m_strAppCode, recordType});
        else
            environment.cnMain()->Execute(queries.deleteFieldDefault(), {m_strAppCode, recordType, field});
        // Inside the try block, so a failed delete skips the rebuild and the old tree stays.
        BuildTree();
    } catch (...) {
        // Delete ends silently on any failure.
    }
}

void frmManagement::tabDefaults_Click()
{
    // The tab index counts from 1: 1 is the defaults tab that was added first, and anything else
    // shows the sequences.
    const bool defaultsTab = m_tabDefaults->selectedIndex() == 1;
    m_fraDefaults->setVisible(defaultsTab);
    m_fraSequenceConfig->setVisible(!defaultsTab);
}

void frmManagement::ctlToolBar_ButtonClick(const QString& key)
{
    try {
        // Keys are compared without regard to case. What is not New, Delete or Save goes on to
        // clipboardCommand, which does nothing for a key it does not know.
        if (key.compare(QLatin1String("New"), Qt::CaseInsensitive) == 0)
            AddDefault();
        else if (key.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0)
            DeleteDefault();
        else if (key.compare(QLatin1String("Save"), Qt::CaseInsensitive) == 0)
            SaveDefault();
        else
            clipboardCommand(key);
    } catch (...) {
        // The toolbar ignores the failures of what it runs.
    }
}

void frmManagement::clipboardCommand(const QString& key)
{
    QWidget* focus = QApplication::focusWidget();
    // The focus may lie in another window of the application, such as an open dialog; its text
    // must not be touched from here.
    if (!focus || !isAncestorOf(focus))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool cut = key.compare(QLatin1String("Cut"), Qt::CaseInsensitive) == 0;
    const bool copy = key.compare(QLatin1String("Copy"), Qt::CaseInsensitive) == 0;
    const bool paste = key.compare(QLatin1String("Paste"), Qt::CaseInsensitive) == 0;
    // Qt can give the focus to the combo itself, so its inner line edit is looked up. A combo that
    // cannot be edited has none and drops out at the test below.
    auto* line = qobject_cast<QLineEdit*>(focus);
    if (!line)
        if (auto* combo = qobject_cast<QComboBox*>(focus))
            line = combo->lineEdit();
    auto* plain = qobject_cast<QPlainTextEdit*>(focus);
    if (!line && !plain)
        return;
    // Copy and Cut empty the clipboard first, so a selection of nothing leaves it empty.
    if (cut || copy)
        clipboard->clear();
    if (line) {
        // On a read-only field Cut acts as Copy, so the text still reaches the clipboard and the
        // field keeps it. Paste into a read-only field does nothing.
        if (copy || (cut && line->isReadOnly()))
            line->copy();
        else if (cut)
            line->cut();
        else if (paste && !line->isReadOnly())
            line->paste();
    } else {
        if (copy || (cut && plain->isReadOnly()))
            plain->copy();
        else if (cut)
            plain->cut();
        else if (paste && !plain->isReadOnly())
            plain->paste();
    }
}

void frmManagement::sequencesChanged()
{
    // The combo lists the names the grid has just changed, so it is filled again from their shared
    // recordset.
    m_editor->cboSequences().ReFill();
}

void frmManagement::grdSequences_Error(std::exception_ptr error)
{
    // Shown first, because the reload below can fail too and would then report an error of its
    // own.
    showError(error);
    // The grid shows what is stored, not what it was refused.
    try {
        // The recordset is reopened before the grid and the combo are refreshed, so both show
        // stored values and not the refused row.
        envMain::instance().reopenSequences();
        m_grdSequences->ReBind();
        m_editor->cboSequences().ReFill();
    } catch (...) {
        showError(std::current_exception());
    }
}

} // namespace defaults
