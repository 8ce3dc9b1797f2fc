/*
 * Supplies SQL Server's answers to the Dialect interface: fixed facts are given inline here, while
 * statement text is built in the .cpp. SqlLexer relies on the flags below to decide where a
 * comment or a quoted name ends.
 */
#pragma once
#include "platform/ado/Dialect.h"

namespace ado {

class SqlServerDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQL Server"); }
    bool isSqlite() const override { return false; }
    bool hasOwners() const override { return true; }
    QString quoteIdentifier(const QString& identifier) const override;
    QString qualify(const QString& owner, const QString& table) const override;
    QString selectTop(int n, const QString& selectList, const QString& rest) const override;
    QString drawNextNumber(const QString& owner, const QString& table, const QString& valueColumn,
                           const QString& stepColumn, const QString& keyColumn) const override;
    bool nestsBlockComments() const override { return true; }
    bool carriageReturnEndsLineComment() const override { return true; }
    bool backQuotedNames() const override { return false; }
    // Matches quoteIdentifier, which writes a ] inside a name as ]]; the lexer therefore reads
    // [a]]b] as one name and does not stop at the first ].
    bool bracketNamesDoubleTheirClose() const override { return true; }
    QString selectDefaultDatabase() const override { return QStringLiteral("SELECT DB_NAME()"); }

protected:
    QString sameValue(const QString& quotedColumn, const ReadValue& read) const override;
};

} // namespace ado
