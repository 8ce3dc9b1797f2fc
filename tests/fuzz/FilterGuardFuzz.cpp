// The composite updater's filter check against the server that would run the filter. The first
// byte chooses the dialect:
//   's'  SQLite, judged by SQLite's own parser: a filter the check takes, put inside the
//        updater's SELECT as the updater puts it, is either refused by SQLite or read as that
//        one read-only statement with nothing after it;
//   'q'  SQL Server, judged by reading the whole statement again: no ";" and the updater's
//        bracket closed by the updater's own ")" and by nothing before it.
// The rest is the filter as typed.
#include "FuzzSupport.h"

#include "defaults/admin/CompositeUpdater.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Error.h"

#include <sqlite3.h>

using namespace quorvane::fuzz;

namespace {

const char* const schema = "CREATE TABLE Applications (AltRef TEXT, AppCode TEXT, RefNo INTEGER, RYEAR INTEGER);"
                           "CREATE TABLE AssociatedApps (AltRef1 TEXT, AltRef2 TEXT);";

sqlite3* judge()
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        require(sqlite3_open(":memory:", &opened) == SQLITE_OK, "an in-memory database");
        require(sqlite3_exec(opened, schema, nullptr, nullptr, nullptr) == SQLITE_OK, "the tables");
        return opened;
    }();
    return db;
}

bool taken(const QString& filter, const ado::Dialect& dialect)
{
    try {
        defaults::CompositeUpdater::CheckFilter(filter, dialect);
        return true;
    } catch (const vb::Error& refused) {
        require(refused.number() == 5, "a refusal is error 5");
        return false;
    }
}

void judgeBySqlite(const QString& statement)
{
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(judge(), sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return; // SQLite refuses it: nothing runs
    }
    require(stmt != nullptr, "the updater's SELECT is a statement");
    require(sqlite3_stmt_readonly(stmt) != 0, "the updater's SELECT only reads");
    sqlite3_finalize(stmt);
    // What follows the statement must be nothing but spaces and comments.
    sqlite3_stmt* next = nullptr;
    const int rc =
        sqlite3_prepare_v2(judge(), tail, static_cast<int>(sql.constData() + sql.size() - tail), &next, nullptr);
    require(rc != SQLITE_OK || next == nullptr, "nothing runs after the updater's SELECT");
    sqlite3_finalize(next);
}

void judgeByReading(const QString& statement, qsizetype filterStart)
{
    using Kind = ado::SqlToken::Kind;
    int depth = 0;
    bool closedByUpdater = false;
    for (const ado::SqlToken& token : ado::SqlLexer(statement, ado::Dialect::sqlServer()).tokens()) {
        require(token.closed, "every quotation and comment closes");
        require(token.kind != Kind::Semicolon, "no statement ends");
        if (token.kind == Kind::OpenParen)
            ++depth;
        if (token.kind == Kind::CloseParen && --depth == 0 && token.start >= filterStart) {
            require(token.end == statement.size(), "only the updater's bracket closes the condition");
            closedByUpdater = true;
        }
    }
    require(closedByUpdater, "the updater's bracket closes the condition");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || (data[0] != 's' && data[0] != 'q'))
        return 0;
    const QString filter = defaults::CompositeUpdater::usableFilter(text(bytes(data + 1, size - 1)));
    const bool sqlite = data[0] == 's';
    const ado::Dialect& dialect = sqlite ? ado::Dialect::sqlite() : ado::Dialect::sqlServer();
    if (filter.isEmpty() || !taken(filter, dialect))
        return 0;
    const QString head = QStringLiteral("SELECT COUNT(*) AS CountOfStar FROM ")
        + dialect.quoteIdentifier(QStringLiteral("Applications"));
    const QString statement = head + defaults::CompositeUpdater::whereClause(filter);
    if (sqlite)
        judgeBySqlite(statement);
    else
        judgeByReading(statement, head.size());
    return 0;
}
