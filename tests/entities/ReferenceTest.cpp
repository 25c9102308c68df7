/*
 * Checks how entities are found again: by iteration, by entity and module references, and through
 * the blueprints they are created from. Entity references to one name share a counted record keyed
 * by the name's hash; creating or deleting the entity updates what the record resolves to, so
 * holders need not register again. A module reference adds a shared search for a kind within such
 * an entity. The tests run in World and read the counts and cache pointers directly, which ties
 * them to the order in which references are made and released.
 */
#include <set>

#include <cstddef>

#include "entities/Enums/InfoBlueprintModule.h"
#include "foundation/core/ElfHash.h"
#include "tests/entities/EntityTestSupport.h"

namespace EntityTest
{
namespace
{

using ELFHASH::BuildHash;
using KindOf::KINDOF_ANY;
using KindOf::KINDOF_TIMER;
using KindOf::KINDOF_TRIGGER;
using References = World;

// Takes the iterator by value, so the walk moves a copy and leaves the caller's iterator where it
// was.
std::vector<u32> Visit(ManagerEntity::iterator it)
{
    std::vector<u32> ids;
    for (; !it.end(); ++it)
        ids.push_back(it.GetId());
    return ids;
}

// Names whose hashes are the small numbers 10, 20 and 30.
TEST_F(References, IterationIsByCacheThenAscendingId)
{
    AddBlueprint("Timer", {Module("T", {KINDOF_TIMER})});
    AddBlueprint("Both", {Module("T", {KINDOF_TIMER}), Module("G", {KINDOF_TRIGGER})});
    AddBlueprint("Plain", {Module("P")});
    // A one-character name hashes to the character's value: \x1e is 30, \n is 10 and \x14 is 20.
    // They are created out of order so that ascending ids cannot come from the order of creation.
    Create("Timer", "\x1e");
    Create("Timer", "\n");
    Create("Timer", "\x14");
    Create("Both", "\x05");
    Create("Plain", "\x01");
    // 5 and 1 come last although they are the smallest ids: entities are grouped by cache first
    // and sorted within the group.
    EXPECT_EQ(Visit(ManagerEntity::iterator()), (std::vector<u32>{10, 20, 30, 5, 1}));
    const auto all = [](std::initializer_list<KindOf::KindOf> kinds, KindOfBitMatch match)
    { return Visit(ManagerEntity::iterator(MakeKindOfBits(kinds), match)); };
    EXPECT_EQ(all({KINDOF_TIMER}, MatchAnyBits), (std::vector<u32>{10, 20, 30, 5}));
    EXPECT_EQ(all({KINDOF_TIMER}, MatchNoBits), (std::vector<u32>{1}));
    EXPECT_EQ(all({KINDOF_TIMER, KINDOF_TRIGGER}, MatchAllBits), (std::vector<u32>{5}));
    // Every entity carries KINDOF_ANY, even "Plain" with no declared kind, so matching it finds
    // all five and excluding it finds none.
    EXPECT_EQ(all({KINDOF_ANY}, MatchAllBits).size(), 5u);
    EXPECT_TRUE(all({KINDOF_ANY}, MatchNoBits).empty());
    EXPECT_TRUE(all({KindOf::KINDOF_COUNTER}, MatchAnyBits).empty());

    std::vector<u32> enumerated;
    // The delegate stores a plain function and a context pointer, so the lambda captures nothing
    // and gets the vector back through the void pointer.
    auto delegate = Delegates::Delegate1<u32, void>::FromFunction(
        [](void* context, u32 id) { static_cast<std::vector<u32>*>(context)->push_back(id); }, &enumerated);
    m_Manager->EnumerateEntitiesByKindOf(MakeKindOfBits({KINDOF_TRIGGER}), delegate, MatchAnyBits);
    EXPECT_EQ(enumerated, (std::vector<u32>{5}));
}

// The shared iterator advanced once per step, while steps delete and create
// entities (with no render between them): it neither skips nor repeats what
// remains, and never reads a deleted entity.
TEST_F(References, AnIteratorHeldAcrossDeletionsNeitherSkipsNorRepeats)
{
    AddBlueprint("Box", {Module("B")});
    for (u32 id : {10, 20, 30, 40, 50, 60, 100, 110}) // no upper-case letters: names fold
        Create("Box", std::string(1, static_cast<char>(id)).c_str());
    // quirk: one iterator for every user.
    EXPECT_EQ(&m_Manager->GetGlobalIterator(), &m_Manager->GetGlobalIterator());
    ManagerEntity::iterator& it = m_Manager->GetGlobalIterator();
    it.Restart();
    // The current entity is recorded before it is deleted; the loop below therefore starts by
    // advancing.
    std::vector<u32> seen{it.GetId()};
    // Step by step: delete the current (10) and the next (20) entity; add 5
    // (behind) and 45 (ahead).
    m_Manager->DeleteEntity(10u, true, false);
    // Flagged with delay 0, the entity is removed by the following Step and not by this call.
    m_Manager->FlagEntityForDelete(20u, 0);
    Step();
    Create("Box", "\x05");
    Create("Box", "\x2d");
    for (++it; !it.end(); ++it)
    {
        seen.push_back(it.GetId());
        if (it.GetId() == 40)
        {
            // Deletes the entity the iterator stands on and one further ahead; 45 lies between
            // them and must still be visited.
            m_Manager->DeleteEntity(40u, true, false);
            m_Manager->DeleteEntity(50u, true, false);
            Step();
        }
    }
    // 20 and 50 were deleted before their turn, 5 was created behind the iterator and 45 ahead of
    // it.
    EXPECT_EQ(seen, (std::vector<u32>{10, 30, 40, 45, 60, 100, 110}));
}

TEST_F(References, EntityReferencesShareRecordsAndFollowTheirName)
{
    AddBlueprint("Box", {Module("B")});
    {
        EntityRef byName;
        // Registering before the entity exists is allowed. "Later" and the hash of "later" meet in
        // one record because case does not count in names.
        byName.Register("Later");
        EntityRef second;
        second.Register(BuildHash("later"));
        const EntityRefCache* record = m_Manager->FindEntityRefCache(BuildHash("later"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->refCount, 2);
        EXPECT_EQ(byName.GetEntity(), nullptr);
        EXPECT_TRUE(byName == nullptr);

        const u32 id = Create("Box", "later");
        // Both references resolve without registering again, since creating the entity fills the
        // record they share.
        EXPECT_EQ(byName.GetEntity(), &EntityOf(id));
        EXPECT_TRUE(second == &EntityOf(id));
        EntityRef copy(byName);
        EXPECT_EQ(record->refCount, 3);

        m_Manager->DeleteEntity(id, true, false);
        // Deleting the entity empties the record but does not free it, which lets a new entity of
        // the same name take its place.
        EXPECT_EQ(byName.GetEntity(), nullptr);
        const u32 again = Create("Box", "LATER");
        EXPECT_EQ(copy.GetEntity(), &EntityOf(again));
        second.UnRegister();
        // Three references less the one just unregistered; byName and copy remain.
        EXPECT_EQ(record->refCount, 2);
        EXPECT_EQ(EntityOf(again).GetEntityRefCache(), record);
    }
    // The block's end released the last two references and with them the record, so the pointer
    // taken above is invalid from here on.
    EXPECT_EQ(m_Manager->FindEntityRefCache(BuildHash("later")), nullptr) << "freed with the last reference";
    // The entity is still alive, so its own pointer to the record has to be cleared when the
    // record is freed.
    EXPECT_EQ(EntityOf(BuildHash("later")).GetEntityRefCache(), nullptr);
    EntityRef none;
    none.Register(kNoEntity);
    EXPECT_EQ(none.GetEntity(), nullptr);
}

TEST_F(References, ModuleReferencesFollowActivationAndSurviveTheirSource)
{
    ModuleScript first = Module("T1", {KINDOF_TIMER});
    ModuleScript second = Module("T2", {KINDOF_TIMER});
    // Starts inactive, so the search for active modules finds T1 first and reaches T2 only after
    // the two have changed over.
    second.initialActivated = false;
    AddBlueprint("Timers", {first, second});
    const u32 id = Create("Timers", "timers");
    Entity& entity = EntityOf(id);
    ModuleBase* t1 = entity.GetModuleVectorRef()[0];
    ModuleBase* t2 = entity.GetModuleVectorRef()[1];

    auto ref =
        std::make_unique<ModuleRef<ModuleBase*>>(id, KINDOF_TIMER, ModuleSearchType::MS_ACTIVE_ONLY, 0);
    EXPECT_EQ(ref->GetModule(), t1);
    ModuleRefBase copy(*ref);
    EXPECT_EQ(copy.m_pModuleCache, ref->m_pModuleCache) << "one shared search";
    EXPECT_EQ(copy.m_pModuleCache->refCount, 2);
    // The source of the copy goes away; the shared search stays because the copy still counts as a
    // holder.
    ref.reset();
    EXPECT_EQ(copy.GetModule(), t1);
    EXPECT_EQ(copy.m_pModuleCache->refCount, 1);

    t1->Deactivate();
    // T1 is inactive and T2 not yet active, so the same reference resolves to nothing until the
    // next activation.
    EXPECT_TRUE(!copy);
    t2->Activate(false);
    EXPECT_TRUE(copy == t2);
    ModuleRefBase assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetModule(), t2);

    m_Manager->DeleteEntity(id, true, false);
    EXPECT_EQ(copy.GetModule(), nullptr);
    EXPECT_TRUE(copy == nullptr);

    ModuleRefBase unbound(kNoEntity, KINDOF_TIMER, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed);
    // Without an entity no search is created, so code that reads m_pModuleCache must allow for
    // null.
    EXPECT_EQ(unbound.m_pModuleCache, nullptr);
    EXPECT_TRUE(!unbound);
}

TEST_F(References, ClearingAllEntitiesLeavesHeldReferencesDetached)
{
    AddBlueprint("Box", {Module("B", {KINDOF_TIMER})});
    const u32 id = Create("Box", "box");
    ModuleRefBase module(id, KINDOF_TIMER, ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    EXPECT_NE(module.GetModule(), nullptr);
    // Clears the world while the reference is still held: it must answer null afterwards, and its
    // destructor runs after the clearing.
    m_Manager->ClearAllEntities();
    EXPECT_EQ(module.GetModule(), nullptr);
    EXPECT_EQ(module.m_EntityRef.GetEntity(), nullptr);
    EXPECT_TRUE(m_Manager->GetKindOfCacheList().empty());
}

using BlueprintManager = World;

TEST_F(BlueprintManager, CaseInsensitiveDuplicatesAndReferenceCounts)
{
    const u32 id = AddBlueprint("Crate", {Module("C")});
    EXPECT_EQ(Blueprints().GetReferenceCount(id), 0);
    auto duplicate = std::make_unique<Blueprint>(SmallString("CRATE", SmallString::STRING_STATIC));
    duplicate->AddBlueprintModule(new RecordingBlueprintModule(Module("D"), m_Log));
    EXPECT_EQ(duplicate->GetNameHash(), id);
    // Adding a known name discards the new blueprint and adds a reference to the first one; the
    // result is that count, 0 + 1.
    EXPECT_EQ(Blueprints().AddBlueprint(std::move(duplicate)), 1);
    EXPECT_STREQ(Blueprints().GetBlueprint(id)->GetName().c_str(), "Crate") << "the first stays";
    EXPECT_EQ(Blueprints().GetReferenceCount("crate"), 1);
    // The result 1 means that the name was found, not that the blueprint is gone: with a reference
    // left, it stays.
    EXPECT_EQ(Blueprints().DeleteBlueprint("Crate"), 1);
    EXPECT_TRUE(Blueprints().BlueprintExists(id)) << "referenced: kept";
    // Dropping the last reference does not delete the blueprint; that takes the second
    // DeleteBlueprint.
    EXPECT_EQ(Blueprints().RemoveReference(id), 0);
    EXPECT_EQ(Blueprints().DeleteBlueprint("crate"), 1);
    EXPECT_FALSE(Blueprints().BlueprintExists(id));
    EXPECT_EQ(Blueprints().DeleteBlueprint("crate"), 0);
    // Unknown names give 0xFFFFFFFF as an id and -1 as a count, so a count of 0 still means an
    // existing blueprint.
    EXPECT_EQ(Blueprints().GetBlueprintIdByName("crate"), 0xFFFFFFFFu);
    EXPECT_EQ(Blueprints().AddReference(id), -1);
    EXPECT_EQ(Blueprints().GetReferenceCount(id), -1);
    EXPECT_EQ(Blueprints().GetBlueprintByName("crate"), nullptr);
}

TEST_F(BlueprintManager, KindsScaleAndIdentifiers)
{
    Blueprint blueprint(SmallString("Scaled", SmallString::STRING_STATIC));
    EXPECT_TRUE(blueprint.GetKindOfBitSet().test(KINDOF_ANY));
    blueprint.AddBlueprintModule(new RecordingBlueprintModule(Module("T", {KINDOF_TIMER}), m_Log));
    blueprint.SetKindOfBitSet(MakeKindOfBits({KINDOF_TRIGGER}));
    // Setting kinds adds to those present, so the empty set clears nothing: ANY from the start,
    // TIMER from the module and TRIGGER from the call above remain.
    blueprint.SetKindOfBitSet(KindOfBits());
    EXPECT_EQ(blueprint.GetKindOfBitSet(), MakeKindOfBits({KINDOF_ANY, KINDOF_TIMER, KINDOF_TRIGGER}));
    cMatrix matrix;
    matrix.BuildScale(cVector(2.0f, 3.0f, 4.0f));
    blueprint.SetInitialMatrix(matrix);
    EXPECT_FLOAT_EQ(blueprint.GetScale().y, 3.0f);

    const u32 id = AddBlueprint("Known", {});
    ResourceIdentifier identifier;
    // The blueprint id is taken from element 2 of the identifier; an id that is not registered
    // gives 0xFFFFFFFF.
    identifier.m_Data[2] = id;
    EXPECT_EQ(Blueprints().GetBlueprintId(identifier), id);
    identifier.m_Data[2] = id + 1;
    EXPECT_EQ(Blueprints().GetBlueprintId(identifier), 0xFFFFFFFFu);
}

} // namespace
} // namespace EntityTest

namespace EntityTest
{
namespace
{

// Pairs a plain number with a counted reference, because the two need different treatment when
// cloned.
struct TargetModule
{
    u32 m_Count = 0;
    EntityRef m_Target;
};

// A blueprint clone's "EntityRef" attribute becomes a further reference to the
// source's entity.
TEST_F(References, ClonedEntityRefAttributesRegisterTheCopy)
{
    AddBlueprint("Box", {Module("B")});
    const u32 id = Create("Box", "target");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // A row gives name, name hash, offset, size and type name. No length is passed along, so the
    // row with the null name has to close the table.
    MetaBlueprintModuleVar rows[] = {
        {"Count", BuildHash("Count"), offsetof(TargetModule, m_Count), sizeof(u32), "U32"},
        {"Target", BuildHash("Target"), offsetof(TargetModule, m_Target), sizeof(EntityRef), "EntityRef"},
        {nullptr, 0, kNoOffset, 0, nullptr},
    };
#pragma GCC diagnostic pop
    InfoBlueprintModule info;
    info.m_HashName = BuildHash("TargetModule");
    info.m_pMetaVars = rows;
    TargetModule source;
    source.m_Count = 4;
    source.m_Target.Register(id);
    {
        TargetModule clone;
        EXPECT_TRUE(info.DoClone(&clone, &source));
        EXPECT_EQ(clone.m_Count, 4u);
        EXPECT_EQ(clone.m_Target.GetEntity(), &EntityOf(id));
        // Source and clone count one each. Had the bytes merely been copied, the count would still
        // be 1, and the clone's destructor would release the reference the source depends on.
        EXPECT_EQ(m_Manager->FindEntityRefCache(id)->refCount, 2);
    }
    EXPECT_EQ(m_Manager->FindEntityRefCache(id)->refCount, 1);
}

} // namespace
} // namespace EntityTest
