// The record creation engine's parsers. The first byte chooses:
//   'r'  the pick-list text (row source) of the rest;
//   's', 'q'  SQL-token substitution for SQLite or SQL Server: statement NUL F NUL G, where F
//        and G are the values of the fields of those names;
//   'c'  composite expansion: expression NUL F NUL G.
#include "FuzzSupport.h"

#include "defaults/engine/CompositeTokens.h"
#include "defaults/engine/RowSource.h"
#include "defaults/engine/SqlTokens.h"
#include "defaults/engine/WorkingRecord.h"
#include "platform/ado/Dialect.h"
#include "platform/vb/Error.h"

using namespace quorvane::fuzz;

namespace {

defaults::WorkingRecord recordOf(std::string_view f, std::string_view g)
{
    defaults::WorkingRecord record;
    record.append(QStringLiteral("F"));
    record.append(QStringLiteral("G"));
    record.append(QStringLiteral("Unset"));
    record.setValue(QStringLiteral("F"), text(f));
    record.setValue(QStringLiteral("G"), text(g));
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest = bytes(data + 1, size - 1);
    const auto part = parts(rest, 3);
    try {
        switch (data[0]) {
        case 'r': defaults::ParseRowSource(text(rest)); break;
        case 's':
        case 'q': {
            const auto& dialect = data[0] == 's' ? ado::Dialect::sqlite() : ado::Dialect::sqlServer();
            const auto ready = defaults::SubstituteSqlTokens(text(part[0]), recordOf(part[1], part[2]), dialect);
            require(ready.sql.count(u'?') >= static_cast<qsizetype>(ready.parameters.size()),
                    "a mark for each parameter");
            break;
        }
        case 'c': defaults::ExpandCompositeTokens(text(part[0]), recordOf(part[1], part[2])); break;
        default: break;
        }
    } catch (const vb::Error&) {
        // A field value longer than a field holds; 6 when a composite outgrows the 16-bit limit.
    }
    return 0;
}
