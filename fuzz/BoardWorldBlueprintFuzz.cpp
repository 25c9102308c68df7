// Board blueprints and placed entities from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length) over the board module types; whatever loads is
// created (register entities enter the game launcher's catalogue), every
// module takes a step, the danger zones are shown and hidden, the launcher
// streams previews and sorts its boards, the board entities are read into
// the rules' records and offered to the rules' board load, and the board's
// entities take a sequence of messages from the input's last bytes, each
// after changing one property of a live classic game, with the
// property-management screen present: the improvers' 30-46, the skip (29),
// a sound's end (262) and the pedestrians' stop and start (64, 63) to every
// entity that listens, and a skip forced
// through the sequence skipper to the entity it registered last. The skipper
// takes a step with the modules. The characters load over the avatar library
// stand-in (three stored avatars): each character module ends its stream load
// (so it may take a head), switches a named input from the input's bytes,
// answers the animation runtime for a few variables and publishes its head;
// each avatar sets its mood and pay status in the live game; then the avatar
// renderer places and draws the heads and the menu's preview characters.
// Each host cameo is started (host sequences skipped or not, from the input),
// speaks, is paused and resumed, steps with the characters watching it, and is
// polled to its end or forced to end. The towers are set up over a live game
// and take its worths, sequences, bankruptcies and steps.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "charanim/ChrCntl.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ModuleTypes.h"
#include "fuzz/BlueprintFuzzSupport.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuriesGained.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "platform/avatar/PFL.h"
#include "registration/Registration.h"
#include "renderframework/RenderScene.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "tests/game/world/TowerCallbacks.h"

