/*
 * Checks that a HybridRef waits for a named object, binds when that object is linked and goes back
 * to waiting when it leaves. A waiting reference sits in a gpHybridRefUnbounds bucket picked by
 * its name hash; a bound one sits in the object's mpClients list. The objects are local variables
 * linked straight into the global manager, so each test unlinks what it linked before returning.
 * The last test covers the manager's own lookups by name and by hash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridRef.h"

namespace
{

// Sets name and hash by hand and leaves linking to a separate step, so that a test can look at a
// reference before and after it. The name pointer is kept as given, so the text must outlive the
// object.
struct NamedHybrid : Hybrid
{
    explicit NamedHybrid(const char* name)
    {
        mpEntityName = name;
        mEntityNameHash = ELFHASH::BuildHash(name, 0, 0);
    }
    void Link()
    {
        gHybridManager.Hybrid_NameHashAdd(this);
        HybridRef_OnHybridCreate(this);
    }
    void Unlink()
    {
        HybridRef_OnHybridDestroy(this);
        gHybridManager.Hybrid_NameHashRemove(this);
    }
};

// Records what the reference is told.
struct LoggingRef : HybridRef
{
    void OnHybridCreate() override { log.push_back("create"); }
    void OnHybridDestroy() override { log.push_back("destroy"); }
    std::vector<std::string> log;
};

// Walks from the head through mpNext, so the result also shows the order of the list.
std::vector<const HybridRef*> Clients(const Hybrid& h)
{
    std::vector<const HybridRef*> refs;
    for (const HybridRef* r = h.mpClients; r != nullptr; r = r->mpNext)
    {
        refs.push_back(r);
    }
    return refs;
}

TEST(HybridRef, WaitsByNameAndBindsWhenTheObjectIsLinked)
{
    NamedHybrid dice("Dice");
    LoggingRef ref;
    ref.Register("Dice");
    EXPECT_EQ(ref.mpHybrid, nullptr);
    EXPECT_EQ(ref.mNameHash, dice.mEntityNameHash);
    // The low eight bits of the hash pick the bucket, so unrelated names can share one.
    EXPECT_EQ(gpHybridRefUnbounds[dice.mEntityNameHash & 0xFF], &ref);

    dice.Link();
    EXPECT_EQ(ref.mpHybrid, &dice);
    EXPECT_EQ(Clients(dice), std::vector<const HybridRef*>{&ref});
    EXPECT_EQ(gpHybridRefUnbounds[dice.mEntityNameHash & 0xFF], nullptr);
    EXPECT_EQ(ref.log, std::vector<std::string>{"create"});

    // Going away parks it again under the same hash; a new object binds it.
    dice.Unlink();
    EXPECT_EQ(ref.mpHybrid, nullptr);
    EXPECT_EQ(ref.mNameHash, dice.mEntityNameHash);
    EXPECT_EQ(dice.mpClients, nullptr);
    NamedHybrid reloaded("Dice");
    reloaded.Link();
    EXPECT_EQ(ref.mpHybrid, &reloaded);
    EXPECT_EQ(ref.log, (std::vector<std::string>{"create", "destroy", "create"}));
    reloaded.Unlink();
}

TEST(HybridRef, BindsAtOnceToALinkedObjectNewestFirst)
{
    NamedHybrid board("Board");
    board.Link();
    HybridRef first, second;
    first.Register("Board");
    second.Register(board.mEntityNameHash);
    EXPECT_EQ(first.mpHybrid, &board);
    EXPECT_EQ(second.mpHybrid, &board);
    // A new client goes in at the head, so the later registration comes first.
    EXPECT_EQ(Clients(board), (std::vector<const HybridRef*>{&second, &first}));

    first.UnRegister();
    EXPECT_EQ(first.mNameHash, 0u);
    EXPECT_EQ(Clients(board), std::vector<const HybridRef*>{&second});
    board.Unlink();
}

TEST(HybridRef, EmptyNameKeepsTheBindingAndCopiesFollowTheSource)
{
    NamedHybrid bank("Bank");
    bank.Link();
    HybridRef ref;
    ref.Register("Bank");
    ref.Register("");
    ref.Register(static_cast<const char*>(nullptr));
    EXPECT_EQ(ref.mpHybrid, &bank);

    HybridRef waiting;
    waiting.Register("NotYetHere");
    HybridRef copy;
    copy.Register(ref);
    EXPECT_EQ(copy.mpHybrid, &bank);
    // The source is only waiting, so the copy must leave bank's client list and take over just the
    // hash.
    copy.Register(waiting);
    EXPECT_EQ(copy.mpHybrid, nullptr);
    EXPECT_EQ(copy.mNameHash, waiting.mNameHash);
    EXPECT_EQ(Clients(bank), std::vector<const HybridRef*>{&ref});

    HybridRef empty;
    copy.Register(empty);
    EXPECT_EQ(copy.mNameHash, 0u);
    copy.Register(copy);
    EXPECT_EQ(copy.mNameHash, 0u);
    bank.Unlink();
}

TEST(HybridRef, DestroyedReferencesLeaveNoTrace)
{
    NamedHybrid token("Token");
    {
        HybridRef a, b, c;
        a.Register("Token");
        b.Register("Token");
        c.Register("Token");
    } // all three unlink themselves from the bucket
    EXPECT_EQ(gpHybridRefUnbounds[token.mEntityNameHash & 0xFF], nullptr);
    // A reference left behind in the bucket would be bound here and show up as a client.
    token.Link();
    EXPECT_EQ(token.mpClients, nullptr);
    {
        HybridRef bound;
        bound.Register("Token");
        HybridRef other;
        other.Register("Token");
        EXPECT_EQ(Clients(token).size(), 2u);
    }
    EXPECT_EQ(token.mpClients, nullptr);
    token.Unlink();
}

TEST(HybridManager, FindsObjectsByNameAndHash)
{
    NamedHybrid a("Tile"), b("tile"); // same hash, different text
    ASSERT_EQ(a.mEntityNameHash, b.mEntityNameHash);
    a.Link();
    b.Link();
    // The hash cannot tell the two apart and yields b, linked last; a lookup by name goes by the
    // text as well.
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityNameHash(a.mEntityNameHash), &b);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Tile", 0), &a);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("tile", a.mEntityNameHash), &b);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("", 0), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName(nullptr, 0), nullptr);
    b.Unlink();
    a.Unlink();
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityNameHash(a.mEntityNameHash), nullptr);
}

} // namespace
