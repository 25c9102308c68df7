// The host's cameos: placing the host, his voice-overs and their end through
// the sound stand-in on the stepped clock, skipping, pausing, the end of a
// cameo, and where the characters look while he speaks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "effects/TarskModule.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "platform/sound/SoundEngine.h"
#include "renderframework/RenderScene.h"
#include "rules/state/TenuraProfileManager.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/game/world/CharacterBlueprints.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

using namespace Entities;
namespace W = SoundBankWriter;
using Cameo = ModuleHFStateMachineMrTenzCameo;
using CharacterBlueprints::Character;
using CharacterBlueprints::Monitor;

bool s_NoAudio = false;
bool Options(const char* name)
{
    return s_NoAudio && std::string(name) == "noaudio";
}

cVector CameraAt()
{
    return cVector(0, 5, -10, 1);
}

class HostCameos : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        SNDTestReset();
        SNDTestSetOutput(SNDOutput::kNull);
        m_Glue = std::make_unique<MirelAudioManager>();
        ASSERT_EQ(m_Glue->Init(), eCALL_SUCCESS);
        ASSERT_EQ(m_Audio.Init(), eCALL_SUCCESS);
        W::BankSpec bank;
        bank.name = "Common";
        W::Sound shortSound;
        shortSound.name = "Short";
        shortSound.length = 4800;
        W::Sound line;
        line.name = "TwoSeconds";
        line.length = 96000;
        bank.sounds = {shortSound, line};
        for (const char* name : {"VO_StopAll_CommonBank", "Stop_Voices"})
            bank.events.push_back({name, {{W::kPlay, 0, "Short", "", 0.0f}}});
        bank.events.push_back({"VO_Line", {{W::kPlay, 0, "TwoSeconds", "", 0.0f}}});
        m_Bank = W::WriteBank(bank);
        ASSERT_EQ(SNDLoadBank(m_Bank.data(), static_cast<u32>(m_Bank.size()), nullptr), SND_SUCCESS);
        m_Audio.AddAudioEventMapping(TenuraAudioEvent::VO_STOP_ALL, "Stop_Voices");
        m_Audio.AddAudioEventMapping(TenuraAudioEvent::VO_AVATAR_HAPPY, "VO_Line");
        SNDTestClearLog();
        m_Cameos.Initialize();
        m_Skipper.Initialize();
        SetCameraPositionSource(&CameraAt);
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &m_Game.state);
        m_Game.state.m_CurrentPlayer = 0;
    }
    void TearDown() override
    {
        MirelAudioManager::SetOptionLookupForTests(nullptr);
        s_NoAudio = false;
        SetCameraPositionSource(nullptr);
        for (s32 p = 0; p < 4; ++p)
            cTQGameSceneBoard::GetSingleton()->SetToken(p, -1, 0xFFFFFFFFu);
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, nullptr);
        m_Manager->ClearAllEntities();
        m_Glue.reset();
        SNDTestReset();
        World::TearDown();
    }

    // A character's animation with the head's two aim monitors.
    static std::vector<BlueprintModuleBase*> AimedAnimation()
    {
        BlueprintModuleAnimateTenuraCharacter* character = Character({{"aim_yaw", 1}, {"aim_pitch", 2}});
        character->m_InitialAnimationName = "Idle";
        return {character, Monitor("aim_yaw", 1), Monitor("aim_pitch", 2)};
    }
    u32 Spawn(const char* name, std::vector<BlueprintModuleBase*> modules,
              const cVector& at = cVector(0, 0, 0))
    {
        const std::string print = std::string("Print") + name;
        AddBlueprint(print.c_str(), std::move(modules));
        return Create(print.c_str(), name, at);
    }
    // The host (with a locomotor unless told otherwise), a marker at (3, 0, 4)
    // and the cameo naming them; answers the cameo.
    Cameo& Build(bool marker = true, bool cameraFacing = false, bool locomotor = true)
    {
        std::vector<BlueprintModuleBase*> host = AimedAnimation();
        host.insert(host.begin(), BlueprintModuleAICharacterMrTenura::Construct());
        if (locomotor)
            host.push_back(BlueprintModuleLocomotorGeneric::Construct());
        AddBlueprint("PrintHost", std::move(host));
        // The host's entity kind picks his own head aim.
        m_Manager->GetBlueprintManager()
            ->GetBlueprintByName("PrintHost")
            ->SetKindOfBitSet(MakeKindOfBits({KindOf::KINDOF_MRTENURA_ENTITY_CAMEO}));
        m_Host = Create("PrintHost", "Host", cVector(50, 0, 50));
        m_Marker = Listener("Marker", {});
        cMatrix at = EntityOf(m_Marker).GetWorldMatrix();
        at.wa = cVector(3, 0, 4, 1);
        EntityOf(m_Marker).SetWorldMatrix(at, nullptr, true);
        auto* cameo = static_cast<BlueprintModuleHFStateMachineMrTenzCameo*>(
            BlueprintModuleHFStateMachineMrTenzCameo::Construct());
        cameo->m_CameoMrTenz = m_Host;
        cameo->m_CameoPlacementMarker = marker ? m_Marker : 0xFFFFFFFFu;
        cameo->m_CameraFacing = cameraFacing;
        cameo->m_InitialActivated = false;
        m_CameoData = cameo;
        m_Cameo = Spawn("Cameo", {cameo});
        return Module();
    }
    Cameo& Module() { return *ModuleOf<Cameo>(m_Cameo, KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO); }
    // The current player's token standing for an avatar at (-2, 0, 7).
    u32 CurrentAvatar()
    {
        std::vector<BlueprintModuleBase*> modules = AimedAnimation();
        modules.insert(modules.begin(), BlueprintModuleAICharacterAvatar::Construct());
        const u32 avatar = Spawn("Avatar0", std::move(modules), cVector(-2, 0, 7));
        auto* token = static_cast<BlueprintModuleToken*>(BlueprintModuleToken::Construct());
        token->m_AvatarEntityID = avatar;
        const u32 tokenEntity = Spawn("Token0", {token});
        m_Game.Player(0).m_TokenID = 10;
        cTQGameSceneBoard::GetSingleton()->SetToken(0, 10, tokenEntity);
        return avatar;
    }
    // The events posted since the last look, as "name@object".
    std::vector<std::string> TakePosts()
    {
        std::vector<std::string> posts;
        for (const std::string& line : SNDTestFindLog("Post "))
        {
            unsigned id = 0;
            unsigned object = 0;
            if (std::sscanf(line.c_str(), "Post event=%08x object=%u", &id, &object) != 2)
                continue;
            std::string name = "?";
            for (const char* known : {"VO_StopAll_CommonBank", "Stop_Voices", "VO_Line"})
                name = SNDGetIdFromString(known) == id ? known : name;
            posts.push_back(name + "@" + std::to_string(object));
        }
        SNDTestClearLog();
        return posts;
    }
    // One step of the sound glue and the entities.
    void AudioStep()
    {
        (void)m_Glue->SimUpdate(cTime(0u));
        Step();
    }
    cVector HostAt() { return EntityOf(m_Host).GetPosition(); }

    StateTest::Game m_Game{0};
    std::unique_ptr<MirelAudioManager> m_Glue;
    ManagerTenuraAudio m_Audio;
    ManagerMrTenzCameo m_Cameos;
    ManagerSequenceSkipper m_Skipper;
    std::vector<u8> m_Bank;
    u32 m_Host = 0;
    u32 m_Marker = 0;
    u32 m_Cameo = 0;
    BlueprintModuleHFStateMachineMrTenzCameo* m_CameoData = nullptr;
};

