#pragma once
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/RegistrationServices.h"
#include "listener/shell/MainMenus.h"
#include "listener/shell/MonitorTab.h"
#include "listener/shell/SettingsTab.h"
#include "listener/shell/StoredSettings.h"
#include "listener/shell/TemplatesTab.h"

#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QMenuBar;
class QTabWidget;
class QToolButton;

namespace com {
class Object;
using ObjectPtr = std::shared_ptr<Object>;
} // namespace com

namespace ui {
class CheckBox;
class FileListBox;
class ListItem;
class OptionButton;
} // namespace ui

namespace listener {

// The listener's main window: the program mode with the connection to ZuduZuru, the edited
// flag, and the wiring of its parts. Document registration reaches it through
// MainWindowControls; it reaches registration through RegistrationServices.
//
// It has three tabs, each a part with its own controls and state: the monitor (MonitorTab),
// the templates with the template store (TemplatesTab) and the settings with the destination,
// its connection strings and application codes (SettingsTab); a status bar; and the menus
// "&File", "&ZuduZuru" and "&Help" (MainMenus). The settings are kept in the registry
// (StoredSettings). The window's properties forward to the part that holds them.
//
// The tray window loads it hidden and shows it; the user can hide it ("Minimise to Tray") but
// never close it: only the tray's "Shut Down " unloads it, which saves the settings and lets
// ZuduZuru's object go.
//
// Every procedure hands its failed statements to ErrorHandler, which records nothing and lets
// the procedure go on. The mode write and the settings load and save end at their first
// failure instead and leave the mode at -1.
// (No Q_OBJECT: the window declares no signals or slots of its own, and moc cannot read the
// Variant types its interfaces carry.)
class frmMain : public ui::Form, public MainWindowControls, private StoredSettings::Holder {
public:
    // ZuduZuru's listener object.
    static constexpr const char* ListenerClassId = "{BC605157-4C2A-4A22-A499-196D958B42A4}";
    // Where the settings live: HKEY_USERS and this key.
    static constexpr uint32_t SettingsRoot = 0x80000003u;
    static const QString SettingsKey;

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Document registration, which a new window makes for itself; tests put a double in.
    RegistrationServices& registration() { return *m_registration; }
    void setRegistration(std::unique_ptr<RegistrationServices> registration);

    // The window's parts.
    MonitorTab& monitorTab() const { return *m_monitorTab; }
    TemplatesTab& templatesTab() const { return *m_templatesTab; }
    SettingsTab& settingsTab() const { return *m_settingsTab; }
    MainMenus& menus() const { return *m_menus; }

    int ErrorHandler(const QString& label) override;
    // A handler of one of the parts' events, run under the window's guard: a failure that gets
    // out of it is the window's procedure's ("frmMain." and `procedure`).
    std::function<void()> guarded(const QString& procedure, std::function<void()> handler);
    // The "monitoring" panel of the status bar.
    void setStatus(const QString& text) override;
    QString statusText() const override;
    RegistrationSettings settings() const override;

    int32_t ProgramMode() const override { return m_programMode; }
    void setProgramMode(int32_t mode);
    uint8_t TruncateStrings() const { return m_settingsTab->TruncateStrings(); }
    void setTruncateStrings(uint8_t truncate) override { m_settingsTab->setTruncateStrings(truncate); }
    // Read for every line of the registration log: the list is kept current by its folder's
    // watcher, not read again here.
    QString TemplateStore() override { return m_templatesTab->TemplateStore(); }
    // Stores the folder, shows it in the store box, points the template list at it and watches it.
    void setTemplateStore(const QString& folder) { m_templatesTab->setTemplateStore(folder); }
    QString ConnectionString() const { return m_settingsTab->ConnectionString(); }
    void setConnectionString(const QString& connection) { m_settingsTab->setConnectionString(connection); }
    QString DataServerPath() const { return m_settingsTab->DataServerPath(); }
    void setDataServerPath(const QString& command) { m_settingsTab->setDataServerPath(command); }
    uint8_t DDInstalled() const { return m_settingsTab->DDInstalled(); }
    void setDDInstalled(uint8_t installed) { m_settingsTab->setDDInstalled(installed); }
    QString DDConnectionString() const { return m_settingsTab->DDConnectionString(); }
    void setDDConnectionString(const QString& connection) { m_settingsTab->setDDConnectionString(connection); }
    QString CurrentApplicationCode() const { return m_settingsTab->CurrentApplicationCode(); }
    void setCurrentApplicationCode(const QString& code) override { m_settingsTab->setCurrentApplicationCode(code); }
    int32_t DestinationDatabase() const { return m_settingsTab->DestinationDatabase(); }
    void setDestinationDatabase(int32_t destination) override { setDestinationDatabase(destination, true); }
    void setDestinationDatabase(int32_t destination, bool emptyColumnList) override;
    int16_t MappingFormLoaded() const override { return m_mappingFormLoaded; }
    void setMappingFormLoaded(int16_t loaded) override { m_mappingFormLoaded = loaded; }
    bool IsDirty() const override { return m_isDirty; }

    // The settings that are kept without being shown.
    QString ControlConnectionString() const { return m_settingsTab->ControlConnectionString(); }
    QString PlanningConnectionString() const { return m_settingsTab->PlanningConnectionString(); }
    QString ControlAppCode() const { return m_settingsTab->ControlAppCode(); }
    QString PlanningAppCode() const { return m_settingsTab->PlanningAppCode(); }

    // Flags the settings as edited when the two texts differ, compared without case. A masked
    // password left as shown is no difference.
    void DataChanged(const QString& stored, const QString& onScreen);
    // Applies the settings screen and saves the settings.
    void UpdateApplicationState() override;

