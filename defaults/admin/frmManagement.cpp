#include "defaults/admin/frmManagement.h"

#include "defaults/admin/FieldText.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/fdlgBuildExpression.h"
#include "defaults/admin/fdlgBuildRowSource.h"
#include "defaults/admin/PictureButton.h"
#include "defaults/admin/fdlgCompExpression.h"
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

namespace {

const QString title = QStringLiteral("Defaults");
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
    buildControls();
    connectEvents();
}

frmManagement::~frmManagement()
{
    if (m_handlerInstalled)
        ui::setErrorHandler(std::move(m_previousHandler));
}

void frmManagement::buildControls()
{
    buildMenus();

    m_toolBar = new ui::Toolbar(QStringLiteral("ctlToolBar"), this);
    struct Button {
        const char* key;
        const char* toolTip;
        QStyle::StandardPixmap picture;
    };
    const Button buttons[] = {
        {"New", "Insert New Default", QStyle::SP_FileIcon},
        {"Delete", "Delete Selected Default", QStyle::SP_TrashIcon},
        {"Save", "Save Data", QStyle::SP_DialogSaveButton},
        {"Spacer1", "", QStyle::SP_CustomBase},
        {"Cut", "Cut Selected Text to Clipboard", QStyle::SP_DialogDiscardButton},
        {"Copy", "Copy Selected Text to Clipboard", QStyle::SP_FileDialogContentsView},
        {"Paste", "Paste Clipboard Contents", QStyle::SP_DialogApplyButton},
    };
    for (const Button& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        const bool separator = key == QLatin1String("Spacer1");
        QAction* action = m_toolBar->addButton(key, {}, separator ? ui::tbrSeparator : ui::tbrDefault, {},
                                               QString::fromLatin1(b.toolTip));
        const QIcon drawn = editingIcon(key);
        if (!separator)
            action->setIcon(drawn.isNull() ? style()->standardIcon(b.picture) : drawn);
        // The clipboard commands act on the control that has the focus: the buttons never take it.
        if (QWidget* widget = m_toolBar->widgetForAction(action))
            widget->setFocusPolicy(Qt::NoFocus);
    }
    m_toolBar->setGeometry(0, m_menu->sizeHint().height(), ui::pixelsFromTwips(10620),
                           ui::pixelsFromTwips(420));

    m_tabDefaults = new ui::TabStrip(QStringLiteral("tabDefaults"), this);
    m_tabDefaults->addTab(QStringLiteral("DefConfig"), QStringLiteral("Defaults Configuration"),
                          QStringLiteral("Setup and Configure Defaults"));
    m_tabDefaults->addTab(QStringLiteral("SeqConfig"), QStringLiteral("Sequence Configuration"),
                          QStringLiteral("Setup and Configure Sequences (AutoNumber values)"));
    m_tabDefaults->setFocusPolicy(Qt::NoFocus);
    ui::place(*m_tabDefaults, 120, 780, 10260, 360);

    m_fraDefaults = new QGroupBox(QStringLiteral("Defaults Configuration"), this);
    m_fraDefaults->setObjectName(QStringLiteral("fraDefaults"));
    ui::place(*m_fraDefaults, 120, 1140, 10260, 5700);

    auto* lblApp = new QLabel(QStringLiteral("Application Code"), m_fraDefaults);
    ui::place(*lblApp, 120, 240, 3600, 240);
    m_cboAppCode = new ui::DataCombo(QStringLiteral("cboAppCode"), m_fraDefaults);
    m_cboAppCode->setStyle(ui::dbcDropdownList);
    ui::place(*m_cboAppCode, 120, 480, 3600, 315);
    ui::labelField(*lblApp, *m_cboAppCode);

    auto* lblTree = new QLabel(QStringLiteral("DefaultsConfigured"), m_fraDefaults);
    ui::place(*lblTree, 120, 900, 3600, 240);
    m_imgForTree = new ui::ImageList(QStringLiteral("imgForTree"), this);
    m_imgForTree->add(QStringLiteral("OFolder"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_imgForTree->add(QStringLiteral("DataSet"), style()->standardIcon(QStyle::SP_FileDialogListView));
    m_imgForTree->add(QStringLiteral("Field"), style()->standardIcon(QStyle::SP_FileIcon));
    m_tvwDefaults = new ui::TreeView(QStringLiteral("tvwDefaults"), m_fraDefaults);
    m_tvwDefaults->setImageList(m_imgForTree);
    ui::place(*m_tvwDefaults, 120, 1140, 3600, 4400);
    ui::labelField(*lblTree, *m_tvwDefaults);

    m_cmdAddNewDefault = pictureButton(QStringLiteral("cmdAddNewDefault"),
                                       QStringLiteral("Create New Default"), QStyle::SP_FileIcon,
                                       m_fraDefaults);
    m_cmdSaveChanges = pictureButton(QStringLiteral("cmdSaveChanges"), QStringLiteral("Save Changes"),
                                     QStyle::SP_DialogSaveButton, m_fraDefaults);
    m_cmdDelete = pictureButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete Seleted"),
                                QStyle::SP_TrashIcon, m_fraDefaults);
    m_cmdRefreshView = pictureButton(QStringLiteral("cmdRefreshView"),
                                     QStringLiteral("Refresh Defaults List"), QStyle::SP_BrowserReload,
                                     m_fraDefaults);
    m_cmdCopyDefault = pictureButton(QStringLiteral("cmdCopyDefault"),
                                     QStringLiteral("Copy Select Default Configuration to New Default"),
                                     QStyle::SP_FileDialogNewFolder, m_fraDefaults);
    int top = 1140;
    for (QPushButton* button :
         {m_cmdAddNewDefault, m_cmdSaveChanges, m_cmdDelete, m_cmdRefreshView, m_cmdCopyDefault}) {
        ui::place(*button, 3780, top, 420, 420);
        top += 480;
    }

    auto* lblField = new QLabel(QStringLiteral("Select Field"), m_fraDefaults);
    ui::place(*lblField, 4320, 240, 2800, 240);
    m_cboFields = new QComboBox(m_fraDefaults);
    m_cboFields->setObjectName(QStringLiteral("cboFields"));
    m_cboFields->setEditable(false);
    ui::place(*m_cboFields, 4320, 480, 2800, 315);
    ui::labelField(*lblField, *m_cboFields);
    auto* lblType = new QLabel(QStringLiteral("Datatype"), m_fraDefaults);
    ui::place(*lblType, 7260, 240, 2800, 240);
    m_txtDatatype = new ui::TextBox(QStringLiteral("txtDatatype"), m_fraDefaults);
    m_txtDatatype->setLocked(true);
    ui::greyField(*m_txtDatatype);
    ui::labelField(*lblType, *m_txtDatatype);
    ui::place(*m_txtDatatype, 7260, 480, 2800, 315);

    m_fraDefType = new QGroupBox(QStringLiteral("Default Type"), m_fraDefaults);
    m_fraDefType->setObjectName(QStringLiteral("fraDefType"));
    m_fraDefType->setEnabled(false);
    ui::place(*m_fraDefType, 4320, 900, 5820, 4680);
    buildEditor(m_fraDefType);

    m_fraSequenceConfig = new QGroupBox(QStringLiteral("Sequence Configuration"), this);
    m_fraSequenceConfig->setObjectName(QStringLiteral("fraSequenceConfig"));
    ui::place(*m_fraSequenceConfig, 120, 1140, 10260, 5700);
    buildSequences(m_fraSequenceConfig);
    fitFrames();
}

void frmManagement::fitFrames()
{
    // The editor's frame takes what its captions need (they are never cut), and the frames
    // round it grow with it.
    const QSize needed = spaceNeeded(*m_fraDefType);
    const int wider = std::max(0, needed.width() - m_fraDefType->width());
    const int taller = std::max(0, needed.height() - m_fraDefType->height());
    m_fraDefType->resize(m_fraDefType->width() + wider, m_fraDefType->height() + taller);
    for (QWidget* frame : std::initializer_list<QWidget*>{m_fraDefaults, m_fraSequenceConfig})
        frame->resize(frame->width() + wider, frame->height() + taller);
    m_grdSequences->resize(m_grdSequences->width() + wider, m_grdSequences->height() + taller);
    m_tvwDefaults->resize(m_tvwDefaults->width(), m_tvwDefaults->height() + taller);
    m_tabDefaults->resize(m_tabDefaults->width() + wider, m_tabDefaults->height());
    // The window ends a margin past its frames: no empty band under them.
    const int margin = ui::pixelsFromTwips(120);
    const QRect frames = m_fraDefaults->geometry();
    setFixedSize(frames.right() + 1 + margin, frames.bottom() + 1 + margin);
    m_toolBar->resize(width(), m_toolBar->height());
}

void frmManagement::buildMenus()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mnuMain"));
    struct Entry {
        const char* name;
        const char* caption;
    };
    auto addMenu = [this](const char* name, const char* caption, std::initializer_list<Entry> entries) {
        QMenu* menu = m_menu->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        for (const Entry& e : entries) {
            QAction* action = menu->addAction(QString::fromLatin1(e.caption));
            action->setObjectName(QString::fromLatin1(e.name));
        }
    };
    addMenu("mnuFile", "&File", {{"mnuFileExit", "&Exit"}});
    addMenu("mnuEdit", "&Edit",
            {{"mnuEditCut", "&Cut"}, {"mnuEditCopy", "&Copy"}, {"mnuEditPaste", "&Paste"}});
    addMenu("mnuRecord", "&Record",
            {{"mnuRecordInsert", "&Insert New Default"}, {"mnuRecordDelete", "&Delete Default"}});
    m_menu->setGeometry(0, 0, ui::pixelsFromTwips(10620), m_menu->sizeHint().height());
}