// A whole cameo on the stepped clock: placed at its marker, registered once,
// a voice-over of 2 s whose end arrives as message 262 in the step its sound
// ends, then the machine done: the host hidden, the tutorial marked for the
// person whose turn it is, everything undone.
TEST_F(HostCameos, ACameoPlacesTheHostWaitsForHisLineAndEndsWhenItsMachineIsDone)
{
    Cameo& cameo = Build();
    EXPECT_FALSE(cameo.IsActivated()) << "inactive until started";
    cameo.StartCameo();
    EXPECT_TRUE(cameo.IsActivated());
    EXPECT_EQ(m_Cameos.mCurrentCameoEntity, m_Cameo);
    EXPECT_EQ(m_Skipper.m_RegisteredSkippables, std::vector<u32>{m_Cameo});
    Step();
    EXPECT_FLOAT_EQ(HostAt().x, 3.0f) << "the marker's matrix, through the locomotor";
    EXPECT_FLOAT_EQ(HostAt().z, 4.0f);

    cameo.PlayCameoVoiceOver("VO_Line");
    EXPECT_TRUE(cameo.m_WaitingOnVoiceOver);
    const std::string own = std::to_string(m_Cameo);
    EXPECT_EQ(TakePosts(), (std::vector<std::string>{"Stop_Voices@22", "VO_Line@" + own}));
    s32 steps = 0;
    while (cameo.m_WaitingOnVoiceOver && steps < 100)
    {
        AudioStep();
        ++steps;
    }
    EXPECT_EQ(steps, 50) << "2 s in steps of 40 ms";
    EXPECT_FALSE(cameo.IsCameoDone());

    cameo.GetMachine().SetStateMachineDone(true);
    EXPECT_TRUE(cameo.IsCameoDone());
    EXPECT_TRUE(cameo.m_HasTutorialBeenDone);
    EXPECT_FALSE(cameo.IsActivated());
    EXPECT_TRUE(m_Skipper.m_RegisteredSkippables.empty());
    EXPECT_EQ(m_Cameos.mCurrentCameoEntity, ManagerMrTenzCameo::kNoCameoEntity);
    EXPECT_TRUE(TakePosts().empty()) << "no stop sound without a skip";
    Step();
    EXPECT_FLOAT_EQ(HostAt().y, Cameo::kOutOfSightHeight);
    const auto* animation =
        ModuleOf<ModuleAnimateTenuraCharacter>(m_Host, KindOf::KINDOF_ANIMATETENURACHARACTER);
    EXPECT_EQ(animation->m_CurrentAnimationName, "Idle");
}

