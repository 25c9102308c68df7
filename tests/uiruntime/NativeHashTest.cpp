/*
 * Drives the native member hash table directly through Set, Lookup, Unset and iteration, and reads
 * its fields to see where members landed. Several tests need keys that collide, so the fixture
 * searches numbered names until enough of them share their low hash bits or their whole hash.
 * Those keys then show the probe window filling, the table doubling, and the overflow list taking
 * what doubling cannot separate. Tables made as locals end with CheckInvariants and then
 * DestroyGCPointers. The last two tests use the table inside an object, for event handler bits and
 * for a refused allocation.
 */
#include <map>
#include <string>
#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
// prefix followed by the number (built in steps: GCC 12 warns wrongly about
// the one-expression form).
std::string Numbered(const char* prefix, int i)
{
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Both searches count up from 0, so they give the same names on every run. They end because the
// hash has 16 bits: for 20 names of one hash, at most 65536 * 19 + 1 = 1245185 names are tried.
class NativeHashTest : public RuntimeFixture
{
protected:
    // Names whose hashes share the low bits given by mask (and differ
    // otherwise when distinctHashes is set).
    static std::vector<std::string> NamesWithHome(u32 mask, size_t count, bool distinctHashes)
    {
        std::map<u32, std::vector<std::string>> byHome;
        std::map<u32, std::map<u16, bool>> seen;
        for (int i = 0;; ++i)
        {
            const std::string name = Numbered("k", i);
            const u16 h = CalculateHashValue(name.c_str());
            const u32 home = h & mask;
            // The lookup itself inserts false for a hash not met before, so only the second name
            // with that hash is skipped.
            if (distinctHashes && seen[home][h])
                continue;
            seen[home][h] = true;
            auto& list = byHome[home];
            list.push_back(name);
            if (list.size() == count)
                return list;
        }
    }
    static std::vector<std::string> NamesWithOneHash(size_t count)
    {
        std::map<u16, std::vector<std::string>> byHash;
        for (int i = 0;; ++i)
        {
            const std::string name = Numbered("n", i);
            auto& list = byHash[CalculateHashValue(name.c_str())];
            list.push_back(name);
            if (list.size() == count)
                return list;
        }
    }
};

TEST_F(NativeHashTest, LinkNamesAndCase)
{
    KyvNativeHash table(8);
    KyvObject* proto = KyvObject::Create();
    const JxStringC upper("PROTOTYPE"), mixed("Prototype"), link("__Proto__");
    ASSERT_TRUE(table.Set(&upper, proto));
    EXPECT_EQ(table.mpPrototype, proto);
    EXPECT_EQ(table.mpData, nullptr); // the slot array stays unallocated
    EXPECT_EQ(table.Lookup(&mixed), proto);
    table.Set(&link, proto);
    EXPECT_EQ(table.mp__proto__, proto);
    EXPECT_EQ(table.CountMembers(), 0);
    const JxStringC foo("Foo"), foo2("foo"), empty("");
    // Foo and foo are one key: the second Set replaces the value, so the count stays 1 and either
    // spelling finds 2.
    table.Set(&foo, KyvInteger::Create(1));
    table.Set(&foo2, KyvInteger::Create(2));
    EXPECT_EQ(table.CountMembers(), 1);
    EXPECT_EQ(table.Lookup(&foo)->toInteger(), 2);
    // Set answers true for an empty key but stores no member: the count below is still 1.
    EXPECT_TRUE(table.Set(&empty, KyvInteger::Create(3)));
    EXPECT_EQ(table.CountMembers(), 1);
    table.Set(&foo, nullptr); // null removes
    EXPECT_EQ(table.Lookup(&foo2), nullptr);
    EXPECT_TRUE(table.CheckInvariants());
    table.DestroyGCPointers();
}

TEST_F(NativeHashTest, SeventeenSameHomeFillTheWindowTheEighteenthDoubles)
{
    // Mask 31 matches the 32 slots, so all 18 names start probing at the same slot. Their full
    // hashes differ, which is what lets a larger table spread them.
    const auto names = NamesWithHome(31, 18, true);
    KyvNativeHash table(32);
    for (size_t i = 0; i < 17; ++i)
    {
        const JxStringC key(names[i].c_str());
        ASSERT_TRUE(table.Set(&key, KyvInteger::Create(static_cast<int>(i))));
    }
    // No growth yet, and 15 of the 32 slots are free: it is the window of 17 slots from the home
    // that is full, not the table.
    EXPECT_EQ(table.mnTotalSize, 32);
    const JxStringC last(names[17].c_str());
    ASSERT_TRUE(table.Set(&last, KyvInteger::Create(17)));
    // One doubling is enough because the next hash bit now splits the names between two homes.
    // Changing the name prefix could change that split and so this size.
    EXPECT_EQ(table.mnTotalSize, 64);
    EXPECT_EQ(table.mpOverflow, nullptr);
    for (size_t i = 0; i < 18; ++i)
    {
        const JxStringC key(names[i].c_str());
        ASSERT_NE(table.Lookup(&key), nullptr);
        EXPECT_EQ(table.Lookup(&key)->toInteger(), static_cast<int>(i));
    }
    EXPECT_TRUE(table.CheckInvariants());
    table.DestroyGCPointers();
}

TEST_F(NativeHashTest, OneHashForEighteenKeysStopsDoubling)
{
    // Doubling cannot separate keys of one hash: the 18th goes to the
    // overflow list instead of doubling for ever.
    KyvResetLimitReports();
    // 17 of the 20 keys fill the window, and keys 17, 18 and 19 go to the overflow list, which
    // gives the 3 limit hits expected below.
    const auto names = NamesWithOneHash(20);
    KyvNativeHash table(32);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const JxStringC key(names[i].c_str());
        ASSERT_TRUE(table.Set(&key, KyvInteger::Create(static_cast<int>(i))));
    }
    EXPECT_EQ(table.mnTotalSize, 32);
    ASSERT_NE(table.mpOverflow, nullptr);
    EXPECT_EQ(table.CountMembers(), 20);
    EXPECT_EQ(KyvLimitHits(KyvLimit_HashOverflowList), 3u);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const JxStringC key(names[i].c_str());
        ASSERT_NE(table.Lookup(&key), nullptr) << names[i];
        EXPECT_EQ(table.Lookup(&key)->toInteger(), static_cast<int>(i));
    }
    // Replacing and removing an overflow member.
    const JxStringC last(names.back().c_str());
    // Replacing must find the member on the list and change it there; adding a second entry would
    // make the count 21.
    table.Set(&last, KyvInteger::Create(99));
    EXPECT_EQ(table.Lookup(&last)->toInteger(), 99);
    EXPECT_EQ(table.CountMembers(), 20);
    table.Unset(&last);
    EXPECT_EQ(table.Lookup(&last), nullptr);
    // Iteration: the slots first, then the list.
    const KyvHashItem* item = table.GetFirstItem();
    // The first item plus 17 steps is the 18th item, one past the 17 slots. It is names[17], the
    // first key that overflowed; the removed names[19] was the last.
    for (int i = 0; i < 17; ++i)
        item = table.GetNextItem(item);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->Key.c_str(), names[17].c_str());
    EXPECT_TRUE(table.CheckInvariants());
    table.DestroyGCPointers();
}

