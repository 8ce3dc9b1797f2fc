#pragma once
// What the registration tests share: a main window over a sample database of the test's own,
// with the template store inside the test's folder.
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/SampleDatabase.h"
#include "tests/fixtures/ui/UiTest.h"

#include "listener/shell/frmMain.h"

#include "platform/ado/Connection.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BuiltPaths.h"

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

    // The build's record creation engine and planning transform in the test's own store, and the
    // sample templates, with the transform's output template, in the template store.
    void installSampleRegistration()
    {
        namespace fs = std::filesystem;
        com::registerLibrary(QStringLiteral(REGTEST_ENGINE_LIBRARY));
        com::registerLibrary(QStringLiteral(REGTEST_TRANSFORM_LIBRARY));
        for (const auto& entry : fs::directory_iterator(sourceDir() / "listener/samples/templates"))
            fs::copy_file(entry.path(), templateFolder() / entry.path().filename());
        fs::create_directory(templateFolder() / "Planning Portal Rules");
        fs::copy_file(sourceDir() / "standins/transform/rules/OutputTemplate.xml",
                      templateFolder() / "Planning Portal Rules/OutputTemplate.xml");
    }

    // The registration log's bytes; empty while there is none.
    std::string registrationLog() const
    {
        std::ifstream in(templateFolder() / "Portvigil_RegistrationLog.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QString status() const { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }

    ui::ListView* list() { return window->lstControl(); }
    ui::ListItem* row(const QString& column) { return list()->item(column); }

    listener::RegistrationServices& registration() { return window->registration(); }

    std::unique_ptr<listener::frmMain> window = std::make_unique<listener::frmMain>();
};

} // namespace registrationtest
