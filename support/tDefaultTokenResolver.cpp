/*
 * Turns a token's name and arguments into its text: user name, dates and times, registry-held user
 * tokens, configuration roots and special folders. ResolveToken does the work by comparing the
 * name with each known one in exact letter case, checking the argument count before it touches an
 * argument. Names it does not know go to m_Environment, whose answer is returned. GetResolvedToken
 * and CanResolveToken are both built on ResolveToken, so a wrong count throws from all three.
 */
#include "support/tDefaultTokenResolver.h"

#include "support/CsConv.h"
#include "support/SimpleError.h"
#include "support/SpecialFolderToken.h"
#include "support/SystemHelpers.h"
#include "support/tCallContext.h"
#include "support/tStackTextBuf.h"

#include "platform/win32/LocalTime.h"

#include <cstring>

namespace bn {

namespace {

// Marks a user token as missing, so a token stored with exactly this text is also treated as
// missing.
constexpr const char* kNotFound = "NOTFOUND";

const char* const kMonths[] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                               "July ",    "August ",   "September ", "October ", "November ", "December "};

win32::SYSTEMTIME localTime()
{
    win32::SYSTEMTIME time{};
    win32::GetLocalTime(&time);
    return time;
}

std::string number(unsigned value)
{
    return std::to_string(value);
}

std::string twoDigitYear(unsigned year)
{
    // Both digits are built separately to keep a leading zero: 2005 gives rest 5 and the text
    // "05".
    const unsigned rest = year % 100;
    return std::string(1, static_cast<char>('0' + rest / 10)) + static_cast<char>('0' + rest % 10);
}

const char* ordinalSuffix(unsigned day)
{
    // 11, 12 and 13 fall to the default and take "th", although they end in 1, 2 and 3. Each
    // suffix carries the space that precedes the month.
    switch (day) {
    case 1:
    case 21:
    case 31: return "st ";
    case 2:
    case 22: return "nd ";
    case 3:
    case 23: return "rd ";
    default: return "th ";
    }
}

std::string monthName(unsigned month)
{
    // The table starts at 0 and months at 1, hence the subtraction. A month outside 1 to 12 gives
    // a single space instead of reading past the table.
    return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string(" ");
}

// Day, month and year joined by `separator`, the year in two digits or in full.
std::string numericDate(const win32::SYSTEMTIME& t, const char* separator, bool shortYear)
{
    return number(t.wDay) + separator + number(t.wMonth) + separator
        + (shortYear ? twoDigitYear(t.wYear) : number(t.wYear));
}

std::string clockTime(const win32::SYSTEMTIME& t)
{
    // The parts are not padded: five minutes and three seconds past nine gives "9:5:3".
    return number(t.wHour) + ":" + number(t.wMinute) + ":" + number(t.wSecond);
}

std::string userName()
{
    char16_t buffer[257];
    DWORD size = 257;
    // On success size counts the terminator too, so the text has size - 1 characters. Testing for
    // 0 keeps that subtraction from wrapping around.
    if (!win::GetUserName(buffer, &size) || size == 0)
        ThrowText("{DEF07292-8614-11d2-A2DC-A0B220524153}|GetUserName Failed");
    return CsConv<char>(buffer, size - 1).Get();
}

std::string userToken(iCallContext& context, const std::string& name)
{
    tStackTextBuf<char> value(kNotFound);
    // A read that finds nothing leaves the buffer alone, so the marker survives only if both reads
    // miss. The machine read comes second and replaces a value found for the user; with "A" for
    // the user and none for the machine, the result is "A".
    context.GetRegStrValue("$CG(QuorUser)\\Atlavie\\3.0\\UserTokens", name.c_str(), 0, 0, &value);
    context.GetRegStrValue("$CG(QuorMachine)\\Atlavie\\3.0\\UserTokens", name.c_str(), 0, 0, &value);
    if (std::strcmp(value.GetStoredText(), kNotFound) == 0)
        ThrowSimpleError("UserToken not found", "{20548EC1-F0FC-11d2-B236-E4F274000000}");
    return std::string(value.GetStoredText(), value.GetLength());
}

std::string configGroup(const std::string& group)
{
    // Only these two names are accepted, in this letter case; anything else throws with the name
    // in the message.
    if (group == "QuorUser")
        return "HKEY_CURRENT_USER\\Software\\Quorvane";
    if (group == "QuorMachine")
        return "HKEY_LOCAL_MACHINE\\Software\\Quorvane";
    ThrowSimpleError("Unsupported ConfigGroup (" + group + ")", "{EADC2EA1-F0FC-11d2-B236-E4F274000000}");
}

// Must run before arguments is indexed, since the array is only known to hold count entries.
void requireCount(bool fits, const char* site, const char* text)
{
    if (!fits)
        ThrowSimpleError(text, site);
}

constexpr const char* kDateSite = "{7E12DCF1-F0FB-11d2-B236-E4F274000000}";
constexpr const char* kDateText = "Date token expansion does not currently support other than 0 arguments";

} // namespace

