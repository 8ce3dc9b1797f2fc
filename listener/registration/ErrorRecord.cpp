/*
 * Writes the failure held in vb::Err() as one record through a CErrorLog made for that call alone,
 * so no log object is kept between records.
 */
#include "listener/registration/ErrorRecord.h"

#include "listener/registration/CErrorLog.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Err.h"
#include "platform/vb/Format.h"

namespace listener {

QString currentDateText()
{
    return vb::Format(vb::Now(), QStringLiteral("dd/mm/yyyy"));
}

QString currentTimeText()
{
    // Minutes are "nn" because "mm" means the month in these formats, as in the date above.
    return vb::Format(vb::Time(), QStringLiteral("hh:nn:ss"));
}

void writeErrorRecord(const QString& label)
{
    const vb::ErrObject& err = vb::Err();
    CErrorLog().WriteError(currentDateText(), currentTimeText(), QString::number(err.Number()), err.Description(),
                           label);
}

} // namespace listener
