// The characters' module types and the game's animation modules: what their
// blueprint files may set, how scripts reach their base chains, the game
// variables the animation runtime reads, the characters' moods and gestures,
// emotes through the sound stand-in's log, and the console avatar's head on
// the render bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "charanim/ChrCntl.h"
#include "entities/HandlerBlueprintAsset.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "hybrids/KZVEventHandler.h"
#include "platform/avatar/PFL.h"
#include "platform/os/OSMemory.h"
#include "platform/sound/SoundEngine.h"
#include "renderframework/RenderScene.h"
#include "rules/state/TQPlayerTurnState.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/game/world/BoardFiles.h"
#include "tests/game/world/CharacterBlueprints.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

using namespace Entities;
namespace W = SoundBankWriter;
namespace K = KzvVariables;
using CharacterBlueprints::Character;
using CharacterBlueprints::Monitor;

// A view owned by the module, as the runtime's views are (no character is
// loaded here, so the module has none of its own).
ChrCntl_AnimViewInfo_s ViewOf(ModuleAnimateGeneric& module)
{
    // parentObject is an untyped pointer, so the cast fixes which address goes into it: that of
    // the module's ModuleBase part. A derived pointer stored without the cast could hold another
    // address than the one a reader gets by casting back to ModuleBase.
    ChrCntl_AnimViewInfo_s view;
    view.parentObject = static_cast<ModuleBase*>(&module);
    // The handler is the module's own, so the view must not outlive the module. It also marks the
    // view as a module's: the placed-object case below pairs a foreign handler with a parent that
    // is no module, and expects 0.
    view.pKZVEventHandler = &module.GetEventHandler();
    return view;
}

// Fixture for tests of characters in a small world. SetUp brings up the allocator, the render
// module, the test avatar library and sound engine and the game managers, then loads a bank so
// that an emote can be followed from an animation input to a logged post. Tests spawn entities
// through the helpers and read the animation's values straight from the modules.
class Characters : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        // m_Heap backs both the small allocator and the Pruvo module. It is a member of the
        // fixture, so it is still alive when TearDown gives both of them up.
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
        // The avatar library and the sound engine keep their state outside the fixture. They are
        // reset here and again in TearDown, so that no test depends on which one ran before it.
        PFLTestReset();
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        m_Glue = std::make_unique<MirelAudioManager>();
        ASSERT_EQ(m_Glue->Init(), eCALL_SUCCESS);
        ASSERT_EQ(m_Audio.Init(), eCALL_SUCCESS);
        ASSERT_EQ(m_Avatars.Init(), eCALL_SUCCESS);
        W::BankSpec bank;
        bank.name = "Voices";
        W::Sound sound;
        sound.name = "Short";
        sound.length = 4800;
        bank.sounds = {sound};
        // An emote needs two links before a post shows in the log: a bank event of that name that
        // plays something, and a mapping from the game's audio event to that name. For
        // VO_AVATAR_HAPPY both go through "VO_Happy".
        for (const Emote& e : kEmotes)
        {
            // The events share the one sound "Short", so tests tell emotes apart by the id of the
            // posted event and not by what is played.
            bank.events.push_back({e.sound, {{W::kPlay, 0, "Short", "", 0.0f}}});
            m_Audio.AddAudioEventMapping(e.event, e.sound);
        }
        // The written bank is kept in a member and not in a local, so the bytes handed to
        // SNDLoadBank stay valid for the whole test.
        m_Bank = W::WriteBank(bank);
        ASSERT_EQ(SNDLoadBank(m_Bank.data(), static_cast<u32>(m_Bank.size()), nullptr), SND_SUCCESS);
        // Drops what the setup itself logged, so that the first TakePosts of a test sees the
        // test's own posts.
        SNDTestClearLog();
    }
    void TearDown() override
    {
        // Entities go first, while the managers are still up: a character with a head gives it
        // back to m_Avatars as it is destroyed, and modules may still hold memory from the
        // allocators closed below.
        m_Manager->ClearAllEntities();
        (void)m_Avatars.DeInit();
        // From here the setup is undone in reverse: the sound glue before the engine it talks to,
        // then the avatar library, the Pruvo module, and last the allocator that was set up first.
        m_Glue.reset();
        SNDTestReset();
        PFLTestReset();
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        World::TearDown();
    }

    // Pairs the game's audio event with the name of the sound-engine event it is mapped to.
    struct Emote
    {
        TenuraAudioEvent::TenuraAudioEvent event;
        const char* sound;
    };
    // SetUp builds the bank events and the mappings from this one table, so a further emote needs
    // just a further row here. The tests name the sounds as literals, so renaming one here means
    // changing them too.
    static constexpr Emote kEmotes[] = {
        {TenuraAudioEvent::VO_AVATAR_HAPPY, "VO_Happy"},
        {TenuraAudioEvent::VO_AVATAR_SAD, "VO_Sad"},
        {TenuraAudioEvent::VO_AVATAR_THINKING, "VO_Thinking"},
        {TenuraAudioEvent::VO_AVATAR_BORED, "VO_Bored"},
    };
    // The events posted since the last look, by their sound-engine ids.
    std::vector<SNDId> TakePosts()
    {
        // Collects ids from the log and then empties it, so a second call with nothing posted in
        // between answers an empty list. Tests that loop over cases rely on this to tie a post to
        // its case.
        std::vector<SNDId> posts;
        for (const std::string& line : SNDTestFindLog("Post "))
        {
            unsigned id = 0;
            // A line counts when it starts with "Post event=" and a hexadecimal number follows;
            // sscanf then answers 1. Other lines the search brings up are skipped.
            if (std::sscanf(line.c_str(), "Post event=%08x", &id) == 1)
                posts.push_back(id);
        }
        SNDTestClearLog();
        return posts;
    }

    // Builds the blueprint "Print" + name, creates one entity of it and answers its character
    // animation. The modules must include one of that kind, since the result is dereferenced
    // unchecked. The entity's id stays in m_LastId until the next spawn, so a test that needs it
    // later copies it.
    ModuleAnimateTenuraCharacter& SpawnCharacter(const char* name, std::vector<BlueprintModuleBase*> modules)
    {
        const std::string print = std::string("Print") + name;
        AddBlueprint(print.c_str(), std::move(modules));
        m_LastId = Create(print.c_str(), name);
        return *ModuleOf<ModuleAnimateTenuraCharacter>(m_LastId, KindOf::KINDOF_ANIMATETENURACHARACTER);
    }
    // A player's avatar character whose token is another entity with a game
    // animation module; answers the avatar's animation.
    ModuleAnimateTenuraCharacter& AvatarWithToken(ModuleAnimateGenericTenura*& tokenAnimation,
                                                  std::vector<BlueprintModuleBase*> extra = {})
    {
        // The token entity is made first because the avatar's blueprint stores its id. It is
        // created directly and not by SpawnCharacter, so m_LastId ends as the avatar's id.
        AddBlueprint("PrintToken", {BlueprintModuleAnimateGenericTenura::Construct()});
        const u32 token = Create("PrintToken", "Token1");
        tokenAnimation = ModuleOf<ModuleAnimateGenericTenura>(token, KindOf::KINDOF_ANIMATE_TENURA);
        auto* avatar =
            static_cast<BlueprintModuleAICharacterAvatar*>(BlueprintModuleAICharacterAvatar::Construct());
        avatar->m_TokenEntity = token;
        // The avatar AI and the animation go in front of the extra modules, so their order in the
        // entity is the same whatever a test adds.
        extra.insert(extra.begin(), {avatar, Character()});
        return SpawnCharacter("Avatar1", std::move(extra));
    }
    // Reads a default by its position in the table, past name lookup, locks and monitors. A test
    // can thus tell whether a value went into the default or elsewhere. The position must be a
    // real one; -1, the answer for a refused name, is not.
    static f32 Default(const ModuleAnimateGenericTenura& module, s32 position)
    {
        return module.m_DefaultDataInputValues[static_cast<u32>(position)];
    }

    PruvoTest::HostAllocator m_Heap;
    // Held by pointer so that it can be built in the middle of SetUp, after the sound engine's
    // reset, and destroyed in the middle of TearDown, before the next reset.
    std::unique_ptr<MirelAudioManager> m_Glue;
    ManagerTenuraAudio m_Audio;
    ManagerAvatarRendererConsole m_Avatars;
    std::vector<u8> m_Bank;
    // The entity of the latest SpawnCharacter call.
    u32 m_LastId = 0;
};

// ---- the module types

TEST_F(Characters, BlueprintFilesSetInheritedAndOwnAttributes)
{
    namespace B = BoardFiles;
    // Two blueprint files are written in memory, so the attributes pass through the same loading
    // as a file's would, by name and type, and not through direct writes to the fields.
    const B::Image pedestrian =
        B::Blup("Walker", {},
                {{"BlueprintModuleAIPedestrian", 1, {B::S32("Seed", 5), B::F32("ReactionRange", 42.5f)}}});
    const B::Image character =
        B::Blup("Person", {},
                {{"BlueprintModuleAnimateTenuraCharacter",
                  1,
                  {B::Record("RcbFileId", "ResourceIdentifier", B::Words({1, 2, 3, 4})),
                   B::S32("KzvVariable3", 9)}}});
    // Init takes a writable pointer, hence the cast. The images must stay alive until the matching
    // DeInit calls at the end, which identify the file by the same address.
    for (const B::Image* file : {&pedestrian, &character})
        ASSERT_TRUE(g_HandlerBlueprintAsset.Init(const_cast<u8*>(file->data()),
                                                 static_cast<u32>(file->size()), nullptr));
    const u32 walker = Create("Walker", "Walker1");
    const u32 person = Create("Person", "Person1");
    const auto* ped = ModuleOf<ModuleAIPedestrian>(walker, KindOf::KINDOF_AI_PEDESTRIAN);
    const auto* anim = ModuleOf<ModuleAnimateTenuraCharacter>(person, KindOf::KINDOF_ANIMATETENURACHARACTER);
    ASSERT_NE(ped, nullptr);
    ASSERT_NE(anim, nullptr);
    const auto& pedData = *static_cast<const BlueprintModuleAIPedestrian*>(ped->GetBlueprintModule());
    EXPECT_EQ(pedData.m_Seed, 5);
    EXPECT_EQ(pedData.m_ReactionRange, 42.5f);
    const BlueprintModuleAnimateTenuraCharacter& data = anim->CharacterData();
    // The first and the last word are checked, which shows that the record was copied whole and in
    // order.
    EXPECT_EQ(data.m_RcbFileId.m_Data[0], 1u);
    EXPECT_EQ(data.m_RcbFileId.m_Data[3], 4u);
    // Attribute names count from 1 and the array from 0: "KzvVariable3" lands in element 2 and
    // replaces its default 2 by 9, while element 3, which is "KzvVariable4", keeps 3.
    EXPECT_EQ(data.m_KzvVariable[2], 9);
    EXPECT_EQ(data.m_KzvVariable[3], 3) << "the others keep k - 1";
    // Attributes the file does not mention keep the values the blueprint was constructed with.
    EXPECT_EQ(data.m_KzvVariableDataChannel[10], "Forward");
    EXPECT_EQ(data.m_DiceBoneName, "RT_W__Skeleton");
    // The entities are cleared before their files are released, because their modules still refer
    // to the blueprints in them.
    m_Manager->ClearAllEntities();
    for (const B::Image* file : {&pedestrian, &character})
        EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(const_cast<u8*>(file->data()), 0, nullptr));
}

