/*
 * Turns a destination code into the table, product, link, dictionary and template texts that go
 * with it: of() stores the first two, and the other methods derive theirs from the code on each
 * call.
 */
#include "listener/registration/Destination.h"

namespace listener {

Destination Destination::of(int32_t code, const QString& connectionString, const QString& applicationCode)
{
    Destination destination;
    destination.code = code;
    destination.connectionString = connectionString;
    destination.applicationCode = applicationCode;
    // With any other code neither branch runs: table and productName stay empty, while the
    // connection string and application code are still kept.
    if (code == BuildingControl) {
        destination.table = QStringLiteral("Applications");
        destination.productName = QStringLiteral("TarnCONTROL");
    } else if (code == Planning) {
        destination.table = QStringLiteral("Planning_Applications");
        destination.productName = QStringLiteral("TarnPLANNING");
    }
    return destination;
}

QString Destination::linkDescription() const
{
    // There is no empty answer here, unlike in the dictionary and pattern methods: every code but
    // BuildingControl gives "Planning Portal".
    return code == BuildingControl ? QStringLiteral("Submit-A_Plan") : QStringLiteral("Planning Portal");
}

QString Destination::dictionarySystem() const
{
    return code == BuildingControl ? QStringLiteral("TC") : code == Planning ? QStringLiteral("TP") : QString();
}

QString Destination::dictionaryTable() const
{
    return code == BuildingControl ? QStringLiteral("APPLICATIONS")
        : code == Planning         ? QStringLiteral("Planning_Applications")
                                   : QString();
}

QString Destination::templatePattern() const
{
    return code == BuildingControl ? QStringLiteral("DGSAP*.csv")
        : code == Planning         ? QStringLiteral("DGPP*.csv")
                                   : QString();
}

} // namespace listener
