#include "listener/shell/frmMain.h"

#include "listener/registration/DocumentRegistration.h"
#include "listener/shell/CRegistry.h"
#include "listener/shell/SettingNumbers.h"
#include "listener/shell/ShownConnectionString.h"

#include "platform/ado/SessionPool.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryStore.h"

#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>
#include <utility>

namespace listener {

namespace {

#ifndef PORTVIGIL_PRODUCT_CAPTION
#define PORTVIGIL_PRODUCT_CAPTION "Portvigil V1.1"
#endif

const QString productCaption = QStringLiteral(PORTVIGIL_PRODUCT_CAPTION);
const QString monitoringText = QStringLiteral("Monitoring.......");
const QString notMonitoringText = QStringLiteral("Not Monitoring ......");
const QString checkDefaultCodeText = QStringLiteral("Please check the default code");

// The answer that ends a procedure at its first failure.
constexpr int LeaveProcedure = 0;

// VB's "Control array element doesn't exist".
[[noreturn]] void noSuchElement(const char* array, int index)
{
    throw vb::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
                    QString::fromUtf8(array));
}

// An event's argument; an event raised with too few is refused as VB refuses such a call.
vb::Variant& argument(std::span<vb::Variant> args, size_t index)
{
    if (index >= args.size())
        throw vb::Error(450);
    return args[index];
}

} // namespace