TEST_F(Characters, ScriptsReachTheBaseChainAndTheRecordBuildsInPlace)
{
    auto* cameo = static_cast<BlueprintModuleHFStateMachineMrTenzCameo*>(
        BlueprintModuleHFStateMachineMrTenzCameo::Construct());
    // 77 is a marker. It is set on the blueprint and must come back through the generic state
    // machine's table below, which shows that the cameo module passes a table it does not own to
    // its base.
    cameo->m_DebugKindOf = 77;
    AddBlueprint("PrintCameo", {cameo});
    ModuleBase& module =
        *ModuleOf<ModuleBase>(Create("PrintCameo", "Cameo"), KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO);
    s32 out = 0;
    // The hash is pinned as a number, so that a change in the hash function or in the spelling of
    // the name shows here directly and not just as a failed lookup.
    EXPECT_EQ(ELFHASH::BuildHash("ModuleHFStateMachineGenericGet"), 0x06EF28C4u);
    ASSERT_TRUE(module.GetKilnishModuleData(Hash("ModuleHFStateMachineGenericGet"), 1, out));
    EXPECT_EQ(out, 77);
    // The same call with the module's own table: a get answers true and fills out, while the set
    // on the same index further down answers false, so this value can be read but not written by
    // scripts.
    ASSERT_TRUE(module.GetKilnishModuleData(Hash("ModuleHFStateMachineMrTenzCameoGet"), 2, out));
    EXPECT_EQ(out, 1) << "Skippable by default";
    EXPECT_FALSE(module.SetKilnishModuleData(Hash("ModuleHFStateMachineMrTenzCameoSet"), 2, 0));
    EXPECT_EQ(ELFHASH::BuildHash("ModuleAIPedestrianGet"), 0x05904324u);

    // CharacterMonitorInfo is a record inside a blueprint and not a module, but it is registered
    // in the same place. The entry gives its size, yet no constructor, and -1 is the offset
    // answered for a name that is no attribute, the type's own name included.
    const InfoBlueprintModule* record =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("CharacterMonitorInfo"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetConstructor(), nullptr);
    EXPECT_EQ(record->GetVarOffset(ELFHASH::BuildHash("CharacterMonitorInfo")), -1);
    EXPECT_EQ(record->GetTypeSize(ELFHASH::BuildHash("CharacterMonitorInfo")),
              static_cast<s32>(sizeof(CharacterMonitorInfo)));
    EXPECT_EQ(record->GetVarOffset(ELFHASH::BuildHash("IGNORE_ME")), -1) << "not an attribute";
    // Construct builds into memory the caller provides; without any it answers null and builds
    // nothing.
    EXPECT_EQ(CharacterMonitorInfo::Construct(nullptr), nullptr);
    // Raw bytes with the record's size and alignment, as an array being loaded would offer them.
    // Construct must answer the very address it was given.
    alignas(CharacterMonitorInfo) unsigned char place[sizeof(CharacterMonitorInfo)];
    ASSERT_EQ(CharacterMonitorInfo::Construct(place), place);
    // The bytes were declared as characters, so the language asks for std::launder before the
    // object now living there may be reached through a converted pointer.
    auto* built = std::launder(reinterpret_cast<CharacterMonitorInfo*>(place));
    EXPECT_TRUE(built->IGNORE_ME);
    EXPECT_EQ(built->m_Name, "NONE");
    EXPECT_EQ(built->m_AnimationState, AnimationState::ANIMATIONSTATE_NONE);
    // The byte array does not know of the object inside it, so the destructor has to be called by
    // hand to release what its members hold.
    built->~CharacterMonitorInfo();
}

// ---- the game variables

TEST_F(Characters, ForwardAndBackwardLockEveryOtherName)
{
    ModuleAnimateTenuraCharacter& c = SpawnCharacter("Walker", {Character()});
    struct Case
    {
        // The answer is the variable's number when the write was accepted and -1 when it was
        // refused.
        const char* name;
        f32 value;
        s32 answer;
    };
    // In order: each row sees the rows before it.
    const Case cases[] = {
        {"Forward", 1.0f, K::KZV_VAR_BOOL_FORWARD},
        {"Happy", 1.0f, -1}, // quirk: locked by "Forward"
        {"Backward", 1.0f, -1},
        {"Forward", 0.0f, K::KZV_VAR_BOOL_FORWARD},
        {"Happy", 1.0f, K::KZV_VAR_BOOL_HAPPY},
        {"Backward", 1.0f, K::KZV_VAR_BOOL_BACKWARD},
        {"Sad", 1.0f, -1},
        {"happy", 1.0f, -1},
        {"Backward", 0.0f, K::KZV_VAR_BOOL_BACKWARD},
        {"happy", 1.0f, -1}, // names are exact
        {"Sad", 1.0f, K::KZV_VAR_BOOL_SAD},
    };
    // Traced: "Forward" on refuses "Happy" and even "Backward". "Forward" itself may still be
    // written, and at 0 it frees the others. "Backward" then locks in the same way, so "Sad" fails
    // until "Backward" is back at 0.
    for (const Case& k : cases)
        EXPECT_EQ(c.SetDefaultDataInputValueByName(k.name, k.value), k.answer) << k.name << " " << k.value;
    // "Happy" was accepted once, in the fifth row. The later lock and the refused writes must not
    // have touched the value already stored.
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_HAPPY), 1.0f);
}

