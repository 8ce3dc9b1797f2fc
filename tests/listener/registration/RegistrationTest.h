#pragma once
// What the registration tests share: a main window over a sample database of the test's own,
// with the template store inside the test's folder.
#include "ui/UiTest.h"
#include "qt/QStringPrinter.h"
#include "qt/SampleDatabase.h"

#include "listener/shell/frmMain.h"

#include "platform/ado/Connection.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QString>

#include <filesystem>
#include <memory>

namespace registrationtest {

class RegistrationTest : public quorvane::test::UiTest {
protected:
    RegistrationTest()
    {
        quorvane::test::createDatabase(databaseFile());
        std::filesystem::create_directory(templateFolder());
    }

    std::filesystem::path databaseFile() const { return dir() / "quorvane.sqlite3"; }
    std::filesystem::path templateFolder() const { return dir() / "templates"; }
    QString connectionString() const
    {
        return QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(databaseFile().string());
    }

    // The window on a destination (1 building control, 2 planning) of the sample database.
    void useDestination(int destination, const QString& applicationCode)
    {
        window->setDestinationDatabase(destination);
        window->setConnectionString(connectionString());
        window->setCurrentApplicationCode(applicationCode);
        window->setTemplateStore(QString::fromStdString(templateFolder().string()));
    }

    // Runs a statement on the sample database.
    void execute(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        connection->Execute(sql);
        connection->Close();
    }

    ui::ListView* list() { return window->lstControl(); }
    ui::ListItem* row(const QString& column) { return list()->item(column); }

    listener::RegistrationServices& registration() { return window->registration(); }

    std::unique_ptr<listener::frmMain> window = std::make_unique<listener::frmMain>();
};

} // namespace registrationtest
