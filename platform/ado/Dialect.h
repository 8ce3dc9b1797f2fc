#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace ado {

// The SQL that differs between the servers this layer reaches, for the statements the system
// builds itself. Configured statements and administrators' filters run as they are written.
class Dialect {
public:
    virtual ~Dialect() = default;

    static const Dialect& sqlServer();
    static const Dialect& sqlite();

    virtual QString name() const = 0;
    virtual bool isSqlite() const = 0;
    // Whether tables have owners (schemas) and databases catalogue names that statements and
    // schema restrictions may name.
    virtual bool hasOwners() const = 0;

    // A delimited identifier: [x] or "x", the closing delimiter doubled inside.
    virtual QString quoteIdentifier(const QString& identifier) const = 0;
    // A table named with its owner ("dbo", "qsysSequences"), both delimited; an empty owner
    // names the table alone.
    virtual QString qualify(const QString& owner, const QString& table) const = 0;
    // A table reference given as text, possibly qualified and delimited ("dbo"."qsysSequences",
    // [dbo].[x], Quorvane.dbo.x, Quorvane..x, Server.Quorvane.dbo.x), rewritten for this server:
    // where tables have owners every part is kept, an empty owner included; elsewhere the table
    // alone is named.
    QString tableReference(const QString& text) const;

    // SELECT of at most n rows: `selectList` is what follows SELECT, `rest` the FROM clause and
    // everything after it.
    virtual QString selectTop(int n, const QString& selectList, const QString& rest) const = 0;

    // One statement that advances a counter and returns its new value in one step, so that two
    // connections never draw the same number: table.valueColumn += table.stepColumn where
    // keyColumn = ? (the only parameter). It returns one row with one column, the new value.
    virtual QString drawNextNumber(const QString& owner, const QString& table, const QString& valueColumn,
                                   const QString& stepColumn, const QString& keyColumn) const = 0;

    // Whether a "/*" inside a block comment opens a nested comment that needs its own "*/", so
    // the comment ends only when every one opened is closed, rather than at the first "*/".
    virtual bool nestsBlockComments() const = 0;
    // Whether a lone carriage return ends a "--" comment, as a line feed does on every server.
    virtual bool carriageReturnEndsLineComment() const = 0;
    // Whether `name` delimits a name, as "name" and [name] do.
    virtual bool backQuotedNames() const = 0;
    // Whether "]]" inside [name] stands for one "]" of the name, rather than the first "]"
    // ending it.
    virtual bool bracketNamesDoubleTheirClose() const = 0;

    // A statement answering one row with one column: the name of the database the session
    // works in (ADO's DefaultDatabase).
    virtual QString selectDefaultDatabase() const = 0;

    // The statements that write and find single rows. `table` is a table reference made by
    // qualify() or tableReference(), columns are plain names, and every value is a ? mark,
    // filled in the order the columns are named.

    // SELECT * of a table named by itself.
    QString selectTable(const QString& table) const;
    // INSERT of the named columns; of the table's defaults alone when none is named.
    QString insert(const QString& table, const QStringList& columns) const;
    // SELECT of the named columns of the row whose key columns hold the given values.
    QString selectByKey(const QString& table, const QStringList& columns, const QStringList& keyColumns) const;

    // A column of the row as it was read, for the optimistic check: the row is found again only
    // while every such column still holds what was read (Null, or the value of a ? mark).
    struct ReadValue {
        QString column;
        bool isNull = false;
        bool isDate = false;
        QString declaredType; // the column's type as the server names it ("datetime"), if known
    };
    // UPDATE of the named columns (their ? marks first) of the row that still holds `read`.
    QString updateRow(const QString& table, const QStringList& columns, const std::vector<ReadValue>& read) const;
    // DELETE of the row that still holds `read`.
    QString deleteRow(const QString& table, const std::vector<ReadValue>& read) const;

    // Splits a possibly qualified, possibly delimited name into its parts ("a"."b" -> a, b).
    static QStringList splitQualifiedName(const QString& text);

protected:
    // The test that a column still holds the value of a ? mark.
    virtual QString sameValue(const QString& quotedColumn, const ReadValue& read) const;

private:
    QString rowCriteria(const std::vector<ReadValue>& read) const;
};

} // namespace ado
