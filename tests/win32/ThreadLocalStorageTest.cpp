/*
 * Exercises the thread-local slots from allocation to release: values per thread, reuse of an
 * index, refused indexes and exhaustion. Slots are shared by the whole process, so each test frees
 * what it took.
 */
#include "platform/win32/ThreadLocalStorage.h"
#include "platform/win32/LastError.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace win32;

TEST(ThreadLocalStorageTest, EachThreadKeepsItsOwnValue)
{
    const DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    EXPECT_TRUE(TlsAllocatedHere(index));
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(TlsGetValue(index), nullptr);
    ASSERT_TRUE(TlsSetValue(index, &mine));

    // Starts as a non-null pointer, so the null expected later proves that the other thread really
    // read an empty slot.
    void* seenByOther = &mine;
    void* otherAfterSet = nullptr;
    std::thread other([&] {
        seenByOther = TlsGetValue(index);
        TlsSetValue(index, &theirs);
        otherAfterSet = TlsGetValue(index);
    });
    other.join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(otherAfterSet, &theirs);
    EXPECT_EQ(TlsGetValue(index), &mine);
    EXPECT_TRUE(TlsFree(index));
}

TEST(ThreadLocalStorageTest, AReusedIndexStartsEmptyOnEveryThread)
{
    const DWORD index = TlsAlloc();
    int value = 1;
    TlsSetValue(index, &value);
    ASSERT_TRUE(TlsFree(index));
    EXPECT_FALSE(TlsAllocatedHere(index));

    // The lowest free index is handed out again; the old value must not show through.
    EXPECT_EQ(TlsAlloc(), index);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    // A stored null and a failure both return nullptr; the last error of 0 tells them apart.
    EXPECT_EQ(GetLastError(), 0u);
    TlsFree(index);
}

TEST(ThreadLocalStorageTest, IndexesNotAllocatedAreRefused)
{
    const DWORD index = TlsAlloc();
    TlsFree(index);
    // A freed index, the slot count itself and the value TlsAlloc answers on failure are all
    // refused alike.
    for (DWORD bad : {index, TLS_SLOT_COUNT, TLS_OUT_OF_INDEXES}) {
        SetLastError(0);
        EXPECT_EQ(TlsGetValue(bad), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(error::INVALID_PARAMETER));
        int value = 0;
        EXPECT_FALSE(TlsSetValue(bad, &value));
        EXPECT_FALSE(TlsFree(bad));
        EXPECT_FALSE(TlsAllocatedHere(bad));
    }
}

TEST(ThreadLocalStorageTest, RunningOutOfSlots)
{
    std::vector<DWORD> taken;
    for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(index);
    EXPECT_EQ(GetLastError(), DWORD(error::NO_MORE_ITEMS));
    // Not an equality, since other code in the process may already hold slots.
    EXPECT_LE(taken.size(), size_t(TLS_SLOT_COUNT));
    for (DWORD index : taken)
        EXPECT_TRUE(TlsFree(index));
}
