#pragma once
#include "tests/fixtures/ui/UiTest.h"

#include "platform/vb/Error.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;

namespace ado {
class Connection;
}

namespace enginetest {

// A test of the engine: windows offscreen with scripted prompts and modal forms, the engine's
// thread state (current object, forms) fresh, the trace file in the test's log folder, and an
// empty application database made from the schema.
class EngineTest : public quorvane::test::UiTest {
protected:
    EngineTest();
    ~EngineTest() override;

    std::filesystem::path logFile() const { return logFolder() / "debug.txt"; }
    // The trace file's bytes; "" when there is none.
    std::string logBytes() const;

    std::filesystem::path databaseFile() const { return dir() / "app.sqlite3"; }
    QString connectionString() const;
    // An open connection to the test's database, made on first use: the schema alone, or with
    // the sample data when useSeed() was called first.
    std::shared_ptr<ado::Connection> database();
    void useSeed() { m_seed = true; }
    // Configuration rows: application code, record type, field, kind, value.
    void addDefault(const QString& appCode, const QString& recordType, const QString& field, int kind,
                    const QString& value = {});

private:
    std::shared_ptr<ado::Connection> m_database;
    bool m_seed = false;
};

// A double-click on a list item as the window system delivers it: press, release, double-click.
void doubleClick(QListWidget& list, QListWidgetItem& item);

// The error that `call` raises; a failed expectation when it raises none.
using quorvane::test::raisedBy;

} // namespace enginetest
