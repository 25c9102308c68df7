/*
 * Checks the registry that maps character ids to placed objects. Each valid id has a fixed entry,
 * and further objects under the same id are chained behind it from a shared pool. An entry holds a
 * reference that binds by name hash, so it can be registered before its object is in play and
 * follows the object in and out. The helper objects drive that binding by announcing their
 * creation and destruction, and the tests read the result from the chain, the pool and each
 * object's client list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "hybrids/CharacterHybridRef.h"
#include "hybrids/HybridManager.h"

namespace
{

// A named placed object, linked into play for its lifetime.
struct LiveHybrid : Hybrid
{
    explicit LiveHybrid(std::string entityName) : name(std::move(entityName))
    {
        mpEntityName = name.c_str();
        mEntityNameHash = ELFHASH::BuildHash(mpEntityName, 0, 0);
        gHybridManager.Hybrid_NameHashAdd(this);
        HybridRef_OnHybridCreate(this);
    }
    ~LiveHybrid() override
    {
        HybridRef_OnHybridDestroy(this);
        gHybridManager.Hybrid_NameHashRemove(this);
    }
    std::string name;
};

// A named object that has not streamed in.
struct AbsentHybrid : Hybrid
{
    explicit AbsentHybrid(const char* entityName) { mEntityNameHash = ELFHASH::BuildHash(entityName, 0, 0); }
};

// Counts the fixed entry even when it is empty, so 1 can mean one object or none. An id outside
// the enumeration has no entry and gives 0.
int ChainLength(const CharacterIdentifierManager& m, s32 id)
{
    int n = 0;
    for (const CharacterIdentifier* e = m.GetCharacter(id); e != nullptr; e = e->mpNext)
    {
        ++n;
    }
    return n;
}

class CharacterIdentifierManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<CharacterIdentifierManager>(&CharacterHybridRef::Create);
    }
    // Runs after the locals of the test body are gone, so the manager normally outlives the
    // objects registered with it.
    void TearDown() override { manager.reset(); }
    std::unique_ptr<CharacterIdentifierManager> manager;
};

TEST_F(CharacterIdentifierManagerTest, PublishesItselfAndStartsEmpty)
{
    EXPECT_EQ(CharacterIdentifierManager::GetSingleton(), manager.get());
    EXPECT_EQ(manager->FindCharacter(CharacterId::UNK_UNKNOWN), nullptr);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), nullptr);
    manager.reset();
    EXPECT_EQ(CharacterIdentifierManager::GetSingleton(), nullptr);
}

TEST(CharacterIdentifierManagerWithoutReferences, RegistersNothing)
{
    // Built without the factory that the fixture passes in, so its entries have no reference
    // object at all and the calls below must cope with a null m_pRef.
    CharacterIdentifierManager manager;
    LiveHybrid host("Host");
    manager.RegisterCharacter(CharacterId::PLAYER, "Host", &host);
    EXPECT_EQ(manager.FindCharacter(CharacterId::PLAYER), nullptr);
    EXPECT_EQ(host.mpClients, nullptr);
    manager.UnregisterCharacter(CharacterId::PLAYER, &host);
    manager.Deinitialise();
    EXPECT_EQ(manager.GetCharacter(CharacterId::PLAYER)->m_pRef, nullptr);
}

TEST_F(CharacterIdentifierManagerTest, RegisteringTheSameObjectTwiceLeavesOneEntry)
{
    LiveHybrid host("Host");
    manager->RegisterCharacter(CharacterId::PLAYER, "Host", &host);
    manager->RegisterCharacter(CharacterId::PLAYER, "Host", &host);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), &host);
    EXPECT_EQ(ChainLength(*manager, CharacterId::PLAYER), 1);
    EXPECT_EQ(manager->FindCharacter(CharacterId::UNK_UNKNOWN), nullptr);
}

TEST_F(CharacterIdentifierManagerTest, FixedEntryTakesOverTheFollowersBinding)
{
    LiveHybrid first("TokenA");
    LiveHybrid second("TokenB");
    manager->RegisterCharacter(CharacterId::PLAYER, "TokenA", &first);
    manager->RegisterCharacter(CharacterId::PLAYER, "TokenB", &second);
    ASSERT_EQ(ChainLength(*manager, CharacterId::PLAYER), 2);
    // The pool cursor steps before it looks, so the first extra entry used is 1.
    EXPECT_EQ(manager->GetCharacter(CharacterId::PLAYER)->mpNext, manager->GetExtraCharacter(1));

    // The fixed entry cannot be unlinked, since it is the head of the chain. When its object
    // leaves, it takes the follower's binding and the follower's pool entry is released, which a
    // name hash of 0 shows.
    manager->UnregisterCharacter(CharacterId::PLAYER, &first);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), &second);
    EXPECT_EQ(ChainLength(*manager, CharacterId::PLAYER), 1);
    EXPECT_EQ(manager->GetExtraCharacter(1)->m_pRef->GetNameHash(), 0u);
    // The object's client list must now hold the fixed entry's reference and nothing else. A
    // second client would mean that the pool entry was still bound to it.
    EXPECT_EQ(second.mpClients,
              dynamic_cast<HybridRef*>(manager->GetCharacter(CharacterId::PLAYER)->m_pRef.get()));
    EXPECT_EQ(second.mpClients->mpNext, nullptr);

    manager->UnregisterCharacter(CharacterId::PLAYER, &second);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), nullptr);
    EXPECT_EQ(manager->GetCharacter(CharacterId::PLAYER)->m_pRef->GetNameHash(), 0u);
    EXPECT_EQ(second.mpClients, nullptr);
}

TEST_F(CharacterIdentifierManagerTest, LaterEntriesLeaveTheChainAlone)
{
    LiveHybrid a("A"), b("B"), c("C");
    manager->RegisterCharacter(CharacterId::UNK_UNKNOWN, "A", &a);
    manager->RegisterCharacter(CharacterId::UNK_UNKNOWN, "B", &b);
    manager->RegisterCharacter(CharacterId::UNK_UNKNOWN, "C", &c);
    ASSERT_EQ(ChainLength(*manager, CharacterId::UNK_UNKNOWN), 3);

    // The object in the middle goes: A stays in the fixed entry and C becomes its direct follower,
    // with no binding moved.
    manager->UnregisterCharacter(CharacterId::UNK_UNKNOWN, &b);
    EXPECT_EQ(ChainLength(*manager, CharacterId::UNK_UNKNOWN), 2);
    EXPECT_EQ(manager->GetCharacter(CharacterId::UNK_UNKNOWN)->mpNext->m_pRef->GetHybrid(), &c);
    EXPECT_EQ(b.mpClients, nullptr);
    EXPECT_EQ(manager->FindCharacter(CharacterId::UNK_UNKNOWN), &a);

    AbsentHybrid stranger("Nobody");
    manager->UnregisterCharacter(CharacterId::UNK_UNKNOWN, &stranger);
    EXPECT_EQ(ChainLength(*manager, CharacterId::UNK_UNKNOWN), 2);
}

TEST_F(CharacterIdentifierManagerTest, WaitsForAnObjectThatHasNotStreamedIn)
{
    AbsentHybrid absent("Banker");
    manager->RegisterCharacter(CharacterId::PLAYER, "Banker", &absent);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), nullptr);
    EXPECT_EQ(manager->GetCharacter(CharacterId::PLAYER)->m_pRef->GetNameHash(), absent.mEntityNameHash);

    {
        // Same name, therefore same hash: creating this object binds the waiting reference.
        // Leaving the scope unbinds it again, but the entry keeps the hash, so the registration
        // outlasts the object.
        LiveHybrid banker("Banker");
        EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), &banker);
    }
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), nullptr);
    EXPECT_EQ(manager->GetCharacter(CharacterId::PLAYER)->m_pRef->GetNameHash(), absent.mEntityNameHash);
}

TEST_F(CharacterIdentifierManagerTest, IdsOutsideTheEnumerationAreIgnored)
{
    LiveHybrid a("A"), b("B");
    manager->RegisterCharacter(CharacterId::UNK_UNKNOWN, "A", &a);
    // The first id past the end, a negative one and one far outside. Unregistering uses the object
    // held under a valid id, to show that a bad id does not reach that registration.
    for (s32 id : {static_cast<s32>(CharacterId::AMOUNT), -1, 1000})
    {
        manager->RegisterCharacter(id, "B", &b);
        manager->UnregisterCharacter(id, &a);
        EXPECT_EQ(manager->FindCharacter(id), nullptr);
        EXPECT_EQ(manager->GetCharacter(id), nullptr);
    }
    EXPECT_EQ(b.mpClients, nullptr);
    EXPECT_EQ(manager->GetExtraCharacter(0)->m_pRef->GetNameHash(), 0u);
    EXPECT_EQ(manager->FindCharacter(CharacterId::UNK_UNKNOWN), &a);
}

TEST_F(CharacterIdentifierManagerTest, DropsRegistrationsWhenThePoolIsFull)
{
    std::vector<std::unique_ptr<LiveHybrid>> objects;
    // One fixed entry and 100 from the pool hold 101 objects, so the last of the 102 finds no room
    // and gains no client.
    for (int i = 0; i < 102; ++i)
    {
        objects.push_back(std::make_unique<LiveHybrid>("Guest" + std::to_string(i)));
        manager->RegisterCharacter(CharacterId::UNK_UNKNOWN, objects.back()->name.c_str(),
                                   objects.back().get());
    }
    EXPECT_EQ(ChainLength(*manager, CharacterId::UNK_UNKNOWN), 101);
    EXPECT_EQ(objects.back()->mpClients, nullptr);

    // A freed pool entry is found again.
    manager->UnregisterCharacter(CharacterId::UNK_UNKNOWN, objects[50].get());
    LiveHybrid late("Late");
    // This one goes into the fixed entry of the other id and needs nothing from the pool. The
    // registration after it does, and the entry just released is the only one free.
    manager->RegisterCharacter(CharacterId::PLAYER, "Late", &late);
    manager->RegisterCharacter(CharacterId::PLAYER, "Guest101", objects.back().get());
    EXPECT_EQ(ChainLength(*manager, CharacterId::PLAYER), 2);
    EXPECT_NE(objects.back()->mpClients, nullptr);
    manager.reset(); // before the objects go
}

TEST_F(CharacterIdentifierManagerTest, AnUnnamedRegistrationTakesNoPoolEntry)
{
    LiveHybrid a("A");
    AbsentHybrid other("Other");
    manager->RegisterCharacter(CharacterId::PLAYER, "A", &a);
    // The object has a name hash of its own, but the empty name passed with it is enough to turn
    // the registration away.
    manager->RegisterCharacter(CharacterId::PLAYER, "", &other);
    EXPECT_EQ(ChainLength(*manager, CharacterId::PLAYER), 1);
}

TEST_F(CharacterIdentifierManagerTest, DeinitialiseUnregistersAndInitialiseOnlyUnlinks)
{
    LiveHybrid a("A"), b("B");
    manager->RegisterCharacter(CharacterId::PLAYER, "A", &a);
    manager->RegisterCharacter(CharacterId::PLAYER, "B", &b);

    manager->Initialise();
    EXPECT_EQ(ChainLength(*manager, CharacterId::PLAYER), 1);
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), &a);
    EXPECT_NE(b.mpClients, nullptr); // the pool entry keeps its reference

    // After Initialise no chain leads to B any more, so its reference is only released if the pool
    // entries are cleared as well as the chains.
    manager->Deinitialise();
    EXPECT_EQ(manager->FindCharacter(CharacterId::PLAYER), nullptr);
    EXPECT_EQ(a.mpClients, nullptr);
    EXPECT_EQ(b.mpClients, nullptr);
}

} // namespace
