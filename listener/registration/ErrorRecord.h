#pragma once
#include <QString>

namespace listener {

// What the logging error routines share: one "Error.log" record for the failure now in
// vb::Err(), stamped with the current date and time, under `label`. A record that cannot be
// written is dropped without a word, as the routines go on regardless.
void writeErrorRecord(const QString& label);

// The date and time texts of the listener's logs: "dd/mm/yyyy" and "hh:nn:ss".
QString currentDateText();
QString currentTimeText();

} // namespace listener
