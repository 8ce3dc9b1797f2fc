// The values clients receive, including those that differ from the system headers' constants.
#include "common/Enumerations.h"
#include "common/LibraryIdentity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

namespace {

using namespace TNCommon362;

// The sum of the six key rights 1 + 2 + 4 + 8 + 16 + 32. The system's constant of this name also
// includes standard rights.
static_assert(KEY_ALL_ACCESS == 63);
static_assert(REG_OPTION_NON_VOLATILE == 0);
static_assert(REG_SZ == 1 && REG_DWORD == 4);
// The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int, so
// its negation would have a wider type.
static_assert(HKEY_CLASSES_ROOT == -2147483647 - 1 && HKEY_CURRENT_USER == -2147483647);
static_assert(HKEY_LOCAL_MACHINE == -2147483646 && HKEY_USERS == -2147483645);
// The system's own access denied code is 5. Clients of this library compare with 8, so the value
// must not be corrected to match.
static_assert(ERROR_ACCESS_DENIED == 8 && ERROR_INVALID_PARAMETERS == 87 && ERROR_NO_MORE_ITEMS == 259);
static_assert(MAX_PATH == 260);
static_assert(BIF_USENEWUI == 64 && BIF_RETURNONLYFSDIRS == 1 && BIF_BROWSEINCLUDEFILES == 16384);

// Stored as -32768, not 32768.
static_assert(OFN_NOREADONLYRETURN == -32768);
// This is 0x8000 read as a signed 16-bit number: 32768 - 65536 = -32768. Widened to 32 bits it has
// every bit from 15 upwards set, so combining it with Or sets more than one flag.
static_assert(CF_WYSIWYG == -32768);
static_assert(GMEM_INVALID_HANDLE == -32768);
static_assert(PD_ENABLESETUPTEMPLATE == -32768);
static_assert(DM_COLLATE == -32768);

// Members that share a value.
static_assert(CF_BITMAP == 2 && CF_DEFER == 2 && CF_PRINTERFONTS == 2 && CF_SETCONVERTDEFAULT == 2);
// Names with one value cannot be told apart at run time, and a switch cannot have a case for two
// of them.
static_assert(CFE_ALLCAPS == 1024 && CFE_SHADOW == 1024 && REGULAR_FONTTYPE == 1024 && CF_ANSIONLY == 1024);
static_assert(OFN_SHAREFALLTHROUGH == OFN_OVERWRITEPROMPT && OFN_SHARENOWARN == OFN_READONLY);
static_assert(PD_USEDEVMODECOPIES == PD_USEDEVMODECOPIESANDCOLLATE);
static_assert(DM_DITHERTYPE == DM_PANNINGHEIGHT && DM_MEDIATYPE == DM_PANNINGWIDTH);

// The defaults of the dialogs are sums of these members.
static_assert(CF_SCREENFONTS + CF_PRINTERFONTS + CF_INITTOLOGFONTSTRUCT + CF_EFFECTS + CF_LIMITSIZE + CF_FORCEFONTEXIST
              == 74051);
// 1 + 64. With the system header's 80 for BIF_USENEWUI the sum would be 81.
static_assert(BIF_RETURNONLYFSDIRS + BIF_USENEWUI == 65);

static_assert(GMEM_VALID_FLAGS == 32626 && DM_SPECVERSION == 800 && DM_REPOSITION == 1026 && LF_FULLFACESIZE == 64);
static_assert(CFE_AUTOCOLOR == 1073741824 && OFN_FORCESHOWHIDDEN == 268435456 && PD_USELARGETEMPLATE == 268435456);

// Every enumeration is a 32-bit type.
static_assert(std::is_same_v<std::underlying_type_t<FontConstants>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<PrinterConstants>, int32_t>);

// 0xB is 8 + 2 + 1, so a global class also carries the creatable bit 2.
static_assert(typeflags::GlobalClass == 0xB && typeflags::CreatableClass == 0x2);
// FontObject is creatable but not global, so its members are reached only through an object.
static_assert(FontObjectIdentity.flags == typeflags::CreatableClass);

// The set drops duplicates, so any identifier used twice makes its size fall short of 1 for the
// library, 2 for each class and 1 for each enumeration.
TEST(LibraryIdentity, EveryClassAndEnumerationHasItsOwnId)
{
    const ClassIdentity classes[] = {FormFunctionsIdentity,   MathFunctionsIdentity, RegistryFunctionsIdentity,
                                     StringFunctionsIdentity, CommonDialogsIdentity, FontObjectIdentity};
    std::set<std::string> ids{LibraryId};
    for (const ClassIdentity& c : classes) {
        // Wrapped in std::string so that the characters are compared and not the addresses of the
        // literals.
        EXPECT_EQ(std::string(c.progId), std::string("TNCommon362.") + c.className);
        EXPECT_EQ(std::string(c.interfaceName), std::string("_") + c.className);
        ids.insert(c.clsid);
        ids.insert(c.iid);
    }
    for (const EnumerationIdentity& e : EnumerationIdentities)
        ids.insert(e.guid);
    EXPECT_EQ(ids.size(), 1u + 2 * std::size(classes) + std::size(EnumerationIdentities));
}

} // namespace