TEST_F(Characters, TheRuntimeReadsMonitorsBeforeDefaultsAndZeroForWhatIsNotOurs)
{
    ModuleAnimateTenuraCharacter& c = SpawnCharacter("Walker", {Character(), Monitor("aim_yaw", 3)});
    c.OnStreamLoadFinished();
    // The table is handed over as the animations are set up, which needs a
    // loaded character; here it is asked for directly.
    c.RegisterKZVGameVariables();
    EXPECT_EQ(ChrCntl::RegisteredTable(), ModuleAnimateGenericTenura::GetVariableCallbackTable());
    // Position 0 is the entry "NULL", which has no function to evaluate, so the usable variables
    // are 1 to 27 and "LineUp" is the last of them.
    ASSERT_EQ(ChrCntl::RegisteredCount(), 28);
    EXPECT_STREQ(ChrCntl::RegisteredTable()[0].name, "NULL");
    EXPECT_EQ(ChrCntl::RegisteredTable()[0].evalFn, nullptr);
    EXPECT_STREQ(ChrCntl::RegisteredTable()[27].name, "LineUp");

    ChrCntl_AnimViewInfo_s view = ViewOf(c);
    (void)c.SetDefaultDataInputValueByName("Happy", 1.0f);
    (void)c.SetDefaultDataInputValueByName("aim_yaw", 0.25f);
    // The monitor is fetched by its kind, as the character has just one. Its channel then gets -30
    // while the default of the same name holds 0.25, so the two sources can be told apart.
    auto* monitor = static_cast<ModulePropertyMonitor*>(EntityOf(m_LastId).FindModuleOfType(
        KindOf::KINDOF_PROPERTYMONITOR, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    ASSERT_TRUE(monitor->SetDataChannel({"aim_yaw", -30.0f}));
    Step();
    EXPECT_EQ(ChrCntl::EvaluateVariable(&view, K::KZV_VAR_BOOL_HAPPY), 1.0f);
    EXPECT_EQ(ChrCntl::EvaluateVariable(&view, K::KZV_VAR_BOOL_AIMYAW),
              *MonitorHelpers::FindMonitor(EntityOf(m_LastId), "aim_yaw"))
        << "a monitored channel wins over its default";
    // Guards the check before it: had the callback fallen back to the default, it would have
    // answered 0.25.
    EXPECT_NE(ChrCntl::EvaluateVariable(&view, K::KZV_VAR_BOOL_AIMYAW), 0.25f);

    // A plain animation module, which has no game variables. Its view is well formed, but its
    // parent is not of the kind the callback serves.
    AddBlueprint("PrintPlain", {BlueprintModuleAnimateGeneric::Construct()});
    auto* other = ModuleOf<ModuleAnimateGeneric>(Create("PrintPlain", "Plain"), KindOf::KINDOF_ANIMATE);
    const auto F = &ModuleAnimateGenericTenura::KzvVariableCallbackHandler;
    // 28 is one past the last position and -1 one before the first. Both must be turned away by
    // the range check before any table is indexed.
    EXPECT_EQ(F(&view, 28), 0.0f);
    EXPECT_EQ(F(&view, -1), 0.0f);
    EXPECT_EQ(F(nullptr, K::KZV_VAR_BOOL_HAPPY), 0.0f);
    ChrCntl_AnimViewInfo_s otherView = ViewOf(*other);
    EXPECT_EQ(F(&otherView, K::KZV_VAR_BOOL_HAPPY), 0.0f) << "a parent of another kind";
    // A placed object's view: its parent is no module (here a lone byte) and
    // is not read.
    const auto parent = std::make_unique<char>('x');
    // A handler that belongs to no module. The callback has to give its 0 before it treats
    // parentObject as a module; since that is a single byte on the heap, reading it as one would
    // run past the allocation, where a memory checker can see it.
    KZVEventHandler objects;
    ChrCntl_AnimViewInfo_s placed;
    placed.parentObject = parent.get();
    placed.pKZVEventHandler = &objects;
    EXPECT_EQ(F(&placed, K::KZV_VAR_BOOL_HAPPY), 0.0f);
}

TEST_F(Characters, TheFirstBlueprintLoadedNamesTheChannelsUntilEveryInstanceIsGone)
{
    // Position 4 is "Happy" by default. This blueprint calls it "Cheer" but is loaded second, so
    // its name has no effect while the first instance lives.
    auto* renamed = Character();
    renamed->m_KzvVariableDataChannel[4] = "Cheer";
    {
        // The inner block ends the life of both references before the entities behind them are
        // cleared.
        ModuleAnimateTenuraCharacter& first = SpawnCharacter("First", {Character()});
        ModuleAnimateTenuraCharacter& second = SpawnCharacter("Second", {renamed});
        // quirk: the shared list follows the first blueprint loaded.
        EXPECT_EQ(second.SetDefaultDataInputValueByName("Cheer", 1.0f), -1);
        EXPECT_EQ(second.SetDefaultDataInputValueByName("Happy", 1.0f), K::KZV_VAR_BOOL_HAPPY);
        // The count is shared by the class and not kept per object, so it reads 2 through either
        // character.
        EXPECT_EQ(first.GetReferenceCount(), 2);
    }
    // With the last instance gone the count is 0 and the shared names are dropped, so the next
    // blueprint loaded may set them anew.
    m_Manager->ClearAllEntities();
    EXPECT_EQ(ModuleAnimateGenericTenura::GetReferenceCount(), 0);
    EXPECT_TRUE(ModuleAnimateGenericTenura::GetSharedVariables().empty());
    EXPECT_STREQ(ModuleAnimateGenericTenura::GetVariableCallbackTable()[4].name, "Happy")
        << "the runtime's table outlives the modules";
    auto* again = Character();
    again->m_KzvVariableDataChannel[4] = "Cheer";
    ModuleAnimateTenuraCharacter& third = SpawnCharacter("Third", {again});
    // The same renaming now works because this blueprint is the first one loaded. Just the name
    // has changed: "Cheer" still answers with the number of the "Happy" variable.
    EXPECT_EQ(third.SetDefaultDataInputValueByName("Cheer", 1.0f), K::KZV_VAR_BOOL_HAPPY);
}

// ---- moods, gestures and emotes

TEST_F(Characters, EmotesPlayForTheirInputsOnlyWithoutAConsoleAvatar)
{
    // A character AI of its own: no default head at stream load.
    ModuleAnimateTenuraCharacter& c =
        SpawnCharacter("Host", {BlueprintModuleAICharacterBase::Construct(), Character()});
    // -1 stands for a character without a head on the console avatar renderer, the condition under
    // which an emote may play at all.
    ASSERT_EQ(c.m_nPersonaId, -1);
    struct Case
    {
        const char* name;
        const char* sound; // null: nothing plays
    };
    const Case cases[] = {
        {"Happy", "VO_Happy"}, {"Sad", "VO_Sad"}, {"Thinking", "VO_Thinking"},
        {"Bored", "VO_Bored"}, {"Pay", nullptr},  {"Nobody", nullptr},
    };
    // Each pass raises one input and takes the posts at once, so a post can belong to no other
    // row. Exactly one id is expected, which also catches an emote played twice.
    for (const Case& k : cases)
    {
        c.SetKZVBooleanVariable(k.name, true);
        const std::vector<SNDId> posts = TakePosts();
        if (k.sound == nullptr)
            EXPECT_TRUE(posts.empty()) << k.name;
        else
            EXPECT_EQ(posts, std::vector<SNDId>{SNDGetIdFromString(k.sound)}) << k.name;
        // Lowers the input again so that the next row starts from the same state.
        c.ResetDefaultDataInputValues();
    }
    // The persona id is written by hand; no head with id 3 was requested. It is put back to -1 at
    // the end, so the character is destroyed in the state it was really in.
    c.m_nPersonaId = 3;
    c.SetKZVBooleanVariable("Happy", true);
    EXPECT_TRUE(TakePosts().empty()) << "a console avatar plays no emote";
    c.m_nPersonaId = -1;
}

TEST_F(Characters, AMoodReachesTheTokenAndPlaysOnceByTheTokensAnswer)
{
    ModuleAnimateGenericTenura* token = nullptr;
    ModuleAnimateTenuraCharacter& avatar = AvatarWithToken(token);
    ASSERT_NE(token, nullptr);
    // One call on the avatar raises the input on both the avatar and its token. Both defaults are
    // read to show it, and a single post shows that the emote is not played once per module.
    avatar.SetKZVBooleanVariable("Sad", true);
    EXPECT_EQ(Default(avatar, K::KZV_VAR_BOOL_SAD), 1.0f);
    EXPECT_EQ(Default(*token, K::KZV_VAR_BOOL_SAD), 1.0f);
    EXPECT_EQ(TakePosts(), std::vector<SNDId>{SNDGetIdFromString("VO_Sad")});

    // quirk: the token's answer decides the emote, even over a valid own one.
    avatar.ResetDefaultDataInputValues();
    (void)token->SetDefaultDataInputValueByName("Forward", 1.0f);
    // The token refuses "Happy" because its "Forward" is on, while the avatar, just reset, accepts
    // it. The avatar's default therefore becomes 1 and yet nothing is posted.
    avatar.SetKZVBooleanVariable("Happy", true);
    EXPECT_EQ(Default(avatar, K::KZV_VAR_BOOL_HAPPY), 1.0f);
    EXPECT_TRUE(TakePosts().empty());
}

TEST_F(Characters, SurpriseAndAngryArePulsesOfThreeUpdates)
{
    ModuleAnimateTenuraCharacter& c = SpawnCharacter("Walker", {Character()});
    c.SetKZVBooleanVariable("Surprise", true);
    // Two of the pulse's three updates; the input must still be up after them.
    Step();
    Step();
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_SURPRISE), 1.0f);
    c.SetKZVBooleanVariable("angry", true); // restarts the count (case ignored); the name itself is exact
    c.SetKZVBooleanVariable("Angry", true);
    // Without the restart the first of these two steps would have been the third for "Surprise"
    // and lowered it. With the restart it is still up after four updates in all.
    Step();
    Step();
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_SURPRISE), 1.0f);
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_ANGRY), 1.0f);
    // The third update since the restart. One counter serves both inputs, so "Surprise" and
    // "Angry" fall together, whichever was raised first.
    Step();
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_SURPRISE), 0.0f);
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_ANGRY), 0.0f);
    // -1 means that no pulse is running.
    EXPECT_EQ(c.mAnimationRunningFrames, -1);
}

TEST_F(Characters, MonitoredInputsGoToTheMonitorsAndClearingKeepsLineUp)
{
    // A listed input finds its monitor by the pair of name and seed, so the seeds 1 and 2 in the
    // character's records must match those of the two monitors.
    ModuleAnimateTenuraCharacter& c = SpawnCharacter(
        "Walker", {Character({{"LineUp", 1}, {"Happy", 2}}), Monitor("LineUp", 1), Monitor("Happy", 2)});
    Entity& entity = EntityOf(m_LastId);
    // The character finds monitors for the inputs it lists; a name that is not listed answers
    // null.
    ASSERT_NE(c.FindMonitor("LineUp"), nullptr);
    EXPECT_EQ(c.FindMonitor("aim_yaw"), nullptr);
    c.SetKZVBooleanVariable("LineUp", true);
    c.SetKZVBooleanVariable("Happy", true);
    EXPECT_TRUE(TakePosts().empty()) << "a monitored input plays no emote";
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_HAPPY), 0.0f) << "the monitor takes it, not the default";
    (void)c.SetDefaultDataInputValueByName("LineUp", 1.0f);
    // The raised inputs are read from the monitors after an update. The default of "LineUp" was
    // also written, directly, so that the clearing below has something to reset there.
    Step();
    EXPECT_EQ(*MonitorHelpers::FindMonitor(entity, "LineUp"), 1.0f);
    EXPECT_EQ(*MonitorHelpers::FindMonitor(entity, "Happy"), 1.0f);
    // Clearing treats the two stores differently: among the monitors "LineUp" is spared and
    // "Happy" is lowered, while the defaults are reset without exception.
    c.ClearKZVBooleanVariable();
    Step();
    EXPECT_EQ(*MonitorHelpers::FindMonitor(entity, "LineUp"), 1.0f);
    EXPECT_EQ(*MonitorHelpers::FindMonitor(entity, "Happy"), 0.0f);
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_LINEUP), 0.0f) << "every default resets, LineUp's too";
}

