#pragma once
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace defaults {

// The rows of one read of the engine's own tables, every column's value as the recordset gave it.
struct KeptRows {
    QStringList columns;
    std::vector<std::vector<vb::Variant>> rows;

    bool empty() const { return rows.empty(); }
    // The place of a column found by name as the recordset finds it (in any letter case);
    // the recordset's error (3265) when the read has no such column.
    size_t column(const QString& name) const;
};

// What every creation reads of the engine's configuration before it writes: the record type's
// configuration rows (qsysDefaultsMain) and the application's key column (zstblAddToSQL). On
// SQLite the rows are kept per thread and read again only when the creation's session says that
// those tables may have changed since (SqliteChangeWatch: another connection or process committed
// anything, the schema changed, or the session itself wrote either table, the administration
// window through the same pooled session included). On other servers there is no such signal,
// and every creation reads them. The reads run on the creation's reading connection `own`, the
// stamp is taken on its writing connection `db` before the read.
namespace KeptCatalogue {

// The configuration rows of a record type: AppCode, AppDefaultType (CreationQueries::configuration).
std::shared_ptr<const KeptRows> configuration(ado::Connection& db, ado::Connection& own, const QString& owner,
                                              const QString& appCode, const QString& recordType);
// The key column of an application's records (CreationQueries::keyColumn).
std::shared_ptr<const KeptRows> keyColumn(ado::Connection& db, ado::Connection& own, const QString& owner,
                                          const QString& appCode);
// Drops what this thread keeps: a creation that failed may have failed on what was kept.
void forget();

} // namespace KeptCatalogue

} // namespace defaults
