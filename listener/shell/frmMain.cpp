#include "listener/shell/frmMain.h"

#include "listener/registration/DocumentRegistration.h"
#include "listener/shell/MainMenus.h"
#include "listener/shell/MonitorTab.h"
#include "listener/shell/SettingNumbers.h"
#include "listener/shell/SettingsTab.h"
#include "listener/shell/ShownConnectionString.h"
#include "listener/shell/TemplatesTab.h"
#include "listener/shell/frmMainDesign.h"

#include "platform/ado/SessionPool.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/ModuleFolders.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMenuBar>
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
    // The parts go before the controls they handle: no event of a control taken down with the
    // window reaches them.
    for (QObject* control : findChildren<QObject*>())
        QObject::disconnect(control, nullptr, this, nullptr);
}

void frmMain::setRegistration(std::unique_ptr<RegistrationServices> registration)
{
    m_registration = std::move(registration);
}

// The tab strip over the three frames, which lie on top of each other, the status bar below
// and the menus above; each part makes its own controls. The order of making is the order of
// the focus.
void frmMain::createControls()
{
    auto* layout = new QVBoxLayout(this);
    m_menus = std::make_unique<MainMenus>(*this);
    layout->setMenuBar(m_menus->menuBar());

    m_tabOptions = new ui::TabStrip(QStringLiteral("tabOptions"), this);
    for (const design::Tab& tab : design::tabs)
        m_tabOptions->addTab(QString::fromUtf8(tab.key), QString::fromUtf8(tab.caption));
    layout->addWidget(m_tabOptions);
    auto* frames = new QGridLayout;
    layout->addLayout(frames, 1);
    m_monitorTab = std::make_unique<MonitorTab>(*this, *this);
    frames->addWidget(m_monitorTab->frame(), 0, 0);
    m_templatesTab = std::make_unique<TemplatesTab>(*this, *this);
    frames->addWidget(m_templatesTab->frame(), 0, 0);
    m_settingsTab = std::make_unique<SettingsTab>(*this, *this);
    frames->addWidget(m_settingsTab->frame(), 0, 0);

    m_stbStatusBar = new ui::StatusBar(QStringLiteral("stbStatusBar"), this);
    m_stbStatusBar->addPanel(QString(), QStringLiteral("ZuduZuru"));
    m_stbStatusBar->addPanel(QStringLiteral("monitoring"));
    layout->addWidget(m_stbStatusBar);

    connect(m_tabOptions, &ui::TabStrip::Click, this, [this] { tabOptions_Click(); });
    m_templatesTab->connectHandlers();
    m_monitorTab->connectHandlers();
    m_settingsTab->connectHandlers();
}

std::function<void()> frmMain::guarded(const QString& procedure, std::function<void()> handler)
{
    return [this, procedure, handler = std::move(handler)] { guard(QStringLiteral("frmMain.") + procedure, handler); };
}

void frmMain::tabOptions_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.tabOptions_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    QWidget* const shown[] = {fmMonitorFrame(), Frame1(), fmTarnSUITEFrame()};
    for (QWidget* frame : shown)
        frame->setVisible(false);
    // Matched by caption; a caption that matches none leaves all three hidden.
    const QString caption = m_tabOptions->selectedCaption();
    const std::pair<const char*, QWidget*> frames[] = {
        {"Monitor", shown[0]}, {"Templates", shown[1]}, {"TarnSUITE settings", shown[2]}};
    for (const auto& [shownFor, frame] : frames) {
        if (caption.compare(QLatin1String(shownFor), Qt::CaseInsensitive) == 0)
            frame->setVisible(true);
    }
}

int frmMain::ErrorHandler(const QString&)
{
    // The main window keeps its failures to itself: nothing is recorded or shown.
    return vb::ResumeNext;
}