void frmManagement::connectEvents()
{
    auto on = [this](auto* sender, auto signal, const char* procedure, auto handler) {
        connect(sender, signal, this,
                [this, procedure, handler]() { guard(QString::fromLatin1(procedure), [&] { handler(); }); });
    };
    on(m_cboAppCode, &ui::DataCombo::Click, "cboAppCode_Click", [this] { cboAppCode_Click(); });
    connect(m_tvwDefaults, &ui::TreeView::NodeClick, this, [this](ui::Node* node) {
        guard(QStringLiteral("tvwDefaults_NodeClick"), [&] { NodeClick(node); });
    });
    on(m_cmdAddNewDefault, &QPushButton::clicked, "cmdAddNewDefault_Click", [this] { AddDefault(); });
    on(m_cmdCopyDefault, &QPushButton::clicked, "cmdCopyDefault_Click", [this] { CopyDefault(); });
    on(m_cmdDelete, &QPushButton::clicked, "cmdDelete_Click", [this] { DeleteDefault(); });
    on(m_cmdRefreshView, &QPushButton::clicked, "cmdRefreshView_Click", [this] { BuildTree(); });
    on(m_cmdSaveChanges, &QPushButton::clicked, "cmdSaveChanges_Click", [this] { SaveDefault(); });
    on(m_cmdBuildExpr, &QPushButton::clicked, "cmdBuildExpr_Click", [this] { cmdBuildExpr_Click(); });
    on(m_cmdBuildComposite, &QPushButton::clicked, "cmdBuildComposite_Click",
       [this] { cmdBuildComposite_Click(); });
    on(m_cmdBuildRowSource, &QPushButton::clicked, "cmdBuildRowSource_Click",
       [this] { cmdBuildRowSource_Click(); });
    on(m_tabDefaults, &ui::TabStrip::Click, "tabDefaults_Click", [this] { tabDefaults_Click(); });
    connect(m_toolBar, &ui::Toolbar::ButtonClick, this, [this](const QString& key) {
        guard(QStringLiteral("ctlToolBar_ButtonClick"), [&] { ctlToolBar_ButtonClick(key); });
    });
    auto menuAction = [this](const char* name) {
        return m_menu->findChild<QAction*>(QString::fromLatin1(name));
    };
    on(menuAction("mnuFileExit"), &QAction::triggered, "mnuFileExit_Click", [this] { Unload(); });
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"}) {
        const QString key = QString::fromLatin1(name).mid(7);
        connect(menuAction(name), &QAction::triggered, this, [this, key] { clipboardCommand(key); });
    }
    on(menuAction("mnuRecordInsert"), &QAction::triggered, "mnuRecordInsert_Click", [this] { AddDefault(); });
    on(menuAction("mnuRecordDelete"), &QAction::triggered, "mnuRecordDelete_Click",
       [this] { DeleteDefault(); });
}