const QString frmMain::SettingsKey = QStringLiteral(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil\\");

frmMain::frmMain(QWidget* parent)
    : ui::Form(QStringLiteral("frmMain"), parent),
      m_registration(std::make_unique<DocumentRegistration>(*this))
{
    // No control box and no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Portvigil"));
    createControls();
    resize(687, 420);
}

frmMain::~frmMain()
{
    // The listener object may outlive the window elsewhere; its events must not reach it.
    releaseListener();
}

void frmMain::setRegistration(std::unique_ptr<RegistrationServices> registration)
{
    m_registration = std::move(registration);
}

namespace {

QLabel* captionLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* made = new QLabel(caption, parent);
    made->setObjectName(name);
    return made;
}

// An image that acts as a button: it never takes the focus, so clicking it leaves the box it
// fills without a LostFocus.
QToolButton* pictureButton(const QString& name, const QString& toolTip, QStyle::StandardPixmap picture, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A frame without a border, one per tab; the three lie on top of each other.
QWidget* frame(const QString& name, QWidget* parent)
{
    auto* made = new QWidget(parent);
    made->setObjectName(name);
    return made;
}

} // namespace

void frmMain::createControls()
{
    auto* layout = new QVBoxLayout(this);
    createMenus();
    layout->setMenuBar(m_menuBar);

    m_tabOptions = new ui::TabStrip(QStringLiteral("tabOptions"), this);
    m_tabOptions->addTab(QStringLiteral("Monitor"), QStringLiteral("Monitor"));
    m_tabOptions->addTab(QStringLiteral("Templates"), QStringLiteral("Templates"));
    m_tabOptions->addTab(QStringLiteral("TarnSUITESettings"), QStringLiteral("TarnSUITE Settings"));
    layout->addWidget(m_tabOptions);
    auto* frames = new QGridLayout;
    layout->addLayout(frames, 1);

    // Monitor frame: the mode options and the monitor box. Option 1 is hidden and disabled but
    // selected from the start, before any handler listens.
    m_fmMonitorFrame = frame(QStringLiteral("fmMonitorFrame"), this);
    auto* monitorLayout = new QVBoxLayout(m_fmMonitorFrame);
    auto* modes = new QHBoxLayout;
    monitorLayout->addLayout(modes);
    const char* modeCaptions[] = {"Manual Register", "Auto Register", "Configure"};
    for (int index = 1; index <= 3; ++index) {
        auto* option = new ui::OptionButton(QStringLiteral("optProgramMode"), m_fmMonitorFrame, index);
        option->setText(QString::fromUtf8(modeCaptions[index - 1]));
        modes->addWidget(option);
        m_optProgramMode[static_cast<size_t>(index - 1)] = option;
    }
    modes->addStretch();
    m_optProgramMode[0]->setValue(true);
    m_optProgramMode[0]->setVisible(false);
    m_optProgramMode[0]->setEnabled(false);
    m_txtDGData = new ui::TextBox(QStringLiteral("txtDGData"), m_fmMonitorFrame, ui::TextBox::Lines::Multi);
    monitorLayout->addWidget(m_txtDGData, 1);
    frames->addWidget(m_fmMonitorFrame, 0, 0);

    // Templates frame: the template store, its templates, and the destination's columns with
    // the record types.
    m_Frame1 = frame(QStringLiteral("Frame1"), this);
    auto* templatesLayout = new QGridLayout(m_Frame1);
    QLabel* storeCaption =
        captionLabel(QStringLiteral("lblApplicationStore"), QStringLiteral("Application Store:"), m_Frame1);
    QFont bold = storeCaption->font();
    bold.setBold(true);
    storeCaption->setFont(bold);
    m_txtApplicationStore = new ui::TextBox(QStringLiteral("txtApplicationStore"), m_Frame1);
    m_txtApplicationStore->setLocked(true);
    m_imgFiles = pictureButton(QStringLiteral("imgFiles"), QStringLiteral("Select Templates Folder"),
                               QStyle::SP_DirOpenIcon, m_Frame1);
    m_fleTemplates = new ui::FileListBox(QStringLiteral("fleTemplates"), m_Frame1);
    m_fleTemplates->setPattern(QStringLiteral("*.csv"));
    // The list follows its folder: a template added, removed or renamed there shows without
    // the folder being read again on every use of the setting.
    m_templateWatcher = new QFileSystemWatcher(this);
    connect(m_templateWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { templateFolderChanged(); });
    m_txtTemplateName = new ui::TextBox(QStringLiteral("txtTemplateName"), m_Frame1);
    m_tabTemplates = new QTabWidget(m_Frame1);
    m_tabTemplates->setObjectName(QStringLiteral("tabTemplates"));
    // Picture 1 marks a column, picture 2 the current record type.
    m_imageList1 = new ui::ImageList(QStringLiteral("ImageList1"), this);
    for (const QColor colour : {QColor(Qt::darkGray), QColor(Qt::darkGreen)}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        m_imageList1->add(QString(), QIcon(picture));
    }
    m_lstControl = new ui::ListView(QStringLiteral("lstControl"), m_tabTemplates);
    m_lstControl->setCheckboxes(true);
    for (const char* header :
         {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"})
        m_lstControl->addColumnHeader(QString::fromUtf8(header));
    // Whole column names, mappings and headers: each column as wide as what it shows, a long
    // sample no wider than a third of a screen.
    m_lstControl->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_lstControl->header()->setMaximumSectionSize(400);
    auto* recordTypes = new QWidget(m_tabTemplates);
    auto* recordTypesLayout = new QVBoxLayout(recordTypes);
    QLabel* makeSelection = captionLabel(QStringLiteral("lblMakeSelection"),
                                         QStringLiteral("Make a selection from the list below"), recordTypes);
    recordTypesLayout->addWidget(makeSelection);
    m_tvwDefaults = new ui::TreeView(QStringLiteral("tvwDefaults"), recordTypes);
    ui::labelField(*makeSelection, *m_tvwDefaults);
    m_tvwDefaults->setImageList(m_imageList1);
    recordTypesLayout->addWidget(m_tvwDefaults, 1);
    m_tabTemplates->addTab(m_lstControl, QStringLiteral("Columns"));
    m_tabTemplates->addTab(recordTypes, QStringLiteral("Record types"));
    QLabel* availableTemplates =
        captionLabel(QStringLiteral("lblAvailableTemplates"), QStringLiteral("Available templates"), m_Frame1);
    QLabel* templateName = captionLabel(QStringLiteral("lblTemplateName"), QStringLiteral("Template name:"), m_Frame1);
    ui::labelField(*storeCaption, *m_txtApplicationStore);
    ui::labelField(*availableTemplates, *m_fleTemplates);
    ui::labelField(*templateName, *m_txtTemplateName);
    templatesLayout->addWidget(storeCaption, 0, 0);
    templatesLayout->addWidget(m_txtApplicationStore, 0, 1, 1, 2);
    templatesLayout->addWidget(m_imgFiles, 0, 3);
    templatesLayout->addWidget(availableTemplates, 1, 0);
    templatesLayout->addWidget(templateName, 1, 1);
    templatesLayout->addWidget(m_txtTemplateName, 1, 2, 1, 2);
    templatesLayout->addWidget(m_fleTemplates, 2, 0);
    templatesLayout->addWidget(m_tabTemplates, 2, 1, 1, 3);
    templatesLayout->setColumnStretch(2, 1);
    templatesLayout->setRowStretch(2, 1);
    m_Frame1->setVisible(false);
    frames->addWidget(m_Frame1, 0, 0);

    // Settings frame: the server command, the data dictionary, truncation and the destination.
    m_fmTarnSUITEFrame = frame(QStringLiteral("fmTarnSUITEFrame"), this);
    auto* settingsLayout = new QGridLayout(m_fmTarnSUITEFrame);
    m_txtDataServerPath = new ui::TextBox(QStringLiteral("txtDataServerPath"), m_fmTarnSUITEFrame);
    m_chkDDInstalled = new ui::CheckBox(QStringLiteral("chkDDInstalled"), m_fmTarnSUITEFrame);
    m_chkDDInstalled->setText(QStringLiteral("Data dictionary installed?"));
    m_lblDDConnectionString = captionLabel(QStringLiteral("lblDDConnectionString"),
                                           QStringLiteral("Data Dictionary connection string"), m_fmTarnSUITEFrame);
    m_txtDDConnectionString = new ui::TextBox(QStringLiteral("txtDDConnectionString"), m_fmTarnSUITEFrame);
    m_imgDDConnections = pictureButton(QStringLiteral("imgDDConnections"), QStringLiteral("Build the connection"),
                                       QStyle::SP_DriveNetIcon, m_fmTarnSUITEFrame);
    // Usable only while the box above is ticked, which it is not until the settings say so.
    m_lblDDConnectionString->setEnabled(false);
    m_txtDDConnectionString->setEnabled(false);
    m_imgDDConnections->setEnabled(false);
    m_chkTruncateStrings = new ui::CheckBox(QStringLiteral("chkTruncateStrings"), m_fmTarnSUITEFrame);
    m_chkTruncateStrings->setText(QStringLiteral("Truncate strings?"));
    QLabel* dataServerPath =
        captionLabel(QStringLiteral("lblDataServerPath"), QStringLiteral("Data Server Path"), m_fmTarnSUITEFrame);
    ui::labelField(*dataServerPath, *m_txtDataServerPath);
    ui::labelField(*m_lblDDConnectionString, *m_txtDDConnectionString);
    settingsLayout->addWidget(dataServerPath, 0, 0);
    settingsLayout->addWidget(m_txtDataServerPath, 0, 1);
    settingsLayout->addWidget(m_chkDDInstalled, 1, 0, 1, 3);
    settingsLayout->addWidget(m_lblDDConnectionString, 2, 0);
    settingsLayout->addWidget(m_txtDDConnectionString, 2, 1);
    settingsLayout->addWidget(m_imgDDConnections, 2, 2);
    settingsLayout->addWidget(m_chkTruncateStrings, 3, 0, 1, 3);

    // The destination's options are option buttons of one group, whatever their prefix says.
    auto* destination = new QGroupBox(QStringLiteral("Destination"), m_fmTarnSUITEFrame);
    destination->setObjectName(QStringLiteral("frmDestination"));
    auto* destinationLayout = new QGridLayout(destination);
    const char* destinationCaptions[] = {"TarnCONTROL", "TarnPLANNING"};
    for (int index = 1; index <= 2; ++index) {
        auto* option = new ui::OptionButton(QStringLiteral("chkTarnSUITE"), destination, index);
        option->setText(QString::fromUtf8(destinationCaptions[index - 1]));
        destinationLayout->addWidget(option, 0, index - 1);
        m_chkTarnSUITE[static_cast<size_t>(index - 1)] = option;
    }
    m_txtCurrentApplicationCode = new ui::TextBox(QStringLiteral("txtCurrentApplicationCode"), destination);
    m_txtConnectionString = new ui::TextBox(QStringLiteral("txtConnectionString"), destination);
    m_imgConnections = pictureButton(QStringLiteral("imgConnections"), QStringLiteral("Build the connection"),
                                     QStyle::SP_DriveNetIcon, destination);
    QLabel* applicationCode = captionLabel(QStringLiteral("lblCurrentApplicationCode"),
                                           QStringLiteral("Current Application Code"), destination);
    QLabel* connectionString =
        captionLabel(QStringLiteral("lblConnectionString"), QStringLiteral("Connection String"), destination);
    ui::labelField(*applicationCode, *m_txtCurrentApplicationCode);
    ui::labelField(*connectionString, *m_txtConnectionString);
    destinationLayout->addWidget(applicationCode, 1, 0);
    destinationLayout->addWidget(m_txtCurrentApplicationCode, 1, 1);
    destinationLayout->addWidget(connectionString, 2, 0);
    destinationLayout->addWidget(m_txtConnectionString, 2, 1);
    destinationLayout->addWidget(m_imgConnections, 2, 2);
    destinationLayout->setColumnStretch(1, 1);
    settingsLayout->addWidget(destination, 4, 0, 1, 3);
    settingsLayout->setColumnStretch(1, 1);
    settingsLayout->setRowStretch(5, 1);
    m_fmTarnSUITEFrame->setVisible(false);
    frames->addWidget(m_fmTarnSUITEFrame, 0, 0);

    m_stbStatusBar = new ui::StatusBar(QStringLiteral("stbStatusBar"), this);
    m_stbStatusBar->addPanel(QString(), QStringLiteral("ZuduZuru"));
    m_stbStatusBar->addPanel(QStringLiteral("monitoring"));
    layout->addWidget(m_stbStatusBar);

    connect(m_tabOptions, &ui::TabStrip::Click, this, [this] { tabOptions_Click(); });
    connectTemplatesHandlers();
    connectSettingsHandlers();
}

void frmMain::tabOptions_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.tabOptions_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_fmMonitorFrame->setVisible(false);
    m_Frame1->setVisible(false);
    m_fmTarnSUITEFrame->setVisible(false);
    // Matched by caption; a caption that matches none leaves all three hidden.
    const QString caption = m_tabOptions->selectedCaption();
    const std::pair<const char*, QWidget*> frames[] = {
        {"Monitor", m_fmMonitorFrame}, {"Templates", m_Frame1}, {"TarnSUITE settings", m_fmTarnSUITEFrame}};
    for (const auto& [shownFor, frame] : frames) {
        if (caption.compare(QLatin1String(shownFor), Qt::CaseInsensitive) == 0)
            frame->setVisible(true);
    }
}

ui::OptionButton* frmMain::optProgramMode(int index) const
{
    if (index < 1 || index > 3)
        noSuchElement("optProgramMode", index);
    return m_optProgramMode[static_cast<size_t>(index - 1)];
}

ui::OptionButton* frmMain::chkTarnSUITE(int index) const
{
    if (index < 1 || index > 2)
        noSuchElement("chkTarnSUITE", index);
    return m_chkTarnSUITE[static_cast<size_t>(index - 1)];
}

int frmMain::ErrorHandler(const QString&)
{
    // The main window keeps its failures to itself: nothing is recorded or shown.
    return vb::ResumeNext;
}

void frmMain::setMonitoringText(const QString& text)
{
    m_stbStatusBar->panel(QStringLiteral("monitoring"))->setText(text);
}

QString frmMain::statusText() const
{
    return m_stbStatusBar->panel(QStringLiteral("monitoring"))->Text();
}

RegistrationSettings frmMain::settings() const
{
    RegistrationSettings settings;
    settings.destination = Destination::of(DestinationDatabase(), ConnectionString(), CurrentApplicationCode());
    settings.templateStore = m_templateStore;
    settings.truncateStrings = TruncateStrings();
    settings.ddInstalled = DDInstalled();
    settings.ddConnectionString = DDConnectionString();
    settings.recordType = m_variables.m_strDefaultType;
    return settings;
}

// ---- Life cycle -----------------------------------------------------------------------------

void frmMain::Form_Load()
{
    vb::StepRunner proc(QStringLiteral("frmMain.Form_Load"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { LoadSettings(); });
    proc.step([&] { registration().CollectDefaults(); });
    proc.step([&] { registration().DisplayDefaults(); });
    proc.stepIf([&] { return DDInstalled() != 0; },
                [&] { proc.step([&] { registration().DataDictionaryDescription(); }); });
    // Shows the folder and lists its templates.
    proc.step([&] { setTemplateStore(TemplateStore()); });
    // Selecting the first template loads it, as a click on it would.
    proc.step([&] { m_fleTemplates->setListIndex(0); });
    // The template folder's dialog would save ".csv" files; it is never opened.
    // Without a usable mode (-1) there is no option to name and the caption stays.
    proc.step(
        [&] { setCaption(productCaption + QStringLiteral(" - [") + optProgramMode(m_programMode)->text() + u']'); });
}

void frmMain::Form_Resize()
{
    vb::StepRunner proc(QStringLiteral("frmMain.Form_Resize"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { applyProgramMode(ProgramMode(), false); });
}

void frmMain::Form_Unload(int& cancel)
{
    (void)cancel;
    vb::StepRunner proc(QStringLiteral("frmMain.Form_Unload"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { SaveSettings(); });
    // ZuduZuru's object is told that the listener leaves; without one (mode 1 or -1) the call
    // fails and is skipped.
    proc.step([&] {
        if (!m_objDGate)
            throw vb::Error(91);
        vb::Variant args[] = {vb::Variant(int16_t(0))};
        m_objDGate->invoke(QStringLiteral("Disconnect"), com::CallKind::Method, args);
    });
    proc.step([&] { releaseListener(); });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The window has no control box and is unloaded only by the shut-down. A close asked for
    // by the user, or by the application closing its windows as it quits, hides it and leaves
    // it loaded; a quit then goes on to the shut-down, which unloads it in order.
    hide();
    event->accept();
}

// ---- Program mode and the listener object ------------------------------------------------

void frmMain::setProgramMode(int32_t mode)
{
    applyProgramMode(mode, true);
}

void frmMain::applyProgramMode(int32_t mode, bool fresh)
{
    vb::StepRunner proc(QStringLiteral("frmMain.ProgramMode_Let"), [this](const QString& label) {
        ErrorHandler(label);
        return LeaveProcedure;
    });
    m_programMode = mode;
    proc.step([&] { setCaption(productCaption + QStringLiteral(" - [") + optProgramMode(mode)->text() + u']'); });
    proc.step([&] {
        if (mode == 3 || mode == 2) {
            if (!m_objDGate)
                connectListener();
            if (fresh) {
                m_txtDGData->setText(QString());
                setMonitoringText(monitoringText);
            }
        } else if (mode == 1) {
            if (fresh) {
                m_txtDGData->setText(QString());
                setMonitoringText(notMonitoringText);
            }
            releaseListener();
        }
    });
    proc.step([&] { optProgramMode(mode)->setValue(true); });
    // A mode that cannot be entered leaves no usable mode; the caller is not told.
    if (proc.left())
        m_programMode = -1;
}

void frmMain::connectListener()
{
    attachListener(com::createInstance(*com::guidFromText(QString::fromUtf8(ListenerClassId))));
}

void frmMain::attachListener(com::ObjectPtr listener)
{
    com::ConnectionPoint* events = listener->connectionPoint();
    if (!events)
        throw vb::Error(459, QStringLiteral("Object or class does not support the set of events"),
                        QStringLiteral("frmMain"));
    auto sink = std::make_shared<com::EventHandlers>();
    sink->on(QStringLiteral("DataRead"),
             [this](std::span<vb::Variant> args) {
                 handleListenerEvent("m_objDGate_DataRead", [&] {
                     registration().DataRead(argument(args, 0), argument(args, 1), argument(args, 2));
                 });
             })
        .on(QStringLiteral("DataWrite"),
            [this](std::span<vb::Variant> args) {
                handleListenerEvent("m_objDGate_DataWrite", [&] {
                    registration().DataWrite(argument(args, 0), argument(args, 1), argument(args, 2));
                });
            })
        .on(QStringLiteral("Error"), [this](std::span<vb::Variant> args) {
            handleListenerEvent("m_objDGate_Error", [&] {
                registration().Error(vb::CStr(argument(args, 0)), vb::CStr(argument(args, 1)),
                                     vb::CStr(argument(args, 2)), vb::CStr(argument(args, 3)),
                                     vb::CStr(argument(args, 4)));
            });
        });
    m_listenerCookie = events->connect(sink);
    m_objDGate = listener;
}

void frmMain::releaseListener()
{
    if (!m_objDGate)
        return;
    const com::ObjectPtr listener = std::move(m_objDGate);
    m_objDGate.reset();
    if (com::ConnectionPoint* events = listener->connectionPoint())
        events->disconnect(m_listenerCookie);
    m_listenerCookie = 0;
}

void frmMain::handleListenerEvent(const char* procedure, const std::function<void()>& handler)
{
    // The object stays alive while its event is handled, even when the handler switches to a
    // mode that releases it.
    const com::ObjectPtr keep = m_objDGate;
    vb::StepRunner proc(QStringLiteral("frmMain.") + QString::fromUtf8(procedure),
                        [this](const QString& label) { return ErrorHandler(label); });
    ++m_eventDepth;
    proc.step(handler);
    --m_eventDepth;
    if (m_eventDepth == 0 && m_afterEvents)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(m_afterEvents, {}), Qt::QueuedConnection);
}

void frmMain::afterEvents(std::function<void()> action)
{
    m_afterEvents = std::move(action);
}

void frmMain::setDGate(com::ObjectPtr listener)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DGate_Set"),
                        [this](const QString& label) { return ErrorHandler(label); });
    releaseListener();
    if (listener)
        proc.step([&] { attachListener(std::move(listener)); });
}

// ---- Properties ---------------------------------------------------------------------------

void frmMain::setTruncateStrings(uint8_t truncate)
{
    vb::StepRunner proc(QStringLiteral("frmMain.TruncateStrings_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_truncateStrings = truncate == 0 ? 0 : 1;
    proc.step([&] { m_chkTruncateStrings->setValue(m_truncateStrings); });
}

QString frmMain::TemplateStore()
{
    // Read for every line of the registration log: the list is kept current by its folder's
    // watcher, not read again here.
    return m_templateStore;
}

void frmMain::setTemplateStore(const QString& folder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.TemplateStore_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_templateStore = folder;
    proc.step([&] { m_txtApplicationStore->setText(m_templateStore); });
    listTemplateStore();
}

void frmMain::listTemplateStore()
{
    // A folder that cannot be listed leaves the list on its old folder; the folder it shows
    // already is read again with its selection kept.
    try {
        if (m_fleTemplates->Path() == m_templateStore)
            m_fleTemplates->Refresh();
        else
            m_fleTemplates->setPath(m_templateStore);
    } catch (const std::exception&) {
    }
    if (!m_templateWatcher->directories().isEmpty())
        m_templateWatcher->removePaths(m_templateWatcher->directories());
    const QString native = QString::fromStdString(win32::nativePath(m_templateStore.toStdString()));
    if (!native.isEmpty() && QFileInfo(native).isDir())
        m_templateWatcher->addPath(native);
}

void frmMain::templateFolderChanged()
{
    // Only while the list shows the stored folder: a folder the user is looking at through
    // the store box keeps its own list until it is read again.
    if (m_fleTemplates->Path() != m_templateStore)
        return;
    vb::StepRunner proc(QStringLiteral("frmMain.TemplateStore_Get"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_fleTemplates->Refresh(); });
}

void frmMain::SetTemplateStore(const QString& folder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.SetTemplateStore"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { m_txtApplicationStore->setText(folder); });
    proc.step([&] { m_fleTemplates->setPath(folder); });
}

QString frmMain::DefaultTemplateStore() const
{
    return QString::fromStdString(win32::programFolder()) + QStringLiteral("\\Templates\\");
}

QString frmMain::ConnectionString() const
{
    switch (m_destinationDatabase) {
    case 1: return m_controlConnectionString;
    case 2: return m_planningConnectionString;
    default: return {};
    }
}

void frmMain::setConnectionString(const QString& connection)
{
    vb::StepRunner proc(QStringLiteral("frmMain.ConnectionString_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    if (m_destinationDatabase == 1)
        m_controlConnectionString = connection;
    else if (m_destinationDatabase == 2)
        m_planningConnectionString = connection;
    else
        return;
    proc.step([&] { showConnection(m_txtConnectionString, ConnectionString()); });
}

void frmMain::setDataServerPath(const QString& command)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DataServerPath_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_dataServerPath = command;
    proc.step([&] { m_txtDataServerPath->setText(m_dataServerPath); });
}

void frmMain::setDDInstalled(uint8_t installed)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DDInstalled_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Kept as given: a value the box refuses stays stored.
    m_ddInstalled = installed;
    proc.step([&] { m_chkDDInstalled->setValue(installed); });
    proc.step([&] { chkDDInstalled_Click(); });
}

void frmMain::chkDDInstalled_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkDDInstalled_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    const bool ticked = m_chkDDInstalled->Value() == 1;
    m_txtDDConnectionString->setEnabled(ticked);
    m_lblDDConnectionString->setEnabled(ticked);
    m_imgDDConnections->setEnabled(ticked);
    if (ticked) {
        proc.step([&] {
            const QString stored = CRegistry().GetRegistryValue(SettingsRoot, SettingsKey,
                                                                QStringLiteral("DDConnectionString"), QString());
            showConnection(m_txtDDConnectionString, stored);
        });
    }
}

void frmMain::setDDConnectionString(const QString& connection)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DDConnectionString_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_ddConnectionString = connection;
    proc.step([&] { showConnection(m_txtDDConnectionString, m_ddConnectionString); });
}

QString frmMain::CurrentApplicationCode() const
{
    switch (m_destinationDatabase) {
    case 1: return m_controlAppCode;
    case 2: return m_planningAppCode;
    default: return {};
    }
}

void frmMain::setCurrentApplicationCode(const QString& code)
{
    vb::StepRunner proc(QStringLiteral("frmMain.CurrentApplicationCode_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    if (m_destinationDatabase == 1)
        m_controlAppCode = code;
    else if (m_destinationDatabase == 2)
        m_planningAppCode = code;
    else
        return;
    proc.step([&] { m_txtCurrentApplicationCode->setText(CurrentApplicationCode()); });
}

void frmMain::setDestinationDatabase(int32_t destination)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DestinationDatabase_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_destinationDatabase = destination;
    // The option's click handler does nothing while the destination itself selects it.
    m_changingDestination = true;
    proc.step([&] { chkTarnSUITE(destination)->setValue(true); });
    m_changingDestination = false;
    if (destination == 1) {
        m_variables.m_strSchemaQuery = QStringLiteral("Select Top 10 * From Applications");
        proc.step([&] { m_fleTemplates->setPattern(QStringLiteral("DGSAP*") + QStringLiteral(".csv")); });
        proc.step([&] { setConnectionString(m_controlConnectionString); });
        proc.step([&] { setCurrentApplicationCode(m_controlAppCode); });
    } else if (destination == 2) {
        m_variables.m_strSchemaQuery = QStringLiteral("Select Top 10 * From Planning_Applications");
        proc.step([&] { m_fleTemplates->setPattern(QStringLiteral("DGPP*") + QStringLiteral(".csv")); });
        proc.step([&] { setConnectionString(m_planningConnectionString); });
        proc.step([&] { setCurrentApplicationCode(m_planningAppCode); });
    }
    // Also for an unchanged or unknown destination.
    proc.step([&] { m_txtTemplateName->setText(QString()); });
    proc.step([&] { m_lstControl->Clear(); });
}

void frmMain::DataChanged(const QString& stored, const QString& onScreen)
{
    if (stored.compare(connectionStringFromBox(onScreen, stored), Qt::CaseInsensitive) != 0)
        m_isDirty = true;
}

// ---- Applying the settings screen ---------------------------------------------------------

void frmMain::UpdateApplicationState()
{
    vb::StepRunner proc(QStringLiteral("frmMain.UpdateApplicationState"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Applied settings may follow a change of the databases: the sessions kept for this thread,
    // and what they know of the tables, are let go, and the next connections read afresh.
    ado::SessionPool::clear();
    // Option 1 stays selected until option 2 or 3 is, so this may well enter mode 1.
    proc.step([&] {
        for (int index = 1; index <= 3; ++index) {
            if (optProgramMode(index)->Value()) {
                setProgramMode(index);
                break;
            }
        }
    });
    proc.step([&] { setTemplateStore(m_txtApplicationStore->Text()); });
    proc.step([&] { setDataServerPath(m_txtDataServerPath->Text()); });
    // Read before the tick is applied: applying it refills a ticked box from the registry, which
    // would throw away a connection typed or built in it since the last save.
    const QString ddConnection = connectionInBox(m_txtDDConnectionString);
    proc.step([&] { setDDInstalled(static_cast<uint8_t>(m_chkDDInstalled->Value())); });
    proc.step([&] { setDDConnectionString(ddConnection); });
    // The connection string goes to the destination that was current before the switch, and
    // the switch refills the code box with the stored code before the box is read: a code
    // typed and never left is not applied.
    const int destination = m_chkTarnSUITE[0]->Value() ? 1 : 2;
    proc.step([&] { setConnectionString(connectionInBox(m_txtConnectionString)); });
    proc.step([&] { setDestinationDatabase(destination); });
    proc.step([&] { setCurrentApplicationCode(m_txtCurrentApplicationCode->Text()); });
    proc.stepIf([&] { return registration().CollectDefaults(); },
                [&] {
                    proc.step([&] { registration().LoadDefaults(m_variables.m_strDefaultType); });
                    proc.step([&] { m_tvwDefaults->Clear(); });
                    proc.step([&] { registration().DisplayDefaults(); });
                },
                [&] {
                    proc.step([&] { m_tvwDefaults->Clear(); });
                    proc.step([&] { setMonitoringText(checkDefaultCodeText); });
                });
    proc.step([&] { setTruncateStrings(static_cast<uint8_t>(m_chkTruncateStrings->Value())); });
    proc.step([&] { SaveSettings(); });
}

// ---- Settings in the registry -------------------------------------------------------------

const char* frmMain::settingName(Setting setting)
{
    static const char* const names[SettingCount] = {
        "ProgramMode",     "TemplateStore",           "ControlConnectionString", "PlanningConnectionString",
        "DataServerPath",  "DataDictionaryInstalled", "DDConnectionString",      "ControlAppCode",
        "PlanningAppCode", "TruncateStrings",         "DestinationDatabase",
    };
    return names[setting];
}

QString frmMain::settingText(Setting setting)
{
    switch (setting) {
    case ProgramModeSetting: return QString::number(ProgramMode());
    case TemplateStoreSetting: return TemplateStore();
    case ControlConnectionSetting: return m_controlConnectionString;
    case PlanningConnectionSetting: return m_planningConnectionString;
    case DataServerPathSetting: return DataServerPath();
    case DDInstalledSetting: return QString::number(DDInstalled());
    case DDConnectionSetting: return DDConnectionString();
    case ControlAppCodeSetting: return m_controlAppCode;
    case PlanningAppCodeSetting: return m_planningAppCode;
    case TruncateStringsSetting: return QString::number(TruncateStrings());
    case DestinationSetting: return QString::number(DestinationDatabase());
    case SettingCount: break;
    }
    return {};
}

void frmMain::LoadSettings()
{
    vb::StepRunner proc(QStringLiteral("frmMain.LoadSettings"), [this](const QString& label) {
        ErrorHandler(label);
        return LeaveProcedure;
    });
    CRegistry registry;
    const auto stored = [&](Setting setting) {
        return registry.GetRegistryValue(SettingsRoot, SettingsKey, QString::fromUtf8(settingName(setting)), QString());
    };
    // Each setting is loaded through the property that the screen uses, in this order.
    const std::pair<Setting, std::function<void()>> steps[] = {
        {ProgramModeSetting, [&] { setProgramMode(settingToLong(stored(ProgramModeSetting))); }},
        {TemplateStoreSetting, [&] { setTemplateStore(stored(TemplateStoreSetting)); }},
        {ControlConnectionSetting, [&] { m_controlConnectionString = stored(ControlConnectionSetting); }},
        {PlanningConnectionSetting, [&] { m_planningConnectionString = stored(PlanningConnectionSetting); }},
        {DataServerPathSetting, [&] { setDataServerPath(stored(DataServerPathSetting)); }},
        {DDInstalledSetting, [&] { setDDInstalled(settingToByte(stored(DDInstalledSetting))); }},
        {DDConnectionSetting, [&] { setDDConnectionString(stored(DDConnectionSetting)); }},
        {ControlAppCodeSetting, [&] { m_controlAppCode = stored(ControlAppCodeSetting); }},
        {PlanningAppCodeSetting, [&] { m_planningAppCode = stored(PlanningAppCodeSetting); }},
        {TruncateStringsSetting, [&] { setTruncateStrings(settingToByte(stored(TruncateStringsSetting))); }},
        {DestinationSetting, [&] { setDestinationDatabase(settingToLong(stored(DestinationSetting))); }},
    };
    m_unloaded.fill(false);
    const QString unreadable = settingsUnreadable();
    for (const auto& [setting, load] : steps) {
        if (proc.left()) {
            // Not reached: a value stored for it is kept by the saves until the setting changes.
            if (!stored(setting).isEmpty()) {
                m_unloaded[setting] = true;
                m_textAfterLoad[setting] = settingText(setting);
            }
            continue;
        }
        // The setting that fails to load is not kept: what is stored for it cannot be used.
        proc.step(load);
    }
    if (proc.left())
        setProgramMode(-1);
    if (!unreadable.isEmpty()) {
        // What is shown is not what is stored: nothing is saved over the stored settings unless
        // the user changes a setting.
        for (int setting = 0; setting < SettingCount; ++setting) {
            m_unloaded[static_cast<size_t>(setting)] = true;
            m_textAfterLoad[static_cast<size_t>(setting)] = settingText(static_cast<Setting>(setting));
        }
        const QString text = QStringLiteral("Settings could not be read: ") + unreadable;
        std::cerr << "QuorvanePortvigil: " << text.toStdString()
                  << "; they are not saved at shut-down unless a setting is changed" << std::endl;
        m_stbStatusBar->panel(QStringLiteral("monitoring"))->setText(text);
    }
}

QString frmMain::settingsUnreadable()
{
    // A key that is not there yet is a first start; a store that cannot be opened or read is
    // not, and its settings must not be taken for empty ones.
    win32::HKEY key{};
    const QByteArray path = SettingsKey.toUtf8();
    const win32::LONG opened =
        win32::RegOpenKeyExA(static_cast<win32::HKEY>(SettingsRoot), path.constData(), 0, ReadAccess, &key);
    if (opened == win32::error::SUCCESS) {
        win32::RegCloseKey(key);
        return {};
    }
    if (opened == win32::error::FILE_NOT_FOUND)
        return {};
    const std::string& why = win32::RegistryStore::lastError();
    return why.empty() ? QStringLiteral("registry error %1").arg(opened) : QString::fromStdString(why);
}

void frmMain::SaveSettings()
{
    vb::StepRunner proc(QStringLiteral("frmMain.SaveSettings"), [this](const QString& label) {
        ErrorHandler(label);
        return LeaveProcedure;
    });
    CRegistry registry;
    // The destination is saved before the truncation, the other way round from the load.
    const Setting order[] = {ProgramModeSetting,        TemplateStoreSetting,  ControlConnectionSetting,
                             PlanningConnectionSetting, DataServerPathSetting, DDInstalledSetting,
                             DDConnectionSetting,       ControlAppCodeSetting, PlanningAppCodeSetting,
                             DestinationSetting,        TruncateStringsSetting};
    for (const Setting setting : order) {
        proc.step([&] {
            const QString text = settingText(setting);
            if (m_unloaded[setting]) {
                if (text == m_textAfterLoad[setting])
                    return;
                m_unloaded[setting] = false;
            }
            registry.SaveRegistryValue(SettingsRoot, SettingsKey, QString::fromUtf8(settingName(setting)), text);
        });
    }
    if (proc.left())
        setProgramMode(-1);
}

} // namespace listener