std::string tDefaultTokenResolver<std::string>::GetResolvedToken(const std::string& name, uint32_t count,
                                                                 const std::string* arguments, iCallContext* context)
{
    std::string value;
    // False means that no resolver took the name, which is an error here; failures inside a known
    // token have already been thrown.
    if (!ResolveToken(name, count, arguments, value, context))
        ThrowSimpleError("Asked to resolve token ( " + name + " ) which should not be resolved");
    return value;
}

bool tDefaultTokenResolver<std::string>::CanResolveToken(const std::string& name, uint32_t count,
                                                         const std::string* arguments, iCallContext* context)
{
    std::string scratch;
    // This performs the whole resolution and discards the text, so it costs as much as resolving,
    // registry reads included, and can throw instead of answering false.
    return ResolveToken(name, count, arguments, scratch, context);
}

bool tDefaultTokenResolver<std::string>::ResolveToken(const std::string& name, uint32_t count,
                                                      const std::string* arguments, std::string& value,
                                                      iCallContext* callContext)
{
    // Wraps the given context, or the thread's own when it is null or does not offer iCallContext.
    // The helpers below can therefore use it without a null test.
    tCallContext context(callContext);

    if (name == "WindowsUserName") {
        requireCount(count == 0, "{5B3D02B0-F0FB-11d2-B236-E4F274000000}",
                     "WindowsUserName token expansion does not support other than 0 arguments");
        value = userName();
        return true;
    }
    if (name == "Date") {
        requireCount(count == 0, kDateSite, kDateText);
        const win32::SYSTEMTIME t = localTime();
        // The 7th of March 2005 gives "7th March 2005"; the spaces come from the suffix and the
        // month table.
        value = number(t.wDay) + ordinalSuffix(t.wDay) + monthName(t.wMonth) + number(t.wYear);
        return true;
    }
    struct tNumericDate {
        const char* Name;
        const char* Separator;
        bool ShortYear;
    };
    // For 7 March 2005, Date1 gives "7/3/05" and Date4 gives "7\3\2005". The names are compared
    // whole, so "Date" cannot match here.
    for (const tNumericDate& form : {tNumericDate{"Date1", "/", true}, tNumericDate{"Date2", "/", false},
                                     tNumericDate{"Date3", "\\", true}, tNumericDate{"Date4", "\\", false}}) {
        if (name == form.Name) {
            requireCount(count == 0, kDateSite, kDateText);
            value = numericDate(localTime(), form.Separator, form.ShortYear);
            return true;
        }
    }
    if (name == "Time") {
        requireCount(count == 0, "{9EF69011-F0FB-11d2-B236-E4F274000000}",
                     "Time  token expansion does not currently support other than 0 arguments");
        value = clockTime(localTime()) + "\n";
        return true;
    }
    if (name == "DateTime") {
        requireCount(count == 0, "{BCE45631-F0FB-11d2-B236-E4F274000000}",
                     "DateTime  token expansion does not currently support other than 0 arguments");
        // The clock is read once, so the time and the date belong to the same moment even around
        // midnight.
        const win32::SYSTEMTIME t = localTime();
        value = clockTime(t) + " " + numericDate(t, "//", false) + "\n";
        return true;
    }
    if (name == "UserToken") {
        requireCount(count == 1, "{ED8592C0-F0FB-11d2-B236-E4F274000000}",
                     "Usertoken token expansion does not currently support other than 1 argument");
        value = userToken(context, arguments[0]);
        return true;
    }
    if (name == "ConfigGroup" || name == "CG") {
        requireCount(count == 1, "{EADC2EA1-F0FC-11d2-B236-E4F274000000}",
                     "ConfigGroup(CG) token expansion does not currently support other than 1 argument");
        value = configGroup(arguments[0]);
        return true;
    }
    if (name == "SpecialFolderFile" || name == "SFF") {
        requireCount(count == 2 || count == 3, "{189F9B01-F95E-11d2-B269-0050040E255A}",
                     "No SpecialFolderFile(SFF) token currently supports more than other than 2 or 3 arguments");
        // The value is itself token text: the arguments "a.txt" and "X" give "$SF(X)\a.txt", and a
        // third argument is added after a comma inside the parentheses. The folder is not looked
        // up here.
        value = "$SF(" + arguments[1] + (count == 3 ? "," + arguments[2] : std::string()) + ")\\" + arguments[0];
        return true;
    }
    if (name == "SpecialFolder" || name == "SF") {
        requireCount(count <= 2, "{65A7C3E1-F0FD-11d2-B236-E4F274000000}",
                     "No SpecialFolder(SF) token currently supports more than 2 arguments");
        value = ResolveSpecialFolderToken(context, count, arguments);
        return true;
    }
    // The only place a false answer can come from: the branches above either return true or throw.
    // The environment resolver receives the caller's pointer, which may be null, and not the
    // wrapper.
    return m_Environment.ResolveToken(name, count, arguments, value, callContext);
}

} // namespace bn
