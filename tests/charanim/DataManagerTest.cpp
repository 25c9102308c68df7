// The data manager: characters and motion banks arriving and leaving in any
// order, shared banks, and the stamps the animation users poll.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/Character.h"
#include "charanim/src/MotionBank.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PloskAsset.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"
#include "tests/foundation/memory/CountingAllocator.h"

namespace
{

using namespace CharacterTest;
using PELK::Framework::Animation::KZVDataManager;

// Loads blocks into a manager of its own and watches the result through the manager's counts and
// the states each character knows. Builders only make blocks; nothing reaches the manager until a
// test passes them to Load.
class DataManager : public ::testing::Test
{
protected:
    void SetUp() override { Jx::KZV::Initialise(nullptr); }

    // A character of the name id, listing the shared banks.
    ConsoleBlock* Character(u32 nameId, std::vector<u32> shared = {})
    {
        // The fixture owns the block, so the returned pointer stays good for the whole test, also
        // after the manager has unloaded the asset.
        CharacterImageWriter w = Walker();
        w.nameId = nameId;
        w.sharedBanks = std::move(shared);
        m_Blocks.push_back(std::make_unique<ConsoleBlock>(w.Build()));
        return m_Blocks.back().get();
    }
    // A bank of the character with the name id, its own name id and one state.
    ConsoleBlock* Bank(u32 chrNameId, u32 sourceId, const char* state, s32 version = 11)
    {
        MotionBankWriter w;
        w.chrNameId = chrNameId;
        // Two ids decide where a bank goes: chrNameId names the character it belongs to, and this
        // one is matched against the shared banks that other characters list.
        w.sourceCharNameId = sourceId;
        w.version = version;
        w.states = {{state}};
        w.motions = {MotionLayout{1, 0, -1, 7, 2, 0, 3, UncompressedData(2, 3)}};
        m_Blocks.push_back(std::make_unique<ConsoleBlock>(w.Build()));
        return m_Blocks.back().get();
    }
    ChrCntl_ChrInfo_s* Find(u32 nameId) const
    {
        const u32 id[1] = {nameId};
        return m_Manager.FindMostRecentCharacter(id);
    }
    static bool Knows(const ChrCntl_ChrInfo_s* chr, const char* state)
    {
        return Jx::KZV::Character_IsValidStateId(chr, Jx::KZV::Character_MakeStateId(state));
    }
    // Loading reports nothing back, so a refused asset shows only in the manager's counts.
    void Load(ConsoleBlock* b, bool character)
    {
        if (character)
            m_Manager.CharacterBankLoad(b->data(), b->size(), "test");
        else
            m_Manager.MotionBankLoad(b->data(), b->size(), "test");
    }

    std::vector<std::unique_ptr<ConsoleBlock>> m_Blocks;
    // Declared after m_Blocks and therefore destroyed before it, so the images are still in memory
    // while the manager lets go of what it has listed.
    KZVDataManager m_Manager{KESTRA::GlobalAllocator::GetSingleton().GetIAllocator(), 64};
};

TEST_F(DataManager, ABankWaitsForItsCharacterAndGoesBackWhenTheCharacterGoes)
{
    ConsoleBlock* bank = Bank(0x77, 0xB0, "Idle");
    ConsoleBlock* chrBlock = Character(0x77);
    // Arrives before any character 0x77 exists, so it is kept as unregistered. Loading the
    // character next picks it up without the bank being loaded again.
    Load(bank, false);
    EXPECT_EQ(m_Manager.NumUnregisteredBanks(), 1u);
    Load(chrBlock, true);
    ChrCntl_ChrInfo_s* chr = Find(0x77);
    ASSERT_NE(chr, nullptr);
    EXPECT_EQ(chr->nameID[1], 2u); // the first character's unique number
    EXPECT_TRUE(Knows(chr, "Idle"));
    EXPECT_EQ(m_Manager.NumRegisteredBanks(), 1u);
    const u32 unique[2] = {0x77, 2};
    // The name alone finds the most recent character; with the unique number it finds one
    // particular load of it.
    EXPECT_EQ(m_Manager.FindUniqueCharacter(unique), chr);
    // The character has acted on every registration so far; a second bank is news.
    EXPECT_FALSE(m_Manager.IsNewBankAvailable(chr));
    Load(Bank(0x77, 0xB1, "Walk"), false);
    EXPECT_TRUE(m_Manager.IsNewBankAvailable(chr));
    EXPECT_TRUE(Knows(chr, "Walk"));
    // The character goes: both banks wait for the next one of its name.
    m_Manager.CharacterBankUnLoad(chrBlock->data());
    EXPECT_EQ(m_Manager.NumCharacters(), 0u);
    // Banks outlive their character: unloading it moves them from registered back to waiting, and
    // only MotionBankUnLoad removes them.
    EXPECT_EQ(m_Manager.NumUnregisteredBanks(), 2u);
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), 0u);
    Load(Character(0x77), true);
    chr = Find(0x77);
    ASSERT_NE(chr, nullptr);
    // The number goes on from 2 to 3 and is not reused, so an id kept from the first load cannot
    // match the second character of the same name.
    EXPECT_EQ(chr->nameID[1], 3u);
    EXPECT_TRUE(Knows(chr, "Idle"));
    EXPECT_TRUE(Knows(chr, "Walk"));
    EXPECT_EQ(m_Manager.NumRegisteredBanks(), 2u);
    for (auto& b : m_Blocks)
    {
        // Each block is offered to both unloads whatever it holds; the one that does not apply
        // finds nothing under that address.
        m_Manager.MotionBankUnLoad(b->data());
        m_Manager.CharacterBankUnLoad(b->data());
    }
    EXPECT_EQ(m_Manager.NumRegisteredBanks() + m_Manager.NumUnregisteredBanks(), 0u);
}

