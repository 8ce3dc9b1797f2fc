/*
 * Holds compile-time constants only, with no code that runs. The six class records combine the
 * names and ids of a class with one of the two flag sets defined before them, and the enumerations
 * follow in a table of name and id pairs. The library name is written out again inside each
 * programmatic id, so the texts have to be changed together.
 */
#pragma once
// Who the library is to its clients: names, version texts, type-library flags and the ids of
// the type library, its classes, interfaces and enumerations. The ids never change once issued.
#include <cstdint>

namespace TNCommon362 {

inline constexpr const char* LibraryName = "TNCommon362";
inline constexpr const char* LibraryDescription = "TarnSUITE Common Functions 3.6 EP2";
// A text, not a number: the zero padding is part of the value, so compare it as a string or split
// it at the dots first.
inline constexpr const char* FileVersion = "3.06.0002";
inline constexpr const char* ProductVersion = "3.06.0002";
inline constexpr const char* ProductName = "TNCommon362";
inline constexpr const char* InternalName = "TNCommon362";
inline constexpr const char* OriginalFilename = "TNCommon362.dll";
// The COM apartment model: an object is used on the thread of the apartment that created it, and
// calls from other apartments are marshalled to that thread. This fits the global objects being
// kept per thread.
inline constexpr const char* ThreadingModel = "Apartment";
// The type library counts its own version, 1.0, independently of the 3.06 in the file version.
// Clients look up a registered type library by its id together with this version.
inline constexpr int TypeLibraryMajorVersion = 1;
inline constexpr int TypeLibraryMinorVersion = 0;
// The Windows locale id 0x0409, English (United States).
inline constexpr int32_t TypeLibraryLocale = 1033;

inline constexpr const char* LibraryId = "{1E9D763E-88F9-4495-AEC7-9441AD7FB2C0}";

// Type-library flags of the coclasses and the default interfaces.
namespace typeflags {
// Marks an application object, whose members a client may call without naming an instance.
constexpr uint32_t TYPEFLAG_FAPPOBJECT = 0x1;
// Lets clients create instances of the class themselves.
constexpr uint32_t TYPEFLAG_FCANCREATE = 0x2;
// Gives the class a predeclared instance, reachable through the class name.
constexpr uint32_t TYPEFLAG_FPREDECLID = 0x8;
// The three bits are distinct, so the OR adds them up: 1 + 2 + 8 = 11.
constexpr uint32_t GlobalClass = TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID; // 0xB
// Lacks the application-object and predeclared bits, so a client has to create an instance before
// it can use a member.
constexpr uint32_t CreatableClass = TYPEFLAG_FCANCREATE; // 0x2
// Dual, hidden, non-extensible, automation-compatible, dispatchable.
constexpr uint32_t DefaultInterface = 0x11D0;
} // namespace typeflags

// The records are filled by position, and five neighbouring fields have the same type: swapping
// the class id and the interface id, for instance, would still compile. The pointers refer to
// string literals, so nothing has to be freed.
struct ClassIdentity {
    const char* className;
    // The library name, a dot and the class name.
    const char* progId;
    const char* clsid;
    // The class name with an underscore in front, the usual form for a class's default interface.
    const char* interfaceName;
    const char* iid;
    uint32_t flags;
};

inline constexpr ClassIdentity FormFunctionsIdentity{"FormFunctions",
                                                     "TNCommon362.FormFunctions",
                                                     "{E6E352A4-9991-4C95-8D3B-3B506CA16DE8}",
                                                     "_FormFunctions",
                                                     "{1911DFA9-8DC9-485B-A0ED-C7365351F2BE}",
                                                     typeflags::GlobalClass};
inline constexpr ClassIdentity MathFunctionsIdentity{"MathFunctions",
                                                     "TNCommon362.MathFunctions",
                                                     "{C4AD72BC-E89C-428C-A09F-0EE507BD4984}",
                                                     "_MathFunctions",
                                                     "{B7787B46-964E-4D81-988B-24AD32969C06}",
                                                     typeflags::GlobalClass};
inline constexpr ClassIdentity RegistryFunctionsIdentity{
    "RegistryFunctions",  "TNCommon362.RegistryFunctions",          "{0A621E97-4FB1-4F6B-BD14-65D68C64610C}",
    "_RegistryFunctions", "{CD60B645-1849-4CBD-A029-3BB50FC89E6C}", typeflags::GlobalClass};
inline constexpr ClassIdentity StringFunctionsIdentity{"StringFunctions",
                                                       "TNCommon362.StringFunctions",
                                                       "{9C809E8F-4CDA-463A-A640-56AD5C5B1C9A}",
                                                       "_StringFunctions",
                                                       "{E4C0C974-FAB5-488C-A46F-3EB9D3D7242D}",
                                                       typeflags::GlobalClass};
inline constexpr ClassIdentity CommonDialogsIdentity{"CommonDialogs",
                                                     "TNCommon362.CommonDialogs",
                                                     "{7EED24A0-5041-41D7-AB08-0F8E21FE8936}",
                                                     "_CommonDialogs",
                                                     "{B0A20F07-80EF-4AC9-8D0E-8A7D2BCEC72B}",
                                                     typeflags::GlobalClass};
// The one class here without the global flags: each font description is a separate object with its
// own values, so a shared hidden instance would not serve.
inline constexpr ClassIdentity FontObjectIdentity{"FontObject",
                                                  "TNCommon362.FontObject",
                                                  "{FEA9E460-199E-4442-AB6A-4BAC84F2BF63}",
                                                  "_FontObject",
                                                  "{C03C158D-22FE-49D9-8847-7385931A6529}",
                                                  typeflags::CreatableClass};

struct EnumerationIdentity {
    const char* name;
    const char* guid;
};

// The array takes its length from the list, so a new enumeration needs only a new row. Names stand
// exactly as published, including unusual capitals.
inline constexpr EnumerationIdentity EnumerationIdentities[] = {
    {"KeyAllAccess", "{67259C94-45C7-435D-9551-859A906F0480}"},
    {"REgOPtionNonVolatile", "{9896DE8E-F086-4D5B-95B1-553BB5352DEF}"},
    {"RegistryDataTypes", "{3BB12A65-DF27-442B-9C65-7B50794B021E}"},
    {"RegistryRoots", "{5E26634C-C2EE-44C4-8CEE-0D40E9672A34}"},
    {"RegErrors", "{AFF9D9A0-F8BA-4B16-BE09-CBCD3ED10E83}"},
    {"GeneralConstants", "{396DDD2F-0393-4550-9327-7C2F44F359C0}"},
    {"BrowseFolderConstants", "{5FE8E902-4AFB-4E6C-A76A-DE40E0AE4AD3}"},
    {"FileDialogConstants", "{0A656688-4194-4BCE-8617-43AE5BAB217C}"},
    {"FontConstants", "{E98BFF46-8198-4EE6-8651-094E84D920E1}"},
    {"CCHConstants", "{904D9216-E27D-42BD-B75A-E2621F521EE0}"},
    {"MemoryConstants", "{02C3C188-D761-427D-AD0D-570FC80EB54C}"},
    {"PrinterConstants", "{5859998E-BDEB-4AD8-A831-5DD1096B2A82}"},
};

} // namespace TNCommon362
