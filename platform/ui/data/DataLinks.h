#pragma once
#include "platform/ado/ConnectionString.h"
#include "platform/ui/Form.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace ui {

// The data link dialog: builds or edits a connection string of the data layer. Its pages fill
// the keys of the two providers (a SQLite database file; SQL Server reached through ODBC with
// server, database, user name and password), and its grid shows every key of the string, so
// keys the pages do not know are kept and can be edited too. Every password is masked on
// screen: the password box starts with a mask, never with the password, the grid masks a
// password inside another value (Extended Properties) as well, and a mask left as shown keeps
// the password that was there. A key name typed in the grid that holds "=" or ";" is refused
// with a message and the edit undone. "Test Connection" opens the connection as it stands.
//
// "Allow saving password" decides whether the finished string carries the password, as the
// data layer's "Persist Security Info" does: unticked, the password is left out. A string
// handed in with a password (an empty one too) and no word on persisting it starts ticked, so
// OK without a change gives the string back as it came.
//
// The dialog is the form "DataLinks", shown through the modal runner.
// (No Q_OBJECT: the dialog declares no signals or slots of its own.)
class DataLinks : public Form {
public:
    static const QString Caption;
    static const QString PasswordMask;

    // A new connection string: the one built on OK, nothing on Cancel.
    static std::optional<QString> promptNew(QWidget* owner);
    // Edits `connectionString`: true on OK, with the edited string in it; false on Cancel, with
    // it untouched. A string that is not well formed raises 0x80004005 before anything shows.
    static bool promptEdit(QWidget* owner, QString& connectionString);

    // A dialog over the string (a new one when empty); not yet shown.
    explicit DataLinks(const QString& connectionString = {}, QWidget* owner = nullptr);

    // The string as OK would give it.
    QString result() const;
    bool accepted() const { return m_accepted; }

    // Opens and closes a connection with the string as it stands (the password included, ticked
    // or not) and says how that went.
    void TestConnection();
    // Picks the database file of an SQLite connection in the open-file dialog
    // ("GetOpenFileName"); its path goes into the file box.
    void BrowseForFile();

private:
    enum Page { SqlitePage, SqlServerPage, OtherPage };

    void createControls();
    QLayout* createProviderRow();
    QWidget* createFilePage();
    QWidget* createServerPage();
    QLayout* createButtons();
    void connectControls();
    void providerChosen(int item);
    void fieldEdited(const QString& key, const QString& text);
    void passwordEdited(const QString& text);
    void gridEdited(int row, int column);
    // Shows the string in the pages and, unless told otherwise, the grid.
    void refresh(bool withGrid = true);
    void refreshGrid();
    void addProviderItem(const QString& label, const QString& provider);
    // The string with the password, whatever the tick says.
    QString connectionText() const;

    QString m_given;
    ado::ConnectionString m_connection;
    // The password that the mask in the password box stands for.
    QString m_maskedPassword;
    bool m_allowSavingAtStart = false;
    bool m_accepted = false;
    bool m_refreshing = false;

    QComboBox* m_cboProvider = nullptr;
    QStackedWidget* m_fraConnection = nullptr;
    QLineEdit* m_txtDataSource = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QLineEdit* m_txtServer = nullptr;
    QLineEdit* m_txtDatabase = nullptr;
    QLineEdit* m_txtUserName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QCheckBox* m_chkAllowSaving = nullptr;
    QTableWidget* m_grdAll = nullptr;
    QPushButton* m_cmdTest = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace ui