// A skip (message 29) while the cameo runs, and a forced end, post the stop
// sound on the cameo's entity, hide the host and leave the tutorial unmarked;
// a skip before the cameo starts counts for nothing.
TEST_F(HostCameos, ASkipPostsTheStopSoundHidesTheHostAndLeavesTheTutorial)
{
    Cameo& cameo = Build();
    const auto skip = [&]
    {
        (void)m_Manager->SendMessageToEntity(
            m_Cameo, MessageGenericNoData<KilnorMessage::MESSAGE_SKIP_SEQUENCE>(), 0xFFFFFFFFu);
    };
    skip();
    EXPECT_FALSE(cameo.m_SequenceSkipped) << "not active";
    for (bool forced : {false, true})
    {
        SCOPED_TRACE(forced ? "forced" : "skipped");
        cameo.StartCameo();
        EXPECT_FALSE(cameo.IsCameoDone());
        bool done = false;
        if (forced)
            done = cameo.ForceEndOfCameo();
        else
        {
            m_Skipper.ForceSequenceSkip();
            EXPECT_TRUE(cameo.m_SequenceSkipped);
            done = cameo.IsCameoDone();
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(TakePosts(), std::vector<std::string>{"VO_StopAll_CommonBank@" + std::to_string(m_Cameo)});
        EXPECT_FALSE(cameo.m_HasTutorialBeenDone);
        EXPECT_FALSE(cameo.m_SequenceSkipped);
        EXPECT_TRUE(m_Skipper.m_RegisteredSkippables.empty());
        Step();
        EXPECT_FLOAT_EQ(HostAt().y, Cameo::kOutOfSightHeight);
    }
}

// A cameo forced to end before it started leaves another current cameo in
// place.
TEST_F(HostCameos, ACameoEndedBeforeItStartedLeavesTheCurrentCameo)
{
    Cameo& cameo = Build();
    const u32 other = m_Cameo + 1000;
    m_Cameos.mCurrentCameoEntity = other;
    EXPECT_TRUE(cameo.ForceEndOfCameo());
    EXPECT_EQ(m_Cameos.mCurrentCameoEntity, other);
}

TEST_F(HostCameos, WithHostSequencesSkippedNothingStartsAndTheCameoIsDone)
{
    Cameo& cameo = Build();
    m_Cameos.SetSkipMrTenzSequences(true);
    cameo.StartCameo();
    EXPECT_FALSE(cameo.IsActivated());
    EXPECT_TRUE(m_Skipper.m_RegisteredSkippables.empty());
    EXPECT_EQ(m_Cameos.mCurrentCameoEntity, ManagerMrTenzCameo::kNoCameoEntity);
    Step();
    EXPECT_FLOAT_EQ(HostAt().x, 50.0f) << "not placed";
    EXPECT_TRUE(cameo.IsCameoDone());
    EXPECT_TRUE(cameo.IsCameoPaused());
}

// Where the host stands: the marker's matrix, or facing away from the camera
// at the marker, or the current avatar's matrix without a marker whatever
// "CameraFacing" says; without a locomotor the entity is set directly.
TEST_F(HostCameos, TheHostStandsAtTheMarkerOrTheCurrentAvatar)
{
    struct Row
    {
        const char* what;
        bool marker;
        bool cameraFacing;
        bool locomotor;
        cVector at;
        cVector xAxis;
    };
    // Marker (3, 0, 4), camera (0, 5, -10) taken at height 0: the look runs
    // from the marker away from the camera, z = (3, 0, 14) / |.|, x = up x z;
    // the turn of -pi/2 about y makes x the look's -z.
    const f32 n = std::sqrt(3.0f * 3.0f + 14.0f * 14.0f);
    const cVector facingX(-3.0f / n, 0.0f, -14.0f / n, 0.0f);
    const Row rows[] = {
        {"marker", true, false, true, cVector(3, 0, 4), cVector(1, 0, 0)},
        {"camera facing", true, true, true, cVector(3, 0, 4), facingX},
        {"avatar", false, false, true, cVector(-2, 0, 7), cVector(1, 0, 0)},
        {"avatar, facing ignored", false, true, true, cVector(-2, 0, 7), cVector(1, 0, 0)},
        {"camera facing, no locomotor", true, true, false, cVector(3, 0, 4), facingX},
    };
    (void)CurrentAvatar();
    Cameo& cameo = Build();
    const u32 marker = m_CameoData->m_CameoPlacementMarker;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_CameoData->m_CameoPlacementMarker = row.marker ? marker : 0xFFFFFFFFu;
        m_CameoData->m_CameraFacing = row.cameraFacing;
        if (!row.locomotor)
            EntityOf(m_Host)
                .FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_FIRST_OF_TYPE, 0)
                ->Deactivate();
        cMatrix away;
        away.BuildIdentity();
        away.wa = cVector(50, 0, 50, 1);
        EntityOf(m_Host).SetWorldMatrix(away, nullptr, true);
        cameo.StartCameo();
        Step();
        const cMatrix& m = EntityOf(m_Host).GetWorldMatrix();
        EXPECT_NEAR(m.wa.x, row.at.x, 1e-4f);
        EXPECT_NEAR(m.wa.z, row.at.z, 1e-4f);
        EXPECT_NEAR(m.xa.x, row.xAxis.x, 1e-3f);
        EXPECT_NEAR(m.xa.z, row.xAxis.z, 1e-3f);
    }
}