TEST_F(Characters, BadMonitorRecordsAndVariablesAreHeldWithOneLine)
{
    // One blueprint with several bad values: seed 9 matches no monitor, the second record's
    // animation state 7 is out of range, variable 40 lies past the last position 27, and the first
    // channel's name is 4096 characters long. The character must still load and work.
    auto* character = Character({{"Happy", 9}, {"Odd", 2}});
    static_cast<CharacterMonitorInfo*>(character->m_CharacterMonitorInfo.GetData())[1].m_AnimationState = 7;
    character->m_KzvVariable[4] = 40;
    character->m_KzvVariableDataChannel[0] = std::string(4096, 'x');
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink([](Trace::Channel, const char* line, void* user)
                   { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    ModuleAnimateTenuraCharacter& c = SpawnCharacter("Walker", {character});
    // Two lines in all, so the log does not grow with the number of bad values.
    EXPECT_EQ(lines.size(), 2u);
    // The state that is out of range is replaced by the value for none and not kept as it was.
    EXPECT_EQ(c.m_TenuraCharacterPropertyMonitor[1].monitorAnimState, AnimationState::ANIMATIONSTATE_NONE);
    EXPECT_EQ(c.m_TenuraCharacterPropertyMonitor[0].monitorModule, nullptr) << "seed 9 names no monitor";
    ChrCntl_AnimViewInfo_s view = ViewOf(c);
    EXPECT_EQ(ModuleAnimateGenericTenura::KzvVariableCallbackHandler(&view, 40), 0.0f);
    c.SetKZVBooleanVariable("Happy", true); // unmonitored: seed 9 names no monitor
    // Writing by name still works, as the name at position 4 is intact, and with no monitor found
    // the value goes into the default.
    EXPECT_EQ(Default(c, K::KZV_VAR_BOOL_HAPPY), 1.0f);
    EXPECT_EQ(ModuleAnimateGenericTenura::KzvVariableCallbackHandler(&view, K::KZV_VAR_BOOL_HAPPY), 0.0f)
        << "its pair names no variable, so the runtime never reads it";
    // The long name is still compared in full: it matches the entry at position 0, whose number is
    // the answer. A refusal would have been -1.
    EXPECT_EQ(c.SetDefaultDataInputValueByName(std::string(4096, 'x'), 1.0f), 0);
}

// ---- the console avatar's head

TEST_F(Characters, AnExtraTakesADefaultHeadAndPublishesItOnTheBridge)
{
    // This character has no character AI module. Such an extra is given a head when its streams
    // are in, and as the first to ask it gets id 0.
    ModuleAnimateTenuraCharacter& c = SpawnCharacter("Extra1", {Character()});
    c.OnStreamLoadFinished();
    ASSERT_EQ(c.m_nPersonaId, 0);
    const Entity& entity = EntityOf(m_LastId);
    char expected[128];
    // The locator's name is made of the blueprint's name, the entity's address as the console sees
    // it in eight hexadecimal digits, and the entity's name. The address keeps two entities of
    // equal names apart.
    std::snprintf(expected, sizeof expected, "PrintExtra1//%08x//Extra1",
                  static_cast<unsigned>(OSHostToConsole(&entity)));
    // The entity has to lie in console memory with its full size, or the address in the name would
    // mean nothing on the other side of the bridge.
    ASSERT_TRUE(OSIsHostInConsoleMemory(&entity, sizeof(Entity)));
    EXPECT_EQ(c.BuildHeadLocatorNode(), expected);
    Step();
    // BuildHeadLocatorNode computes the name on demand; GetHeadLocatorNode gives the one the
    // character has stored, which is checked after an update.
    EXPECT_EQ(c.GetHeadLocatorNode(), expected);
    const ManagerAvatarRendererConsole::UserPersonaData* head = m_Avatars.FindUserPersonaData(0);
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->m_bInView) << "no skinned render module";
    m_Manager->ClearAllEntities();
    EXPECT_EQ(m_Avatars.FindUserPersonaData(0), nullptr) << "the head goes with its character";
}

// ---- the character AI and the avatars

TEST_F(Characters, DampingHeadingsAndYaws)
{
    using B = ModuleAICharacterBase;
    // The current angle, the wanted angle and the angle after one update, in degrees. The rows
    // move by 60, 20, 40 and 5 percent of the turn for turns of 10, 50, 30 and 100 degrees, so a
    // larger turn starts at a smaller share.
    struct Dampen
    {
        f32 current, target, answer;
    };
    // (0, 100) answers 5 by the rule (the slow start of a large turn).
    for (const Dampen& d : {Dampen{0, 10, 6}, Dampen{0, 50, 10}, Dampen{0, 30, 12}, Dampen{0, 100, 5}})
        EXPECT_FLOAT_EQ(B::DampenAngles(d.current, d.target), d.answer) << d.target;
    // The yaw is the first heading minus the second, with 360 taken off when that exceeds 180: 350
    // - 10 = 340 becomes -20. The row after it shows that -340 is left as it is.
    EXPECT_FLOAT_EQ(B::HeadYaw(350, 10), -20);
    EXPECT_FLOAT_EQ(B::HeadYaw(10, 350), -340); // quirk: the one-sided wrap
    EXPECT_FLOAT_EQ(B::HeadYaw(100, 40), 60);
    // The three rows agree with first + second - 360 - third, brought into the half turn on either
    // side of 0: 170 + 180 - 360 = -10 stays, 0 + 180 - 360 - 90 = -270 becomes 90, and 359 + 270
    // - 360 = 269 becomes -91.
    EXPECT_FLOAT_EQ(B::HostHeadYaw(170, 180, 0), -10);
    EXPECT_FLOAT_EQ(B::HostHeadYaw(0, 180, 90), 90) << "-270 wrapped into (-180, 180)";
    EXPECT_FLOAT_EQ(B::HostHeadYaw(359, 270, 0), -91) << "269 wrapped";
    namespace H = CharacterHeadings;
    // Headings start at +z, grow towards +x and stay in 0 to 360, so -x answers 270 and not -90.
    EXPECT_FLOAT_EQ(H::CompassHeadingDegrees(cVector(0, 0, 1)), 0);
    EXPECT_FLOAT_EQ(H::CompassHeadingDegrees(cVector(1, 0, 0)), 90);
    EXPECT_FLOAT_EQ(H::CompassHeadingDegrees(cVector(0, 0, -1)), 180);
    EXPECT_FLOAT_EQ(H::CompassHeadingDegrees(cVector(-1, 0, 0)), 270);
    // A direction that rises as much as it goes forward, one up for one ahead, pitches by +45, so
    // upwards is positive.
    EXPECT_FLOAT_EQ(H::PitchDegrees(cVector(0, 1, 1)), 45);
}

// A fixed camera for the head tests: ten units along +z from the origin, with w = 1 because it is
// a point. It is a plain function because the source is installed as a function pointer.
cVector CameraAhead()
{
    return cVector(0, 0, 10, 1);
}

TEST_F(Characters, TheHeadTurnsTowardsTheCameraOnlyWithItsAnimationAndMonitors)
{
    // The camera source is shared by the whole process, so it is taken out again before the checks
    // and cannot reach a later test.
    SetCameraPositionSource(&CameraAhead);
    auto* ai = static_cast<BlueprintModuleAICharacterBase*>(BlueprintModuleAICharacterBase::Construct());
    SpawnCharacter("Host", {ai, Character({{"aim_yaw", 1}, {"aim_pitch", 2}}), Monitor("aim_yaw", 1),
                            Monitor("aim_pitch", 2)});
    const u32 withMonitors = m_LastId;
    // The second entity has the same AI but neither animation nor monitors, so it shows what
    // happens when there is nothing to aim.
    AddBlueprint("PrintBare", {BlueprintModuleAICharacterBase::Construct()});
    const u32 bare = Create("PrintBare", "Bare");
    for (u32 id : {withMonitors, bare})
        ModuleOf<ModuleAICharacterBase>(id, KindOf::KINDOF_AI_CHARACTERBASE)->OnStreamLoadFinished();
    Step();
    Step();
    SetCameraPositionSource(nullptr);
    // Facing +z with the camera ahead: the eye-to-camera heading is 180, the
    // yaw -180, damped twice from 0 (k 0.95, then 0.95 again).
    const auto* aimed = ModuleOf<ModuleAICharacterBase>(withMonitors, KindOf::KINDOF_AI_CHARACTERBASE);
    // Repeats the expected damping by hand. With k 0.95 an update covers a twentieth of what is
    // left: 0 goes to -9, then -9 goes to -9 - 171 / 20 = -17.55.
    const f32 once = ModuleAICharacterBase::DampenAngles(0, -180);
    EXPECT_FLOAT_EQ(aimed->m_CurrentHeadYaw, ModuleAICharacterBase::DampenAngles(once, -180));
    // What the AI computed is also what its monitor publishes, so the animation sees the damped
    // angle and not the raw one.
    EXPECT_FLOAT_EQ(*MonitorHelpers::FindMonitor(EntityOf(withMonitors), "aim_yaw"), aimed->m_CurrentHeadYaw);
    EXPECT_FLOAT_EQ(aimed->m_CurrentHeadPitch, 0);
    const auto* still = ModuleOf<ModuleAICharacterBase>(bare, KindOf::KINDOF_AI_CHARACTERBASE);
    EXPECT_EQ(still->m_CurrentHeadYaw, 0.0f) << "no animation: the aim never changes";
}

// A decision timer whose remaining time a test sets by hand. The value lives in the blueprint, so
// a test can change it through the pointer it kept, without looking the module up.
class DecisionTimerBlueprint final : public BlueprintModuleBase
{
public:
    DecisionTimerBlueprint() { SetKindOf(KindOf::KINDOF_DECISIONTIMER); }
    // Defined below the module's class, which has to be complete before it can be created.
    ModuleBase* InstantiateModule(Entity& entity) override;
    // -1 stands for a timer that is not counting; the avatar is then not bored, although the
    // number is below the limit.
    s32 m_Left = -1;
};
// Shows the time to the avatar's AI through the view interface and does nothing else: it takes no
// message and needs no work after loading.
class DecisionTimerModule final : public ModuleBase, public IDecisionTimerView
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    [[nodiscard]] s32 GetTimeLeft() const override
    {
        // Read from the blueprint on each call, so a new value counts from the next update on. The
        // cast holds because DecisionTimerBlueprint is what creates this module.
        return static_cast<const DecisionTimerBlueprint*>(m_pBlueprint)->m_Left;
    }
};
ModuleBase* DecisionTimerBlueprint::InstantiateModule(Entity& entity)
{
    return new DecisionTimerModule(this, entity);
}

