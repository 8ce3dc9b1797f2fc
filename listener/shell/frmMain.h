#pragma once
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/RegistrationServices.h"

#include "platform/ui/Form.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QFileSystemWatcher;
class QLabel;
class QMenu;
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

// The listener's main window: its whole working state (program mode with the connection to
// ZuduZuru, destination with its connection strings and application codes, template store,
// data-dictionary settings, truncation, the edited flag), the properties over that state, and
// the settings kept in the registry. Document registration reaches it through
// MainWindowControls; it reaches registration through RegistrationServices.
//
// It has three tabs (the monitor, the templates, the settings), a status bar and the menus
// "&File", "&ZuduZuru" and "&Help". The tray window loads it hidden and shows it; the user can
// hide it ("Minimise to Tray") but never close it: only the tray's "Shut Down " unloads it,
// which saves the settings and lets ZuduZuru's object go.
//
// Every procedure hands its failed statements to ErrorHandler, which records nothing and lets
// the procedure go on. The mode write and the settings load and save end at their first
// failure instead and leave the mode at -1.
// (No Q_OBJECT: the window declares no signals or slots of its own, and moc cannot read the
// Variant types its interfaces carry.)
class frmMain : public ui::Form, public MainWindowControls {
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

    int ErrorHandler(const QString& label) override;
    // The "monitoring" panel of the status bar.
    void setStatus(const QString& text) override { setMonitoringText(text); }
    QString statusText() const override;
    RegistrationSettings settings() const override;

    int32_t ProgramMode() const override { return m_programMode; }
    void setProgramMode(int32_t mode);
    uint8_t TruncateStrings() const { return m_truncateStrings; }
    void setTruncateStrings(uint8_t truncate) override;
    QString TemplateStore() override;
    // Stores the folder, shows it in the store box, points the template list at it and watches it.
    void setTemplateStore(const QString& folder);
    QString ConnectionString() const;
    void setConnectionString(const QString& connection);
    QString DataServerPath() const { return m_dataServerPath; }
    void setDataServerPath(const QString& command);
    uint8_t DDInstalled() const { return m_ddInstalled; }
    void setDDInstalled(uint8_t installed);
    QString DDConnectionString() const { return m_ddConnectionString; }
    void setDDConnectionString(const QString& connection);
    QString CurrentApplicationCode() const;
    void setCurrentApplicationCode(const QString& code) override;
    int32_t DestinationDatabase() const { return m_destinationDatabase; }
    void setDestinationDatabase(int32_t destination) override;
    int16_t MappingFormLoaded() const override { return m_mappingFormLoaded; }
    void setMappingFormLoaded(int16_t loaded) override { m_mappingFormLoaded = loaded; }
    bool IsDirty() const override { return m_isDirty; }

    // The settings that are kept without being shown.
    QString ControlConnectionString() const { return m_controlConnectionString; }
    QString PlanningConnectionString() const { return m_planningConnectionString; }
    QString ControlAppCode() const { return m_controlAppCode; }
    QString PlanningAppCode() const { return m_planningAppCode; }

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
    void SetTemplateStore(const QString& folder);

    void LoadSettings();
    void SaveSettings();

    // ---- Monitor and settings tab handlers (frmMainSettingsTab.cpp) ----------------------------
    // The mode options, the destination options and the application code box apply at once;
    // the other settings controls only flag a change when they are left, for the next apply.
    // The two connection buttons build their box's connection string in the data link dialog.
    void optProgramMode_Click(int index);
    void optProgramMode_LostFocus(int index);
    void chkTarnSUITE_Click(int index);
    void chkTarnSUITE_LostFocus(int index);
    void chkDDInstalled_LostFocus();
    void chkTruncateStrings_LostFocus();
    void txtDataServerPath_LostFocus();
    void txtDDConnectionString_LostFocus();
    void txtConnectionString_LostFocus();
    void txtCurrentApplicationCode_LostFocus();
    void imgConnections_Click();
    void imgDDConnections_Click();
    // The connection string a connection box stands for: a password still masked in it is the
    // one of the string the box was last filled with.
    QString connectionInBox(const ui::TextBox* box) const;

