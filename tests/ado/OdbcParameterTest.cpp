// How the ODBC session binds its parameters: text as varying wide text declared 4,000
// characters long whatever its length, unlimited above that (never as long text, which a server
// compares with nothing); text for a varchar column as varchar; a Null as its column's type.
// The driver manager's trace records the SQL type and size of every binding.
#include "AdoTestDatabase.h"

#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <fstream>
#include <sstream>

using namespace ado;
using namespace quorvane::test;

namespace {

class OdbcParameterTest : public AdoTest {
protected:
    OdbcParameterTest()
    {
        // The driver manager reads its trace switch from the test's own odbcinst.ini.
        std::ofstream(dir() / "odbc" / "odbcinst.ini", std::ios::app)
            << "[ODBC]\nTrace=Yes\nTraceFile=" << trace().string() << "\n";
    }
    std::filesystem::path trace() const { return dir() / "odbc-trace.log"; }
    // The SQL type and declared size ("-9/4000") of every binding the trace holds, in order.
    QStringList boundTypes() const
    {
        std::ifstream in(trace());
        std::stringstream text;
        text << in.rdbuf();
        static const QRegularExpression binding(
            QStringLiteral(R"(SQL Type = (-?[0-9]+)[^\n]*\n\s*Col Def = ([0-9]+))"));
        QStringList types;
        for (const auto& match : binding.globalMatch(QString::fromStdString(text.str())))
            types << match.captured(1) + u'/' + match.captured(2);
        return types;
    }
    // The same without the catalogue reads of the SQLite ODBC path, which QtSql binds itself
    // (wide text sized by its value); the layer's own bindings are all 4,000, 8,000 or unlimited.
    QStringList layerBoundTypes() const
    {
        QStringList types = boundTypes();
        types.removeIf([](const QString& binding) {
            return binding.startsWith(QLatin1String("-9/")) && binding != QLatin1String("-9/4000")
                && binding != QLatin1String("-9/0");
        });
        return types;
    }
    void forget() const { std::filesystem::remove(trace()); }
};

// SQL types: SQL_VARCHAR 12, SQL_WVARCHAR -9, SQL_VARBINARY -3.
TEST_F(OdbcParameterTest, TextIsDeclared4000CharactersLongOrUnlimited)
{
    auto c = Connection::create();
    c->Open(connectionString(Backend::Odbc));
    const QString address = QString(200, u'a');
    c->Execute(QStringLiteral("UPDATE Applications SET SITE_ADDRESS = ? WHERE AltRef = 'FP/06/0041'"), {address});
    forget();

    struct Case {
        qsizetype length;
        const char* binding;
    };
    const Case cases[] = {{1, "-9/4000"}, {200, "-9/4000"}, {4000, "-9/4000"}, {4001, "-9/0"}, {20000, "-9/0"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        const QString value = QString(k.length, u'a');
        auto rows = c->Execute(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE SITE_ADDRESS = ?"), {value});
        EXPECT_EQ(vb::CLng(rows->Fields(0).Value()), k.length == 200 ? 1 : 0);
        EXPECT_EQ(boundTypes(), QStringList{QString::fromLatin1(k.binding)});
        forget();
    }
    // Unlimited text still reaches the column whole.
    const QString longText = QString(5000, u'b');
    c->Execute(QStringLiteral("UPDATE Applications SET Description = ? WHERE AltRef = 'FP/06/0041'"), {longText});
    EXPECT_EQ(vb::CStr(c->Execute(QStringLiteral("SELECT Description FROM Applications WHERE AltRef = 'FP/06/0041'"))
                           ->Fields(0)
                           .Value()),
              longText);
}

// The layer knows the column types of a recordset's fields and of the columns ColumnValues is
// given: there varchar keys go as varchar, and a Null as its column's type.
TEST_F(OdbcParameterTest, TextForVarcharColumnsIsBoundAsVarcharAndNullsAsTheirColumns)
{
    auto c = Connection::create();
    c->Open(connectionString(Backend::Odbc));
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT AltRef, POSTCODE, RecordStamp FROM Applications WHERE AltRef = 'FP/06/0041'"), c,
             adOpenKeyset, adLockOptimistic);
    forget();
    rs->Fields(QStringLiteral("POSTCODE")).setValue(QStringLiteral("TN2 8QT"));
    rs->Fields(QStringLiteral("RecordStamp")).setValue(vb::Variant::null());
    rs->Update();
    // SET POSTCODE, RecordStamp; WHERE AltRef, POSTCODE (RecordStamp was Null, and binary does
    // not compare); then the row read back by its key.
    EXPECT_EQ(layerBoundTypes(), (QStringList{"12/4000", "-3/8000", "12/4000", "12/4000", "12/4000"}));
    forget();

    const std::vector<QVariant> key =
        ColumnValues::bound(*c, QStringLiteral("dbo"), QStringLiteral("Applications"),
                            {QStringLiteral("AltRef"), QStringLiteral("RecordStamp")},
                            {vb::Variant(QStringLiteral("FP/06/0041")), vb::Variant::null()});
    int32_t changed = c->executeCounted(QStringLiteral("UPDATE Applications SET RecordStamp = ? WHERE AltRef = ?"),
                                        std::vector<QVariant>{key[1], key[0]});
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(layerBoundTypes(), (QStringList{"-3/8000", "12/4000"}));
}

} // namespace