void frmManagement::Form_Load()
{
    basMain::PutWindowOnTop(*this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    envMain& environment = envMain::instance();
    m_cboAppCode->setListField(QStringLiteral("DescOfApplication"));
    m_cboAppCode->setBoundColumn(QStringLiteral("ApplicationCode"));
    m_cboAppCode->setRowSource(environment.rsAvailableRecordSets());
    m_cboAppCode->setCurrentIndex(-1);
    const std::shared_ptr<ado::Recordset> sequences = environment.rsqsysSequences();
    m_grdSequences->setDataSource(sequences);
    m_cboSequences->setListField(QStringLiteral("SequenceName"));
    m_cboSequences->setRowSource(sequences);
    m_cboSequences->setText({});
    // A write the grid refuses comes back through the thread's error routing while the window
    // is up; anything else goes where it went before.
    m_previousHandler = ui::setErrorHandler([this](const QString& procedure, std::exception_ptr error) {
        if (procedure == QLatin1String("grdSequences_Error"))
            grdSequences_Error(error);
        else if (m_previousHandler)
            m_previousHandler(procedure, error);
    });
    m_handlerInstalled = true;
    m_fraSequenceConfig->hide();
    m_blnChanged = false;
}

void frmManagement::Form_QueryUnload(int&, int)
{
    // Unsaved changes are saved without asking; the window closes whatever the save did.
    if (m_blnChanged)
        SaveDefault();
}

void frmManagement::Form_Unload(int&)
{
    m_grdSequences->commitRow();
    if (m_handlerInstalled) {
        ui::setErrorHandler(std::move(m_previousHandler));
        m_previousHandler = nullptr;
        m_handlerInstalled = false;
    }
}

void frmManagement::handleEventError(const QString&, std::exception_ptr error)
{
    showError(error);
}

frmManagement::NodeKind frmManagement::kindOf(const ui::Node& node)
{
    return static_cast<NodeKind>(node.data(0, KindRole).toInt());
}

void frmManagement::showError(std::exception_ptr error)
{
    int32_t number = 0;
    QString description;
    try {
        std::rethrow_exception(error);
    } catch (const vb::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        const vb::Error converted = vb::toError(e);
        number = converted.number();
        description = converted.description();
    } catch (...) {
        number = 5;
        description = vb::standardDescription(5);
    }
    ui::MsgBox(QStringLiteral("Error %1\r\n%2").arg(number).arg(description), ui::vbOKOnly, title);
}

std::optional<QString> frmManagement::lookUpApplication(const QString& description) const
{
    auto rs = ado::Recordset::create();
    rs->Open(QStringLiteral("SELECT ApplicationCode FROM zstblAddToSQL WHERE DescOfApplication = ?"),
             envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
             {description});
    if (rs->Eof())
        return std::nullopt;
    return fieldText(rs->Fields(QStringLiteral("ApplicationCode")).Value());
}

std::optional<frmManagement::RegisterRow> frmManagement::registerRow(const QString& description) const
{
    auto rs = ado::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM zstblAddToSQL WHERE DescOfApplication = ?"),
             envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
             {description});
    if (rs->Eof())
        return std::nullopt;
    RegisterRow row;
    row.applicationCode = fieldText(rs->Fields(QStringLiteral("ApplicationCode")).Value());
    row.keyTableName = fieldText(rs->Fields(QStringLiteral("KeyTableName")).Value());
    row.databaseName = fieldText(rs->Fields(QStringLiteral("DatabaseName")).Value());
    const vb::Variant serverType = rs->Fields(QStringLiteral("ServerType")).Value();
    row.serverType = serverType.isNull() || serverType.isEmpty() ? 0 : vb::CLng(serverType);
    return row;
}