TEST_F(DataManager, SharedBanksGoToEveryCharacterThatListsThemAndAreReplacedWhenTheyGo)
{
    Load(Character(0x77), true);
    ConsoleBlock* shared = Bank(0x77, 0xB0, "Wave");
    Load(shared, false);
    Load(Character(0x99, {0xC0, 0xB0}), true);
    ChrCntl_ChrInfo_s* owner = Find(0x77);
    ChrCntl_ChrInfo_s* user = Find(0x99);
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(Knows(owner, "Wave"));
    EXPECT_TRUE(Knows(user, "Wave"));
    // Bit n stands for entry n of the character's shared list. 0xB0 is entry 1, giving 0x2, while
    // 0xC0 at entry 0 was never loaded and leaves bit 0 clear.
    EXPECT_EQ(user->nameID[2], 0x2u); // shared bank 1 is registered
    // A second bank of the same name stands in for the first when it goes.
    ConsoleBlock* spare = Bank(0x55, 0xB0, "Wave");
    Load(spare, false);
    EXPECT_FALSE(m_Manager.HasBankBeenUnloaded(user));
    m_Manager.MotionBankUnLoad(shared->data());
    EXPECT_FALSE(Knows(owner, "Wave"));
    EXPECT_TRUE(Knows(user, "Wave"));
    EXPECT_EQ(user->nameID[2], 0x2u);
    EXPECT_TRUE(m_Manager.HasBankBeenUnloaded(user));
    m_Manager.UnloadBankChecked(user);
    EXPECT_FALSE(m_Manager.HasBankBeenUnloaded(user));
    // Without a stand-in the bit clears.
    m_Manager.MotionBankUnLoad(spare->data());
    EXPECT_FALSE(Knows(user, "Wave"));
    EXPECT_EQ(user->nameID[2], 0x0u);
    for (auto& b : m_Blocks)
        m_Manager.CharacterBankUnLoad(b->data());
}

TEST_F(DataManager, DamagedAssetsAreIgnoredAndOnlyTheirUnloadIsCounted)
{
    // Version 10, where the builder normally writes 11. The manager does not take the bank, not
    // even into the waiting list.
    ConsoleBlock* old = Bank(0x77, 0xB0, "Idle", 10);
    Load(old, false);
    EXPECT_EQ(m_Manager.NumUnregisteredBanks(), 0u);
    m_Manager.MotionBankUnLoad(old->data());
    ConsoleBlock* chrBlock = Character(0x77);
    Bytes::StoreBE32(chrBlock->image() + 4, 24); // a version the runtime does not take
    Load(chrBlock, true);
    EXPECT_EQ(m_Manager.NumCharacters(), 0u);
    Load(Character(0x77), true);
    // No bank was ever listed, yet the answer is true: unloading the refused bank above still
    // moved the unload stamp, and this new character has not acknowledged it.
    EXPECT_TRUE(m_Manager.HasBankBeenUnloaded(Find(0x77)));
    for (auto& b : m_Blocks)
        m_Manager.CharacterBankUnLoad(b->data());
}

