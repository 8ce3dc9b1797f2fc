#pragma once
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace ui {
class Node;
class TreeView;
} // namespace ui

namespace defaults {
class frmManagement;
}

namespace admintest {

// A test of the defaults administration: windows offscreen with scripted prompts and modal
// forms, the administration's thread state (object, data environment, window) fresh, and an
// application database of the test's own made from the schema (with the sample data unless
// emptyDatabase() was called first).
class AdminTest : public quorvane::test::UiTest {
protected:
    AdminTest();
    ~AdminTest() override;

    std::filesystem::path databaseFile() const { return dir() / "app.sqlite3"; }
    QString connectionString() const;
    void emptyDatabase() { m_seed = false; }
    // A connection of the test's own to the database, made (with the database) on first use.
    std::shared_ptr<ado::Connection> database();
    // The administration window, loaded and shown, with cnMain open on the test's database.
    defaults::frmManagement& window();
    // Picks an application in the list as the user does.
    void chooseApplication(const QString& description);
    ui::TreeView& tree();
    // The node of a record type, or of a field of it; fails the test when there is none.
    ui::Node* node(const QString& recordType, const QString& field = {});
    // Selects and clicks a node as the user does.
    void click(ui::Node* node);
    // A button or a toolbar key, clicked as the user does.
    void press(const QString& button);

    // Rows of the configuration table: application, record type, field, kind, value.
    void addDefault(const QString& appCode, const QString& recordType, const QString& field, int kind,
                    const QString& value, const QString& table = QStringLiteral("Applications"));
    // One column of the configuration row, or "<none>" when the row does not exist.
    QString stored(const QString& appCode, const QString& recordType, const QString& field,
                   const QString& column = QStringLiteral("DefaultValue"));
    int count(const QString& sql);

private:
    std::shared_ptr<ado::Connection> m_database;
    bool m_seed = true;
};

} // namespace admintest
