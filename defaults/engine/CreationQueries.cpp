/*
 * Builds the SQL texts of a creation and of a change of record type; it runs none of them, and
 * callers bind the values to the ? marks by position. Table names go through table(), or straight
 * to the dialect where the owner must be left out. The configuration, key column, sequence and
 * insert texts come from a cache that each thread has for itself, keyed by dialect and owner. The
 * remaining texts are put together again on every call.
 */
#include "defaults/engine/CreationQueries.h"

#include "platform/ado/Dialect.h"

#include <array>
#include <functional>

namespace defaults {

namespace {

// The texts of a creation, made once for the dialect and owner a thread last asked for: a
// listener makes a new engine object for every record, and the data layer finds a statement
// it keeps prepared at once by the very text object it ran before. Dialects live as long as
// the program.
enum class Text { Configuration, KeyColumn, DrawSequenceNumber, Count };

// A null string marks a text not made yet. Everything in here belongs to the one dialect and owner
// named at the top.
struct KeptTexts {
    const ado::Dialect* dialect = nullptr;
    QString owner;
    std::array<QString, static_cast<size_t>(Text::Count)> texts;
    // The last insert made, by table and columns.
    QString insertTable;
    QStringList insertColumns;
    QString insert;
};

// There is one slot per thread, so no lock is needed. A thread that alternates between two owners
// rebuilds its texts at each switch. The reference returned points into that slot, whose contents
// the next call with another dialect or owner replaces.
KeptTexts& keptTexts(const ado::Dialect& dialect, const QString& owner)
{
    thread_local KeptTexts kept;
    if (kept.dialect != &dialect || kept.owner != owner) {
        // Starting from an empty set also drops the kept insert, so no text naming the former
        // owner's tables can be handed out.
        kept = KeptTexts{};
        kept.dialect = &dialect;
        kept.owner = owner;
    }
    return kept;
}

// Calls make only when the text is still missing, and before returning, so a lambda that captures
// this is never kept. The copy returned shares its characters with the kept string, which lets the
// same text object be recognised on the next run.
QString keptText(const ado::Dialect& dialect, const QString& owner, Text which, const std::function<QString()>& make)
{
    QString& text = keptTexts(dialect, owner).texts[static_cast<size_t>(which)];
    if (text.isNull())
        text = make();
    return text;
}

} // namespace

// The dialect is held by reference and must outlive this object; the owner is copied.
CreationQueries::CreationQueries(const ado::Dialect& dialect, const QString& owner) : m_dialect(dialect), m_owner(owner)
{
}

QString CreationQueries::table(const QString& name) const
{
    return m_dialect.qualify(m_owner, name);
}

QString CreationQueries::configuration() const
{
    return keptText(m_dialect, m_owner, Text::Configuration, [this] {
        return QStringLiteral("SELECT * FROM %1 WHERE AppCode = ? AND AppDefaultType = ?")
            .arg(table(QStringLiteral("qsysDefaultsMain")));
    });
}

// Grouping gives each record type once, however many field rows it has.
QString CreationQueries::recordTypes() const
{
    return QStringLiteral("SELECT AppDefaultType FROM %1 WHERE AppCode = ? GROUP BY AppDefaultType")
        .arg(table(QStringLiteral("qsysDefaultsMain")));
}

// The outer SELECT has no FROM, so the answer is one row of two columns even when no grant matches
// and the count is 0.
QString CreationQueries::insertPermission() const
{
    // The server's own catalogue, never owner-qualified.
    return QStringLiteral("SELECT (SELECT COUNT(*) FROM sysprotects INNER JOIN sysobjects ON sysobjects.id = "
                          "sysprotects.id WHERE sysobjects.name = ? AND sysprotects.action = ?), "
                          "is_member('db_owner') + IS_SRVROLEMEMBER('sysadmin')");
}

QString CreationQueries::drawSequenceNumber() const
{
    return keptText(m_dialect, m_owner, Text::DrawSequenceNumber, [this] {
        return m_dialect.drawNextNumber(m_owner, QStringLiteral("qsysSequences"), QStringLiteral("CurrentValue"),
                                        QStringLiteral("StepInterval"), QStringLiteral("SequenceName"));
    });
}

QString CreationQueries::keyColumn() const
{
    return keptText(m_dialect, m_owner, Text::KeyColumn, [this] {
        return QStringLiteral("SELECT UniqueIdentifier FROM %1 WHERE ApplicationCode = ?")
            .arg(table(QStringLiteral("zstblAddToSQL")));
    });
}

// Only the last insert is kept, which suits a run of records for the same table and columns. The
// comparison of columns respects their order: A, B followed by B, A makes a new text, as it must,
// because the values are bound by position.
QString CreationQueries::insertRecord(const QString& tableName, const QStringList& columns) const
{
    KeptTexts& kept = keptTexts(m_dialect, m_owner);
    if (kept.insert.isNull() || kept.insertTable != tableName || kept.insertColumns != columns) {
        kept.insert = m_dialect.insert(table(tableName), columns);
        kept.insertTable = tableName;
        kept.insertColumns = columns;
    }
    return kept.insert;
}

QString CreationQueries::applicationRow() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE ApplicationCode = ?").arg(table(QStringLiteral("zstblAddToSQL")));
}