    // Whether one of ZuduZuru's events is being handled (a dialog of it may be up). An action
    // asked for meanwhile runs from the event loop once the outermost handler has returned.
    bool handlingEvent() const { return m_eventDepth > 0; }
    void afterEvents(std::function<void()> action);

    WindowVariables& variables() override { return m_variables; }

    // Shows the frame of the selected tab and hides the other two.
    void tabOptions_Click();

    // Menus.
    // Hides the window and applies the settings screen.
    void mnuMinToTray_Click();
    void mnuSave_Click();
    // Starts the configured ZuduZuru server command, without a shell, and lets it run.
    void mnuStartServer_Click();
    // The About box, modal over this window.
    void mnuHelpAbout_Click();

    // Templates tab.
    void txtApplicationStore_GotFocus();
    void txtApplicationStore_LostFocus();
    // Lets the user pick the template folder; it is stored by the next apply.
    void imgFiles_Click();
    // The folder browser owned by `ownerHandle`: the chosen folder, "" when cancelled.
    QString DSShowFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags);
    void fleTemplates_GotFocus();
    // Loads the chosen template: its columns, mapping, application code and record type.
    void fleTemplates_Click();
    // Opens the mapping builder on the last received document (Configure mode only).
    void lstControl_DblClick();
    // Ticks belong to the template load and the mapping builder: a user's tick is undone.
    void lstControl_ItemCheck(ui::ListItem* item);
    void tvwDefaults_Click();

    // Controls. Option arrays are indexed as on the window; a missing index raises 340.
    ui::OptionButton* optProgramMode(int index) const;
    ui::OptionButton* chkTarnSUITE(int index) const;
    ui::CheckBox* chkDDInstalled() const { return m_chkDDInstalled; }
    ui::CheckBox* chkTruncateStrings() const { return m_chkTruncateStrings; }
    ui::TextBox* txtApplicationStore() const { return m_txtApplicationStore; }
    ui::TextBox* txtDataServerPath() const { return m_txtDataServerPath; }
    ui::TextBox* txtDDConnectionString() const { return m_txtDDConnectionString; }
    ui::TextBox* txtConnectionString() const { return m_txtConnectionString; }
    ui::TextBox* txtCurrentApplicationCode() const { return m_txtCurrentApplicationCode; }
    ui::FileListBox* fleTemplates() const { return m_fleTemplates; }
    ui::ListView* lstControl() override { return m_lstControl; }
    ui::TreeView* tvwDefaults() override { return m_tvwDefaults; }
    ui::ImageList* ImageList1() override { return m_imageList1; }
    ui::TextBox* txtDGData() override { return m_txtDGData; }
    ui::StatusBar* stbStatusBar() override { return m_stbStatusBar; }
    ui::TabStrip* tabOptions() override { return m_tabOptions; }
    QTabWidget* tabTemplates() override { return m_tabTemplates; }
    ui::TextBox* txtTemplateName() override { return m_txtTemplateName; }
    QWidget* fmMonitorFrame() const { return m_fmMonitorFrame; }
    QWidget* Frame1() const { return m_Frame1; }
    QWidget* fmTarnSUITEFrame() const { return m_fmTarnSUITEFrame; }
    // Picture buttons, which never take the focus from the box they fill.
    QToolButton* imgFiles() const { return m_imgFiles; }
    QToolButton* imgConnections() const { return m_imgConnections; }
    QToolButton* imgDDConnections() const { return m_imgDDConnections; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QAction* mnuMinToTray() const { return m_mnuMinToTray; }
    QAction* mnuSave() const { return m_mnuSave; }
    QAction* mnuStartServer() const { return m_mnuStartServer; }
    QAction* mnuHelpAbout() const { return m_mnuHelpAbout; }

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

    // The data-dictionary check box: its connection box is usable only while it is ticked, and
    // then shows the stored data-dictionary connection.
    void chkDDInstalled_Click();

private:
    // One setting in the registry: how the window gives its text for saving.
    enum Setting : int {
        ProgramModeSetting,
        TemplateStoreSetting,
        ControlConnectionSetting,
        PlanningConnectionSetting,
        DataServerPathSetting,
        DDInstalledSetting,
        DDConnectionSetting,
        ControlAppCodeSetting,
        PlanningAppCodeSetting,
        TruncateStringsSetting,
        DestinationSetting,
        SettingCount
    };
    static const char* settingName(Setting setting);
    QString settingText(Setting setting);

    void createControls();
    void createMenus();
    void connectTemplatesHandlers();
    void setMonitoringText(const QString& text);
    void connectListener();
    // The mode's caption, listener object and option; `fresh` also clears the monitor text and
    // sets the status panel for the mode, as entering a mode does.
    void applyProgramMode(int32_t mode, bool fresh);
    // Keeps the object and connects the window to its events.
    void attachListener(com::ObjectPtr listener);
    void releaseListener();
    void handleListenerEvent(const char* procedure, const std::function<void()>& handler);
    // Connects the settings controls' events to their handlers; once, as the controls are made.
    void connectSettingsHandlers();
    // Shows a connection string masked in its box and remembers it as what the box stands for.
    void showConnection(ui::TextBox* box, const QString& connection);

    std::unique_ptr<RegistrationServices> m_registration;

    int32_t m_programMode = 0;
    QString m_templateStore;
    QString m_controlConnectionString;
    QString m_planningConnectionString;
    QString m_dataServerPath;
    uint8_t m_ddInstalled = 0;
    QString m_ddConnectionString;
    QString m_controlAppCode;
    QString m_planningAppCode;
    int32_t m_destinationDatabase = 0;
    uint8_t m_truncateStrings = 0;
    bool m_isDirty = false;
    int16_t m_mappingFormLoaded = 0;
    bool m_changingDestination = false;
    int m_eventDepth = 0;
    std::function<void()> m_afterEvents;
    // What the two connection boxes were last filled with (see connectionInBox).
    QString m_connectionShown;
    QString m_ddConnectionShown;

    com::ObjectPtr m_objDGate;
    uint32_t m_listenerCookie = 0; // the connection of the window's events

    WindowVariables m_variables;

    // Settings that a load ended before reaching while the registry held a value for them, with
    // their text right after that load: a save leaves those stored values alone until the
    // setting is changed, so an early end of the load never wipes the later settings.
    // Why the registry store could not be read at load, "" when it could (or holds no
    // settings yet).
    static QString settingsUnreadable();
    static constexpr uint32_t ReadAccess = 0x20019;
    std::array<bool, SettingCount> m_unloaded{};
    std::array<QString, SettingCount> m_textAfterLoad{};

    std::array<ui::OptionButton*, 3> m_optProgramMode{};
    std::array<ui::OptionButton*, 2> m_chkTarnSUITE{};
    ui::CheckBox* m_chkDDInstalled = nullptr;
    ui::CheckBox* m_chkTruncateStrings = nullptr;
    ui::TextBox* m_txtApplicationStore = nullptr;
    ui::TextBox* m_txtDataServerPath = nullptr;
    ui::TextBox* m_txtDDConnectionString = nullptr;
    QLabel* m_lblDDConnectionString = nullptr;
    ui::TextBox* m_txtConnectionString = nullptr;
    ui::TextBox* m_txtCurrentApplicationCode = nullptr;
    ui::TextBox* m_txtTemplateName = nullptr;
    ui::TextBox* m_txtDGData = nullptr;
    ui::FileListBox* m_fleTemplates = nullptr;
    // Watches the stored template folder, so that the list is read again when it changes.
    QFileSystemWatcher* m_templateWatcher = nullptr;
    void listTemplateStore();
    void templateFolderChanged();
    ui::ListView* m_lstControl = nullptr;
    ui::TreeView* m_tvwDefaults = nullptr;
    ui::ImageList* m_imageList1 = nullptr;
    ui::StatusBar* m_stbStatusBar = nullptr;
    ui::TabStrip* m_tabOptions = nullptr;
    QTabWidget* m_tabTemplates = nullptr;
    QWidget* m_fmMonitorFrame = nullptr;
    QWidget* m_Frame1 = nullptr;
    QWidget* m_fmTarnSUITEFrame = nullptr;
    QToolButton* m_imgFiles = nullptr;
    QToolButton* m_imgConnections = nullptr;
    QToolButton* m_imgDDConnections = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_mnuMinToTray = nullptr;
    QAction* m_mnuSave = nullptr;
    QAction* m_mnuStartServer = nullptr;
    QAction* m_mnuHelpAbout = nullptr;
};

} // namespace listener