// A game of the classic board bound to the board scene, with each player's
// token standing for an avatar character.
class AvatarGame : public Characters
{
protected:
    void SetUp() override
    {
        Characters::SetUp();
        // The board scene is a singleton. It is given the fixture's game state with no simulator,
        // so tests set up positions and states by hand.
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &m_Game.state);
        // For each player the timer comes first, then the avatar, then the token, because each
        // one's blueprint stores the id of the one before.
        for (s32 p = 0; p < 2; ++p)
        {
            auto* avatar =
                static_cast<BlueprintModuleAICharacterAvatar*>(BlueprintModuleAICharacterAvatar::Construct());
            // The member is overwritten on each pass and ends up as the timer of player 1, which
            // is why the boredom test puts that player on turn.
            m_Timer = new DecisionTimerBlueprint;
            const std::string timerName = "Timer" + std::to_string(p);
            AddBlueprint(("Print" + timerName).c_str(), {m_Timer});
            const u32 timer = Create(("Print" + timerName).c_str(), timerName.c_str());
            // The list of timers gets room for one id, which has to be written before the avatar
            // is spawned from this blueprint.
            EXPECT_TRUE(avatar->m_BoredDecisionTimers.AllocateForLoad(1, nullptr));
            static_cast<u32*>(avatar->m_BoredDecisionTimers.GetData())[0] = timer;
            const std::string name = "Avatar" + std::to_string(p);
            SpawnCharacter(name.c_str(), {avatar, Character()});
            m_Avatars[p] = m_LastId;
            auto* token = static_cast<BlueprintModuleToken*>(BlueprintModuleToken::Construct());
            // The link is written on the token's side; the avatar's own blueprint is not told
            // which token it has. The check at the end of the pass shows that loading the token
            // completes the other direction.
            token->m_AvatarEntityID = m_LastId;
            const std::string tokenName = "Token" + std::to_string(p);
            AddBlueprint(("Print" + tokenName).c_str(), {token});
            const u32 tokenId = Create(("Print" + tokenName).c_str(), tokenName.c_str());
            // The board finds a player's token entity by the token id, so the id in the game state
            // and the one given to SetToken must agree: 10 for player 0 and 11 for player 1.
            m_Game.Player(p).m_TokenID = 10 + p;
            cTQGameSceneBoard::GetSingleton()->SetToken(p, 10 + p, tokenId);
            EXPECT_EQ(Avatar(p).m_TokenEntity, tokenId) << "the token tells its avatar at load";
        }
        m_Game.state.m_CurrentPlayer = 0;
        (void)Listener("Walker",
                       {KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY, KilnorMessage::MESSAGE_PEDESTRIAN_SAD});
        (void)Listener("Owner", {KilnorMessage::MESSAGE_AVATAR_COLLECT});
    }
    void TearDown() override
    {
        // The singleton outlives the test, so the seats are emptied here. It goes over four and
        // not two because the board scene test also fills seat 2.
        for (s32 p = 0; p < 4; ++p)
            cTQGameSceneBoard::GetSingleton()->SetToken(p, -1, 0xFFFFFFFFu);
        // Taken off before m_Game is destroyed with the fixture, or the singleton would keep a
        // pointer to a dead state.
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, nullptr);
        Characters::TearDown();
    }
    // Looked up anew on each call; p must be 0 or 1, the two players SetUp builds.
    ModuleAICharacterAvatar& Avatar(s32 p)
    {
        return *ModuleOf<ModuleAICharacterAvatar>(m_Avatars[p], KindOf::KINDOF_AI_CHARACTERAVATAR);
    }
    // Puts the player on the square directly, without a move, so no landing is played out.
    void Stand(s32 player, s32 square) { m_Game.Player(player).SetCurrentTile(m_Game.state.GetTile(square)); }

    StateTest::Game m_Game{0};
    DecisionTimerBlueprint* m_Timer = nullptr;
    // The entity ids of the two avatars. The name hides the base fixture's avatar manager, so in
    // this class and its tests m_Avatars means these ids, while the base's TearDown still uses the
    // manager.
    u32 m_Avatars[2] = {};
};

TEST_F(AvatarGame, TheCurrentAvatarIsBoredWhileItsTimerRunsLow)
{
    auto* animation =
        ModuleOf<ModuleAnimateTenuraCharacter>(m_Avatars[1], KindOf::KINDOF_ANIMATETENURACHARACTER);
    m_Game.state.m_CurrentPlayer = 1;
    struct Case
    {
        s32 left;
        bool bored;
    };
    // The limit lies between 10 and 9. The avatar turns bored at 9, stays so at 3 and stops at the
    // last -1: two changes over five updates, hence the two posts expected after the loop.
    for (const Case& c : {Case{-1, false}, Case{10, false}, Case{9, true}, Case{3, true}, Case{-1, false}})
    {
        m_Timer->m_Left = c.left;
        Step();
        EXPECT_EQ(Avatar(1).m_IsBored, c.bored) << c.left;
        // Starts from a value the input does not take, so a lookup that answered true without
        // writing would be noticed.
        f32 value = -1;
        ASSERT_TRUE(animation->GetDefaultDataInputValueByName("Bored", value));
        EXPECT_EQ(value, c.bored ? 1.0f : 0.0f) << c.left;
    }
    // The emote plays on each change, the switch off included.
    EXPECT_EQ(TakePosts(), std::vector<SNDId>(2, SNDGetIdFromString("VO_Bored")));
    m_Game.state.m_CurrentPlayer = 0;
    // 2 is well below the limit, but player 0 is now on turn, and this timer belongs to the avatar
    // of player 1.
    m_Timer->m_Left = 2;
    Step();
    EXPECT_FALSE(Avatar(1).m_IsBored) << "only the current player's avatar";
    // A current player out of the game has no active avatar.
    m_Game.state.m_CurrentPlayer = 1;
    for (const ePlayerStatus status : {ePS_Bankrupt, ePS_Inactive})
    {
        // The timer still reads 2 in these passes, so the player's status is the sole reason why
        // the avatar is not bored.
        m_Game.Player(1).m_CurrentPlayerStatus = status;
        Step();
        EXPECT_FALSE(Avatar(1).m_IsBored) << status;
    }
    m_Game.Player(1).m_CurrentPlayerStatus = ePS_InJail;
    Step();
    EXPECT_TRUE(Avatar(1).m_IsBored) << "a jailed player still plays";
}

TEST_F(AvatarGame, MoodsFollowTheSquareTheCurrentPlayerReached)
{
    struct Case
    {
        const char* what;
        s32 owner; // of square 1 (-1 none); player 0 may also hold square 3 of the same group
        bool holdsGroup;
        s32 emotion;
        s32 broadcast; // -1 none
    };
    const Case cases[] = {
        {"another's property", 1, false, 2, KilnorMessage::MESSAGE_PEDESTRIAN_SAD},
        {"own property", 0, false, 1, KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY},
        {"unowned, group held", -1, true, 1, KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY},
        {"unowned, group not held", -1, false, 0, -1},
    };
    // In the table, emotion 1 goes with the happy broadcast, 2 with the sad one and 0 with none.
    // The owner of the square decides first; for an unowned square it matters whether the player
    // holds another of its group.
    for (const Case& c : cases)
    {
        // A new game for each row, so that squares given away in one row are not owned in the
        // next. The board is pointed at it, and at the fixture's game again once the test is done.
        StateTest::Game game{0};
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &game.state);
        // The same id SetUp gave to seat 0, so that the avatar's token is found in this game too.
        game.Player(0).m_TokenID = 10;
        if (c.owner >= 0)
            game.Give(c.owner, 1);
        if (c.holdsGroup)
            game.Give(0, 3);
        game.Player(0).SetCurrentTile(game.state.GetTile(1));
        // Forgets what the listeners heard before, so the count of one below is that of this row.
        m_Heard.clear();
        Avatar(0).SetAvatarMood();
        EXPECT_EQ(Avatar(0).m_Emotion, c.emotion) << c.what;
        const auto heard = HeardIds("Walker");
        if (c.broadcast < 0)
        {
            EXPECT_TRUE(heard.empty()) << c.what;
        }
        else
        {
            // A requirement and not a mere check, because the first entry is read next; it also
            // shows that the mood is sent once.
            ASSERT_EQ(heard.size(), 1u) << c.what;
        }
        if (!heard.empty())
        {
            EXPECT_EQ(heard[0].first, c.broadcast) << c.what;
        }
    }
    StateTest::Game game{0};
    cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &game.state);
    game.Player(0).SetCurrentTile(game.state.GetTile(0));
    // Left over from an earlier square on purpose: a square that is no property must put the mood
    // back to 0 and not just leave it alone.
    Avatar(0).m_Emotion = 2;
    Avatar(0).SetAvatarMood();
    EXPECT_EQ(Avatar(0).m_Emotion, 0) << "not a property";
    cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &m_Game.state);
}

