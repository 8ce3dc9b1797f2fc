/*
 * Looks up a member by name and call kind in one pass over the table, preferring an exact kind to
 * a member that merely answers the call.
 */
#include "platform/com/MemberTable.h"

namespace com {

namespace {

bool answers(CallKind memberKind, CallKind callKind)
{
    if (memberKind == callKind)
        return true;
    const auto readKind = [](CallKind k) { return k == CallKind::Method || k == CallKind::PropertyGet; };
    return readKind(memberKind) && readKind(callKind);
}

} // namespace

const Member* MemberTable::find(QStringView name, CallKind kind) const
{
    const Member* fallback = nullptr;
    for (const Member& member : m_members) {
        if (name.compare(member.name, Qt::CaseInsensitive) != 0 || !answers(member.kind, kind))
            continue;
        if (member.kind == kind)
            return &member;
        // The first substitute is kept while the loop goes on, since an exact match may come
        // later.
        if (!fallback)
            fallback = &member;
    }
    return fallback;
}

} // namespace com