QString frmManagement::applicationDescription() const
{
    return m_cboAppCode->Text();
}

void frmManagement::cmdBuildExpr_Click()
{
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
    const QString rowSource = m_txtRowSource->Text();
    // A row source without a known type digit opens as an empty value list, never on the body
    // that an earlier showing left behind.
    if (rowSource.isEmpty() || (rowSource.front() != QLatin1Char('0') && rowSource.front() != QLatin1Char('1')))
        fdlgBuildRowSource::resetRowSource();
    else
        dialog.setRowSource(rowSource);
    dialog.ShowModal();
}

void frmManagement::cboAppCode_Click()
{
    // Unsaved changes belong to the application that was shown: ask before leaving it.
    if (m_blnChanged && !askToSave()) {
        // The save failed: the window stays on the application whose default is in the editor.
        m_cboAppCode->setText(m_editorApplication);
        return;
    }
    try {
        BuildTree();
    } catch (...) {
        showError(std::current_exception());
    }
}

void frmManagement::BuildTree()
{
    const std::optional<QString> code = lookUpApplication(m_cboAppCode->Text());
    if (!code)
        return;
    m_strAppCode = *code;
    auto rs = ado::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT AppCode, AppDefaultType, FieldName FROM qsysDefaultsMain WHERE AppCode = ? "
                       "ORDER BY AppDefaultType, FieldName"),
        envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
        {m_strAppCode});
    m_tvwDefaults->Clear();
    if (rs->Eof())
        return;
    auto addNode = [this](ui::Node* parent, QString key, const QString& nodeText, const char* picture,
                          NodeKind kind, const QString& recordType, const QString& field) {
        // A joined key that another node already has (names that run into each other) is left
        // off: the node is found by its data, never by its key.
        if (m_tvwDefaults->find(key))
            key.clear();
        ui::Node* node = parent
            ? m_tvwDefaults->add(parent, ui::tvwChild, key, nodeText, QString::fromLatin1(picture))
            : m_tvwDefaults->add(QString(), ui::tvwLast, key, nodeText, QString::fromLatin1(picture));
        node->setData(0, KindRole, static_cast<int>(kind));
        node->setData(0, RecordTypeRole, recordType);
        node->setData(0, FieldRole, field);
        return node;
    };
    ui::Node* root = addNode(nullptr, QStringLiteral("Root"), m_cboAppCode->Text(), "OFolder", NodeKind::Root,
                             {}, {});
    root->setExpanded(true);
    ui::Node* group = nullptr;
    while (!rs->Eof()) {
        const QString appCode = fieldText(rs->Fields(QStringLiteral("AppCode")).Value());
        const QString recordType = fieldText(rs->Fields(QStringLiteral("AppDefaultType")).Value());
        const QString field = fieldText(rs->Fields(QStringLiteral("FieldName")).Value());
        if (!group || group->Text().compare(recordType, Qt::CaseInsensitive) != 0)
            group = addNode(root, appCode + recordType, recordType, "DataSet", NodeKind::RecordType,
                            recordType, {});
        addNode(group, appCode + recordType + field, field, "Field", NodeKind::Field, recordType, field);
        rs->MoveNext();
    }
}