TEST_F(NativeHashTest, RemovedSlotsKeepTheProbeGoing)
{
    const auto names = NamesWithHome(7, 3, true);
    KyvNativeHash table(8);
    std::vector<JxStringC> keys;
    for (const auto& n : names)
    {
        keys.emplace_back(n.c_str());
        table.Set(&keys.back(), KyvInteger::Create(1));
    }
    // The first key sits at the head of the shared probe path. Lookups of the other two must pass
    // its empty slot, so removal may not look like the end of the path.
    table.Unset(&keys[0]);
    EXPECT_EQ(table.Lookup(&keys[0]), nullptr);
    EXPECT_NE(table.Lookup(&keys[1]), nullptr);
    EXPECT_NE(table.Lookup(&keys[2]), nullptr);
    // quirk: iteration follows slot order and skips the removed slot.
    long n = 0;
    const KyvHashItem* prev = nullptr;
    for (const KyvHashItem* item = table.GetFirstItem(); item; item = table.GetNextItem(item), ++n)
    {
        if (prev)
        {
            // Comparing addresses is meaningful because the items lie in one slot array; nothing
            // has overflowed here.
            EXPECT_LT(prev, item);
        }
        prev = item;
    }
    EXPECT_EQ(n, 2);
    // The removed slot is reused by a new key of the same home.
    table.Set(&keys[0], KyvInteger::Create(5));
    EXPECT_EQ(table.Lookup(&keys[0])->toInteger(), 5);
    EXPECT_TRUE(table.CheckInvariants());
    table.DestroyGCPointers();
}

