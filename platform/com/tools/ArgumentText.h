#pragma once
// Values as comcall reads them from its command line and prints them.
//
// Read: a plain word is a String. Typed forms: "s:TEXT" (String, also for text that would
// otherwise read as a form below), "i:N" Integer, "l:N" Long, "d:X" Double, "cur:X"
// Currency, "byte:N" Byte, "b:true" / "b:false" Boolean (also -1, 0), "date:TEXT" Date
// ("2020-01-31", "2020-01-31 13:45:00", "31/01/2020"), and the words "empty", "null",
// "missing" (an optional argument left out), "nothing" (no object), "new:PROGID" (a new
// object of that class) and "env:NAME" (the String held by the environment variable NAME,
// for secrets such as a connection string's password, which a command line would show to
// every local user). Numbers use "." as the decimal point whatever the locale.
//
// Printed: "TypeName: text", where TypeName is VB's TypeName (the class name for an object)
// and text is the value as CStr gives it; Empty, Null, Missing and objects print no text.
#include "platform/vb/Variant.h"

#include <QString>

namespace comcall {

// Raises vb::Error for a typed form whose text does not convert (13, 6), for a new: object
// that cannot be created (429) and for an env: variable that is not set (5).
vb::Variant parseArgument(const QString& text);

QString describe(const vb::Variant& value);

} // namespace comcall
