// Host cameos, skippable sub-states, the portfolio view and the buildings on
// it, and the game's audio events. The cameo, the tile improvers and the
// portfolio's viewed property are not built yet: their natives answer as for a
// missing module (an absent cameo is done and paused). The audio natives bind and play through the game's
// audio manager.
#include "game/TQGameSceneBoard.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/ModuleSubStateMachines.h"
#include "ui/ModulePropertyManagement.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraAudio;
using Entities::ModulePropertyManagement;
using Event = TenuraAudioEvent::TenuraAudioEvent;

namespace
{

ManagerTenuraAudio* Audio()
{
    return ManagerTenuraAudio::GetSingleton();
}

Event EventArg(RegisterSlot* const* args, u32 n)
{
    return static_cast<Event>(Int(args, n));
}

} // namespace

// The cameo state machine is not built: every entity lacks it.
s32 StartMrTenzCameo(RegisterSlot**)
{
    return 0;
}
s32 TriggerMrTenzCameoVO(RegisterSlot**)
{
    return 0;
}
s32 TriggerAvatarCameoVO(RegisterSlot**)
{
    return 0;
}
s32 TriggerInactiveAvatarCameoVO(RegisterSlot**)
{
    return 0;
}
s32 WaitingOnMrTenzVO(RegisterSlot**)
{
    return 0;
}
// quirk: an absent cameo is done.
s32 IsMrTenzCameoDone(RegisterSlot**)
{
    return 1;
}
s32 ForceMrTenzCameoEnd(RegisterSlot**)
{
    return 0;
}
s32 PauseMrTenzCameo(RegisterSlot**)
{
    return 0;
}
// quirk: an absent cameo is paused.
s32 IsMrTenzCameoPaused(RegisterSlot**)
{
    return 1;
}
s32 GetCameoMrTenz(RegisterSlot**)
{
    return 0;
}
s32 InMrTenzTutorialMode(RegisterSlot**)
{
    return 0;
}

// The entity's turn sub-machine (its first, active or not).
Entities::ModuleHFStateMachinePlayerSub* TurnSubMachine(RegisterSlot* const* args)
{
    return FirstOfType<Entities::ModuleHFStateMachinePlayerSub>(
        EntityArg(args, 0), Entities::KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB);
}

s32 RegisterSubstateForSkipping(RegisterSlot** args)
{
    Entities::ModuleHFStateMachinePlayerSub* machine = TurnSubMachine(args);
    if (machine != nullptr)
        machine->RegisterForSkipping();
    return Answer(machine != nullptr);
}
s32 UnregisterSubstateForSkipping(RegisterSlot** args)
{
    Entities::ModuleHFStateMachinePlayerSub* machine = TurnSubMachine(args);
    if (machine != nullptr)
        machine->UnregisterForSkipping();
    return Answer(machine != nullptr);
}
s32 WasSubstateSequenceSkipped(RegisterSlot** args)
{
    const Entities::ModuleHFStateMachinePlayerSub* machine = TurnSubMachine(args);
    return Answer(machine != nullptr && machine->WasSkipped());
}

// The portfolio screen keeps its entries; executing them belongs to the screen
// flow, which is not built, and no property is ever viewed.
s32 PlayerPortfolioExecute(RegisterSlot**)
{
    return Answer(ModulePropertyManagement::GetSingleton() != nullptr);
}
s32 DoesPlayerHaveAPortfolio(RegisterSlot**)
{
    const ModulePropertyManagement* screen = ModulePropertyManagement::GetSingleton();
    return Answer(screen != nullptr && !screen->GetPortfolio().empty());
}
s32 ClearPlayerPortfolio(RegisterSlot**)
{
    ModulePropertyManagement* screen = ModulePropertyManagement::GetSingleton();
    if (screen == nullptr)
        return 0;
    screen->ClearPortfolio();
    return 1;
}
s32 DevelopPortfolioBuildings(RegisterSlot**)
{
    return Answer(ModulePropertyManagement::GetSingleton() != nullptr);
}
// quirk: answers 0.
s32 ActivatePortfolioLocomotors(RegisterSlot**)
{
    return 0;
}
s32 HidePortfolioViewBuilding(RegisterSlot**)
{
    return 0;
}
s32 ClearPortfolioViewBuilding(RegisterSlot**)
{
    return 0;
}
s32 GetPortfolioProperty(RegisterSlot**)
{
    return 0;
}

// The tile improvers are not built.
s32 PropertyHasAHotel(RegisterSlot**)
{
    return 0;
}
s32 TenurizeProperty(RegisterSlot**)
{
    return 0;
}
s32 PlayBuyPropertySound(RegisterSlot**)
{
    return 0;
}
s32 PlayMortgagePropertySound(RegisterSlot**)
{
    return 0;
}

s32 AddTenuraAudioEvent(RegisterSlot** args)
{
    const char* name = Name(args, 1);
    if (name == nullptr)
        return 0;
    if (ManagerTenuraAudio* audio = Audio())
        audio->AddAudioEventMapping(EventArg(args, 0), name);
    return 1;
}

s32 AddTenuraTokenAudioEvent(RegisterSlot** args)
{
    const Entity* token = EntityArg(args, 0);
    const char* name = Name(args, 2);
    const cTQCGameState* state = GameState();
    if (token == nullptr || name == nullptr || state == nullptr)
        return 0;
    for (s32 p = 0; p < 4; ++p)
    {
        const Tenz::cTQPlayerState* player = state->GetPlayer(p);
        if (player == nullptr || PlayerTokenEntity(*player) != token)
            continue;
        if (ManagerTenuraAudio* audio = Audio())
            audio->AddTokenAudioEventMapping(EventArg(args, 1), name, p);
        return 1;
    }
    return 0;
}

s32 TriggerTenuraAudioEvent(RegisterSlot** args)
{
    if (ManagerTenuraAudio* audio = Audio())
        static_cast<void>(audio->TriggerTenuraAudioEvent(EventArg(args, 0), -1));
    return 1;
}

s32 TriggerTenuraMusicEvent(RegisterSlot** args)
{
    const char* name = Name(args, 0);
    if (name == nullptr)
        return 0;
    if (ManagerTenuraAudio* audio = Audio())
        audio->TriggerTenuraMusicEvent(name);
    return 1;
}

s32 StopTenuraAudioEvent(RegisterSlot** args)
{
    if (ManagerTenuraAudio* audio = Audio())
        audio->StopTenuraAudioEvent(Id(args, 0));
    return 1;
}

s32 AudioChapterCleanup(RegisterSlot**)
{
    if (ManagerTenuraAudio* audio = Audio())
        audio->OnExitChapter();
    return 1;
}

} // namespace Script