    // ZuduZuru's listener object, present in modes 2 and 3.
    com::ObjectPtr DGate() const { return m_objDGate; }
    void setDGate(com::ObjectPtr listener);
    // The program folder followed by "\Templates\".
    QString DefaultTemplateStore() const;
    // Shows a folder and lists its templates without storing it.
    void SetTemplateStore(const QString& folder) { m_templatesTab->SetTemplateStore(folder); }

    void LoadSettings();
    void SaveSettings();

    // Whether one of ZuduZuru's events is being handled (a dialog of it may be up). An action
    // asked for meanwhile runs from the event loop once the outermost handler has returned.
    bool handlingEvent() const { return m_eventDepth > 0; }
    void afterEvents(std::function<void()> action);

    WindowVariables& variables() override { return m_variables; }

    // Shows the frame of the selected tab and hides the other two.
    void tabOptions_Click();
    // Opens the mapping builder on the last received document (Configure mode only).
    void lstControl_DblClick() { m_templatesTab->lstControl_DblClick(); }

    // Controls. Option arrays are indexed as on the window; a missing index raises 340.
    ui::OptionButton* optProgramMode(int index) const { return m_monitorTab->optProgramMode(index); }
    ui::OptionButton* chkTarnSUITE(int index) const { return m_settingsTab->chkTarnSUITE(index); }
    ui::CheckBox* chkDDInstalled() const { return m_settingsTab->chkDDInstalled(); }
    ui::CheckBox* chkTruncateStrings() const { return m_settingsTab->chkTruncateStrings(); }
    ui::TextBox* txtApplicationStore() const { return m_templatesTab->txtApplicationStore(); }
    ui::TextBox* txtDataServerPath() const { return m_settingsTab->txtDataServerPath(); }
    ui::TextBox* txtDDConnectionString() const { return m_settingsTab->txtDDConnectionString(); }
    ui::TextBox* txtConnectionString() const { return m_settingsTab->txtConnectionString(); }
    ui::TextBox* txtCurrentApplicationCode() const { return m_settingsTab->txtCurrentApplicationCode(); }
    ui::FileListBox* fleTemplates() const { return m_templatesTab->fleTemplates(); }
    ui::ListView* lstControl() override { return m_templatesTab->lstControl(); }
    ui::TreeView* tvwDefaults() override { return m_templatesTab->tvwDefaults(); }
    ui::ImageList* ImageList1() override { return m_templatesTab->ImageList1(); }
    ui::TextBox* txtDGData() override { return m_monitorTab->txtDGData(); }
    ui::StatusBar* stbStatusBar() override { return m_stbStatusBar; }
    ui::TabStrip* tabOptions() override { return m_tabOptions; }
    QTabWidget* tabTemplates() override { return m_templatesTab->tabTemplates(); }
    ui::TextBox* txtTemplateName() override { return m_templatesTab->txtTemplateName(); }
    QWidget* fmMonitorFrame() const { return m_monitorTab->frame(); }
    QWidget* Frame1() const { return m_templatesTab->frame(); }
    QWidget* fmTarnSUITEFrame() const { return m_settingsTab->frame(); }
    // Picture buttons, which never take the focus from the box they fill.
    QToolButton* imgFiles() const { return m_templatesTab->imgFiles(); }
    QToolButton* imgConnections() const { return m_settingsTab->imgConnections(); }
    QToolButton* imgDDConnections() const { return m_settingsTab->imgDDConnections(); }
    QMenuBar* menuBar() const { return m_menus->menuBar(); }
    QAction* mnuMinToTray() const { return m_menus->mnuMinToTray(); }
    QAction* mnuSave() const { return m_menus->mnuSave(); }
    QAction* mnuStartServer() const { return m_menus->mnuStartServer(); }
    QAction* mnuHelpAbout() const { return m_menus->mnuHelpAbout(); }

protected:
    // Loads the settings and shows them; each failed step is skipped.
    void Form_Load() override;
    // Writes the mode again for its caption and listener object; the monitor text and the status
    // panel keep the last outcome, which a user who opens the window comes to read.
    void Form_Resize() override;
    // Saves the settings, tells ZuduZuru's object that the listener leaves and lets it go.
    void Form_Unload(int& cancel) override;
    // Closing the window only hides it: the shut-down alone unloads it.
    void closeEvent(QCloseEvent* event) override;

private:
    // The stored settings' view of the window.
    void loadSetting(StoredSettings::Setting setting, const QString& stored) override;
    QString settingText(StoredSettings::Setting setting) override;

    void createControls();
    void connectListener();
    // The mode's caption, listener object and option; `fresh` also clears the monitor text and
    // sets the status panel for the mode, as entering a mode does.
    void applyProgramMode(int32_t mode, bool fresh);
    // Keeps the object and connects the window to its events.
    void attachListener(com::ObjectPtr listener);
    void releaseListener();
    void handleListenerEvent(const char* procedure, const std::function<void()>& handler);

    std::unique_ptr<RegistrationServices> m_registration;

    int32_t m_programMode = 0;
    bool m_isDirty = false;
    int16_t m_mappingFormLoaded = 0;
    int m_eventDepth = 0;
    std::function<void()> m_afterEvents;

    com::ObjectPtr m_objDGate;
    uint32_t m_listenerCookie = 0; // the connection of the window's events

    WindowVariables m_variables;
    StoredSettings m_storedSettings{SettingsRoot, SettingsKey};

    std::unique_ptr<MainMenus> m_menus;
    ui::TabStrip* m_tabOptions = nullptr;
    std::unique_ptr<MonitorTab> m_monitorTab;
    std::unique_ptr<TemplatesTab> m_templatesTab;
    std::unique_ptr<SettingsTab> m_settingsTab;
    ui::StatusBar* m_stbStatusBar = nullptr;
};

} // namespace listener
