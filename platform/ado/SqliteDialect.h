#pragma once
#include "platform/ado/Dialect.h"

namespace ado {

// SQLite has no owners and no catalogues: a database file holds one set of table names. The
// owner that the system's statements carry for SQL Server is therefore dropped here.
class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }
    bool isSqlite() const override { return true; }
    bool hasOwners() const override { return false; }
    QString quoteIdentifier(const QString& identifier) const override;
    QString qualify(const QString& owner, const QString& table) const override;
    QString selectTop(int n, const QString& selectList, const QString& rest) const override;
    QString drawNextNumber(const QString& owner, const QString& table, const QString& valueColumn,
                           const QString& stepColumn, const QString& keyColumn) const override;
    bool nestsBlockComments() const override { return false; }
    bool carriageReturnEndsLineComment() const override { return false; }
    bool backQuotedNames() const override { return true; }
    bool bracketNamesDoubleTheirClose() const override { return false; }
    // A database file is one database, which SQLite calls "main".
    QString selectDefaultDatabase() const override { return QStringLiteral("SELECT 'main'"); }

protected:
    QString sameValue(const QString& quotedColumn, const ReadValue& read) const override;
};

} // namespace ado