bool frmManagement::askToSave()
{
    if (ui::MsgBox(saveQuestion, ui::vbQuestion + ui::vbYesNo, title) == ui::vbYes)
        return SaveDefault();
    discardEditor();
    return true;
}

void frmManagement::discardEditor()
{
    m_blnChanged = false;
    m_blnNewDefault = false;
}

void frmManagement::NodeClick(ui::Node* node)
{
    if (!node)
        return;
    m_fraDefType->setEnabled(true);
    // A save that failed keeps the editor as it was, so the user can put it right and retry.
    if (m_blnChanged && !askToSave())
        return;
    if (kindOf(*node) == NodeKind::Field) {
        m_strRecordType = node->data(0, RecordTypeRole).toString();
        if (!LoadDefault(*node))
            return;
    }
    m_cboFields->setEnabled(false);
    m_blnChanged = false;
}

void frmManagement::AddDefault()
{
    try {
        ui::Node* selected = m_tvwDefaults->count() ? m_tvwDefaults->selectedItem() : nullptr;
        QString name;
        if (!selected || kindOf(*selected) == NodeKind::Root) {
            name = ui::InputBox(newTypePrompt, title);
            if (name.isEmpty())
                return;
        } else {
            name = selected->data(0, RecordTypeRole).toString();
        }
        m_strRecordType = name;
        m_blnNewDefault = true;
        m_editorApplication = m_cboAppCode->Text();
        selectOption(1);
        OptionSwitch(1);
        m_cboFields->setEnabled(true);
        m_fraDefType->setEnabled(true);
        for (ui::TextBox* box : {m_txtLiteralValue, m_txtExpressionSQL, m_txtComposite, m_txtPrompt})
            box->setText({});
        m_cboSequences->setText({});
        PopulateFields();
    } catch (...) {
        showError(std::current_exception());
    }
}