TEST_F(NativeHashTest, EventHandlerBits)
{
    KyvObject* o = KyvObject::Create();
    KyvNativeHash& t = o->mNativeHash;
    const JxStringC load("onLoad"), wheel("onMouseWheel"), focus("onSetFocus");
    // A last argument of 0 sets the handler's bit and 1 clears it. onLoad is 0x1 and onMouseWheel
    // 0x80000, together 0x80001; onSetFocus has no bit and leaves the flags as they are.
    t.UpdateObjectMethods(o, &load, 0);
    t.UpdateObjectMethods(o, &wheel, 0);
    t.UpdateObjectMethods(o, &focus, 0);
    EXPECT_EQ(t.nEventHandlers, 0x80001u);
    t.UpdateObjectMethods(o, &load, 1);
    EXPECT_EQ(t.nEventHandlers, 0x80000u);
    t.UpdateObjectMethods(gpUndefinedCIH, &load, 0); // clips keep their own flags
    // Names compare without case, as the table's keys do.
    const struct
    {
        const char* name;
        // 0 stands for a name that is no such handler. "onPres" checks that a mere beginning of a
        // handler's name does not match, and the last two rows try very short and empty names.
        u32 bit;
    } rows[] = {{"ONPRESS", 0x400},
                {"onmousewheel", 0x80000},
                {"OnReleaseOutside", 0x1000},
                {"ONSETFOCUS", 0},
                {"onPres", 0},
                {"o", 0},
                {"", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(KyvEventHandlerBit(JxStringC(row.name)), row.bit) << row.name;
}

TEST_F(NativeHashTest, ManyMembersUnderASmallBudgetFail)
{
    KyvObject* o = KyvObject::Create();
    o->AddRef();
    // The limit is set relative to what is live now, so the room is 256 KiB whatever earlier tests
    // left allocated. The loop's million is only a stop in case nothing is ever refused.
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + 256 * 1024);
    int stored = 0;
    bool refused = false;
    char name[16];
    for (int i = 0; i < 1000000 && !refused; ++i)
    {
        std::snprintf(name, sizeof name, "m%d", i);
        const JxStringC key(name);
        KyvInteger* v = KyvInteger::Create(i);
        // Memory can run out in the key's text, in the integer or in the table. The value must be
        // tested before Set, since setting null removes a member instead of failing.
        if (key.IsEmpty() || !v || !o->Set(&key, v))
            refused = true;
        else
            ++stored;
        // Runs at i = 0, 256, 512 and so on, so that values waiting for release do not use up the
        // budget in place of members.
        if ((i & 255) == 0)
            KyvReleaseDeferredValues();
    }
    EXPECT_TRUE(refused);
    EXPECT_GT(stored, 100);
    // A refused Set must leave the table whole: its invariants hold and the first member is still
    // found.
    EXPECT_TRUE(o->mNativeHash.CheckInvariants());
    const JxStringC first("m0");
    EXPECT_EQ(o->Lookup(&first)->toInteger(), 0);
    // Lifts the limit before the object is released, so that it does not reach into later tests.
    RecordingHost::Get().SetBudget(0);
    o->Release();
}
} // namespace
