/*
 * Checks how the unlock manager registers unlockable entities, awards unlocks and stores its state
 * as a record of fixed size. The fixture creates entities that each carry one unlock module, and
 * Save and Load pass records through memory streams. Two states exist side by side, the manager's
 * saved status and the module's own lock flag, and an award or FixUpUnlocks carries the first over
 * to the second. The record is 1608 bytes in big-endian order: play time, count and room for 200
 * pairs of id and status, so 8 + 200 * 8.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entities/ManagerEntityUnlock.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"
#include "foundation/services/RandomNumberManager.h"
#include "registration/Registration.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/entities/Sha256.h"

namespace EntityTest
{
namespace
{

using Record = std::vector<u8>;

// A profile record from its layout: play time, count, the pairs given, zeros after.
Record MakeRecord(u32 playTime, u32 count, const std::vector<std::pair<u32, u32>>& pairs, size_t size = 1608)
{
    // The size is free, so a test can make a record that is too short or has bytes behind it. It
    // must be at least 8, since the first two words are written without a check.
    Record out(size, 0);
    Bytes::StoreBE32(out.data(), playTime);
    // The count is written as given and need not match the pairs, which lets a test claim 250
    // entries while supplying 200.
    Bytes::StoreBE32(out.data() + 4, count);
    // Pair i ends at byte 16 + i * 8, and pairs that do not fit whole are left out. At size 1608
    // the last one that fits is i = 199, which ends exactly at 1608.
    for (size_t i = 0; i < pairs.size() && 16 + i * 8 <= size; ++i)
    {
        Bytes::StoreBE32(out.data() + 8 + i * 8, pairs[i].first);
        Bytes::StoreBE32(out.data() + 12 + i * 8, pairs[i].second);
    }
    return out;
}

// Adds the registrations, a random number manager and the unlock manager to the world. They are
// made in that order and torn down in reverse, so the unlock manager goes while the entities and
// the random numbers still exist.
class Unlocks : public World
{
protected:
    void SetUp() override
    {
        Registration::RegisterAll();
        World::SetUp();
        m_Random = std::make_unique<RandomNumberManager>();
        // A fixed seed makes the draws the same in every run.
        m_Random->SetCriticalSeed(42);
        m_Unlocks = std::make_unique<ManagerEntityUnlock>();
        m_Unlocks->Initialise();
    }
    void TearDown() override
    {
        m_Unlocks.reset();
        m_Random.reset();
        World::TearDown();
    }
    // An entity whose blueprint (named after it) holds one unlock module.
    u32 Unlockable(const char* name, bool locked, bool active = true)
    {
        // Sets the lock and the active flag on the blueprint's module, before the entity exists,
        // so the entity is created in that state and registers with it.
        auto* module =
            static_cast<BlueprintModuleUnlockExplicit*>(BlueprintModuleUnlockExplicit::Construct());
        module->IsLocked = locked;
        module->m_InitialActivated = active;
        // The blueprint gets the suffix "BP" and the entity keeps the plain name, so a test can
        // work out the entity's id from the name it passed in.
        auto blueprint = std::make_unique<Blueprint>(SmallString(std::string(name) + "BP"));
        blueprint->AddBlueprintModule(module);
        Blueprints().AddBlueprint(std::move(blueprint));
        const SmallString entityName{std::string(name)};
        return m_Manager->CreateEntity((std::string(name) + "BP").c_str(), nullptr, &entityName, true, true,
                                       false);
    }
    ModuleUnlockExplicit* ModuleOf(u32 id)
    {
        return static_cast<ModuleUnlockExplicit*>(
            EntityOf(id).FindModuleOfType(KindOf::KINDOF_UNLOCK, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    Record Save(s32* answer = nullptr)
    {
        // The buffer is 16 bytes longer than a record and filled with 0xEE, so writing too much
        // shows in the length and bytes left unwritten do not pass for zeros.
        Record out(1608 + 16, 0xEE);
        MemoryOutputStream stream(out.data(), static_cast<s32>(out.size()));
        const s32 result = m_Unlocks->Serialise(stream);
        if (answer != nullptr)
            *answer = result;
        // Cuts the buffer to what was really written; the size checks in the tests rely on it.
        out.resize(static_cast<size_t>(stream.Length()));
        return out;
    }
    s32 Load(Record record)
    {
        MemoryInputStream stream(record.data(), static_cast<s32>(record.size()));
        return m_Unlocks->Deserialise(stream);
    }

    std::unique_ptr<RandomNumberManager> m_Random;
    std::unique_ptr<ManagerEntityUnlock> m_Unlocks;
};

TEST_F(Unlocks, TheGoldenRecordOfThreeUnlockables)
{
    const u32 a = Unlockable("TokenA", true);
    const u32 b = Unlockable("TokenB", true);
    const u32 c = Unlockable("BoardC", false);
    // The ids are hashes of the names. They are stored in the record, so a change to the hash
    // would make existing records refer to nothing.
    EXPECT_EQ(a, 0x07B61C41u);
    EXPECT_EQ(b, 0x07B61C42u);
    EXPECT_EQ(c, 0x069588A3u);
    // The answer is the position in the pending list, 0 for the first entry.
    EXPECT_EQ(m_Unlocks->AddToPendingList(b), 0u);
    KESTRA::Clocks::m_GameClock[0] = cTime(123456u * 4);
    s32 answer = -1;
    const Record record = Save(&answer);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(record.size(), 1608u);
    EXPECT_EQ(Bytes::LoadBE32(record.data() + 4), 3u);
    // Pair i starts at 8 + i * 8, so the second entity has its id at 16 and its status at 20.
    EXPECT_EQ(Bytes::LoadBE32(record.data() + 16), 0x07B61C42u);
    EXPECT_EQ(Bytes::LoadBE32(record.data() + 20), 1u) << "pending";
    // The digest covers all 1608 bytes, so besides the fields checked above it also fixes the play
    // time and the bytes behind the third pair, from 32 on.
    EXPECT_EQ(TestHash::Sha256(record), "19f3aa0841f40ffad5dbd4c1ea831f32cae42bfb4d871beb6f5153b0336d06cd");
}

TEST_F(Unlocks, RegistrationKeepsOneUnlockableAndSavesTheDefaultState)
{
    const u32 board = Unlockable("Board", false);
    // Creating the entity has registered it already, so this second call must add neither an
    // unlockable nor a saved entry.
    m_Unlocks->RegisterUnlockable(EntityOf(board));
    ASSERT_EQ(m_Unlocks->GetUnlockables().size(), 1u);
    // An unlockable that starts unlocked counts as unlocked by default and is saved as such right
    // away.
    EXPECT_TRUE(m_Unlocks->GetUnlockables()[0].m_IsDefaultUnlock);
    EXPECT_FALSE(m_Unlocks->IsEntityLocked(board));
    ASSERT_EQ(m_Unlocks->GetSavedUnlockInfo().size(), 1u);
    EXPECT_EQ(m_Unlocks->GetSavedUnlockInfo()[0].mLockStatus, LOCKSTATUS_UNLOCKED);
    EXPECT_TRUE(m_Unlocks->IsEntityLocked(0x1234)) << "unknown ids read as locked";
}

TEST_F(Unlocks, QueryAwardAndTheUnlockMessage)
{
    const u32 token = Unlockable("Token", true);
    const u32 asleep = Unlockable("Asleep", true, false);
    EXPECT_EQ(m_Unlocks->AwardUnlock(0), 0u) << "nothing pending";
    EXPECT_FALSE(m_Unlocks->QueryUnlock(KindOf::KINDOF_NONE, 0x999)) << "no candidate with that id";

    // Naming an id picks that entity. The query puts it on the pending list and unlocks nothing
    // yet; that takes AwardUnlock.
    ASSERT_TRUE(m_Unlocks->QueryUnlock(KindOf::KINDOF_NONE, token));
    EXPECT_EQ(m_Unlocks->GetPendingUnlocks(), (std::vector<u32>{token}));
    // The only candidate is pending already: true, nothing changes.
    EXPECT_TRUE(m_Unlocks->QueryUnlock(KindOf::KINDOF_NONE, token));
    EXPECT_EQ(m_Unlocks->GetPendingUnlocks(), (std::vector<u32>{token}));

    // The award takes a position in the pending list, not an id. It answers the id, removes the
    // entry and tells the module, so manager and module agree afterwards.
    EXPECT_EQ(m_Unlocks->AwardUnlock(0), token);
    EXPECT_FALSE(ModuleOf(token)->GetIsLocked());
    EXPECT_FALSE(m_Unlocks->IsEntityLocked(token));
    EXPECT_TRUE(m_Unlocks->GetPendingUnlocks().empty());

    // A deactivated module ignores the message; the manager still counts it unlocked.
    ASSERT_TRUE(m_Unlocks->QueryUnlock(KindOf::KINDOF_UNLOCK, 0));
    // With id 0 the manager picks by kind, and "asleep" is the only one left that is locked.
    // GetLastPendingIdx gives the position where the query put it.
    EXPECT_EQ(m_Unlocks->AwardUnlock(m_Unlocks->GetLastPendingIdx()), asleep);
    EXPECT_TRUE(ModuleOf(asleep)->GetIsLocked());
    EXPECT_FALSE(m_Unlocks->IsEntityLocked(asleep));
    // Copies the manager's status into the modules without the message, so it reaches the
    // deactivated module as well.
    m_Unlocks->FixUpUnlocks();
    EXPECT_FALSE(ModuleOf(asleep)->GetIsLocked());
    // A data-driven 93 carries no flag and is ignored.
    ModuleOf(token)->m_IsLocked = true;
    // The test has just locked the module again by hand, so an accepted message would show as a
    // cleared flag.
    m_Manager->SendMessageToEntity(token, MessageDataDrivenNoData(KilnorMessage::MESSAGE_ENTITY_UNLOCK),
                                   kNoEntity);
    EXPECT_TRUE(ModuleOf(token)->GetIsLocked());
}

TEST_F(Unlocks, ARecordReadsBackWithItsPendingItems)
{
    const u32 a = Unlockable("TokenA", true);
    const u32 b = Unlockable("TokenB", true);
    // The statuses are 2 for unlocked, 1 for pending and 0 for locked. The id 0x77 belongs to no
    // entity here, yet its entry is kept, as the count of 3 shows.
    ASSERT_EQ(Load(MakeRecord(500, 3, {{a, 2}, {b, 1}, {0x77, 0}})), 1);
    EXPECT_EQ(m_Unlocks->GetGamePlayTime(), 500u);
    EXPECT_FALSE(m_Unlocks->IsEntityLocked(a));
    // Pending is not unlocked: b still reads as locked and is put back on the pending list.
    EXPECT_TRUE(m_Unlocks->IsEntityLocked(b));
    EXPECT_EQ(m_Unlocks->GetPendingUnlocks(), (std::vector<u32>{b}));
    EXPECT_EQ(m_Unlocks->GetSavedUnlockInfo().size(), 3u);
    EXPECT_TRUE(ModuleOf(a)->GetIsLocked()) << "modules follow only on FixUpUnlocks";
    m_Unlocks->FixUpUnlocks();
    EXPECT_FALSE(ModuleOf(a)->GetIsLocked());
}

TEST_F(Unlocks, MoreThanTwoHundredEntries)
{
    // Reading: a count of 250 consumes exactly 200 pairs and keeps 200 entries.
    std::vector<std::pair<u32, u32>> pairs;
    for (u32 i = 0; i < 200; ++i)
        pairs.emplace_back(1000 + i, 0);
    Record record = MakeRecord(1, 250, pairs, 1608 + 8);
    // Puts further data right behind the record, where a reader that trusted the count of 250
    // would go on reading.
    Bytes::StoreBE32(record.data() + 1608, 0xABCD);
    MemoryInputStream stream(record.data(), static_cast<s32>(record.size()));
    ASSERT_EQ(m_Unlocks->Deserialise(stream), 1);
    // The head must stop at 8 + 200 * 8 = 1608, so data that follows in the same stream can be
    // read from the right place.
    EXPECT_EQ(stream.GetReadHead() - stream.GetData(), 1608);
    EXPECT_EQ(m_Unlocks->GetSavedUnlockInfo().size(), 200u);

    // quirk: writing 201 entries stores 200 with the true count and answers 0.
    Unlockable("Extra", true);
    s32 answer = -1;
    // Save's buffer has 1624 bytes and a 201st pair would end at 1616, so the cut at 200 comes
    // from the manager and not from a full stream.
    const Record saved = Save(&answer);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(saved.size(), 1608u);
    EXPECT_EQ(Bytes::LoadBE32(saved.data() + 4), 201u);
    // The 200th pair starts at 8 + 199 * 8 = 1600 and holds the id 1000 + 199; the new entity came
    // last and is the one left out.
    EXPECT_EQ(Bytes::LoadBE32(saved.data() + 1600), 1199u) << "the 200th entry is the last stored";
}

TEST_F(Unlocks, BadRecordsChangeNothingOrReadAsLocked)
{
    const u32 a = Unlockable("TokenA", true);
    // Short: the whole record must be there.
    EXPECT_EQ(Load(MakeRecord(9, 1, {{a, 2}}, 1607)), 0);
    EXPECT_EQ(Load(Record{}), 0);
    // The short record held play time 9 and an unlocked token. Neither may have come through: the
    // length is checked before anything is taken over.
    EXPECT_EQ(m_Unlocks->GetGamePlayTime(), 0u);
    EXPECT_TRUE(m_Unlocks->IsEntityLocked(a));
    EXPECT_EQ(m_Unlocks->GetSavedUnlockInfo().size(), 1u);
    // A status this program does not know reads as locked and is not pending.
    ASSERT_EQ(Load(MakeRecord(9, 2, {{a, 7}, {0x55, 0xFFFFFFFF}})), 1);
    EXPECT_TRUE(m_Unlocks->IsEntityLocked(a));
    EXPECT_TRUE(m_Unlocks->GetPendingUnlocks().empty());
    // The unknown 7 is replaced by the locked status when it is read, so it is not carried along
    // in the saved list.
    EXPECT_EQ(m_Unlocks->GetSavedUnlockInfo()[0].mLockStatus, LOCKSTATUS_LOCKED);
}

TEST_F(Unlocks, ScriptAccessToTheFlag)
{
    const u32 token = Unlockable("Token", true);
    ModuleUnlockExplicit* module = ModuleOf(token);
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleUnlockExplicitGet"));
    const s32 set = static_cast<s32>(ELFHASH::BuildHash("ModuleUnlockExplicitSet"));
    // Scripts reach a field by struct and index, both found through hashed names. The index comes
    // from the Get struct and is used for Set as well.
    const s32 index =
        InfoEnums::GetValue(ELFHASH::BuildHash("ModuleUnlockExplicitGet"), ELFHASH::BuildHash("IsLocked"));
    s32 v = 0;
    ASSERT_TRUE(module->GetKilnishModuleData(get, index, v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(module->SetKilnishModuleData(set, index, 0));
    EXPECT_FALSE(module->GetIsLocked());
    // An index that is not a field of the struct is refused with false.
    EXPECT_FALSE(module->SetKilnishModuleData(set, 1, 0));
}

} // namespace
} // namespace EntityTest