QString CreationQueries::sourceRecord(const QString& tableName) const
{
    return QStringLiteral("SELECT * FROM %1 WHERE AppCode = ? AND AltRef = ?").arg(table(tableName));
}

// The conditions on DefDest in the WHERE clause drop source rows without a partner, so a field
// configured for the source type alone does not appear. The kind is tested on the destination side
// only, which lets a row through when the source has another kind.
QString CreationQueries::differingDefaults() const
{
    const QString defaults = m_dialect.qualify(QString(), QStringLiteral("qsysDefaultsMain"));
    return QStringLiteral("SELECT DefSource.AppCode AS SAppCode, DefSource.AppDefaultType AS SAppDefaultType, "
                          "DefSource.FieldName AS SFieldName, DefSource.TableName AS STableName, "
                          "DefSource.DefaultValue AS SDefaultValue, DefDest.AppCode AS DAppCode, "
                          "DefDest.AppDefaultType AS DAppDefaultType, DefDest.FieldName AS DFieldName, "
                          "DefDest.TableName AS DTableName, DefDest.DefaultValue AS DDefaultValue "
                          "FROM %1 AS DefSource LEFT JOIN %1 AS DefDest ON DefSource.FieldName = DefDest.FieldName "
                          "WHERE DefSource.AppDefaultType = ? AND DefDest.AppDefaultType = ? AND DefSource.AppCode = ? "
                          "AND DefDest.AppCode = ? AND (DefSource.DefaultValue <> DefDest.DefaultValue "
                          "OR DefSource.DefaultType <> DefDest.DefaultType) AND DefDest.DefaultType = ?")
        .arg(defaults);
}

// The column names repeat the D names of differingDefaults(), so the destination columns of both
// results can be read by the same names.
QString CreationQueries::destinationComposites() const
{
    return QStringLiteral("SELECT AppCode AS DAppCode, AppDefaultType AS DAppDefaultType, FieldName AS DFieldName, "
                          "TableName AS DTableName, DefaultValue AS DDefaultValue FROM %1 AS DefDest "
                          "WHERE AppDefaultType = ? AND AppCode = ? AND DefaultType = ?")
        .arg(table(QStringLiteral("qsysDefaultsMain")));
}

// The first arg fills in the table and the second puts the side into all four column names: side 2
// gives ApplicationCode2 and AltRef2 in both the SET and the WHERE part.
QString CreationQueries::relink(int side) const
{
    return QStringLiteral(
               "UPDATE %1 SET ApplicationCode%2 = ?, AltRef%2 = ? WHERE ApplicationCode%2 = ? AND AltRef%2 = ?")
        .arg(table(QStringLiteral("AssociatedApps")))
        .arg(side);
}

} // namespace defaults