// The board scene reaches a seat's avatar through its token: a request lowers
// every input first, a clear only lowers them; a seat outside 0-3 or a player
// out of play reaches nobody.
TEST_F(AvatarGame, TheBoardSceneSetsAndClearsASeatsAvatarAnimation)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    ModuleAnimateTenuraCharacter* animations[2];
    for (s32 p = 0; p < 2; ++p)
        animations[p] =
            ModuleOf<ModuleAnimateTenuraCharacter>(m_Avatars[p], KindOf::KINDOF_ANIMATETENURACHARACTER);
    // Reads Happy, Sad and Thinking in that order, straight from the avatar's defaults.
    const auto inputs = [&](s32 p)
    {
        return std::vector<f32>{Default(*animations[p], K::KZV_VAR_BOOL_HAPPY),
                                Default(*animations[p], K::KZV_VAR_BOOL_SAD),
                                Default(*animations[p], K::KZV_VAR_BOOL_THINKING)};
    };
    using V = std::vector<f32>;
    board.SetAvatarAnimation(1, "Happy", true);
    EXPECT_EQ(inputs(1), (V{1, 0, 0}));
    board.SetAvatarAnimation(1, "Sad", true);
    EXPECT_EQ(inputs(1), (V{0, 1, 0})) << "the earlier input is lowered";
    // -1 is not a bad seat but means the player on turn, here player 0; -2 in the loop below
    // reaches nobody.
    board.SetAvatarAnimation(-1, "Thinking", true);
    EXPECT_EQ(inputs(0), (V{0, 0, 1})) << "the player on turn";
    board.ClearAvatarAnimation(1);
    EXPECT_EQ(inputs(1), (V{0, 0, 0}));
    // Raises an input first, so that both a wrong set and a wrong clear in the following calls
    // would change what is read at the end.
    board.SetAvatarAnimation(1, "Happy", true);
    for (s32 seat : {4, -2, 2})
    {
        board.SetAvatarAnimation(seat, "Sad", true);
        board.ClearAvatarAnimation(seat);
    }
    // The status is saved and restored around the calls, so that just these two meet a bankrupt
    // player.
    const ePlayerStatus was = m_Game.Player(1).m_CurrentPlayerStatus;
    m_Game.Player(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    board.SetAvatarAnimation(1, "Sad", true);
    board.ClearAvatarAnimation(1);
    m_Game.Player(1).m_CurrentPlayerStatus = was;
    EXPECT_EQ(inputs(1), (V{1, 0, 0})) << "no seat, no player or one out of play: untouched";
    EXPECT_EQ(inputs(0), (V{0, 0, 1}));
    // A token that stands for a character without the avatar module has no
    // avatar: its character is left alone.
    ModuleAnimateTenuraCharacter& stranger = SpawnCharacter("Stranger", {Character()});
    auto* token = static_cast<BlueprintModuleToken*>(BlueprintModuleToken::Construct());
    // This token is wired like the others, but to a character without the avatar AI, so the search
    // ends at the missing module and not at the token.
    token->m_AvatarEntityID = m_LastId;
    AddBlueprint("PrintToken2", {token});
    // The id follows the rule of SetUp, 10 plus the seat, and is given to both the player and the
    // board.
    m_Game.Player(2).m_TokenID = 12;
    board.SetToken(2, 12, Create("PrintToken2", "Token2"));
    board.SetAvatarAnimation(2, "Sad", true);
    EXPECT_EQ(Default(stranger, K::KZV_VAR_BOOL_SAD), 0.0f) << "not an avatar";

    Tenz::cTQGameScene scene;
    scene.PlayAvatarAnimation(-1, "Sad");
    EXPECT_EQ(inputs(0), (V{0, 1, 0})) << "the rules' reactions come through the board";
    // The first argument does not pick the avatar: although it is 1, the mood goes to avatar 0,
    // whose player is on turn.
    scene.SetAvatarEmotion(1, 2);
    EXPECT_EQ(Avatar(0).m_Emotion, 2) << "the mood is the avatar's on turn";
    EXPECT_EQ(Avatar(1).m_Emotion, 0);
}

TEST_F(AvatarGame, RentAndTaxTellTheOwnersAvatarToCollect)
{
    // Player 1 owns the square on which player 0 stands, so avatar 0 pays and avatar 1 is the one
    // to be told.
    m_Game.Give(1, 1);
    Stand(0, 1);
    Avatar(0).SetAvatarPayStatus();
    EXPECT_FALSE(Avatar(0).m_IsPaying) << "not paying yet";
    // Standing on another's square is not enough, as the call before showed; the payer's turn
    // state has to say that rent is being paid.
    m_Game.Player(0).m_ePlayerState = eTQPlayerTurnState::PAY_RENT;
    Avatar(0).SetAvatarPayStatus();
    EXPECT_TRUE(Avatar(0).m_IsPaying);
    Step();
    EXPECT_TRUE(Avatar(1).m_IsCollecting) << "message 28 reached the owner's avatar";
    EXPECT_FALSE(Avatar(0).m_IsCollecting);
    Avatar(1).m_IsCollecting = false;
    Avatar(0).SetAvatarPayStatus();
    EXPECT_FALSE(Avatar(1).m_IsCollecting) << "once, until scripts clear the flag";
}

TEST_F(AvatarGame, ASkipRequestTeleportsTheTokenAtTheMovesEnd)
{
    Stand(0, 5);
    Avatar(0).StartMovementSequence();
    ASSERT_NE(m_Manager->FindEntity(m_Avatars[0]), nullptr);
    (void)m_Manager->SendMessageToEntity(
        m_Avatars[0], MessageGenericNoData<KilnorMessage::MESSAGE_SKIP_SEQUENCE>(), 0xFFFFFFFFu);
    // The request is noted as soon as the message arrives, before any update.
    EXPECT_TRUE(Avatar(0).HasReceivedSkipRequest());
    m_Game.Player(0).m_ePendingPlayerState = eTQPlayerTurnState::MOVE;
    Step();
    EXPECT_TRUE(Avatar(0).m_CheckToSkip) << "still walking";
    // The request is held while the pending state is still the move and is used up at its end:
    // both flags fall in the same update, so a later move does not start with an old request.
    m_Game.Player(0).m_ePendingPlayerState = eTQPlayerTurnState::MOVE_END;
    Step();
    EXPECT_FALSE(Avatar(0).m_CheckToSkip);
    EXPECT_FALSE(Avatar(0).HasReceivedSkipRequest());
}

// During the opening roll a character looks at the current player's avatar
// when it stands nearer than "MaxLookDist", else at the camera.
TEST_F(AvatarGame, TheOpeningRollTurnsHeadsTowardsTheCurrentAvatar)
{
    SetCameraPositionSource(&CameraAhead);
    ManagerMrTenzCameo cameo;
    cameo.m_InIntroRoll = true;
    m_Game.state.m_State = eTQCState::INTRO_ROLLDICE;
    // The watcher has the AI, the two aim inputs and their monitors, all of which the head needs
    // in order to turn.
    SpawnCharacter("Watcher", {BlueprintModuleAICharacterBase::Construct(),
                               Character({{"aim_yaw", 1}, {"aim_pitch", 2}}), Monitor("aim_yaw", 1),
                               Monitor("aim_pitch", 2)});
    auto* watcher = ModuleOf<ModuleAICharacterBase>(m_LastId, KindOf::KINDOF_AI_CHARACTERBASE);
    watcher->OnStreamLoadFinished();
    // Moves avatar 0 along z, sets the watcher's yaw back to 0 and answers the yaw after one
    // update. Because of the reset each result is a single damping from 0 and can be compared with
    // the others.
    const auto yawAfterAStep = [&](f32 avatarZ)
    {
        // Starts from the entity's present matrix and replaces just its position, so its facing is
        // kept.
        cMatrix at = EntityOf(m_Avatars[0]).GetWorldMatrix();
        at.wa = cVector(0, 0, avatarZ, 1);
        EntityOf(m_Avatars[0]).SetWorldMatrix(at, nullptr, true);
        watcher->m_CurrentHeadYaw = 0;
        Step();
        return watcher->m_CurrentHeadYaw;
    };
    // One damping towards -180 from 0, which is -9. Looking at the avatar behind gives 0 instead,
    // so the two targets cannot be confused.
    const f32 towardsCamera = ModuleAICharacterBase::DampenAngles(0, -180);
    EXPECT_FLOAT_EQ(yawAfterAStep(-5), 0) << "the avatar behind, near";
    EXPECT_FLOAT_EQ(yawAfterAStep(-60), towardsCamera) << "too far: the camera";
    // The game's state still says that the opening roll is on; lowering the cameo manager's flag
    // is enough to send the look back to the camera.
    cameo.m_InIntroRoll = false;
    EXPECT_FLOAT_EQ(yawAfterAStep(-5), towardsCamera) << "not the opening roll";
    SetCameraPositionSource(nullptr);
}

// ---- a board's characters together

class SkinnedBlueprint final : public BlueprintModuleBase
{
public:
    // The character finds a render module by its kind, so setting the kind is all this blueprint
    // has to do.
    SkinnedBlueprint() { SetKindOf(KindOf::KINDOF_RENDER_3D_SKINNED); }
    ModuleBase* InstantiateModule(Entity& entity) override;
};
// An empty module whose presence is what counts: without a skinned render module a character's
// head is held to be out of view, and no head would be drawn.
class SkinnedModule final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
};
ModuleBase* SkinnedBlueprint::InstantiateModule(Entity& entity)
{
    return new SkinnedModule(this, entity);
}

