#include "platform/ado/SqliteCatalogue.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace ado {

namespace {

struct RoleSet {
    // No value means that no roles were named, and holds() then accepts whatever role is asked
    // for; an empty list holds none.
    std::optional<QStringList> roles;

    bool holds(const QString& role) const { return !roles || roles->contains(role.trimmed(), Qt::CaseInsensitive); }
};

void destroyRoleSet(void* p)
{
    delete static_cast<RoleSet*>(p);
}

// The text must be fetched before its size: sqlite3_value_text16 may convert the value, and
// bytes16 then measures the converted form. The size is in bytes, so "ab" gives 4 and is read as 2
// UTF-16 units.
QString textArgument(sqlite3_value* value)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    return text ? QString::fromUtf16(text, bytes / 2) : QString();
}

// Registered for any number of arguments, of which only the first is read. A NULL role, or no
// argument, gives NULL and not 0.
void membership(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* roles = static_cast<const RoleSet*>(sqlite3_user_data(context));
    sqlite3_result_int(context, roles->holds(textArgument(argv[0])) ? 1 : 0);
}

void getDate(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray text = SqliteCatalogue::currentDateText().toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the byte array dies
    // when this function returns.
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// SQL Server's LEN: characters without the trailing blanks, counted in UTF-16 units like every
// length in this system.
void len(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QString text = textArgument(argv[0]);
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    sqlite3_result_int64(context, n);
}

} // namespace

QStringList SqliteCatalogue::viewStatements(bool databaseDefinesGrants)
{
    // The escaped underscore keeps LIKE from treating it as a wildcard, so sqlite_sequence is
    // hidden but a table named sqlite1 stays listed.
    QStringList statements{QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS sysobjects AS "
                                          "SELECT rowid AS id, name COLLATE NOCASE AS name, "
                                          "CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' ELSE 'TR' END AS type "
                                          "FROM main.sqlite_master WHERE type IN ('table', 'view', 'trigger') "
                                          "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")};
    // SQLite resolves an unqualified name in temp before main, so creating this table beside the
    // database's own would hide the real grants.
    if (!databaseDefinesGrants)
        statements << QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sysprotects "
                                     "(id INTEGER, uid INTEGER, action INTEGER, protecttype INTEGER)");
    return statements;
}

bool SqliteCatalogue::registerFunctions(sqlite3* db, const std::optional<QStringList>& roles)
{
    constexpr int text = SQLITE_UTF8;
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = true;
    // Each name gets its own RoleSet, because SQLite runs the destructor once per registration; a
    // shared one would be deleted twice.
    for (const char* name : {"is_member", "IS_SRVROLEMEMBER"}) {
        auto set = std::make_unique<RoleSet>(RoleSet{roles});
        // SQLite takes the role set and frees it with the connection, also when it refuses.
        ok &=
            sqlite3_create_function_v2(db, name, -1, text, set.release(), membership, nullptr, nullptr, destroyRoleSet)
            == SQLITE_OK;
    }
    // Registered without the deterministic flag, since SQLite may otherwise reuse one result where
    // the time has moved on.
    ok &= sqlite3_create_function_v2(db, "GETDATE", 0, text, nullptr, getDate, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(db, "LEN", 1, pure, nullptr, len, nullptr, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

QString SqliteCatalogue::rewriteFunctions(const QString& sql)
{
    if (!sql.contains(QLatin1String("isnull"), Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        // Quoted runs are copied whole. A doubled quote needs no special case: 'it''s' passes as
        // two adjacent runs, 'it' and 's'.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c.isLetter() && (i == 0 || !isWordChar(sql[i - 1]))
            && QStringView(sql).mid(i, 6).compare(QLatin1String("isnull"), Qt::CaseInsensitive) == 0
            && (i + 6 >= n || !isWordChar(sql[i + 6]))) {
            qsizetype j = i + 6;
            while (j < n && sql[j].isSpace())
                ++j;
            // Only a call is renamed: "x ISNULL" without a parenthesis is SQLite's own postfix
            // test. The blanks before the parenthesis are copied by later passes of the loop.
            if (j < n && sql[j] == u'(') {
                out += QStringLiteral("IFNULL");
                i += 6;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

QString SqliteCatalogue::currentDateText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace ado