// Pausing unregisters and resuming registers again; with host sequences
// skipped every cameo reads as paused.
TEST_F(HostCameos, PauseThenResumeLeavesOneRegistration)
{
    Cameo& cameo = Build();
    cameo.StartCameo();
    cameo.PauseCameo(true);
    EXPECT_TRUE(cameo.IsCameoPaused());
    EXPECT_TRUE(m_Skipper.m_RegisteredSkippables.empty());
    EXPECT_TRUE(cameo.IsCameoDone()) << "a paused cameo answers done";
    EXPECT_TRUE(cameo.IsActivated()) << "but is not ended";
    cameo.PauseCameo(false);
    EXPECT_FALSE(cameo.IsCameoPaused());
    EXPECT_EQ(m_Skipper.m_RegisteredSkippables, std::vector<u32>{m_Cameo});
    // quirk: each pause takes one registration away.
    cameo.PauseCameo(true);
    cameo.PauseCameo(true);
    cameo.PauseCameo(false);
    EXPECT_EQ(m_Skipper.m_RegisteredSkippables, std::vector<u32>{m_Cameo});
}

// A voice-over that cannot start, or runs without audio, is not waited for;
// one whose end never comes is given up after 90 s of game time.
TEST_F(HostCameos, AVoiceOverThatDoesNotPlayIsNotWaitedForAndASilentOneTimesOut)
{
    Cameo& cameo = Build();
    cameo.StartCameo();
    cameo.PlayCameoVoiceOver("VO_NotInAnyBank");
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver) << "an unknown event";
    cameo.PlayCameoVoiceOver("");
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver) << "an empty name";
    cameo.PlayAvatarCameoVoiceOver(TenuraAudioEvent::VO_AVATAR_SAD, -1);
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver) << "an unbound event";
    cameo.PlayAvatarCameoVoiceOver(TenuraAudioEvent::VO_AVATAR_HAPPY, -1);
    EXPECT_TRUE(cameo.m_WaitingOnVoiceOver) << "the bound line plays";
    // The line's end never arrives (the glue is not stepped).
    cameo.PlayCameoVoiceOver("VO_Line");
    const cTime started = cameo.m_StartAudioTime;
    (void)cameo.Update(cTime(static_cast<u32>(started.m_Ticks) + 90u * cTime::kTicksPerSecond));
    EXPECT_TRUE(cameo.m_WaitingOnVoiceOver) << "90 s is not past";
    (void)cameo.Update(cTime(static_cast<u32>(started.m_Ticks) + 90u * cTime::kTicksPerSecond + 1u));
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver);
    // The same across the tick count's wrap (about 6.2 days of uptime).
    cameo.PlayCameoVoiceOver("VO_Line");
    cameo.m_StartAudioTime = cTime(0x7FFFFFF0u);
    (void)cameo.Update(cTime(0x7FFFFFF0u + 90u * cTime::kTicksPerSecond + 1u));
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver) << "across the wrap";

    // The sound glue started with "noaudio".
    m_Glue.reset();
    MirelAudioManager::SetOptionLookupForTests(&Options);
    s_NoAudio = true;
    m_Glue = std::make_unique<MirelAudioManager>();
    ASSERT_EQ(m_Glue->Init(), eCALL_SUCCESS);
    cameo.PlayCameoVoiceOver("VO_Line");
    EXPECT_FALSE(cameo.m_WaitingOnVoiceOver) << "no audio";
}