// Three stored avatars; an avatar with its token, and four drawn extras, on
// the stepped clock: the avatar's emote plays, the extras take the stored
// avatars and the first extra avatar, their locators move with them on the
// bridge and the frame draws all four heads.
TEST_F(Characters, ABoardsCharactersShowTheirHeadsAndEmotes)
{
    PFLTestSetAvatars("a,b,c");
    std::vector<u8> archive(48, 7);
    m_Avatars.SetPFLAsset(archive.data(), static_cast<u32>(archive.size()), nullptr);
    ASSERT_EQ(m_Avatars.GetNumStoredPersonas(), 3u);

    ModuleAnimateGenericTenura* token = nullptr;
    ModuleAnimateTenuraCharacter& avatar = AvatarWithToken(token);
    std::vector<u32> extras;
    for (s32 i = 0; i < 4; ++i)
    {
        SpawnCharacter(("Extra" + std::to_string(i)).c_str(), {Character(), new SkinnedBlueprint});
        extras.push_back(m_LastId);
        // The heads are handed out as the streams finish, so calling this inside the loop makes
        // the extras take them in the order they were spawned.
        ModuleOf<ModuleAnimateTenuraCharacter>(m_LastId, KindOf::KINDOF_ANIMATETENURACHARACTER)
            ->OnStreamLoadFinished();
    }
    using P = std::pair<u32, u32>;
    std::vector<P> sources;
    for (const auto& head : m_Avatars.GetUserPersonas())
        sources.emplace_back(head.m_PFLDataSource, head.m_nCreateIndex);
    // Pairs of data source and index. The first three extras use up the three stored avatars 0 to
    // 2 of source 0, and the fourth falls through to index 0 of another source.
    EXPECT_EQ(sources, (std::vector<P>{{0, 0}, {0, 1}, {0, 2}, {7, 0}}));

    avatar.SetKZVBooleanVariable("Happy", true);
    EXPECT_EQ(TakePosts(), std::vector<SNDId>{SNDGetIdFromString("VO_Happy")}) << "event 97";

    sRenderScene scene;
    sRenderView view;
    view.mProjMat.BuildIdentity();
    view.mCam.mDir = cVector(0, 0, -1, 0);
    view.mCam.mUp = cVector(0, 1, 0, 0);
    // One whole frame in the order the heads need: the update publishes the locators, RenderUpdate
    // and Render prepare the heads for the same moment, and RenderConsole draws them.
    const auto frame = [&]
    {
        Step();
        const cTime now(static_cast<u32>(NowMs()) * 4);
        (void)m_Avatars.RenderUpdate(scene, now);
        (void)m_Avatars.Render(view, now);
        return m_Avatars.RenderConsole();
    };
    (void)frame();
    (void)frame();
    Entity& walker = EntityOf(extras[0]);
    cMatrix moved = walker.GetWorldMatrix();
    // Moved by 5 along x alone, so that the head's matrix can be checked one axis at a time.
    moved.wa = cVector(5, 0, 0, 1);
    walker.SetWorldMatrix(moved, nullptr, true);
    const u32 drawnBefore = PFLTestGetCounts().drawOpa;
    EXPECT_EQ(frame(), 0);
    (void)frame();
    // Four heads, one opaque draw each, over two frames make 8. A head drawn twice or left out
    // would change the difference.
    EXPECT_EQ(PFLTestGetCounts().drawOpa - drawnBefore, 8u) << "four heads in each of two frames";
    const s32 head = ModuleOf<ModuleAnimateTenuraCharacter>(extras[0], KindOf::KINDOF_ANIMATETENURACHARACTER)
                         ->m_nPersonaId;
    // Column 3 holds the translation: row 0 is x and must show the 5 of the move. Row 1 is y,
    // where just the offset of the head remains because the character stands at height 0.
    EXPECT_FLOAT_EQ(m_Avatars.FindUserPersonaData(head)->m_renderMatrix[0][3], 5.0f)
        << "the head follows its character's locator";
    EXPECT_FLOAT_EQ(m_Avatars.FindUserPersonaData(head)->m_renderMatrix[1][3],
                    ModuleAnimateTenuraCharacter::kHeadOffsetY);
}

// ---- the demo game

TEST_F(Characters, TheDemoLooksItsScriptUpOnceAndNeedsTheCommandLineToStartIt)
{
    (void)m_Scripts.AddScript("PlayTheDemo");
    // The same checks for a script that exists and for one that does not, since a failed search
    // must not be repeated either.
    for (const char* name : {"PlayTheDemo", "NoSuchScript"})
    {
        SCOPED_TRACE(name);
        auto* print = static_cast<BlueprintModuleAIDemoGame*>(BlueprintModuleAIDemoGame::Construct());
        print->m_DemoScriptName = name;
        const std::string blueprint = std::string("Print") + name;
        AddBlueprint(blueprint.c_str(), {print});
        // Counted from before the entity is created, so a lookup made during its load is included.
        m_Scripts.m_Lookups = 0;
        // Created in a world whose streams are in: its load has finished.
        auto* demo = ModuleOf<ModuleAIDemoGame>(Create(blueprint.c_str(), name), KindOf::KINDOF_AI_DEMOGAME);
        // The load has already finished once at creation. This second call must find the work
        // done, which is why the count below is 1 and not 2.
        demo->OnStreamLoadFinished();
        EXPECT_TRUE(demo->m_Initialized);
        EXPECT_EQ(m_Scripts.m_Lookups, 1) << "looked up once, found or not";
        EXPECT_TRUE(m_Scripts.m_Runs.empty()) << "the program reads no command-line option";
        EXPECT_TRUE(demo->HandleMessage(MessageDataDrivenNoData(KilnorMessage::MESSAGE_PEDESTRIAN_STOP), 0));
        // -1 here, against the 0 by which a pedestrian asks to stay awake.
        EXPECT_EQ(demo->Update(KESTRA::Clocks::m_GameClock[0]), -1);
    }
}

// ---- pedestrians

// A rail or orientation module of the pedestrian's entity: logs the stop,
// continue and turn messages handed to it and its script writes.
class MovementRecorder final : public ModuleBase
{
public:
    // The log is held by reference and shared by both recorders of an entity, so its entries also
    // show the order between the rail and the orientation.
    MovementRecorder(BlueprintModuleBase* blueprint, Entity& entity, const char* name,
                     std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Name(name), m_Log(log)
    {
    }
    // Writes a message as name, id and payload, for example "rail 158 0" for a number, or "orient
    // 132", the target's id and the milliseconds for a turn. A message without a payload known
    // here gives just name and id.
    bool HandleMessage(const Message& message, u32 sender) override
    {
        std::string line = m_Name + " " + std::to_string(message.GetId());
        if (message.GetId() == KilnorMessage::MESSAGE_ORIENT_TO_TARGET)
        {
            const auto* turn = GetPayload<CameraEntityData>(message);
            // A turn message without its data is written as "none", so that a test fails on the
            // text and not on a null pointer.
            line += turn != nullptr ? " " + std::to_string(turn->entityId) + " " + std::to_string(turn->msecs)
                                    : " none";
        }
        else if (const auto* msecs = GetPayload<s32>(message))
            line += " " + std::to_string(*msecs);
        EXPECT_EQ(sender, kNoEntity);
        m_Log.push_back(line);
        // False leaves the message to others, so recording does not change who else receives it.
        return false;
    }
    bool SetKilnishModuleData(s32 table, s32 index, s32 value) override
    {
        // Just the orientation's table is expected; a write to another table fails the test but is
        // still logged and accepted.
        EXPECT_EQ(static_cast<u32>(table), ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientSet"));
        m_Log.push_back(m_Name + " set " + std::to_string(index) + " " + std::to_string(value));
        return true;
    }
    void LoadPostProcess() override {}

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// Creates recorders for the kind it is given, so one class can take the place of the rail as well
// as of the orientation.
class MovementRecorderBlueprint final : public BlueprintModuleBase
{
public:
    // The name is kept as a pointer and the log as a reference, so both must outlive the entity.
    // The callers pass literals and the fixture's own log.
    MovementRecorderBlueprint(KindOf::KindOf kind, const char* name, std::vector<std::string>& log)
        : m_Name(name), m_Log(log)
    {
        SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new MovementRecorder(this, entity, m_Name, m_Log);
    }

private:
    const char* m_Name;
    std::vector<std::string>& m_Log;
};

// A pedestrian at the origin with a rail, an orientation and a character
// animation whose "Idle" goes to a monitor (it is none of the game's own
// variables); a mood comes from a character named "Cheerer".
class Pedestrians : public Characters
{
protected:
    void SetUp() override
    {
        Characters::SetUp();
        auto* pedestrian =
            static_cast<BlueprintModuleAIPedestrian*>(BlueprintModuleAIPedestrian::Construct());
        // Kept so that a test can change the reaction range between cases while the pedestrian is
        // alive.
        m_Data = pedestrian;
        m_Animation = &SpawnCharacter(
            "Walker",
            {pedestrian, new MovementRecorderBlueprint(KindOf::KINDOF_LOCOMOTOR_RAIL, "rail", m_Log),
             new MovementRecorderBlueprint(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, "orient", m_Log),
             Character({{"Idle", 3}}), Monitor("Idle", 3)});
        m_Walker = m_LastId;
        m_Pedestrian = ModuleOf<ModuleAIPedestrian>(m_Walker, KindOf::KINDOF_AI_PEDESTRIAN);
        ASSERT_NE(m_Pedestrian, nullptr);
    }
    // A mood broadcast as the avatars send it, from a character at `at`.
    void Mood(s32 message, const cVector& at)
    {
        // The position and the sender's id travel in the payload, while the message itself is sent
        // from no entity; the recorder checks that the pedestrian passes messages on in the same
        // way.
        const PedestrianMessageData data{at, kCheerer};
        (void)m_Manager->BroadcastMessage(MessageDynamic<PedestrianMessageData>(message, data), kNoEntity);
    }
    void Tell(s32 message) { (void)m_Manager->BroadcastMessage(MessageDataDrivenNoData(message), kNoEntity); }
    // Hands over the entries and leaves the log empty, so each check sees what happened since the
    // one before.
    std::vector<std::string> TakeLog() { return std::exchange(m_Log, {}); }
    f32 Variable(s32 position) const { return Default(*m_Animation, position); }
    f32 Idle() { return *MonitorHelpers::FindMonitor(EntityOf(m_Walker), "Idle"); }
    // Steps until the pedestrian walks again (Forward on), for 10 s at most;
    // answers the milliseconds since `fromMs` on the game clock.
    s32 WalkingAfter(s32 fromMs)
    {
        // The limit lets a pedestrian that does not set off again fail a time check instead of
        // hanging the test. If it is already walking no step is made, and the answer is simply the
        // time passed.
        while (Variable(K::KZV_VAR_BOOL_FORWARD) == 0.0f && NowMs() - fromMs < 10000)
            Step();
        return NowMs() - fromMs;
    }

    // No entity has this id here. It just has to come out of the turn message unchanged.
    static constexpr u32 kCheerer = 0xC4EE5u;
    static constexpr s32 kHappy = KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY;
    static constexpr s32 kSad = KilnorMessage::MESSAGE_PEDESTRIAN_SAD;
    static constexpr s32 kStart = KilnorMessage::MESSAGE_PEDESTRIAN_START;
    static constexpr s32 kStop = KilnorMessage::MESSAGE_PEDESTRIAN_STOP;
    // In the recorder's wording: message 158 stops the rail and 159 sets it going, both with the
    // number 0.
    const std::string kRailStop = "rail 158 0";
    const std::string kRailGo = "rail 159 0";

    std::vector<std::string> m_Log;
    BlueprintModuleAIPedestrian* m_Data = nullptr;
    ModuleAnimateTenuraCharacter* m_Animation = nullptr;
    ModuleAIPedestrian* m_Pedestrian = nullptr;
    u32 m_Walker = 0;
};

TEST_F(Pedestrians, AMoodWithinReachTurnsAndReactsElsewhereOnlyPauses)
{
    EXPECT_EQ(Variable(K::KZV_VAR_BOOL_FORWARD), 1.0f) << "walking once streamed in";
    // The turn is asked for with the sender's id as its target and is to take 1000 ms.
    const std::string turn = "orient 132 " + std::to_string(kCheerer) + " 1000";
    struct Case
    {
        const char* what;
        s32 message;
        cVector at;
        f32 range;
        std::vector<std::string> heard;
        s32 reaction; // the variable set on, or -1 for idle
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // The range is compared with the squared distance, and equal is outside: 10 * 10 = 100 fails
    // against 100, while 9.99 * 9.99 = 99.8001 passes. (1, 2, -2) gives 1 + 4 + 4 = 9, inside 9.5
    // and with height counted. A comparison with NaN is false.
    const Case cases[] = {
        {"exactly at the squared range", kHappy, cVector(10, 0, 0), 100.0f, {kRailStop}, -1},
        {"just inside", kHappy, cVector(9.99f, 0, 0), 100.0f, {turn, kRailStop}, K::KZV_VAR_BOOL_HAPPY},
        {"sad, in three dimensions", kSad, cVector(1, 2, -2), 9.5f, {turn, kRailStop}, K::KZV_VAR_BOOL_SAD},
        {"a range that is not a number reaches nobody", kHappy, cVector(0, 0, 0), nan, {kRailStop}, -1},
    };
    for (const Case& k : cases)
    {
        m_Data->m_ReactionRange = k.range;
        // Brings the pedestrian back to plain walking before each case. The log is emptied after
        // the step, so none of this shows in what is compared.
        m_Animation->ClearKZVBooleanVariable();
        m_Animation->SetKZVBooleanVariable("Forward", true);
        Step();
        TakeLog();
        const s32 from = NowMs();
        Mood(k.message, k.at);
        Step();
        EXPECT_EQ(TakeLog(), k.heard) << k.what;
        EXPECT_EQ(Variable(K::KZV_VAR_BOOL_FORWARD), 0.0f) << k.what;
        // A pedestrian out of reach stands idle, one that reacts shows the mood instead; in both
        // cases it has stopped walking.
        EXPECT_EQ(Idle(), k.reaction == -1 ? 1.0f : 0.0f) << k.what;
        for (s32 mood : {K::KZV_VAR_BOOL_HAPPY, K::KZV_VAR_BOOL_SAD})
            EXPECT_EQ(Variable(mood), mood == k.reaction ? 1.0f : 0.0f) << k.what;
        EXPECT_TRUE(m_Pedestrian->m_bUpdateReactionTime) << k.what;
        // Halted: the second mood of the frame, and any before the end, is ignored.
        Mood(kSad, cVector(0, 0, 0));
        Tell(kStop);
        EXPECT_TRUE(TakeLog().empty()) << k.what;
        // Five seconds from the update before the mood, to within a step.
        EXPECT_NEAR(WalkingAfter(from), 5000, 40) << k.what;
        // The same two entries end every case, whether the pedestrian had turned or not: the
        // orientation lets go first, then the rail sets off.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"orient set 0 0", kRailGo})) << k.what;
        EXPECT_FALSE(m_Pedestrian->m_bUpdateReactionTime);
    }
}

TEST_F(Pedestrians, AStopHaltsForFiveSecondsAndAStartMeanwhileIsIgnored)
{
    Step();
    const s32 from = NowMs();
    Tell(kStop);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{kRailStop});
    Step();
    EXPECT_EQ(Idle(), 1.0f);
    for (s32 i = 0; i < 50; ++i) // two seconds
        Step();
    // Two seconds into the halt. The start must neither end it early nor be kept for later; the
    // time measured below would show the former.
    Tell(kStart);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(Variable(K::KZV_VAR_BOOL_FORWARD), 0.0f);
    // The countdown stands while the pedestrian is deactivated, and those
    // seconds are not made up afterwards.
    m_Pedestrian->Deactivate();
    // 100 steps of 40 ms are the 4000 ms added to the expected time below. Had the countdown run
    // on, the walk would have resumed without the extra time.
    for (s32 i = 0; i < 100; ++i)
        Step();
    m_Pedestrian->Activate(false);
    EXPECT_NEAR(WalkingAfter(from), 5000 + 4000, 40);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"orient set 0 0", kRailGo}));

