// Every reserved operation traps with the index its interface lists, and every operation
// sits in its fixed slot: strings and error information cross module boundaries, so the
// order is part of the contract.
#include "TestObjects.h"

#include "support/CreateVirtStr.h"
#include "support/iErrorDescBuilder.h"
#include "support/tBasicExInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace bn;
using bn::test::thrownText;

namespace {

// The slot of a virtual operation, read from the Itanium C++ ABI's member-pointer form
// (the address-point offset plus one).
template <class PM>
long slotOf(PM pm)
{
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep;
    // The two words must cover the whole member pointer, otherwise the copy below would read past
    // pm or leave part of it out.
    static_assert(sizeof(PM) == sizeof(Rep));
    std::memcpy(&rep, &pm, sizeof rep);
    // With 8-byte pointers, slot 3 is stored as 3 * 8 + 1 = 25, and (25 - 1) / 8 gives 3 again. An
    // even value is the address of a non-virtual function, so the answer is -1, which equals no
    // expected slot.
    return (rep.ptr & 1) ? static_cast<long>((rep.ptr - 1) / sizeof(void*)) : -1;
}

// One table row. Index and slot are separate numbers: Reserved8 of iVirtStr reports index 8 but
// sits in slot 38.
template <class I>
struct ReservedSlot {
    // A call through this pointer is still dispatched virtually, so the trap that runs is the one
    // in the object's own class.
    void (I::*operation)();
    int index;
    long slot;
};

// The whole text is compared, including the two blanks before "Index" and the closing newline:
// trapText(8) is "ReservedCall made  Index =8" followed by a newline.
std::string trapText(int index)
{
    return "ReservedCall made  Index =" + std::to_string(index) + "\n";
}

// The number n is pasted into the operation's name and also stored as the index, so a row cannot
// pair one operation with another's index. It must therefore be a plain literal. SLOT(iVirtStr, 8,
// 38) becomes a row holding &iVirtStr::Reserved8, 8 and 38.
#define SLOT(I, n, slot)                                                                                               \
    ReservedSlot<I>                                                                                                    \
    {                                                                                                                  \
        &I::Reserved##n, n, slot                                                                                       \
    }

TEST(ReservedSlots, EveryStringSlotTrapsWithItsListedIndex)
{
    // Rows run in slot order, not index order: Reserved128 to Reserved135 take slots 25 to 32,
    // ahead of Reserved8 in slot 38. The gaps belong to other operations; slot 7, for example, is
    // GetWideLength.
    const ReservedSlot<iVirtStr> table[] = {
        SLOT(iVirtStr, 0, 3),    SLOT(iVirtStr, 1, 4),    SLOT(iVirtStr, 2, 5),    SLOT(iVirtStr, 3, 6),
        SLOT(iVirtStr, 128, 25), SLOT(iVirtStr, 129, 26), SLOT(iVirtStr, 130, 27), SLOT(iVirtStr, 131, 28),
        SLOT(iVirtStr, 132, 29), SLOT(iVirtStr, 133, 30), SLOT(iVirtStr, 134, 31), SLOT(iVirtStr, 135, 32),
        SLOT(iVirtStr, 8, 38),   SLOT(iVirtStr, 9, 39),   SLOT(iVirtStr, 10, 40),  SLOT(iVirtStr, 11, 41),
        SLOT(iVirtStr, 16, 47),  SLOT(iVirtStr, 17, 48),  SLOT(iVirtStr, 18, 49),  SLOT(iVirtStr, 19, 50),
        SLOT(iVirtStr, 24, 56),  SLOT(iVirtStr, 25, 57),  SLOT(iVirtStr, 26, 58),  SLOT(iVirtStr, 27, 59),
        SLOT(iVirtStr, 28, 60),  SLOT(iVirtStr, 29, 61),  SLOT(iVirtStr, 30, 62),  SLOT(iVirtStr, 31, 63),
        SLOT(iVirtStr, 37, 98),  SLOT(iVirtStr, 38, 99),  SLOT(iVirtStr, 39, 100), SLOT(iVirtStr, 64, 101),
        SLOT(iVirtStr, 65, 102), SLOT(iVirtStr, 66, 103), SLOT(iVirtStr, 67, 104), SLOT(iVirtStr, 68, 105),
        SLOT(iVirtStr, 69, 106), SLOT(iVirtStr, 70, 107), SLOT(iVirtStr, 71, 108), SLOT(iVirtStr, 72, 109),
        SLOT(iVirtStr, 73, 110), SLOT(iVirtStr, 74, 111), SLOT(iVirtStr, 75, 112),
    };
    // The loop checks just the rows it is given, so a row dropped by accident would go unnoticed
    // without this count: ten lines of four and one of three.
    EXPECT_EQ(std::size(table), 43u);
    ValidRetPtr<iVirtStr> s = CreateVirtStr("text");
    for (const auto& entry : table) {
        // One string serves all rows, because a trap leaves by an exception and the object stays
        // usable for the next call.
        EXPECT_EQ(thrownText([&] { (s.Get()->*entry.operation)(); }), trapText(entry.index));
        // The slot comes from the member pointer alone and needs no object, so a moved operation
        // is reported even where its trap text is right.
        EXPECT_EQ(slotOf(entry.operation), entry.slot) << "Reserved" << entry.index;
    }
}

TEST(ReservedSlots, EveryErrorInformationSlotTrapsWithItsListedIndex)
{
    // Slots 10 and 11 are skipped because Spare1 and GetHResult sit there, and 13 to 50 lie
    // between Reserved10 and Reserved16. From Reserved16 on, the slot is the index plus 35: 16
    // gives 51 and 39 gives 74.
    std::vector<ReservedSlot<iExInfo>> table = {
        SLOT(iExInfo, 0, 3),   SLOT(iExInfo, 1, 4),   SLOT(iExInfo, 2, 5),   SLOT(iExInfo, 3, 6),
        SLOT(iExInfo, 4, 7),   SLOT(iExInfo, 5, 8),   SLOT(iExInfo, 6, 9),   SLOT(iExInfo, 10, 12),
        SLOT(iExInfo, 16, 51), SLOT(iExInfo, 17, 52), SLOT(iExInfo, 18, 53), SLOT(iExInfo, 19, 54),
        SLOT(iExInfo, 20, 55), SLOT(iExInfo, 21, 56), SLOT(iExInfo, 22, 57), SLOT(iExInfo, 23, 58),
        SLOT(iExInfo, 24, 59), SLOT(iExInfo, 25, 60), SLOT(iExInfo, 26, 61), SLOT(iExInfo, 27, 62),
        SLOT(iExInfo, 28, 63), SLOT(iExInfo, 29, 64), SLOT(iExInfo, 30, 65), SLOT(iExInfo, 31, 66),
        SLOT(iExInfo, 32, 67), SLOT(iExInfo, 33, 68), SLOT(iExInfo, 34, 69), SLOT(iExInfo, 35, 70),
        SLOT(iExInfo, 36, 71), SLOT(iExInfo, 37, 72), SLOT(iExInfo, 38, 73), SLOT(iExInfo, 39, 74)};
    // Slots are counted within each interface's own table, so the numbering starts again at 3,
    // after the three IUnknown operations.
    const ReservedSlot<iAdvExInfo> advanced[] = {SLOT(iAdvExInfo, 0, 3), SLOT(iAdvExInfo, 1, 4), SLOT(iAdvExInfo, 2, 5),
                                                 SLOT(iAdvExInfo, 3, 6), SLOT(iAdvExInfo, 4, 7), SLOT(iAdvExInfo, 5, 8),
                                                 SLOT(iAdvExInfo, 6, 9), SLOT(iAdvExInfo, 7, 10)};

    RetPtr<iExInfo> info = tBasicExInfo::CreateCOMNull(nullptr, tErrorCode(), nullptr);
    // Stops the test here, since the loop would otherwise call through an empty pointer.
    ASSERT_FALSE(info.IsEmpty());
    for (const auto& entry : table) {
        EXPECT_EQ(thrownText([&] { (info.Get()->*entry.operation)(); }), trapText(entry.index));
        EXPECT_EQ(slotOf(entry.operation), entry.slot) << "Reserved" << entry.index;
    }
    // The same object is asked for its second interface. Both interfaces declare operations named
    // Reserved0 to Reserved6, so the calls below must go through this pointer to reach the
    // iAdvExInfo ones.
    ComQIPtr<iAdvExInfo> face(info.Get());
    ASSERT_FALSE(face.IsEmpty());
    for (const auto& entry : advanced) {
        EXPECT_EQ(thrownText([&] { (face.Get()->*entry.operation)(); }), trapText(entry.index));
        EXPECT_EQ(slotOf(entry.operation), entry.slot) << "Reserved" << entry.index;
    }
}

TEST(ReservedSlots, TrapTextsOutliveNestedTraps)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr("text");
    try {
        // The trap throws a pointer to text, not a copy of it, so the text has to stay intact for
        // as long as a handler may read it.
        s->Reserved0();
    } catch (const char* outer) {
        // The second trap is raised while the first is still being handled. If both wrote to one
        // shared buffer, outer would now read index 75 instead of 0.
        EXPECT_EQ(thrownText([&] { s->Reserved75(); }), trapText(75));
        EXPECT_STREQ(outer, trapText(0).c_str());
    }
}

