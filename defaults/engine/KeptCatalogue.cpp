#include "defaults/engine/KeptCatalogue.h"

#include "defaults/engine/CreationQueries.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/sqlite/SqliteChangeWatch.h"

#include <map>
#include <optional>
#include <tuple>

namespace defaults {

size_t KeptRows::column(const QString& name) const
{
    // Names of another length never match, whatever their letters' case: most are passed over
    // without the comparison that folds case.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].size() == name.size() && columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<size_t>(i);
    ado::raise(ado::Raiser::Fields, ado::err::ItemNotFound);
}

namespace KeptCatalogue {

namespace {

enum class Read { Configuration, KeyColumn };

// One read: which, the owner the tables are named with, its values.
using ReadKey = std::tuple<Read, QString, QString, QString>;

// What was read on the sessions of one database or another, by the session whose stamp it
// goes with: a thread whose creations take turns between pooled sessions keeps each one's.
struct Kept {
    ado::SqliteChangeWatch::Stamp stamp;
    std::map<ReadKey, std::shared_ptr<const KeptRows>> reads;
};
constexpr size_t KeptSessions = 8;

std::map<uint64_t, Kept>& kept()
{
    thread_local std::map<uint64_t, Kept> bySession;
    return bySession;
}

std::shared_ptr<const KeptRows> readRows(ado::Connection& own, const QString& sql,
                                         const std::vector<vb::Variant>& values)
{
    auto read = std::make_shared<KeptRows>();
    const auto rows = own.Execute(sql, values);
    const int32_t count = rows->Fields().Count();
    for (int32_t i = 0; i < count; ++i)
        read->columns << rows->Fields(i).Name();
    for (; !rows->Eof(); rows->MoveNext()) {
        std::vector<vb::Variant>& row = read->rows.emplace_back();
        row.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            row.push_back(rows->Fields(i).Value());
    }
    rows->Close();
    return read;
}

std::shared_ptr<const KeptRows> keptRead(ado::Connection& db, ado::Connection& own, const ReadKey& key,
                                         const QString& sql, const std::vector<vb::Variant>& values)
{
    // Taken before the read: whatever changes from here on moves the stamp.
    const std::optional<ado::SqliteChangeWatch::Stamp> stamp =
        ado::SqliteChangeWatch::stamp(db.session(), {"qsysDefaultsMain", "zstblAddToSQL"});
    if (!stamp)
        return readRows(own, sql, values);
    std::map<uint64_t, Kept>& bySession = kept();
    auto session = bySession.find(stamp->watch);
    if (session == bySession.end()) {
        if (bySession.size() >= KeptSessions)
            bySession.clear();
        session = bySession.emplace(stamp->watch, Kept{*stamp, {}}).first;
    }
    Kept& reads = session->second;
    if (reads.stamp != *stamp) {
        reads.reads.clear();
        reads.stamp = *stamp;
    }
    if (const auto found = reads.reads.find(key); found != reads.reads.end())
        return found->second;
    std::shared_ptr<const KeptRows> read = readRows(own, sql, values);
    reads.reads.emplace(key, read);
    return read;
}

} // namespace

std::shared_ptr<const KeptRows> configuration(ado::Connection& db, ado::Connection& own, const QString& owner,
                                              const QString& appCode, const QString& recordType)
{
    return keptRead(db, own, ReadKey{Read::Configuration, owner, appCode, recordType},
                    CreationQueries(own.dialect(), owner).configuration(),
                    {vb::Variant(appCode), vb::Variant(recordType)});
}

std::shared_ptr<const KeptRows> keyColumn(ado::Connection& db, ado::Connection& own, const QString& owner,
                                          const QString& appCode)
{
    return keptRead(db, own, ReadKey{Read::KeyColumn, owner, appCode, QString()},
                    CreationQueries(own.dialect(), owner).keyColumn(), {vb::Variant(appCode)});
}

void forget()
{
    kept().clear();
}

} // namespace KeptCatalogue

} // namespace defaults