    // Walking, a start sets it going again without a halt; a rail that is
    // not active is stopped but not set going.
    Tell(kStart);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{kRailGo});
    EXPECT_FALSE(m_Pedestrian->m_bUpdateReactionTime);
    EntityOf(m_Walker)
        .FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_RAIL, ModuleSearchType::MS_FIRST_OF_TYPE, 0)
        ->Deactivate();
    Tell(kStop);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{kRailStop});
    (void)WalkingAfter(NowMs());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"orient set 0 0"});
    // An orientation that is not active is not let go of.
    EntityOf(m_Walker)
        .FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, ModuleSearchType::MS_FIRST_OF_TYPE, 0)
        ->Deactivate();
    Tell(kStop);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{kRailStop});
    (void)WalkingAfter(NowMs());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Pedestrians, AHaltBeforeTheFirstUpdateCountsFromIt)
{
    // The halt counts from the first update, not from time zero (which would
    // have ended it at once).
    const s32 from = NowMs();
    Tell(kStop);
    // The first call steps until the pedestrian walks. The second finds it walking, makes no step
    // and answers the same time, so both limits apply to one measurement. The 80 ms allow for two
    // steps.
    EXPECT_GE(WalkingAfter(from), 5000);
    EXPECT_LE(WalkingAfter(from), 5000 + 80);
}

// With the real orientation post-process: a pedestrian turns to face a
// cheering character over the second of the turn, and when its halt ends it
// lets go and turns back to its own facing.
TEST_F(Characters, APedestriansReactionTurnsItThroughTheOrientationAndBack)
{
    auto* pedestrian = static_cast<BlueprintModuleAIPedestrian*>(BlueprintModuleAIPedestrian::Construct());
    pedestrian->m_ReactionRange = 100.0f;
    SpawnCharacter("Walker", {pedestrian, new BlueprintModuleLocomotorGeneric(),
                              BlueprintModuleLocomotorPostProcessOrient::Construct(), Character()});
    const u32 walker = m_LastId;
    // A real entity is needed here, since the orientation turns towards the entity with the
    // target's id.
    AddBlueprint("PrintCheerer", {BlueprintModuleAIPedestrian::Construct()});
    const u32 cheerer = Create("PrintCheerer", "Cheerer", cVector(5, 0, 0));
    const auto* orient =
        ModuleOf<ModuleLocomotorPostProcessOrient>(walker, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT);
    ASSERT_NE(orient, nullptr);
    auto facing = [&] { return EntityOf(walker).GetWorldMatrix().za; };
    // Compares by component within 0.001, because the facing comes out of rotations and is not
    // exact.
    auto near = [](const cVector& a, const cVector& b)
    { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f; };
    Step();
    ASSERT_TRUE(near(facing(), cVector(0, 0, 1)));

    // The message is handed to the walker alone and not broadcast, because the cheerer is a
    // pedestrian as well and would react to its own mood. At x = 5 the squared distance is 25,
    // within the range of 100.
    const PedestrianMessageData happy{cVector(5, 0, 0), cheerer};
    (void)EntityOf(walker).HandleMessage(
        MessageDynamic<PedestrianMessageData>(KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY, happy), kNoEntity);
    EXPECT_EQ(orient->m_Target, cheerer);
    // The turn takes 1000 ms; the extra 100 leave room for whole steps. The target lies along +x,
    // so that is where the pedestrian must face.
    for (u32 ms = 0; ms < 1100; ms += kStepMs)
        Step();
    EXPECT_TRUE(near(facing(), cVector(1, 0, 0))) << facing().x << " " << facing().z;

    // After the 1100 ms above, 4000 more pass the end of the 5000 ms halt, and another 1100 cover
    // the turn back, which also takes a second.
    for (u32 ms = 0; ms < 4000 + 1100; ms += kStepMs) // the rest of the halt and the turn back
        Step();
    EXPECT_EQ(orient->m_Target, kNoEntity);
    EXPECT_TRUE(near(facing(), cVector(0, 0, 1))) << facing().x << " " << facing().z;
}

TEST_F(Characters, APedestrianAloneTakesEveryMessageAndLeavesThemToOthers)
{
    // An entity with nothing but the AI: no rail, no orientation, no animation. Each message
    // handler has to cope with these being absent.
    AddBlueprint("PrintLoner", {BlueprintModuleAIPedestrian::Construct()});
    auto* loner = ModuleOf<ModuleAIPedestrian>(Create("PrintLoner", "Loner"), KindOf::KINDOF_AI_PEDESTRIAN);
    const PedestrianMessageData near{cVector(0, 0, 0), 1};
    // The mood has been acted on, as the running countdown shows, and yet the answer is false so
    // that other receivers still get it.
    EXPECT_FALSE(loner->HandleMessage(
        MessageDynamic<PedestrianMessageData>(KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY, near), kNoEntity));
    EXPECT_TRUE(loner->m_bUpdateReactionTime);
    // 130 steps of 40 ms are 5200 ms, just past the five seconds of the halt, which ends without
    // any module to set going.
    for (s32 i = 0; i < 130; ++i)
        Step();
    EXPECT_FALSE(loner->m_bUpdateReactionTime);
    for (s32 id : {KilnorMessage::MESSAGE_PEDESTRIAN_STOP, KilnorMessage::MESSAGE_PEDESTRIAN_START,
                   KilnorMessage::MESSAGE_PEDESTRIAN_SAD, KilnorMessage::MESSAGE_AVATAR_COLLECT})
        EXPECT_FALSE(loner->HandleMessage(MessageDataDrivenNoData(id), kNoEntity)) << id;
    EXPECT_EQ(loner->Update(KESTRA::Clocks::m_GameClock[0]), 0) << "always awake";
}

} // namespace