bool frmManagement::recordTypeExists(const QString& appCode, const QString& recordType) const
{
    auto rs = ado::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT FieldName FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ?"),
        envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
        {appCode, recordType});
    return !rs->Eof();
}

void frmManagement::CopyDefault()
{
    try {
        ui::Node* selected = m_tvwDefaults->selectedItem();
        if (!selected || kindOf(*selected) != NodeKind::RecordType)
            return;
        const QString name = ui::InputBox(newTypePrompt, title);
        if (name.isEmpty())
            return;
        // Copying into a record type that exists would mix two sets of defaults.
        if (recordTypeExists(m_strAppCode, name)) {
            ui::MsgBox(QStringLiteral("The default type %1 already exists").arg(name), ui::vbInformation,
                       title);
            return;
        }
        envMain::instance().cnMain()->Execute(
            QStringLiteral(
                "INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, DefaultType, DefaultValue, "
                "FieldName, "
                "TableName) SELECT AppCode, ?, DefaultType, DefaultValue, FieldName, TableName FROM "
                "qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ?"),
            {name, m_strAppCode, selected->data(0, RecordTypeRole).toString()});
        BuildTree();
    } catch (...) {
        showError(std::current_exception());
    }
}

void frmManagement::DeleteDefault()
{
    try {
        if (!m_tvwDefaults->count())
            return;
        const std::optional<QString> code = lookUpApplication(m_cboAppCode->Text());
        if (!code)
            return;
        m_strAppCode = *code;
        ui::Node* selected = m_tvwDefaults->selectedItem();
        if (!selected || kindOf(*selected) == NodeKind::Root)
            return;
        const QString field = m_cboFields->currentText().isEmpty() ? selected->Text()
                                                                   : m_cboFields->currentText();
        m_strRecordType = selected->data(0, RecordTypeRole).toString();
        const std::shared_ptr<ado::Connection> cnMain = envMain::instance().cnMain();
        if (kindOf(*selected) == NodeKind::RecordType)
            cnMain->Execute(
                QStringLiteral("DELETE FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ?"),
                {m_strAppCode, m_strRecordType});
        else
            cnMain->Execute(
                QStringLiteral("DELETE FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? "
                               "AND FieldName = ?"),
                {m_strAppCode, m_strRecordType, field});
        BuildTree();
    } catch (...) {
        // Delete ends silently on any failure.
    }
}

void frmManagement::tabDefaults_Click()
{
    const bool defaultsTab = m_tabDefaults->selectedIndex() == 1;
    m_fraDefaults->setVisible(defaultsTab);
    m_fraSequenceConfig->setVisible(!defaultsTab);
}

void frmManagement::ctlToolBar_ButtonClick(const QString& key)
{
    try {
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
    if (!focus || !isAncestorOf(focus))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool cut = key.compare(QLatin1String("Cut"), Qt::CaseInsensitive) == 0;
    const bool copy = key.compare(QLatin1String("Copy"), Qt::CaseInsensitive) == 0;
    const bool paste = key.compare(QLatin1String("Paste"), Qt::CaseInsensitive) == 0;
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

} // namespace defaults
