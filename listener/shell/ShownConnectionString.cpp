/*
 * Masks stored connection strings for display and merges the stored secrets back into text read
 * from a box.
 */
#include "listener/shell/ShownConnectionString.h"

#include "platform/ado/ConnectionString.h"
#include "platform/vb/Error.h"

namespace listener {

namespace {

const QString maskText = QStringLiteral("****");

} // namespace

QString shownConnectionString(const QString& stored)
{
    return ado::ConnectionString::mask(stored);
}

QString connectionStringFromBox(const QString& boxText, const QString& stored)
{
    if (boxText == shownConnectionString(stored))
        return stored;
    if (!boxText.contains(maskText))
        return boxText;
    try {
        ado::ConnectionString typed = ado::ConnectionString::parse(boxText);
        const ado::ConnectionString kept = ado::ConnectionString::parse(stored);
        bool replaced = false;
        // A separate copy to loop over, because set() changes typed meanwhile.
        const auto entries = typed.entries();
        for (const auto& [key, value] : entries) {
            // The value must be exactly the mask: for a secret key stored as abc, **** becomes
            // abc, but ****x stays as typed.
            if (ado::ConnectionString::isSecretKey(key) && value == maskText && kept.contains(key)) {
                typed.set(key, kept.value(key));
                replaced = true;
            }
        }
        // Written differently but the same entries: the stored string as it was.
        if (typed.toString() == kept.toString())
            return stored;
        return replaced ? typed.toString() : boxText;
    } catch (const vb::Error&) {
        // If either string fails to parse, the box text goes back as typed, mask included.
        return boxText;
    }
}

} // namespace listener
