#pragma once
#include "listener/shell/ConnectionBox.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QToolButton;
class QWidget;

namespace ui {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace ui

namespace listener {

class frmMain;

// The settings tab's frame and the settings it shows: the server command, the data dictionary
// with its connection, truncation, and the destination (TarnCONTROL or TarnPLANNING) with the
// connection string and application code kept for each.
//
// The destination options and the application code box apply at once; the other controls only
// flag a change when they are left, for the next apply. The two connection buttons build their
// box's connection string in the data link dialog. Every procedure hands its failed statements
// to the window's error routine.
class SettingsTab {
public:
    // Makes the frame, a child of `parent`, with its controls; hidden until its tab is chosen.
    SettingsTab(frmMain& window, QWidget& parent);

    // Connects the controls' events to their handlers, each through the window's event guard.
    void connectHandlers();

    // ---- The settings ----------------------------------------------------------------------
    // The connection string and application code of the current destination; "" for none.
    QString ConnectionString() const;
    void setConnectionString(const QString& connection);
    QString CurrentApplicationCode() const;
    void setCurrentApplicationCode(const QString& code);
    int32_t DestinationDatabase() const { return m_destinationDatabase; }
    // Stores the destination and selects its option without applying anything.
    void selectDestination(int32_t destination);
    QString DataServerPath() const { return m_dataServerPath; }
    void setDataServerPath(const QString& command);
    uint8_t DDInstalled() const { return m_ddInstalled; }
    void setDDInstalled(uint8_t installed);
    QString DDConnectionString() const { return m_ddConnectionString; }
    void setDDConnectionString(const QString& connection);
    uint8_t TruncateStrings() const { return m_truncateStrings; }
    void setTruncateStrings(uint8_t truncate);

    // The settings kept for each destination, which the load sets without showing them.
    QString ControlConnectionString() const { return m_controlConnectionString; }
    QString PlanningConnectionString() const { return m_planningConnectionString; }
    QString ControlAppCode() const { return m_controlAppCode; }
    QString PlanningAppCode() const { return m_planningAppCode; }
    void keepControlConnectionString(const QString& connection) { m_controlConnectionString = connection; }
    void keepPlanningConnectionString(const QString& connection) { m_planningConnectionString = connection; }
    void keepControlAppCode(const QString& code) { m_controlAppCode = code; }
    void keepPlanningAppCode(const QString& code) { m_planningAppCode = code; }

    // The connection string a connection box stands for: a password still masked in it is the
    // one of the string the box was last filled with.
    QString connectionInBox(const ui::TextBox* box) const;
    // The destination the options select: 1 or 2.
    int32_t selectedDestination() const;

    // ---- Handlers --------------------------------------------------------------------------
    void chkTarnSUITE_Click(int index);
    void chkTarnSUITE_LostFocus(int index);
    // The data-dictionary check box: its connection box is usable only while it is ticked, and
    // then shows the stored data-dictionary connection.
    void chkDDInstalled_Click();
    void chkDDInstalled_LostFocus();
    void chkTruncateStrings_LostFocus();
    void txtDataServerPath_LostFocus();
    void txtDDConnectionString_LostFocus();
    void txtConnectionString_LostFocus();
    void txtCurrentApplicationCode_LostFocus();
    void imgConnections_Click();
    void imgDDConnections_Click();

    // ---- Controls --------------------------------------------------------------------------
    QWidget* frame() const { return m_frame; }
    // The destination options, indexed as on the window; a missing index raises 340.
    ui::OptionButton* chkTarnSUITE(int index) const;
    ui::CheckBox* chkDDInstalled() const { return m_chkDDInstalled; }
    ui::CheckBox* chkTruncateStrings() const { return m_chkTruncateStrings; }
    ui::TextBox* txtDataServerPath() const { return m_txtDataServerPath; }
    ui::TextBox* txtDDConnectionString() const { return m_ddConnection->box(); }
    ui::TextBox* txtConnectionString() const { return m_connection->box(); }
    ui::TextBox* txtCurrentApplicationCode() const { return m_txtCurrentApplicationCode; }
    QToolButton* imgConnections() const { return m_imgConnections; }
    QToolButton* imgDDConnections() const { return m_imgDDConnections; }

private:
    void createDestinationGroup();
    int ErrorHandler(const QString& label);
    void buildConnection(ConnectionBox& box);

    frmMain& m_window;

    QString m_controlConnectionString;
    QString m_planningConnectionString;
    QString m_dataServerPath;
    uint8_t m_ddInstalled = 0;
    QString m_ddConnectionString;
    QString m_controlAppCode;
    QString m_planningAppCode;
    int32_t m_destinationDatabase = 0;
    uint8_t m_truncateStrings = 0;
    // The destination selecting its own option: the option's click applies nothing.
    bool m_changingDestination = false;

    QWidget* m_frame = nullptr;
    ui::TextBox* m_txtDataServerPath = nullptr;
    ui::CheckBox* m_chkDDInstalled = nullptr;
    QLabel* m_lblDDConnectionString = nullptr;
    QToolButton* m_imgDDConnections = nullptr;
    ui::CheckBox* m_chkTruncateStrings = nullptr;
    std::array<ui::OptionButton*, 2> m_chkTarnSUITE{};
    ui::TextBox* m_txtCurrentApplicationCode = nullptr;
    QToolButton* m_imgConnections = nullptr;
    std::optional<ConnectionBox> m_ddConnection;
    std::optional<ConnectionBox> m_connection;
};

} // namespace listener