TEST(OperationSlots, KeepTheirFixedPlaces)
{
    // Slot 0 is QueryInterface, followed by AddRef and Release in 1 and 2, so an interface's own
    // operations begin at 3.
    EXPECT_EQ(slotOf(&iVirtStr::QueryInterface), 0);
    EXPECT_EQ(slotOf(&iVirtStr::GetWideLength), 7);
    EXPECT_EQ(slotOf(&iVirtStr::GetLength), 11);
    EXPECT_EQ(slotOf(&iVirtStr::CopyNarrow), 15);
    EXPECT_EQ(slotOf(&iVirtStr::GetWideChar), 24);
    EXPECT_EQ(slotOf(&iVirtStr::Equals), 37);
    EXPECT_EQ(slotOf(&iVirtStr::EqualsNoCase), 46);
    EXPECT_EQ(slotOf(&iVirtStr::Clone), 51);
    EXPECT_EQ(slotOf(&iVirtStr::GetWideRaw), 55);
    EXPECT_EQ(slotOf(&iVirtStr::ComClone), 64);
    EXPECT_EQ(slotOf(&iVirtStr::ComGetLength), 69);
    EXPECT_EQ(slotOf(&iVirtStr::ComGetWideChar), 87);
    EXPECT_EQ(slotOf(&iVirtStr::Spare3), 88);
    EXPECT_EQ(slotOf(&iVirtStr::GetWideOrNull), 94);

    // These places fill the gaps in the reserved table above: 10 and 11 lie between Reserved6 in
    // slot 9 and Reserved10 in slot 12.
    EXPECT_EQ(slotOf(&iExInfo::Spare1), 10);
    EXPECT_EQ(slotOf(&iExInfo::GetHResult), 11);
    EXPECT_EQ(slotOf(&iExInfo::GetWCode), 13);
    EXPECT_EQ(slotOf(&iExInfo::CreateCOMErrorInfo), 14);
    EXPECT_EQ(slotOf(&iExInfo::SetCOMErrorInfoEx), 17);
    EXPECT_EQ(slotOf(&iExInfo::what), 31);
    EXPECT_EQ(slotOf(&iExInfo::nwhat), 33);
    EXPECT_EQ(slotOf(&iExInfo::Spare20), 39);
    // The last slot before the closing reserved block, which starts with Reserved16 in slot 51.
    EXPECT_EQ(slotOf(&iExInfo::Spare31), 50);
    // Directly behind the eight reserved operations in slots 3 to 10.
    EXPECT_EQ(slotOf(&iAdvExInfo::BuildDescription), 11);

    EXPECT_EQ(slotOf(&iErrorDescBuilder::CreateChild), 12);
    EXPECT_EQ(slotOf(&iErrorDescBuilder::SetDescriptionText), 14);
    EXPECT_EQ(slotOf(&iErrorDescBuilder::SetText), 15);
}

TEST(Spares, AnswerTheirConstants)
{
    RetPtr<iExInfo> info = tBasicExInfo::CreateCOMNull(nullptr, tErrorCode(), nullptr);
    // A spare returns a fixed answer where a reserved operation throws, so a caller that reaches
    // one carries on with that value.
    EXPECT_EQ(info->Spare1(), 0);
    EXPECT_TRUE(info->Spare6(7));
    EXPECT_EQ(info->Spare21(1, 2), win32::E_NOTIMPL);
    EXPECT_STREQ(info->Spare18(3), "No what available");
    // Building a string compares the characters; comparing the bare pointers would compare
    // addresses.
    EXPECT_EQ(std::u16string(info->Spare15()), u"No what available");

    ValidRetPtr<iVirtStr> s = CreateVirtStr("x");
    EXPECT_EQ(s->Spare1(42), 0);
    EXPECT_TRUE(s->Spare3());
    EXPECT_EQ(s->Spare10(), 0);
}

} // namespace
