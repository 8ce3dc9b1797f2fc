// The progress dialog's showing: deferred while a creation is quick, on screen while it waits.
#include "EngineTest.h"

#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreatingRecord.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QEvent>

namespace {

using defaults::clsCreateNewRecord;
using defaults::fdlgCreatingRecord;

class fdlgCreatingRecordTest : public enginetest::EngineTest { };

// Counts the times a widget comes on screen.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

} // namespace

// A creation that waits for another writer's lock is no quick creation: the dialog comes up
// while the statement waits, though no event loop runs then.
TEST_F(fdlgCreatingRecordTest, ACreationWaitingForALockBringsTheDialogUp)
{
    database()->Execute(QStringLiteral("INSERT INTO zstblAddToSQL (ApplicationCode, KeyTableName, UniqueIdentifier) "
                                       "VALUES ('BC', 'Applications', 'AltRef')"));
    addDefault(QStringLiteral("BC"), QStringLiteral("T"), QStringLiteral("AltRef"), 1, QStringLiteral("L/1"));
    auto engine = clsCreateNewRecord::create();
    engine->setAppCode(QStringLiteral("BC"));
    engine->setAppDefaultType(QStringLiteral("T"));
    engine->DBConnection()->setCommandTimeout(1);
    engine->DBConnection()->Open(connectionString());

    ShowCounter counter;
    fdlgCreatingRecord::Default().installEventFilter(&counter);
    auto other = database();
    other->BeginTrans(); // holds the write lock for the whole creation
    const vb::Error raised = enginetest::raisedBy([&] { engine->CreateRecord(); });
    other->RollbackTrans();
    EXPECT_TRUE(raised.description().startsWith(QStringLiteral("database is locked")))
        << raised.description().toStdString();
    EXPECT_EQ(counter.shown, 1);
    EXPECT_FALSE(fdlgCreatingRecord::Default().isVisible());

    // With the lock free the same creation goes through.
    EXPECT_EQ(engine->CreateRecord(), QStringLiteral("L/1"));
    fdlgCreatingRecord::Default().removeEventFilter(&counter);
}