namespace
{

Entities::ManagerEntity* Manager()
{
    static Entities::ManagerEntity* s_Manager = []
    {
        Entities::InstallModuleTypes();
        Entities::InstallBoardModuleTypes();
        Registration::RegisterAll();
        return BlueprintFuzz::OpenManager();
    }();
    return s_Manager;
}

// The launcher the register entities hand themselves to; a fresh one once the
// catalogue (never emptied by the game) has grown large over many inputs.
Entities::ManagerTenuraGameLauncher& Launcher()
{
    static std::unique_ptr<Entities::ManagerTenuraGameLauncher> s_Launcher;
    if (s_Launcher == nullptr || s_Launcher->m_TokenInfos.size() + s_Launcher->m_BoardInfos.size() > 2000)
    {
        s_Launcher.reset();
        s_Launcher = std::make_unique<Entities::ManagerTenuraGameLauncher>();
    }
    return *s_Launcher;
}

class ScreenPresent final : public Entities::NeutralBoardScreens
{
public:
    bool HasPropertyManagement() const override { return true; }
    bool IsInPortfolioView() const override { return portfolio; }
    s32 GetPropertyIndexToView() const override { return viewed; }
    bool portfolio = false;
    s32 viewed = -1;
};

// A classic game with its rule set, for the improvers to read.
struct LiveGame
{
    Tenz::cTQCGameState state;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;
    bool ready = false;
    LiveGame()
    {
        rules.SetDefaults(0);
        ready = state.Load(Tenz::GetClassicBoard()) && state.Initialise(setup, &rules);
    }
};

const uint8_t* s_pSequence = nullptr;
size_t s_SequenceSize = 0;

Entities::ManagerSequenceSkipper& Skipper()
{
    static Entities::ManagerSequenceSkipper s_Skipper;
    return s_Skipper;
}

// One message of the sequence: 30-46, 29, 262 or the pedestrians' stop and
// start to every entity listening; or the skipper's forced skip after
// registering the entities that listen for 29 (and one id naming nothing,
// taken off again).
void SendOneMessage(Entities::ManagerEntity& manager, uint8_t what)
{
    using namespace Entities::KilnorMessage;
    constexpr s32 kOthers[] = {MESSAGE_SKIP_SEQUENCE, MESSAGE_AUDIO_EVENT_COMPLETE, MESSAGE_PEDESTRIAN_STOP,
                               MESSAGE_PEDESTRIAN_START};
    const u32 choice = what % 22u;
    if (choice < 21)
    {
        const s32 id = choice < 17 ? static_cast<s32>(30 + choice) : kOthers[choice - 17];
        static_cast<void>(manager.BroadcastMessage(Entities::MessageDataDrivenNoData(id), 0));
        return;
    }
    Entities::ManagerSequenceSkipper& skipper = Skipper();
    if (const Entities::ManagerEntity::EntityList* listening = manager.GetMessageList(MESSAGE_SKIP_SEQUENCE))
    {
        for (size_t i = 0; i < listening->size() && i < 4; ++i)
            skipper.RegisterSkippable((*listening)[i]->GetId());
    }
    skipper.RegisterSkippable(0x5EEDu);
    skipper.UnregisterSkippable(0x5EEDu);
    skipper.UnregisterSkippable(0xDEADu);
    skipper.ForceSequenceSkip();
}

// The messages of the sequence, each after one change of the game: a
// property's owner, level and mortgage, and the screen's view.
void SendSequenceMessages(Entities::ManagerEntity& manager)
{
    static LiveGame s_Game;
    static Entities::ManagerTenuriesGained s_Gained;
    static ScreenPresent s_Screen;
    if (!s_Game.ready)
        return;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.SetSimulator(nullptr, &s_Game.state);
    Entities::SetBoardScreens(&s_Screen);
    for (size_t i = 0; i + 1 < s_SequenceSize; i += 2)
    {
        const uint8_t what = s_pSequence[i];
        const uint8_t change = s_pSequence[i + 1];
        cTQPropertyTile* property = s_Game.state.GetProperty(change % 28);
        Tenz::cTQPlayerState* player = s_Game.state.GetPlayer((change >> 5) % 4);
        if (property != nullptr && player != nullptr && (what & 0x80) != 0)
            static_cast<void>(player->BuyProperty(property, false, true, true));
        if (property != nullptr)
        {
            property->SetLevel((what >> 5) % 6);
            property->SetMortgaged((change & 0x10) != 0);
        }
        s_Screen.viewed = (change & 0x08) != 0 ? change % 28 : -1;
        s_Screen.portfolio = (change & 0x04) != 0;
        SendOneMessage(manager, what);
        if (s_Gained.GetQueueCount() >= 10)
            s_Gained.RemoveAll();
    }
    Entities::SetBoardScreens(nullptr);
    board.SetSimulator(nullptr, nullptr);
}

ManagerAvatarRendererConsole& Avatars()
{
    static ManagerAvatarRendererConsole* s_Avatars = []
    {
        auto* avatars = new ManagerAvatarRendererConsole;
        static_cast<void>(avatars->Init());
        PFLTestSetAvatars("a,b,c");
        static u8 s_Archive[64] = {1};
        avatars->SetPFLAsset(s_Archive, sizeof s_Archive, nullptr);
        return avatars;
    }();
    return *s_Avatars;
}

const char* const kInputNames[] = {"Happy", "Sad",    "Forward", "Backward", "Surprise",
                                   "Angry", "LineUp", "Bored",   "x"};

// Each character's stream load, a switched input, the runtime's reads and its
// update; each avatar's mood and pay status; the renderer's frame.
void StepCharacters(Entities::ManagerEntity& manager, Tenz::cTQCGameState* game)
{
    using namespace Entities;
    std::vector<ModuleBase*> characters;
    std::vector<ModuleAICharacterAvatar*> avatars;
    (void)manager;
    for (ManagerEntity::iterator it(
             MakeKindOfBits({KindOf::KINDOF_ANIMATETENURACHARACTER, KindOf::KINDOF_AI_CHARACTERAVATAR}),
             MatchAnyBits);
         !it.end(); ++it)
    {
        for (ModuleBase* module : it.GetEntity()->GetModuleVectorRef())
        {
            if (module->GetKindOfBitSet().test(static_cast<size_t>(KindOf::KINDOF_ANIMATETENURACHARACTER)))
                characters.push_back(module);
            if (module->GetKindOfBitSet().test(static_cast<size_t>(KindOf::KINDOF_AI_CHARACTERAVATAR)))
                avatars.push_back(static_cast<ModuleAICharacterAvatar*>(module));
        }
    }
    u32 pick = s_SequenceSize > 0 ? s_pSequence[0] : 0;
    for (ModuleBase* module : characters)
    {
        auto* character = static_cast<ModuleAnimateTenuraCharacter*>(module);
        character->OnStreamLoadFinished();
        const bool on = (pick & 1) != 0;
        character->SetKZVBooleanVariable(kInputNames[pick++ % std::size(kInputNames)], on);
        for (s32 variable : {-1, 0, 4, 10, 27, 28})
            static_cast<void>(ModuleAnimateGenericTenura::KzvVariableCallbackHandler(
                character->GetPrimaryView(), variable));
        if ((pick & 2) != 0)
            character->ClearKZVBooleanVariable();
    }
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.SetSimulator(nullptr, game);
    for (ModuleAICharacterAvatar* avatar : avatars)
    {
        avatar->SetAvatarMood();
        avatar->SetAvatarPayStatus();
    }
    board.SetSimulator(nullptr, nullptr);
    static u32 s_Ticks = 4;
    s_Ticks += 160;
    static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
    ManagerAvatarRendererConsole& renderer = Avatars();
    static sRenderScene s_Scene;
    static sRenderView s_View;
    s_View.mProjMat.BuildIdentity();
    s_View.mCam.mView.BuildIdentity();
    s_View.mCam.mDir = cVector(0, 0, -1, 0);
    s_View.mCam.mUp = cVector(0, 1, 0, 0);
    static_cast<void>(renderer.InitPreviewCharacters());
    for (u32 slot = 0; slot < 4; ++slot)
        static_cast<void>(renderer.EnablePreviewCharacter(slot, pick % 4, 0.25f * slot, 0.5f, 10.0f));
    static_cast<void>(renderer.RenderUpdate(s_Scene, cTime(s_Ticks)));
    static_cast<void>(renderer.Render(s_View, cTime(s_Ticks)));
    static_cast<void>(renderer.SimUpdate(cTime(s_Ticks)));
    static_cast<void>(renderer.RenderConsole());
    renderer.DeInitPreviewCharacters();
}

// A word of the input's last bytes, big-endian, wrapping round them.
u32 SequenceWord(u32 index)
{
    u32 word = 0;
    for (u32 b = 0; b < 4; ++b)
        word = word << 8 | (s_SequenceSize > 0 ? s_pSequence[(index * 4 + b) % s_SequenceSize] : 0u);
    return word;
}

// A tower of the player (with its motion) whose height rows, material rows,
// lowest and highest heights and move times come from the input's last bytes.
void PlaceTower(Entities::ManagerEntity& manager, s32 player)
{
    using namespace Entities;
    const u32 base = static_cast<u32>(player) * 3;
    auto* tower = static_cast<BlueprintModuleHQTower*>(BlueprintModuleHQTower::Construct());
    auto* motion = static_cast<BlueprintModuleAnimateTenuraHeadquarters*>(
        BlueprintModuleAnimateTenuraHeadquarters::Construct());
    if (tower == nullptr || motion == nullptr)
        return;
    tower->m_Seed = player;
    const u32 rows = SequenceWord(base) % 4;
    if (rows > 0 && tower->m_StateLevels.AllocateForLoad(rows, &TowerInfoRecord::Construct))
        for (u32 r = 0; r < rows; ++r)
            tower->m_StateLevels[r] = {static_cast<s32>(SequenceWord(base + 1 + 2 * r)),
                                       static_cast<s32>(SequenceWord(base + 2 + 2 * r))};
    if (tower->m_VranerLevels.AllocateForLoad(2, &VranerInfoRecord::Construct))
    {
        tower->m_VranerLevels[0] = {static_cast<s32>(SequenceWord(base + 2)), "Low"};
        tower->m_VranerLevels[1] = {static_cast<s32>(SequenceWord(base + 4)), "High"};
    }
    tower->m_MinimumHQHeight = SequenceWord(base + 5) % 4;
    tower->m_MaximumHQHeight = SequenceWord(base + 6) % 40;
    tower->m_MoveDurationMS = SequenceWord(base + 7) % 3 * 2500;
    motion->m_MoveDurationMS = SequenceWord(base + 1) % 3 * 2500;
    const std::string name = "FuzzTower" + std::to_string(player);
    auto blueprint = std::make_unique<Blueprint>(SmallString("Print" + name));
    blueprint->AddBlueprintModule(tower);
    blueprint->AddBlueprintModule(motion);
    blueprint->SetKindOfBitSet(MakeKindOfBits({KindOf::KINDOF_AIENTITY_HQTOWER}));
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    cMatrix matrix;
    matrix.BuildIdentity();
    const SmallString entityName{name};
    static_cast<void>(
        manager.CreateEntity(("Print" + name).c_str(), &matrix, &entityName, true, true, false));
}

// The towers over a live game, as the rules and the scripts drive them: set
// up from the players' worths, worths changed from the input's third byte on,
// the change's significance, the sequences, the read-out and the moods, the
// tower questions, the material rows, a bankruptcy marked and carried out, and
// the towers' motion over a few steps.
void StepTowers(Entities::ManagerEntity& manager, Tenz::cTQCGameState* game)
{
    using namespace Entities;
    static ManagerHQTowers s_Towers;
    static TowerTest::BankruptcyRecorder s_Callbacks;
    if (game == nullptr)
        return;
    // Towers of the input's blueprints, else the input's own rows.
    if (manager.FindFirstEntityByKindOf(MakeKindOfBits({KindOf::KINDOF_AIENTITY_HQTOWER})) == nullptr)
        for (s32 p = 0; p < 4; ++p)
            PlaceTower(manager, p);
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.SetSimulator(nullptr, game);
    s_Towers.Bind(&s_Callbacks);
    s_Towers.BindGame(game);
    u32 pick = s_SequenceSize > 2 ? s_pSequence[2] : 0;
    const auto worth = [&pick]
    {
        pick = pick * 1103515245u + 12345u;
        return static_cast<s32>(pick >> 8) % 40000 - 1000;
    };
    for (s32 p = 0; p < 4; ++p)
        if (Tenz::cTQPlayerState* player = game->GetPlayer(p))
            player->SetMoney(worth());
    s_Towers.SetupHQs();
    static u32 s_Ticks = 4;
    for (u32 round = 0; round < 2; ++round)
    {
        for (s32 p = 0; p < 4; ++p)
            if (Tenz::cTQPlayerState* player = game->GetPlayer(p))
                player->SetMoney(worth());
        s_Towers.DetermineChangeSignificance();
        static_cast<void>(s_Towers.IsChangeSignificant());
        s_Towers.StartAllAnimationSequences();
        s_Towers.StartAnimationSequence(static_cast<s32>(pick % 6) - 1);
        s_Towers.StartNetWorthPiP();
        s_Towers.SetHQAvatarAnimations();
        for (u32 id : std::vector<u32>(s_Towers.m_HQTowerEntitiesIDList))
        {
            Entity* entity = manager.FindEntity(id);
            auto* tower = entity != nullptr
                              ? static_cast<ModuleHQTower*>(entity->FindModuleOfType(
                                    KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                              : nullptr;
            if (tower == nullptr)
                continue;
            static_cast<void>(tower->IsHQGrowth());
            static_cast<void>(tower->IsHQDecay());
            static_cast<void>(tower->IsHQBankrupt());
            static_cast<void>(s_Towers.SetHQVraners(entity, (pick & 1) != 0));
        }
        for (s32 p = -1; p < 5; ++p)
        {
            static_cast<void>(s_Towers.TowerHeight(p));
            static_cast<void>(s_Towers.TowerValueChange(p));
            s_Towers.ShowHQEntities(p, (pick & 2) != 0);
        }
        static_cast<void>(s_Towers.TallestTowerHeight());
        s_Towers.SetBankruptPlayer(static_cast<s32>(pick % 6) - 1, static_cast<s32>((pick >> 3) % 6) - 1);
        for (u32 step = 0; step < 3; ++step)
        {
            s_Ticks += 8000;
            static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
            s_Towers.UpdateScene();
        }
        s_Towers.BankruptPlayer();
        s_Towers.ClearSignificantChange();
        for (bool& mark : s_Towers.mBankruptPlayer)
            mark = false;
    }
    s_Towers.BindGame(nullptr);
    s_Towers.Bind(nullptr);
    s_Callbacks.bankrupted.clear();
    board.SetSimulator(nullptr, nullptr);
}

// Each cameo's calls, as scripts make them, from the input's second byte on;
// the cameo is found again after the step (a step may delete entities).
void StepCameos(Entities::ManagerEntity& manager)
{
    using namespace Entities;
    static ManagerMrTenzCameo s_Settings;
    std::vector<u32> ids;
    for (ManagerEntity::iterator it(MakeKindOfBits({KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO}), MatchAnyBits);
         !it.end(); ++it)
        ids.push_back(it.GetId());
    const auto cameoOf = [&manager](u32 id)
    {
        Entity* entity = manager.FindEntity(id);
        return entity != nullptr
                   ? static_cast<ModuleHFStateMachineMrTenzCameo*>(entity->FindModuleOfType(
                         KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                   : nullptr;
    };
    u32 pick = s_SequenceSize > 1 ? s_pSequence[1] : 0;
    static u32 s_Ticks = 4;
    for (u32 id : ids)
    {
        ModuleHFStateMachineMrTenzCameo* cameo = cameoOf(id);
        if (cameo == nullptr)
            continue;
        s_Settings.SetSkipMrTenzSequences((pick & 1) != 0);
        cameo->StartCameo();
        cameo->PlayCameoVoiceOver((pick & 2) != 0 ? "VO_Line" : "");
        cameo->PlayAvatarCameoVoiceOver(static_cast<TenuraAudioEvent::TenuraAudioEvent>(pick % 150),
                                        static_cast<s32>((pick >> 2) % 6) - 1);
        cameo->PauseCameo((pick & 4) != 0);
        cameo->PauseCameo((pick & 8) != 0);
        static_cast<void>(cameo->IsCameoPaused());
        static_cast<void>(cameo->InMrTenzTutorialMode());
        static_cast<void>(cameo->GetMrTenzForCameo());
        s_Ticks += 160;
        static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
        cameo = cameoOf(id);
        if (cameo != nullptr && (pick & 16) != 0)
            static_cast<void>(cameo->ForceEndOfCameo());
        else if (cameo != nullptr)
            static_cast<void>(cameo->IsCameoDone());
        pick = pick * 31u + 7u;
    }
    s_Settings.SetSkipMrTenzSequences(false);
}

// Every module takes a step; the board entities are read and offered to the
// rules' board load; the entities take their messages.
void StepAndLoadBoard(Entities::ManagerEntity& manager)
{
    static u32 s_Ticks = 4;
    s_Ticks += 160;
    static_cast<void>(manager.SimUpdate(cTime(s_Ticks)));
    static_cast<void>(Skipper().SimUpdate(cTime(s_Ticks)));
    using namespace Entities::KilnorMessage;
    static_cast<void>(manager.BroadcastMessage(Entities::MessageGenericNoData<MESSAGE_DANGERZONE_SHOW>(), 0));
    static_cast<void>(manager.BroadcastMessage(Entities::MessageGenericNoData<MESSAGE_DANGERZONE_HIDE>(), 0));
    Entities::ManagerTenuraGameLauncher& launcher = Launcher();
    static_cast<void>(launcher.SimUpdate(cTime(s_Ticks)));
    launcher.SortBoards();
    Entities::BoardWorldData board;
    if (board.Load(manager))
    {
        static Tenz::cTQGameState s_State;
        static_cast<void>(s_State.Load(board));
    }
    SendSequenceMessages(manager);
    StepCameos(manager);
    Skipper().Initialize();
    static LiveGame s_CharacterGame;
    StepCharacters(manager, s_CharacterGame.ready ? &s_CharacterGame.state : nullptr);
    StepTowers(manager, s_CharacterGame.ready ? &s_CharacterGame.state : nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Entities::ManagerEntity& manager = *Manager();
    static_cast<void>(Launcher());
    s_SequenceSize = size < 32 ? size : 32;
    s_pSequence = data + (size - s_SequenceSize);
    BlueprintFuzz::LoadSplitInput(manager, data, size, [&manager] { StepAndLoadBoard(manager); });
    return 0;
}
