/*
 * Follows objects through the smart pointers and reads the outcome from a reference count, from a
 * flag set by a destructor, or from the pointer a query answers. Two kinds of object take part:
 * stack objects answer a constant from AddRef and Release and end with their scope, while counted
 * ones delete themselves when the last reference goes. The nested blocks matter, because closing
 * one destroys its holders and changes the count that the next check expects.
 */
#include "TestObjects.h"

#include "support/ComPtr.h"
#include "support/CreateVirtStr.h"
#include "support/tStackVirtStr.h"

#include <gtest/gtest.h>

using namespace bn;
using bn::test::Probe;
using bn::test::refCount;

namespace {

// The build stops here if a holder gains a data member or a virtual function, since either would
// make it larger than a bare pointer.
static_assert(sizeof(ComPtr<iVirtStr>) == sizeof(void*) && sizeof(ValidRetPtr<iVirtStr>) == sizeof(void*)
                  && sizeof(AltValidComPtr<iVirtStr>) == sizeof(void*) && sizeof(RetPtr<IUnknown>) == sizeof(void*),
              "a smart pointer holds one pointer and nothing else");

const IID kOtherId = {0x0EF65E52, 0xAAD8, 0x11D2, {0xA8, 0x34, 0x54, 0x98, 0x20, 0x52, 0x41, 0x53}};

struct StackObject : iStackUnk_impl { };

TEST(UnkImpl, StackStringAnswersItsOwnAddressForItsIds)
{
    tStackVirtStr s("abc");
    // Both identifiers have to lead to one address, because COM callers compare IUnknown pointers
    // to tell whether two interfaces belong to the same object.
    for (const IID* iid : {&win32::IID_IUnknown, &iVirtStr::GetIID()}) {
        void* answer = nullptr;
        EXPECT_EQ(s.QueryInterface(*iid, &answer), win32::S_OK);
        EXPECT_EQ(answer, static_cast<void*>(s.AsVirtStr()));
    }
    // Starts as a non-null value, so the null checked below shows that the refused query cleared
    // it.
    void* answer = &s;
    EXPECT_EQ(s.QueryInterface(kOtherId, &answer), win32::E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    // A counting object would answer 1 and then 0. The same constant from both calls in three
    // rounds shows that nothing is counted, so Release cannot delete an object on the stack.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.AddRef(), 0x11111111u);
        EXPECT_EQ(s.Release(), 0x11111111u);
    }
}

TEST(UnkImpl, StackUnknownAnswersOnlyIUnknown)
{
    StackObject object;
    void* answer = nullptr;
    EXPECT_EQ(object.QueryInterface(win32::IID_IUnknown, &answer), win32::S_OK);
    EXPECT_EQ(answer, static_cast<void*>(&object));
    // The earlier success left the object's address in answer, so the refused query has something
    // to clear.
    EXPECT_EQ(object.QueryInterface(iVirtStr::GetIID(), &answer), win32::E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(object.AddRef(), 0x11111111u);
    EXPECT_EQ(object.Release(), 0x11111111u);
}

TEST(UnkImpl, CountedObjectStartsAtZeroAndDiesAtZero)
{
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    EXPECT_EQ(probe->AddRef(), 1u);
    void* answer = nullptr;
    // The query adds a reference and takes the count from 1 to 2. The first Release therefore
    // answers 1, and the second reaches 0 and runs the destructor.
    ASSERT_EQ(probe->QueryInterface(win32::IID_IUnknown, &answer), win32::S_OK);
    EXPECT_EQ(probe->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(ComPtr, CopiesAndAssignmentsEndWithOneReferenceEach)
{
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    {
        ComPtr<IUnknown> first(probe);
        {
            ComPtr<IUnknown> second(first);
            ComPtr<IUnknown> third;
            third = second;
            third = probe; // the same pointer again
            third = third; // self-assignment
            // The three live holders account for 3. An assignment that added a reference without
            // releasing the one it replaced would leave 4 after the repeated pointer and 5 after
            // the self-assignment.
            EXPECT_EQ(refCount(probe), 3u);
        }
        EXPECT_FALSE(deleted);
        EXPECT_EQ(refCount(probe), 1u);
    }
    EXPECT_TRUE(deleted);
}

TEST(ComPtr, ReassignmentReleasesTheOldObject)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    ComPtr<IUnknown> holder(new Probe(&firstDeleted));
    // The new object starts at zero, so the holder's reference is its first; the old object loses
    // its sole reference and goes at once.
    holder = new Probe(&secondDeleted);
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    holder = nullptr;
    EXPECT_TRUE(secondDeleted);
    EXPECT_TRUE(holder.IsEmpty());
}

// Records what its holder held while its last reference went.
template <class Holder>
struct Watcher : tOneInterfaceUnkImpl<IUnknown, IUnknown> {
    // Both fields are filled in after construction, since the holder needs the object before the
    // object can know the holder. They must be set before the last reference goes, because the
    // destructor follows both.
    const Holder* holder = nullptr;
    IUnknown** seen = nullptr;
    ~Watcher() override { *seen = holder->Get(); }
};

TEST(ComPtr, ReleaseNowEmptiesTheHolderFirst)
{
    // The value 1 is neither null nor a real object, so a null at the end proves that the
    // destructor ran and found the holder empty.
    IUnknown* seen = reinterpret_cast<IUnknown*>(1);
    auto* watcher = new Watcher<ComPtr<IUnknown>>;
    ComPtr<IUnknown> holder(watcher);
    watcher->holder = &holder;
    watcher->seen = &seen;
    holder.Release();
    EXPECT_EQ(seen, nullptr);
}

TEST(RetPtr, DestructionEmptiesTheHolderBeforeRelease)
{
    // Declared outside the block because the watcher writes to it while the block's holder is
    // being destroyed.
    IUnknown* seen = reinterpret_cast<IUnknown*>(1);
    {
        auto* watcher = new Watcher<RetPtr<IUnknown>>;
        RetPtr<IUnknown> holder(watcher);
        watcher->holder = &holder;
        watcher->seen = &seen;
    }
    EXPECT_EQ(seen, nullptr);
}

TEST(ComPtr, OutAddressReceivesAReference)
{
    ValidRetPtr<iVirtStr> made = CreateVirtStr("x");
    ComPtr<IUnknown> holder;
    // The query writes straight into the holder, which owns the reference the query added. With
    // made that gives 2; a further AddRef by the holder would give 3.
    ASSERT_EQ(made->QueryInterface(win32::IID_IUnknown, reinterpret_cast<void**>(holder.OutAddr())), win32::S_OK);
    EXPECT_EQ(refCount(made.Get()), 2u);
    holder.Release();
    EXPECT_EQ(refCount(made.Get()), 1u);
}

TEST(ComQIPtr, StaysEmptyForNullOrUnsupportedSources)
{
    ComQIPtr<iVirtStr> fromNull(static_cast<IUnknown*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());

    StackObject object;
    ComQIPtr<iVirtStr> unsupported(&object);
    EXPECT_TRUE(unsupported.IsEmpty());

    ValidRetPtr<iVirtStr> made = CreateVirtStr("x");
    // Seen as plain IUnknown, the string has to be found again by a query, and the holder keeps
    // that query's reference until its block ends.
    IUnknown* unknown = made.Get();
    {
        ComQIPtr<iVirtStr> queried(unknown);
        EXPECT_EQ(queried.Get(), made.Get());
        EXPECT_EQ(refCount(made.Get()), 2u);
    }
    EXPECT_EQ(refCount(made.Get()), 1u);
}

ValidRetPtr<iVirtStr> makeText()
{
    ValidRetPtr<iVirtStr> local = CreateVirtStr("handed on");
    // The caller must end with a count of 1, so the local's reference has to be handed on or
    // released by the time the function has returned.
    return AltValidRetPtr<iVirtStr>(local);
}

AltValidRetPtr<iVirtStr> makeAlt()
{
    ValidRetPtr<iVirtStr> local = makeText();
    return AltValidRetPtr<iVirtStr>(local);
}

TEST(RetPtr, HandOffsLeaveTheCallerTheOnlyReference)
{
    ValidRetPtr<iVirtStr> result = makeText();
    EXPECT_EQ(refCount(result.Get()), 1u);
    EXPECT_TRUE(result->EqualsNarrow("handed on"));

    ValidRetPtr<iVirtStr> chained = makeAlt();
    EXPECT_EQ(refCount(chained.Get()), 1u);

    RetPtr<iVirtStr> maybe(chained);
    {
        AltComPtr<iVirtStr> kept(maybe);
        AltValidComPtr<iVirtStr> scoped(chained);
        ComPtr<iVirtStr> member(chained);
        // The five owners are chained, maybe, kept, scoped and member. Building from chained must
        // leave it filled; the inner three then go and leave 2.
        EXPECT_EQ(refCount(chained.Get()), 5u);
    }
    EXPECT_EQ(refCount(chained.Get()), 2u);
}

TEST(RetPtr, AttachAndAddressFormsOwnTheRightReferences)
{
    bool deleted = false;
    auto* probe = new Probe(&deleted);
    probe->AddRef(); // the creation call's reference
    {
        // Takes over the reference added above instead of adding one, so the count stays at 1.
        AltValidRetPtr<IUnknown> takenOver(static_cast<IUnknown*>(probe));
        EXPECT_EQ(refCount(probe), 1u);
        IUnknown* live = probe;
        ValidRetPtr<IUnknown> fromAddress(&live);
        ValidRetPtr<IUnknown> attached(live, false);
        // Two more holders raise the count from 1 to 3. Three destructors then bring it to exactly
        // 0, which the deleted flag confirms after the block.
        EXPECT_EQ(refCount(probe), 3u);
        RetPtr<IUnknown> empty(static_cast<IUnknown*>(nullptr));
        AltComPtr<IUnknown> fromEmpty(empty);
        EXPECT_TRUE(fromEmpty.IsEmpty());
    }
    EXPECT_TRUE(deleted);
}

} // namespace
