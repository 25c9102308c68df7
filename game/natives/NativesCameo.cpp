// Host cameos, skippable sub-states, the portfolio view and the buildings on
// it, and the game's audio events. The cameo natives find the cameo machine
// on the entity given first (an absent cameo is done and paused). The
// viewed property is the one the board screens name while the
// property-management screen exists; its buildings are its square's tile
// improver's. The audio natives bind and play through the game's audio
// manager.
#include "game/TQGameSceneBoard.h"
#include "game/natives/GameNatives.h"
#include "game/natives/NativesAccess.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleSubStateMachines.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "rules/state/TQPropertyTile.h"
#include "ui/ModulePropertyManagement.h"

namespace Script
{

using namespace GameArgs;
using Entities::ManagerTenuraAudio;
using Entities::ModulePropertyManagement;
using Entities::ModuleTileImprover;
using Event = TenuraAudioEvent::TenuraAudioEvent;

namespace
{

// Can be null, and the audio natives below test for that. A missing manager drops the request but
// does not turn their answer into 0.
ManagerTenuraAudio* Audio()
{
    return ManagerTenuraAudio::GetSingleton();
}

// The script's integer becomes the enum value unchanged, so the scripts and the engine must number
// the events alike.
Event EventArg(RegisterSlot* const* args, u32 n)
{
    return static_cast<Event>(Int(args, n));
}

// The square's active tile improver, or null.
ModuleTileImprover* Improver(Entity* square)
{
    // Viewed hands a possibly null square straight in and relies on getting null back for it.
    return Active<ModuleTileImprover>(square, Entities::KindOf::KINDOF_TILE_IMPROVER);
}

// Whether the property has a hotel: its building level is the rule set's hotel
// level (false without a rule set).
bool HasHotel(const cTQPropertyTile& property)
{
    const cTQCGameState* state = GameState();
    const cTenuraProfile::ClassicRuleSet* rules = state != nullptr ? state->GetRuleSet() : nullptr;
    // The match is exact: with a hotel level of 5, a condition of 5 is a hotel and 4 is not.
    return rules != nullptr && property.m_PropertyCondition == static_cast<s32>(rules->mHotelLockLevel);
}

// The property the property-management screen views, its square entity and
// that square's improver; all null unless every link exists.
struct ViewedProperty
{
    // These defaults are what callers receive when a link is missing, so testing improver alone
    // tells them whether the other two can be used.
    const cTQPropertyTile* property = nullptr;
    Entity* square = nullptr;
    ModuleTileImprover* improver = nullptr;
};

ViewedProperty Viewed()
{
    const Entities::IBoardScreens& screens = Entities::BoardScreens();
    const cTQCGameState* state = GameState();
    // The index to view has meaning only while the screen exists, so this test has to come before
    // the property lookup.
    if (!screens.HasPropertyManagement() || state == nullptr)
        return {};
    ViewedProperty viewed;
    viewed.property = state->GetProperty(screens.GetPropertyIndexToView());
    // A property found without a square entity passes a null square on, which ends in a null
    // improver and so in the empty result.
    viewed.square = viewed.property != nullptr ? SquareEntity(viewed.property->GetTileID()) : nullptr;
    viewed.improver = Improver(viewed.square);
    // The improver is the last link, so a null one discards a property or square that was already
    // found. Returning the half-filled struct would break the all-or-nothing rule that
    // GetPortfolioProperty depends on when it dereferences property and square.
    return viewed.improver != nullptr ? viewed : ViewedProperty{};
}

} // namespace

// The entity's cameo machine (its first, active or not), or null.
Entities::ModuleHFStateMachineMrTenzCameo* Cameo(RegisterSlot* const* args)
{
    // Inactive machines must be returned too, because IsMrTenzCameoDone tests the activation
    // itself and StartMrTenzCameo has to reach a cameo that may not be running yet.
    return FirstOfType<Entities::ModuleHFStateMachineMrTenzCameo>(
        EntityArg(args, 0), Entities::KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO);
}

s32 StartMrTenzCameo(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    if (cameo != nullptr)
        cameo->StartCameo();
    // The answer says that the entity has a cameo machine, not that the cameo began.
    return Answer(cameo != nullptr);
}
s32 TriggerMrTenzCameoVO(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    const char* name = Name(args, 1);
    // A missing name gives the same 0 as a missing cameo, so the script cannot tell the two apart.
    if (cameo == nullptr || name == nullptr)
        return 0;
    cameo->PlayCameoVoiceOver(name);
    return 1;
}
s32 TriggerAvatarCameoVO(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // Player -1 asks for the current player's line; TriggerInactiveAvatarCameoVO passes a seat
    // instead.
    if (cameo != nullptr)
        cameo->PlayAvatarCameoVoiceOver(EventArg(args, 1), -1);
    return Answer(cameo != nullptr);
}
// The line of the player whose token is given; a token without a seat (owner
// -1) would play the current player's line instead, so it plays nothing.
s32 TriggerInactiveAvatarCameoVO(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // The token is looked up whether active or not, since its owner is all that is needed from it.
    const auto* token =
        FirstOfType<Entities::ModuleToken>(EntityArg(args, 1), Entities::KindOf::KINDOF_TOKEN);
    if (cameo == nullptr || token == nullptr || token->m_tokenOwner < 0)
        return 0;
    // The token takes slot 1 here, which moves the event to slot 2; in TriggerAvatarCameoVO it is
    // in slot 1.
    cameo->PlayAvatarCameoVoiceOver(EventArg(args, 2), token->m_tokenOwner);
    return 1;
}
s32 WaitingOnMrTenzVO(RegisterSlot** args)
{
    const Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // An absent cameo is not waiting, so a script that polls until the voice-over ends is not held
    // up by it.
    return Answer(cameo != nullptr && cameo->m_WaitingOnVoiceOver);
}
// quirk: an absent or inactive cameo is done.
s32 IsMrTenzCameoDone(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // The order matters: the pointer is tested before it is used, and an inactive machine counts
    // as done without its own IsCameoDone being asked.
    return Answer(cameo == nullptr || !cameo->IsActivated() || cameo->IsCameoDone());
}
s32 ForceMrTenzCameoEnd(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // The result of the forced end is dropped; the script learns only whether there was a cameo to
    // end.
    if (cameo != nullptr)
        (void)cameo->ForceEndOfCameo();
    return Answer(cameo != nullptr);
}
s32 PauseMrTenzCameo(RegisterSlot** args)
{
    Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // The flag goes through as given, so a false reaches PauseCameo as well and one native covers
    // both directions.
    if (cameo != nullptr)
        cameo->PauseCameo(Bool(args, 1));
    return Answer(cameo != nullptr);
}
// quirk: an absent cameo is paused.
s32 IsMrTenzCameoPaused(RegisterSlot** args)
{
    const Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    // Unlike IsMrTenzCameoDone, this does not look at activation: an inactive machine reports its
    // own paused state.
    return Answer(cameo == nullptr || cameo->IsCameoPaused());
}
s32 GetCameoMrTenz(RegisterSlot** args)
{
    const Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    const Entity* host = cameo != nullptr ? cameo->GetMrTenzForCameo() : nullptr;
    if (host == nullptr)
        return 0;
    // Slot 1 is an output and is written only on success. After a 0 it still holds what the script
    // left there, so the answer must be checked before the ID is used.
    SetInt(args, 1, static_cast<s32>(host->GetId()));
    return 1;
}
s32 InMrTenzTutorialMode(RegisterSlot** args)
{
    const Entities::ModuleHFStateMachineMrTenzCameo* cameo = Cameo(args);
    return Answer(cameo != nullptr && cameo->InMrTenzTutorialMode());
}

// The entity's turn sub-machine (its first, active or not).
Entities::ModuleHFStateMachinePlayerSub* TurnSubMachine(RegisterSlot* const* args)
{
    // The three skipping natives below share this lookup, so registering, unregistering and asking
    // reach the same machine for the same entity.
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
    // An entity without the machine reads as not skipped, the same as a sequence that ran to its
    // end.
    return Answer(machine != nullptr && machine->WasSkipped());
}

// The turn's changes accepted on the board, when a management screen exists.
s32 PlayerPortfolioExecute(RegisterSlot**)
{
    if (ModulePropertyManagement* screen = ModulePropertyManagement::GetModule())
        screen->PlayerPortfolioExecute(&SquareEntity);
    return 1;
}
// The acting person's changes to show on the board (none for a computer).
s32 DoesPlayerHaveAPortfolio(RegisterSlot**)
{
    const Entities::TurnPortfolio& portfolio = ModulePropertyManagement::GetPortfolio();
    const cTQCSimulator* simulator = Simulator();
    const cTQCGameState* state = GameState();
    // The active ID is checked against the player count before ActivePlayer is used: with three
    // players, ID 2 goes on and ID 3 answers 0.
    if (simulator == nullptr || state == nullptr || simulator->GetActivePlayerID() >= state->GetNumPlayers())
        return 0;
    const Tenz::cTQPlayerState* player = ActivePlayer();
    // Which changes are worth showing depends on whether the game was started on the classic
    // board, so that option is passed along.
    return Answer(player != nullptr && player->GetPlayerType() == Tenz::ePT_Human &&
                  portfolio.HasChangesToShow(Game().m_StartGameOptions.m_IsClassicBoard));
}
s32 ClearPlayerPortfolio(RegisterSlot**)
{
    // The portfolio is reached without a screen instance, so this also works while no management
    // screen is open.
    ModulePropertyManagement::GetPortfolio().ClearPortfolio();
    return 1;
}
s32 DevelopPortfolioBuildings(RegisterSlot**)
{
    if (ModulePropertyManagement* screen = ModulePropertyManagement::GetModule())
        screen->DevelopPortfolioBuildings(&SquareEntity);
    return 1;
}
// quirk: answers 0.
s32 ActivatePortfolioLocomotors(RegisterSlot**)
{
    return 0;
}
s32 HidePortfolioViewBuilding(RegisterSlot**)
{
    const ViewedProperty viewed = Viewed();
    if (viewed.improver == nullptr)
        return 0;
    // The view state selects which of the improver's buildings is hidden, so this has to run
    // before ClearPortfolioViewBuilding resets that state.
    Entity* building = viewed.improver->GetEntityForPropertyState(viewed.improver->m_ViewState);
    // Only the render module is switched off; the building entity itself stays. A building without
    // an active one is left as it is, and the answer is still 1.
    if (auto* render = Active<Entities::ModuleBase>(building, Entities::KindOf::KINDOF_RENDER_3D_NONSKINNED))
        render->Deactivate();
    return 1;
}
// quirk: answers 0 when the view state is cleared too.
s32 ClearPortfolioViewBuilding(RegisterSlot**)
{
    const ViewedProperty viewed = Viewed();
    if (viewed.improver != nullptr)
        viewed.improver->m_ViewState = Entities::BUILDINGIDLE;
    return 0;
}
s32 GetPortfolioProperty(RegisterSlot** args)
{
    const ViewedProperty viewed = Viewed();
    if (viewed.improver == nullptr)
        return 0;
    SetInt(args, 0, static_cast<s32>(viewed.square->GetId()));
    const u32 marker = viewed.improver->m_EntityIds[Entities::IE_LOOK_FROM_MARKER];
    // Without a marker slot 1 keeps its earlier value while the answer is still 1, so a script
    // that needs to notice this must preset the slot.
    if (marker != Entities::kNoEntity)
        SetInt(args, 1, static_cast<s32>(marker));
    // Dereferencing property needs no test of its own, because Viewed returns an improver only
    // together with its property and square.
    SetInt(args, 2, Answer(HasHotel(*viewed.property)));
    SetFloat(args, 3, viewed.improver->m_HotelViewHeight);
    return 1;
}

s32 PropertyHasAHotel(RegisterSlot** args)
{
    const ModuleTileImprover* improver = Improver(EntityArg(args, 0));
    const cTQCGameState* state = GameState();
    // The improver knows its property by index; the game state turns that into the tile. If either
    // is missing the property reads as having no hotel.
    const cTQPropertyTile* property =
        improver != nullptr && state != nullptr ? state->GetProperty(improver->GetPropertyIndex()) : nullptr;
    return Answer(property != nullptr && HasHotel(*property));
}
s32 TenurizeProperty(RegisterSlot** args)
{
    ModuleTileImprover* improver = Improver(EntityArg(args, 0));
    // As with the two sound natives below, the improver must be active, and the answer tells
    // whether one was found rather than what it did.
    if (improver != nullptr)
        improver->TenurizeProperty();
    return Answer(improver != nullptr);
}
s32 PlayBuyPropertySound(RegisterSlot** args)
{
    ModuleTileImprover* improver = Improver(EntityArg(args, 0));
    if (improver != nullptr)
        improver->TriggerBuyPropertySound();
    return Answer(improver != nullptr);
}
s32 PlayMortgagePropertySound(RegisterSlot** args)
{
    ModuleTileImprover* improver = Improver(EntityArg(args, 0));
    if (improver != nullptr)
        improver->TriggerMortgageSound();
    return Answer(improver != nullptr);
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
    // The manager binds by seat, not by entity, so the four seats are searched for the player
    // whose token this is. A token belonging to seat 2 fails at 0 and 1 and is bound with p = 2.
    for (s32 p = 0; p < 4; ++p)
    {
        const Tenz::cTQPlayerState* player = state->GetPlayer(p);
        // Empty seats are skipped rather than ending the search, so a gap does not hide a later
        // player.
        if (player == nullptr || PlayerTokenEntity(*player) != token)
            continue;
        if (ManagerTenuraAudio* audio = Audio())
            audio->AddTokenAudioEventMapping(EventArg(args, 1), name, p);
        return 1;
    }
    // The token belongs to no seated player, so nothing was bound.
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
    // Music is chosen by name, where TriggerTenuraAudioEvent takes an event number.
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
