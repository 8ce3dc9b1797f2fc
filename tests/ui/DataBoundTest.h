#pragma once
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/SampleDatabase.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <memory>

namespace quorvane::test {

// A window test with a database file of its own, made from the schema and seed.
class DataBoundTest : public UiTest {
protected:
    DataBoundTest();

    std::shared_ptr<ado::Connection> connection() const { return m_connection; }
    // qsysSequences as the sequences tab binds it: the whole table, static and updatable.
    std::shared_ptr<ado::Recordset> openSequences() const;
    // CurrentValue of a sequence as the database holds it, read on another connection.
    vb::Variant storedCurrentValue(const QString& sequence) const;

private:
    std::shared_ptr<ado::Connection> m_connection;
};

} // namespace quorvane::test
