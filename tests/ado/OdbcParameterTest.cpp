// How the ODBC session binds text: as varying wide text up to 4,000 characters, so that a server
// can compare it with a column, and as long text only above that. The driver manager's trace
// records the SQL type of every binding.
#include "AdoTestDatabase.h"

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
    // The SQL types of the bindings the trace holds, in order.
    QStringList boundTypes() const
    {
        std::ifstream in(trace());
        std::stringstream text;
        text << in.rdbuf();
        static const QRegularExpression sqlType(QStringLiteral("SQL Type = (-?[0-9]+)"));
        QStringList types;
        for (const auto& match : sqlType.globalMatch(QString::fromStdString(text.str())))
            types << match.captured(1);
        return types;
    }
};

TEST_F(OdbcParameterTest, LongTextIsBoundAsVaryingTextUpTo4000Characters)
{
    auto c = Connection::create();
    c->Open(connectionString(Backend::Odbc));
    const QString address = QString(200, u'a');
    c->Execute(QStringLiteral("UPDATE Applications SET SITE_ADDRESS = ? WHERE AltRef = 'FP/06/0041'"), {address});
    std::filesystem::remove(trace());

    struct Case {
        qsizetype length;
        const char* sqlType;  // SQL_WVARCHAR -9, SQL_WLONGVARCHAR -10
    };
    const Case cases[] = {{200, "-9"}, {4000, "-9"}, {4001, "-10"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        const QString value = QString(k.length, u'a');
        auto rows = c->Execute(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE SITE_ADDRESS = ?"), {value});
        EXPECT_EQ(vb::CLng(rows->Fields(0).Value()), k.length == 200 ? 1 : 0);
        EXPECT_EQ(boundTypes(), QStringList{QString::fromLatin1(k.sqlType)});
        std::filesystem::remove(trace());
    }

    // The recordset finds a row with a long text again by comparing it, and writes it back.
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT AltRef, SITE_ADDRESS, POSTCODE FROM Applications WHERE AltRef = 'FP/06/0041'"), c,
             adOpenKeyset, adLockOptimistic);
    rs->Fields(QStringLiteral("POSTCODE")).setValue(QStringLiteral("TN2 8QT"));
    rs->Update();
    EXPECT_TRUE(boundTypes().contains(QStringLiteral("-9")));
    EXPECT_FALSE(boundTypes().contains(QStringLiteral("-10")));
}

} // namespace