TEST_F(DataManager, AManagerThatGoesTakesWhatIsStillListedWithIt)
{
    // Declared outside the inner block so that it outlives the manager and can be inspected after
    // the manager's destructor has run.
    TestSupport::CountingAllocator records;
    {
        KZVDataManager manager(&records, 64);
        for (ConsoleBlock* b : {Character(0x77), Character(0x99, {0xB0})})
            manager.CharacterBankLoad(b->data(), b->size(), "test");
        for (ConsoleBlock* b : {Bank(0x77, 0xB0, "Idle"), Bank(0x77, 0xB0, "Walk"), Bank(0x55, 0xB5, "Wave")})
            manager.MotionBankLoad(b->data(), b->size(), "test");
        // Counts banks, not their users: the 0xB0 banks belong to 0x77 and are also listed by
        // 0x99, yet they count as two. The third belongs to no loaded character and no list names
        // 0xB5.
        ASSERT_EQ(manager.NumRegisteredBanks(), 2u);
        ASSERT_EQ(manager.NumUnregisteredBanks(), 1u);
        // Proves that the records really come from this allocator; without it the empty check
        // after the block could pass for the wrong reason.
        ASSERT_FALSE(records.m_live.empty());
    }
    EXPECT_TRUE(records.m_live.empty());
    EXPECT_EQ(records.m_badFrees, 0);
    EXPECT_EQ(records.m_refCount, 0);
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), 0u);
}

TEST_F(DataManager, BlocksAreMadeForTheTwoAssetTypesOnly)
{
    struct Case
    {
        const char* type;
        unsigned int size;
        bool made;
    };
    const Case cases[] = {{"BNK", 100, true}, {"RCB", 8, true}, {"RCB", 0, false}, {"SKA", 100, false}};
    for (const Case& c : cases)
    {
        unsigned int resourceSize = 0;
        void* block = m_Manager.Load(c.type, c.size, resourceSize);
        EXPECT_EQ(block != nullptr, c.made) << c.type << " " << c.size;
        // The size is reported even when no block was made, so a caller must test the pointer and
        // not the size.
        EXPECT_EQ(resourceSize, c.size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        // The blocks carry 16 bytes beyond the size asked for, and that full size has to be named
        // when freeing. The manager was built on the same global allocator, so the block goes back
        // to where it came from.
        if (block != nullptr)
            KESTRA::GlobalAllocator::GetSingleton().GetIAllocator()->Free(block, c.size + 16);
    }
    EXPECT_TRUE(KZVDataManager::IsHandled("BNK"));
    // Types are compared with case, unlike state names.
    EXPECT_FALSE(KZVDataManager::IsHandled("bnk"));
}

// Streamed assets reach the manager through its two handlers while it lives.
TEST_F(DataManager, TheAssetHandlersHandTheManagerItsAssetsWhileItLives)
{
    ConsoleBlock* bank = Bank(0x77, 0xB0, "Idle");
    ConsoleBlock* chrBlock = Character(0x77);
    cPloskFileIdentifier bankFile;
    bankFile.SetFileName("idle", "BNK");
    cPloskFileIdentifier chrFile;
    chrFile.SetFileName("walker", "RCB");
    cPloskAsset bankAsset;
    bankAsset.mFileID = bankFile;
    cPloskAsset chrAsset;
    chrAsset.mFileID = chrFile;
    // The handler is chosen by the type in the file identifier, "BNK" or "RCB"; the assets here
    // carry no data at all.
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&bankAsset), &PELK::Framework::Animation::gKZVBNKHandler);
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&chrAsset), &PELK::Framework::Animation::gKZVRCBHandler);

    ASSERT_TRUE(gPloskAssetManager.AssetLoad(bank->data(), bank->size(), &bankFile));
    EXPECT_EQ(m_Manager.NumUnregisteredBanks(), 1u);
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(chrBlock->data(), chrBlock->size(), &chrFile));
    ChrCntl_ChrInfo_s* chr = Find(0x77);
    ASSERT_NE(chr, nullptr);
    EXPECT_TRUE(Knows(chr, "Idle"));
    EXPECT_EQ(m_Manager.NumRegisteredBanks(), 1u);
    // Unloading through the asset manager has to find the bank by the same address it was loaded
    // from, and takes its state away from the character.
    gPloskAssetManager.AssetUnLoad(bank->data(), bank->size(), &bankFile);
    EXPECT_FALSE(Knows(chr, "Idle"));
    EXPECT_EQ(m_Manager.NumRegisteredBanks(), 0u);
    gPloskAssetManager.AssetUnLoad(chrBlock->data(), chrBlock->size(), &chrFile);
    EXPECT_EQ(m_Manager.NumCharacters(), 0u);

    // Without a manager the handlers are not registered, and a handler
    // called anyway does nothing.
    {
        // A second manager takes over the handlers while it lives. Its end unregisters them and
        // clears the singleton, although the fixture's own manager still exists, so this step has
        // to come last in the test.
        KZVDataManager second(nullptr, 64);
        EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&chrAsset),
                  &PELK::Framework::Animation::gKZVRCBHandler);
    }
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&chrAsset), nullptr);
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&bankAsset), nullptr);
    EXPECT_EQ(KZVDataManager::GetSingleton(), nullptr);
    // With no manager to pass the asset to, the handlers still answer true, so the streaming code
    // does not see a failure.
    EXPECT_TRUE(PELK::Framework::Animation::gKZVBNKHandler.Init(bank->data(), bank->size(), &bankFile));
    EXPECT_TRUE(PELK::Framework::Animation::gKZVRCBHandler.DeInit(chrBlock->data(), 0, &chrFile));
}