void frmMain::setStatus(const QString& text)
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
    settings.templateStore = m_templatesTab->TemplateStore();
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
    proc.step([&] { fleTemplates()->setListIndex(0); });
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
                txtDGData()->setText(QString());
                setStatus(monitoringText);
            }
        } else if (mode == 1) {
            if (fresh) {
                txtDGData()->setText(QString());
                setStatus(notMonitoringText);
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

QString frmMain::DefaultTemplateStore() const
{
    return QString::fromStdString(win32::programFolder()) + QStringLiteral("\\Templates\\");
}

// ---- The destination ----------------------------------------------------------------------

void frmMain::setDestinationDatabase(int32_t destination, bool emptyColumnList)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DestinationDatabase_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // The option's click handler does nothing while the destination itself selects it.
    proc.step([&] { m_settingsTab->selectDestination(destination); });
    if (destination == 1) {
        m_variables.m_strSchemaQuery = QStringLiteral("Select Top 10 * From Applications");
        proc.step([&] { fleTemplates()->setPattern(QStringLiteral("DGSAP*") + QStringLiteral(".csv")); });
        proc.step([&] { setConnectionString(ControlConnectionString()); });
        proc.step([&] { setCurrentApplicationCode(ControlAppCode()); });
    } else if (destination == 2) {
        m_variables.m_strSchemaQuery = QStringLiteral("Select Top 10 * From Planning_Applications");
        proc.step([&] { fleTemplates()->setPattern(QStringLiteral("DGPP*") + QStringLiteral(".csv")); });
        proc.step([&] { setConnectionString(PlanningConnectionString()); });
        proc.step([&] { setCurrentApplicationCode(PlanningAppCode()); });
    }
    // Also for an unchanged or unknown destination.
    proc.step([&] { txtTemplateName()->setText(QString()); });
    if (emptyColumnList)
        proc.step([&] { lstControl()->Clear(); });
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
    proc.step([&] { setTemplateStore(txtApplicationStore()->Text()); });
    proc.step([&] { setDataServerPath(txtDataServerPath()->Text()); });
    // Read before the tick is applied: applying it refills a ticked box from the registry, which
    // would throw away a connection typed or built in it since the last save.
    const QString ddConnection = m_settingsTab->connectionInBox(txtDDConnectionString());
    proc.step([&] { setDDInstalled(static_cast<uint8_t>(chkDDInstalled()->Value())); });
    proc.step([&] { setDDConnectionString(ddConnection); });
    // The connection string goes to the destination that was current before the switch, and
    // the switch refills the code box with the stored code before the box is read: a code
    // typed and never left is not applied.
    const int destination = m_settingsTab->selectedDestination();
    proc.step([&] { setConnectionString(m_settingsTab->connectionInBox(txtConnectionString())); });
    proc.step([&] { setDestinationDatabase(destination); });
    proc.step([&] { setCurrentApplicationCode(txtCurrentApplicationCode()->Text()); });
    proc.stepIf([&] { return registration().CollectDefaults(); },
                [&] {
                    proc.step([&] { registration().LoadDefaults(m_variables.m_strDefaultType); });
                    proc.step([&] { tvwDefaults()->Clear(); });
                    proc.step([&] { registration().DisplayDefaults(); });
                },
                [&] {
                    proc.step([&] { tvwDefaults()->Clear(); });
                    proc.step([&] { setStatus(checkDefaultCodeText); });
                });
    proc.step([&] { setTruncateStrings(static_cast<uint8_t>(chkTruncateStrings()->Value())); });
    proc.step([&] { SaveSettings(); });
}

// ---- Settings in the registry -------------------------------------------------------------

QString frmMain::settingText(StoredSettings::Setting setting)
{
    switch (setting) {
    case StoredSettings::ProgramMode: return QString::number(ProgramMode());
    case StoredSettings::TemplateStore: return TemplateStore();
    case StoredSettings::ControlConnection: return ControlConnectionString();
    case StoredSettings::PlanningConnection: return PlanningConnectionString();
    case StoredSettings::DataServerPath: return DataServerPath();
    case StoredSettings::DDInstalled: return QString::number(DDInstalled());
    case StoredSettings::DDConnection: return DDConnectionString();
    case StoredSettings::ControlAppCode: return ControlAppCode();
    case StoredSettings::PlanningAppCode: return PlanningAppCode();
    case StoredSettings::TruncateStrings: return QString::number(TruncateStrings());
    case StoredSettings::Destination: return QString::number(DestinationDatabase());
    case StoredSettings::Count: break;
    }
    return {};
}

void frmMain::loadSetting(StoredSettings::Setting setting, const QString& stored)
{
    // Each setting is loaded through the property that the screen uses.
    switch (setting) {
    case StoredSettings::ProgramMode: setProgramMode(settingToLong(stored)); break;
    case StoredSettings::TemplateStore: setTemplateStore(stored); break;
    case StoredSettings::ControlConnection: m_settingsTab->keepControlConnectionString(stored); break;
    case StoredSettings::PlanningConnection: m_settingsTab->keepPlanningConnectionString(stored); break;
    case StoredSettings::DataServerPath: setDataServerPath(stored); break;
    case StoredSettings::DDInstalled: setDDInstalled(settingToByte(stored)); break;
    case StoredSettings::DDConnection: setDDConnectionString(stored); break;
    case StoredSettings::ControlAppCode: m_settingsTab->keepControlAppCode(stored); break;
    case StoredSettings::PlanningAppCode: m_settingsTab->keepPlanningAppCode(stored); break;
    case StoredSettings::TruncateStrings: setTruncateStrings(settingToByte(stored)); break;
    case StoredSettings::Destination: setDestinationDatabase(settingToLong(stored)); break;
    case StoredSettings::Count: break;
    }
}

void frmMain::LoadSettings()
{
    const QString unreadable = m_storedSettings.unreadable();
    if (!m_storedSettings.load(*this))
        setProgramMode(-1);
    if (!unreadable.isEmpty()) {
        // What is shown is not what is stored: nothing is saved over the stored settings unless
        // the user changes a setting.
        m_storedSettings.keepAllStored(*this);
        const QString text = QStringLiteral("Settings could not be read: ") + unreadable;
        std::cerr << "QuorvanePortvigil: " << text.toStdString()
                  << "; they are not saved at shut-down unless a setting is changed" << std::endl;
        setStatus(text);
    }
}

void frmMain::SaveSettings()
{
    if (!m_storedSettings.save(*this))
        setProgramMode(-1);
}

} // namespace listener