TEST_F(HostCameos, TheTutorialIsOfferedUntilAPersonHasSeenIt)
{
    const auto profiles = std::make_unique<TenuraProfileManager>();
    const bool saved = Tenura::GetSingleton()->IsTutorialEnabled();
    Tenura::GetSingleton()->SetTutorialEnabled(true);
    m_Cameos.Bind(&m_Game.state);
    m_Game.Player(0).m_ePlayerType = Tenz::ePT_Human;
    Cameo& cameo = Build();
    EXPECT_TRUE(cameo.InMrTenzTutorialMode());
    m_Game.Player(0).m_ePlayerType = Tenz::ePT_AI;
    cameo.StartCameo();
    cameo.GetMachine().SetStateMachineDone(true);
    EXPECT_TRUE(cameo.IsCameoDone());
    EXPECT_FALSE(cameo.m_HasTutorialBeenDone) << "a computer's turn";
    m_Game.Player(0).m_ePlayerType = Tenz::ePT_Human;
    cameo.StartCameo();
    cameo.GetMachine().SetStateMachineDone(true);
    EXPECT_TRUE(cameo.IsCameoDone());
    EXPECT_FALSE(cameo.InMrTenzTutorialMode());
    m_Cameos.Bind(nullptr);
    Tenura::GetSingleton()->SetTutorialEnabled(saved);
}

// Disc data that names no host, or no stop sound: the cameo runs and ends
// without placing or hiding anyone, and a skip posts nothing.
TEST_F(HostCameos, ACameoWithoutAHostOrAStopSoundStillRunsAndEnds)
{
    Cameo& cameo = Build();
    m_CameoData->m_CameoMrTenz = 0x0BADF00Du;
    m_CameoData->m_StopVOAudioEvent.clear();
    cameo.StartCameo();
    EXPECT_TRUE(cameo.IsActivated());
    EXPECT_EQ(cameo.GetMrTenzForCameo(), nullptr);
    cameo.PlayCameoVoiceOver("VO_Line");
    (void)TakePosts();
    EXPECT_TRUE(cameo.ForceEndOfCameo());
    EXPECT_TRUE(TakePosts().empty()) << "no stop sound named";
    EXPECT_FALSE(cameo.IsActivated());
    Step();
    EXPECT_FLOAT_EQ(HostAt().x, 50.0f) << "the real host was never named";
}