// One step of a game object's view: advanced when a pose comes out; without
// one the state is entered again and advanced once more, or, when it cannot
// be entered, left; a state whose bank went is not stepped.
TEST_F(DataManager, AGameViewStepEntersItsStateAgainWhenNoPoseComesOut)
{
    using PELK::Framework::Animation::GameViewStep;
    using PELK::Framework::Animation::StepGameView;
    MotionBankWriter w;
    StateLayout idle{"Idle"};
    // Gives the state a tree that plays motion 0. The plain Bank() builder does not set this, and
    // the state has to be one a view can enter.
    idle.leafMotion = 0;
    w.states = {idle};
    w.motions = {MotionLayout{1, 0, -1, 7, 2, 0, 3, UncompressedData(2, 3)}};
    m_Blocks.push_back(std::make_unique<ConsoleBlock>(w.Build()));
    ConsoleBlock* bank = m_Blocks.back().get();
    Load(Character(0x77), true);
    Load(bank, false);
    ChrCntl_ChrInfo_s* chr = Find(0x77);
    ASSERT_NE(chr, nullptr);
    ChrCntl_AnimViewInfo_s view;
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&view, chr, nullptr, nullptr, 0, nullptr));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&view, Jx::KZV::Character_MakeStateId("Idle")));
    EXPECT_FALSE(m_Manager.HasBankBeenUnloaded(chr));

    std::vector<f32> calls;
    // Both callbacks note the step they were given, so the tests below can check how often and
    // with what step the view was advanced. The result says whether a pose came out.
    const auto posing = [&calls](f32 s)
    {
        calls.push_back(s);
        return true;
    };
    const auto failing = [&calls](f32 s)
    {
        calls.push_back(s);
        return false;
    };
    EXPECT_EQ(StepGameView(&view, &m_Manager, 0.5f, posing), GameViewStep::kAdvanced);
    EXPECT_EQ(calls, (std::vector<f32>{0.5f}));
    calls.clear();
    // The callback fails both times and the step still counts as advanced: there is one retry with
    // the same 0.25 after entering the state again, not a loop until a pose appears.
    EXPECT_EQ(StepGameView(&view, &m_Manager, 0.25f, failing), GameViewStep::kAdvanced);
    EXPECT_EQ(calls, (std::vector<f32>{0.25f, 0.25f})) << "entered again and advanced once more";
    calls.clear();
    view.stateId = Jx::KZV::Character_MakeStateId("Nowhere");
    // No state has this id, so re-entering fails and the callback is not called a second time. The
    // null manager shows that a step can do without the unloaded-bank check.
    EXPECT_EQ(StepGameView(&view, nullptr, 0.25f, failing), GameViewStep::kNotAdvanced);
    EXPECT_EQ(calls, (std::vector<f32>{0.25f})) << "a state that cannot be entered";
    calls.clear();

    view.stateId = Jx::KZV::Character_MakeStateId("Idle");
    m_Manager.MotionBankUnLoad(bank->data());
    ASSERT_TRUE(m_Manager.HasBankBeenUnloaded(chr));
    // The bank is checked before the callback runs: even the callback that would succeed is not
    // called, as the state's data went with the bank.
    EXPECT_EQ(StepGameView(&view, &m_Manager, 0.25f, posing), GameViewStep::kBankGone);
    EXPECT_TRUE(calls.empty());
    // The view is a local and not covered by the fixture, so it is released here, before the
    // character it points to is unloaded.
    ChrCntl_AnimView_Release(&view);
    for (auto& b : m_Blocks)
        m_Manager.CharacterBankUnLoad(b->data());
}

} // namespace
