#pragma once
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <memory>

namespace ado {
class Connection;
}

namespace listener {

class MainWindowServices;

// How the listener reaches the record creation engine: by programmatic identifier, newest
// installed version first, and by member name, one fresh object per record.
class DefaultsBinding {
public:
    explicit DefaultsBinding(MainWindowServices& window) : m_window(window) { }

    // A new object of the newest installed version ("clsDefaultsManagement" when
    // `GetManagement`, else "clsCreateNewRecord"), with DebugMode on except on 3.6.1. Nothing,
    // after the "No Valid Defaults Component" box, when no version can be made.
    vb::Variant GetDefault(bool GetManagement);
    // Opens `connection` anew with the connection string; false (and the connection closed)
    // when that fails.
    bool OpenDatabase(ado::Connection& connection, const QString& connectionString);
    // Creates one record of the application through a fresh engine object and answers the key
    // CreateRecord returned, "" when it failed. `recordType`, when given, receives the record
    // type the object ended with (the user may have picked it in the engine's prompt).
    QString AddRecord(const QString& AppCodeIn, const QString& ParentAltRef, const QString& AppDefaultType,
                      QString* recordType = nullptr);

    // As AddRecord, with a transaction begun on the engine's connection before the creation:
    // the engine creates the record inside it and commits nothing. `connection` receives that
    // connection, still in its transaction, for the caller to go on with and to end (null
    // when it could not be opened or its transaction not begun; the failure is then
    // lastFailure()).
    QString AddRecordInTransaction(const QString& AppCodeIn, const QString& AppDefaultType, QString* recordType,
                                   std::shared_ptr<ado::Connection>* connection);

    // The failure the last AddRecord met (number 0 when none), for the registration log and to
    // tell a temporary cause from a lasting one.
    const vb::Error& lastFailure() const { return m_lastFailure; }

private:
    QString addRecord(const QString& AppCodeIn, const QString& ParentAltRef, const QString& AppDefaultType,
                      QString* recordType, std::shared_ptr<ado::Connection>* joined);

    MainWindowServices& m_window;
    vb::Error m_lastFailure{0, QString()};
};

} // namespace listener
