// The shared TLS slot's index: found in, or published to, the process environment, and only
// ever a slot that this process allocated.
#include "TestObjects.h"

#include "support/bnException.h"
#include "support/bnTLS.h"
#include "support/tBrannocModule.h"
#include "support/tFixedToTlsIndex.h"

#include "platform/win32/EnvironmentVariables.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace bn;
using bn::test::thrownText;

namespace {

// The last digit is the number given to tSharedTlsIndex, 0 in most tests here.
constexpr const char* kName = "BRANNOC_FIXED_TLS_INDEX_V2_0";
// Follows the hexadecimal slot number in a published value. It is written, but a value without it
// is still accepted when read.
constexpr const char* kTag = ",{8FE89110-EB6D-11d2-B214-B49763000000}";

// One process as the shared index sees it: its environment and its allocated slots.
class FakeProcess final : public iTlsIndexSystem {
public:
    std::map<std::string, std::string> environment;
    std::set<DWORD> allocated;
    // Counts up and never goes back, so a freed slot is not handed out again and a second
    // allocation can be told from the first.
    DWORD nextSlot = 5;
    bool slotsLeft = true;
    bool setFails = false;
    int allocations = 0;
    // Together with allocations, shows whether an index was remembered or looked up again.
    int reads = 0;

    // Follows the Win32 contract: 0 if the variable is absent, the needed size with terminator if
    // the buffer is too small, otherwise the length without it. For "1a" that is 3 or 2. An empty
    // value also returns 0 and so looks like an absent one.
    DWORD GetEnvironmentVariable(const char* name, char* buffer, DWORD size) override
    {
        ++reads;
        const auto found = environment.find(name);
        if (found == environment.end())
            return 0;
        const auto needed = static_cast<DWORD>(found->second.size() + 1);
        if (needed > size)
            return needed;
        std::memcpy(buffer, found->second.c_str(), needed);
        return needed - 1;
    }
    BOOL SetEnvironmentVariable(const char* name, const char* value) override
    {
        if (setFails) {
            // The last error is set before the failing return, as the Win32 call does, so the
            // caller can build its exception from it.
            win32::SetLastError(win32::error::NOT_ENOUGH_MEMORY);
            return 0;
        }
        environment[name] = value;
        return 1;
    }
    DWORD TlsAlloc() override
    {
        // A refused request is not counted in allocations.
        if (!slotsLeft)
            return win32::TLS_OUT_OF_INDEXES;
        ++allocations;
        allocated.insert(nextSlot);
        return nextSlot++;
    }
    BOOL TlsFree(DWORD index) override { return allocated.erase(index) ? 1 : 0; }
    bool TlsAllocatedHere(DWORD index) override { return allocated.count(index) != 0; }
};

TEST(SharedTlsIndex, TheFirstModuleAllocatesAndPublishes)
{
    FakeProcess process;
    // Slot 26 makes the number base visible: it is published as "1a", in lower case and without a
    // prefix.
    process.nextSlot = 26;
    tSharedTlsIndex module(0, process);
    EXPECT_EQ(module.GetIndex(), 26u);
    EXPECT_EQ(process.environment[kName], std::string("1a") + kTag);

    // Remembered: no second look at the environment, no second slot.
    EXPECT_EQ(module.GetIndex(), 26u);
    EXPECT_EQ(process.reads, 1);
    EXPECT_EQ(process.allocations, 1);
}

TEST(SharedTlsIndex, ASecondModuleReadsThePublishedIndex)
{
    FakeProcess process;
    // Two objects on one process act as two modules; the environment is all they share.
    tSharedTlsIndex first(0, process);
    tSharedTlsIndex second(0, process);
    const DWORD index = first.GetIndex();
    EXPECT_EQ(second.GetIndex(), index);
    EXPECT_EQ(process.allocations, 1);
}

TEST(SharedTlsIndex, PublishedValuesThisProcessAllocated)
{
    // The number is read as "%x" reads it; the rest of the value is not examined.
    for (const char* value : {"1a,{8FE89110-EB6D-11d2-B214-B49763000000}", "1a", " 1A,x", "1az"}) {
        FakeProcess process;
        // Without this entry the number 26 would count as foreign and be replaced.
        process.allocated.insert(26);
        process.environment[kName] = value;
        tSharedTlsIndex module(0, process);
        EXPECT_EQ(module.GetIndex(), 26u) << value;
        EXPECT_EQ(process.allocations, 0) << value;
        // An accepted value is left exactly as found, not rewritten in the usual form.
        EXPECT_EQ(process.environment[kName], value);
    }
}

TEST(SharedTlsIndex, UnusableOrForeignValuesGetASlotOfTheirOwn)
{
    // It is 1033 characters long and starts with a readable number, but as it does not fit, the
    // fake copies nothing and returns the needed size.
    const std::string overLong = "1a," + std::string(1030, 'x');
    // An inherited value naming a slot this process never allocated, a value without a
    // number, a number too large for 32 bits, an empty value and one too long for the buffer.
    for (const std::string& value :
         {std::string("1a") + kTag, std::string("zz,1a"), std::string("100000000"), std::string(""), overLong}) {
        FakeProcess process;
        // Nothing is entered in allocated, so even the well-formed "1a" names a slot this process
        // does not own.
        process.environment[kName] = value;
        tSharedTlsIndex module(0, process);
        EXPECT_EQ(module.GetIndex(), 5u) << value.substr(0, 20);
        EXPECT_EQ(process.allocations, 1);
        // The unusable value is overwritten, so the next module finds the new slot.
        EXPECT_EQ(process.environment[kName], std::string("5") + kTag);
    }
}

TEST(SharedTlsIndex, AFailedPublishFreesTheSlotAndRemembersNothing)
{
    FakeProcess process;
    // The slot is allocated before it is published, so a failure at this point has a slot to give
    // back.
    process.setFails = true;
    tSharedTlsIndex module(0, process);
    try {
        module.GetIndex();
        FAIL() << "no failure";
    } catch (const bnWin32Error& error) {
        EXPECT_STREQ(error.what(), "ChkWin (BOOL) Failed");
    }
    EXPECT_TRUE(process.allocated.empty());
    // Uses count because operator[] would insert the missing entry.
    EXPECT_EQ(process.environment.count(kName), 0u);

    process.setFails = false;
    // The retry goes through the whole allocation again and gets 6, since the fake does not reuse
    // the freed slot 5.
    EXPECT_EQ(module.GetIndex(), 6u);
    EXPECT_EQ(process.environment[kName], std::string("6") + kTag);
}

TEST(SharedTlsIndex, NoFreeSlot)
{
    FakeProcess process;
    process.slotsLeft = false;
    tSharedTlsIndex module(0, process);
    EXPECT_EQ(thrownText([&] { module.GetIndex(); }), "{A8E127F0-4BBA-11d2-BA2F-364596000000}");
    process.slotsLeft = true;
    // The failure was not remembered either: the same object succeeds once a slot is available.
    EXPECT_EQ(module.GetIndex(), 5u);
}

TEST(SharedTlsIndex, AModuleEndingLeavesSlotAndVariable)
{
    FakeProcess process;
    {
        // The inner block ends the module before the checks. Others may have read the index
        // already, so freeing the slot here would pull it away from them.
        tSharedTlsIndex module(0, process);
        module.GetIndex();
    }
    EXPECT_EQ(process.allocated, std::set<DWORD>{5});
    EXPECT_EQ(process.environment[kName], std::string("5") + kTag);
}

TEST(SharedTlsIndex, TheVariableNameCarriesN)
{
    FakeProcess process;
    tSharedTlsIndex module(1, process);
    module.GetIndex();
    EXPECT_EQ(process.environment.count("BRANNOC_FIXED_TLS_INDEX_V2_1"), 1u);
}

TEST(SharedTlsIndex, ThisProcessPublishesASlotItOwns)
{
    // Uses the real process environment and a real slot, both of which outlast this test.
    const DWORD index = tFixedToTlsIndex<0>::GetIndex();
    EXPECT_EQ(tFixedToTlsIndex<0>::GetIndex(), index);
    EXPECT_TRUE(win32::TlsAllocatedHere(index));
    char value[1024];
    // The call returns 0 when there is no variable, and value would then be uninitialised, so the
    // test must stop.
    ASSERT_GT(win32::GetEnvironmentVariableA(kName, value, sizeof value), 0u);
    EXPECT_EQ(ReadPublishedTlsIndex(value), index);
    EXPECT_NE(std::strstr(value, kTag), nullptr);
}

TEST(SharedTlsIndex, ReadingThePublishedNumber)
{
    const struct {
        const char* value;
        // An empty result means no usable number. It has to differ from 0, because "0" names a
        // valid slot. "FfFfFfFf" is the largest value that fits; "100000000" is one more and is
        // refused, not cut down to 0.
        std::optional<DWORD> index;
    } cases[] = {
        {"0", 0u},
        {"1a", 26u},
        {"\t\n 1a", 26u},
        {"FfFfFfFf", 0xFFFFFFFFu},
        {"100000000", std::nullopt},
        {"", std::nullopt},
        {",1a", std::nullopt},
        {"g1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPublishedTlsIndex(c.value), c.index) << c.value;
}

TEST(ModuleStatics, TheTlsHolderFreesOnlyASlotItAllocated)
{
    DWORD index;
    {
        // Constructing the holder allocates nothing; Allocate does, and the destructor frees that
        // slot. The index is copied out so that it can be checked after the holder is gone.
        bnTLS<unsigned int> holder;
        EXPECT_FALSE(holder.IsAllocatedHere());
        holder.Allocate();
        index = holder.GetIndex();
        EXPECT_TRUE(win32::TlsAllocatedHere(index));
    }
    EXPECT_FALSE(win32::TlsAllocatedHere(index));
}

// Records its deletion in a shared list.
class Registered : public tOneInterfaceUnkImpl<IUnknown, IUnknown> {
public:
    // Takes the first reference here, which the module gives back when it ends, and that deletes
    // the object.
    Registered(std::string name, std::vector<std::string>* gone) : m_name(std::move(name)), m_gone(gone) { AddRef(); }
    ~Registered() override { m_gone->push_back(m_name); }

private:
    std::string m_name;
    // Not owned. The list must outlive the object, since the destructor writes to it.
    std::vector<std::string>* m_gone;
};

TEST(ModuleStatics, TheModuleReleasesWhatWasRegisteredLastFirst)
{
    std::vector<std::string> gone;
    {
        tBrannocModule module;
        EXPECT_TRUE(module.RegisterForRelease(new Registered("first", &gone)));
        EXPECT_TRUE(module.RegisterForRelease(new Registered("second", &gone)));
        // A null pointer is refused and not counted, so the count stays at 2.
        EXPECT_FALSE(module.RegisterForRelease(nullptr));
        EXPECT_EQ(module.GetCount(), 2u);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    // The objects went into the local module; the shared one stays empty.
    EXPECT_EQ(ModuleStatics().module.GetCount(), 0u);
}

TEST(ModuleStatics, TheDummyAnswersOnlyIUnknownAndCountsNothing)
{
    auto& dummy = ModuleStatics().dummy;
    void* face = nullptr;
    EXPECT_EQ(dummy.QueryInterface(win32::IID_IUnknown, &face), win32::S_OK);
    EXPECT_EQ(face, static_cast<IUnknown*>(&dummy));
    // Starts from a non-null value, so the null checked below must have been written by the
    // failing query.
    face = &dummy;
    EXPECT_EQ(dummy.QueryInterface(iVirtStr::GetIID(), &face), win32::E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(dummy.AddRef(), kNotCounted);
    EXPECT_EQ(dummy.Release(), kNotCounted);
}

} // namespace