// While the host speaks and stands on screen the other characters look at
// him rather than at the camera; the host looks at the current avatar.
TEST_F(HostCameos, CharactersLookAtTheHostWhileHeSpeaks)
{
    const long region = RenderRegionManager::Create("CameoTest", 0, 0, 640, 480, 0, -1, 0, 0, 640, 480);
    ASSERT_GE(region, 0);
    RenderRegionManager::SetActiveRenderRegion(region);
    sRenderView view{};
    view.mProjMat.BuildIdentity();
    view.mRenderMat.BuildIdentity();
    cTarskModule::GetSingleton()->mpView = &view;

    const u32 avatar = CurrentAvatar();
    Cameo& cameo = Build();
    std::vector<BlueprintModuleBase*> watcherModules = AimedAnimation();
    watcherModules.insert(watcherModules.begin(), BlueprintModuleAICharacterBase::Construct());
    const u32 watcher = Spawn("Watcher", std::move(watcherModules), cVector(3, 0, 0));
    auto* watching = ModuleOf<ModuleAICharacterBase>(watcher, KindOf::KINDOF_AI_CHARACTERBASE);
    auto* host = ModuleOf<ModuleAICharacterBase>(m_Host, KindOf::KINDOF_AI_CHARACTERMRTENURA);
    watching->OnStreamLoadFinished();
    host->OnStreamLoadFinished();
    cMatrix near = EntityOf(avatar).GetWorldMatrix();
    near.wa = cVector(3.0f, 0.0f, 8.0f, 1.0f);
    EntityOf(avatar).SetWorldMatrix(near, nullptr, true);
    // The marker, and so the host, at (0.5, 0.5, 0): on screen through the
    // identity view.
    cMatrix at = EntityOf(m_Marker).GetWorldMatrix();
    at.wa = cVector(0.5f, 0.5f, 0.0f, 1.0f);
    EntityOf(m_Marker).SetWorldMatrix(at, nullptr, true);
    cameo.StartCameo();
    Step();

    const auto yawAfterAStep = [&](ModuleAICharacterBase* who)
    {
        who->m_CurrentHeadYaw = 0;
        Step();
        return who->m_CurrentHeadYaw;
    };
    // The watcher at (3, 0, 0) facing +z; the host at (0.5, 0.5, 0).
    const f32 atCamera = yawAfterAStep(watching);
    cameo.PlayCameoVoiceOver("VO_Line");
    const f32 atHost = yawAfterAStep(watching);
    EXPECT_NE(atHost, atCamera);
    const f32 expected = ModuleAICharacterBase::DampenAngles(
        0, ModuleAICharacterBase::HeadYaw(
               0, CharacterHeadings::CompassHeadingDegrees(cVector(2.5f, -0.5f, 0, 0))));
    EXPECT_NEAR(atHost, expected, 1e-3f);

    // The host looks at the near avatar while he speaks, and keeps still
    // once he is silent (no roll on).
    const f32 hostAtAvatar = yawAfterAStep(host);
    EXPECT_NE(hostAtAvatar, 0.0f);
    cameo.m_WaitingOnVoiceOver = false;
    EXPECT_EQ(yawAfterAStep(host), 0.0f);
    EXPECT_FLOAT_EQ(yawAfterAStep(watching), atCamera);

    // The towers' cameo: silent, he is looked at all the same, and he turns
    // towards the camera.
    {
        ManagerHQTowers towers;
        towers.mInTowerCameo = true;
        EXPECT_NEAR(yawAfterAStep(watching), expected, 1e-3f);
        EXPECT_NE(yawAfterAStep(host), 0.0f);
    }

    // Off screen he is not looked at.
    cameo.m_WaitingOnVoiceOver = true;
    view.mRenderMat.wa = cVector(5, 0, 0, 1);
    EXPECT_FLOAT_EQ(yawAfterAStep(watching), atCamera);
    cTarskModule::GetSingleton()->mpView = nullptr;
}

} // namespace
