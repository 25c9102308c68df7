/*
 * Brings the look of one property square in line with the rules' state whenever a message arrives.
 * HandleMessage picks a fixed sequence of steps, and the steps read owner, level and mortgage
 * afresh through Property() rather than from the message. They share m_PropertyCondition, where a
 * later write replaces an earlier one, so their order decides which state wins. Models are moved
 * separately, by ConstructBuilding and DemolishBuilding, which both end in Scale. Group steps
 * reach the other squares of a colour group through ForSquare and write to their improvers
 * directly.
 */
#include "game/world/Modules/Shared/ModuleTileImprover.h"

#include <algorithm>

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleScaler.h"
#include "foundation/core/Trace.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuriesGained.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Entities
{
namespace
{

// Full size on all three axes. The default m_DemolishScale differs only in y, so a flattened
// building keeps its footprint and loses its height.
const cVector kRaisedScale{1.0f, 1.0f, 1.0f, 0.0f};

// The state machine's state names by improvement state (1-9).
constexpr const char* kStateNames[] = {
    nullptr,    "NotImproved", "MortgagedShack", "Improved",   "Tenurized",
    "OneHouse", "TwoHouses",   "ThreeHouses",    "FourHouses", "Hotel",
};

// A missing owner and an owner with id -1 both count as not owned by a player.
bool OwnedByPlayer(const cTQPropertyTile& property)
{
    const Tenz::cTQPlayerState* owner = property.GetOwner();
    return owner != nullptr && owner->GetPlayerID() != -1;
}

// The state of a building level as the hotel test first shows it; level 0
// is `none`, a level that is nothing here -1.
// quirk: the hotel level is tested before 2-4, so a rule set whose hotel is
// level 4 shows a hotel for four houses.
eImprovementState StateOfLevel(s32 level, s32 hotel, eImprovementState none)
{
    // Level 0 comes first because its meaning depends on the caller: IMPROVED when a state is
    // being set, BUILDINGIDLE when models are being raised.
    if (level == 0)
        return none;
    if (level == 1)
        return ONEHOUSE;
    if (level == hotel)
        return HOTEL;
    if (level == 2)
        return TWOHOUSES;
    if (level == 3)
        return THREEHOUSES;
    if (level == 4)
        return FOURHOUSES;
    // Callers take BUILDINGIDLE as "change nothing". With the hotel at level 5, level 3 gives
    // THREEHOUSES and level 5 HOTEL, while level 6 ends here.
    return BUILDINGIDLE;
}

// Null when the search finds no module or one of another type, so callers test the result before
// setting a state.
ModuleHFStateMachineGeneric* StateMachine(const Entity& entity, ModuleSearchType::ModuleSearchType search)
{
    return dynamic_cast<ModuleHFStateMachineGeneric*>(
        entity.FindModuleOfType(KindOf::KINDOF_HFSTATEMACHINE, search, 0));
}

} // namespace

TenuraPropertyManagementPortfolio& PropertyManagementPortfolio()
{
    static TenuraPropertyManagementPortfolio s_Portfolio;
    return s_Portfolio;
}

// m_ConstructionSpeed is the clamped duration that Scale uses, while m_ConstructionTime keeps the
// blueprint's raw value. A blueprint time of -200 gives 0 and -200. The clamp matters because
// Scale casts the speed to u32, where a negative number would become a huge duration.
ModuleTileImprover::ModuleTileImprover(BlueprintModuleTileImprover* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_ConstructionSpeed(std::max(blueprint->m_ConstructionTime, 0)),
      m_PropertyCondition(blueprint->m_PropertyCondition), m_BuyHouseFX(blueprint->m_BuyHouseFX),
      m_BuyHotelFX(blueprint->m_BuyHotelFX), m_BuyMortgageFX(blueprint->m_BuyMortgageFX),
      m_BuyPropertyFX(blueprint->m_BuyPropertyFX), m_ConstructionTime(blueprint->m_ConstructionTime),
      m_HotelViewHeight(blueprint->m_HotelViewHeight), m_BuyPropertySound(blueprint->m_BuyPropertySound),
      m_MortgageSound(blueprint->m_MortgageSound)
{
    std::copy(std::begin(blueprint->m_EntityIds), std::end(blueprint->m_EntityIds), std::begin(m_EntityIds));
    if (blueprint->m_ConstructionTime < 0)
        Trace::Line(Trace::kEntities, "tile improver: ConstructionTime %d is held to 0",
                    static_cast<int>(blueprint->m_ConstructionTime));
}

void ModuleTileImprover::LoadPostProcess()
{
    // The loop relies on the improver message ids being consecutive. Ids in the range without a
    // case in HandleMessage fall to its default and answer not handled.
    for (s32 id = KilnorMessage::MESSAGE_IMPROVER_RESTORESFX;
         id <= KilnorMessage::MESSAGE_IMPROVER_TRANSFERTENURA; ++id)
        m_Entity.DoRegisterForMessage(id, this);
    // The range test here only reports. Property() repeats it on each call, and its null result is
    // what keeps the module idle.
    const s32 index = GetPropertyIndex();
    if (index < 0 || index >= kNumProperties)
        Trace::Line(Trace::kEntities,
                    "tile improver on %s: PropertyIndex %d names no property; it stays idle",
                    m_Entity.GetName().c_str(), static_cast<int>(index));
}

void ModuleTileImprover::OnStreamLoadFinished()
{
    // The rules' level is not consulted here. The set-up messages later raise the buildings that
    // the level calls for, through ConstructPortfolioBuildings.
    for (const eImprovementState state : {ONEHOUSE, TWOHOUSES, THREEHOUSES, FOURHOUSES, HOTEL})
        DemolishBuilding(state);
}

bool ModuleTileImprover::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_IMPROVER_RESTORESFX:
        RestorePropertySounds();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_BUYPROPERTY:
        // ImproveLot goes first so that TenurizeLot can replace IMPROVED with TENURIZED when this
        // purchase completes the group. The tag is set last.
        ImproveLot();
        TenurizeLot(true);
        TransferProperty(false);
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE:
        BuildHouses();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_SELLHOUSE:
    case KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_SELL:
        // With false, a group that is held whole is neither queued nor remembered. BuildHouses
        // runs second so that the level has the last word: after the last house is sold, level 0
        // gives IMPROVED.
        TenurizeLot(false);
        BuildHouses();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_BUY:
        TenurizeLot(true);
        BuildHouses();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE:
    case KilnorMessage::MESSAGE_IMPROVER_MORTGAGEPROPERTY:
        // The order matters. A mortgaged lot at level 0 first becomes IMPROVED in BuildHouses,
        // then MORTGAGEDSHACK; the other way round the mortgaged state would be lost.
        BuildHouses();
        MortgageShack();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_SETUPDEMO:
    case KilnorMessage::MESSAGE_IMPROVER_SETUPSAVED:
        // The first four steps work out m_PropertyCondition from the rules. SetStateForDemo has to
        // follow them, since it pushes that value into the state machine.
        ImproveLot();
        TenurizeLot(false);
        BuildHouses();
        MortgageShack();
        SetStateForDemo();
        ConstructPortfolioBuildings();
        ForceTenurizeTag();
        // Clearing the queue keeps groups that are already complete at set-up from being presented
        // as newly gained.
        if (ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton())
            gained->RemoveAll();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_LOCOMOTOR:
        // Answered as handled, with no step to run.
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_CONSTRUCT:
        ConstructPortfolioBuildings();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_DESTRUCT:
        // Surplus buildings are flattened first, the state is then recomputed, and the buildings
        // of the current level are raised last.
        DestructPortfolioBuildings();
        TenurizeLot(false);
        BuildHouses();
        ConstructPortfolioBuildings();
        return true;
    case KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_MORTGAGE:
    case KilnorMessage::MESSAGE_IMPROVER_PORTFOLIO_UNMORTGAGE:
        MortgageShack();
        return true;
    // quirk: 45 and 46 run their steps and answer not handled.
    case KilnorMessage::MESSAGE_IMPROVER_TRANSFEROWNERSHIP:
        // For a property back with the bank, TransferProperty sets NOTIMPROVED and the player-only
        // steps leave it alone. For a player's property the later steps refine the state, and
        // TenurizeLot comes last so that a completed group wins over IMPROVED.
        TransferProperty(false);
        ImproveLot();
        BuildHouses();
        MortgageShack();
        TenurizeLot(true);
        return false;
    case KilnorMessage::MESSAGE_IMPROVER_TRANSFERTENURA:
        // UnTenurizeLot comes last and recomputes the whole group, so its states replace those
        // that TenurizeLot has just written.
        TransferProperty(false);
        TenurizeLot(true);
        UnTenurizeLot();
        return false;
    default:
        return false;
    }
}

// The scene board must already exist, as it is used without a test. A null game state is an
// expected result that callers check.
Tenz::cTQCGameState* ModuleTileImprover::GameState()
{
    return cTQGameSceneBoard::GetSingleton()->GetGameState();
}

cTQPropertyTile* ModuleTileImprover::Property() const
{
    Tenz::cTQCGameState* state = GameState();
    const s32 index = GetPropertyIndex();
    if (state == nullptr || index < 0 || index >= kNumProperties)
        return nullptr;
    return state->GetProperty(index);
}

// Callers stop on a negative level, because without a rule set they cannot tell a hotel from a row
// of houses.
s32 ModuleTileImprover::HotelLevel() const
{
    const Tenz::cTQCGameState* state = GameState();
    const cTenuraProfile::ClassicRuleSet* rules = state != nullptr ? state->GetRuleSet() : nullptr;
    return rules != nullptr ? static_cast<s32>(rules->mHotelLockLevel) : -1;
}

// The screen's existence is tested first, so its viewed index is read only when there is a screen.
bool ModuleTileImprover::ViewedByScreen() const
{
    const IBoardScreens& screens = BoardScreens();
    return screens.HasPropertyManagement() && screens.GetPropertyIndexToView() == GetPropertyIndex();
}

// A property viewed in the portfolio view is viewed but not close. Scale and MortgageShack then do
// both things: they change the square and note the state in m_ViewState.
bool ModuleTileImprover::ViewedClose() const
{
    return ViewedByScreen() && !BoardScreens().IsInPortfolioView();
}

// Goes from square number to registered tile entity to that entity's first tile improver. The
// search by kind is what justifies the static_cast.
ModuleTileImprover* ModuleTileImprover::ForSquare(s32 square)
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const Entity* entity =
        manager != nullptr
            ? manager->FindEntity(cTQGameSceneBoard::GetSingleton()->GetTileEntityOfSquare(square))
            : nullptr;
    return entity != nullptr ? static_cast<ModuleTileImprover*>(entity->FindModuleOfType(
                                   KindOf::KINDOF_TILE_IMPROVER, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                             : nullptr;
}

void ModuleTileImprover::ImproveLot()
{
    const cTQPropertyTile* property = Property();
    if (property != nullptr && OwnedByPlayer(*property))
        m_PropertyCondition = IMPROVED;
}

// Applies only to a lot without buildings. If nobody holds the group, the state follows this lot's
// own owner. If somebody does, the call has an effect only for a holder not yet recorded here and
// only with notifyUserOfTenura set. Either way the change then spreads to the other player-owned
// lots of the group.
void ModuleTileImprover::TenurizeLot(bool notifyUserOfTenura)
{
    const cTQPropertyTile* property = Property();
    const cTQTenura* group = property != nullptr ? property->GetTenura() : nullptr;
    if (group == nullptr || property->GetLevel() != 0)
        return;
    eImprovementState state = TENURIZED;
    bool counts = false;
    if (!group->AnyPlayerHoldsTenura())
    {
        const Tenz::cTQPlayerState* owner = property->GetOwner();
        state = owner == nullptr || owner->IsBanker() ? NOTIMPROVED
                : property->IsMortgaged()             ? MORTGAGEDSHACK
                                                      : IMPROVED;
        counts = true;
    }
    else
    {
        const s32 holder = property->GetOwner()->GetPlayerID();
        // Recording the holder stops the same group from being queued twice. With
        // m_currentOwnerPlayerID at -1 and holder 2, the first notifying call queues the group and
        // stores 2, and a second one returns below. A call without notification stores nothing, so
        // a later notifying call can still announce the group.
        if (holder != m_currentOwnerPlayerID && notifyUserOfTenura)
        {
            counts = true;
            if (ManagerTenuriesGained* gained = ManagerTenuriesGained::GetSingleton())
                gained->AddNewTenura(static_cast<s32>(group->GetTenuraIndex()));
            m_currentOwnerPlayerID = holder;
        }
    }
    if (!counts)
        return;
    // A mortgaged lot keeps the state it has; the mortgaged look is left to MortgageShack.
    if (!property->IsMortgaged())
        m_PropertyCondition = state;
    // The other lots get no message for this change, so their improvers are updated from here.
    // Lots that have buildings or a mortgage keep their state, but their tags are still refreshed.
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* other = group->GetProperty(i);
        if (other == nullptr || other == property || !OwnedByPlayer(*other))
            continue;
        ModuleTileImprover* improver = ForSquare(static_cast<s32>(other->GetTileID()));
        if (improver == nullptr)
            continue;
        if (state == TENURIZED && other->GetLevel() == 0 && !other->IsMortgaged())
            improver->m_PropertyCondition = TENURIZED;
        improver->TransferProperty(false);
    }
}

// Recomputes the state of each lot in the group, this one included, from the rules alone. Mortgage
// is tested first, then ownership, then level, so a mortgaged lot shows the shack whatever else
// holds. An owned lot at level 0 becomes IMPROVED, which replaces TENURIZED.
void ModuleTileImprover::UnTenurizeLot()
{
    const cTQPropertyTile* property = Property();
    const cTQTenura* group = property != nullptr ? property->GetTenura() : nullptr;
    const s32 hotel = HotelLevel();
    if (group == nullptr || hotel < 0)
        return;
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* member = group->GetProperty(i);
        ModuleTileImprover* improver =
            member != nullptr ? ForSquare(static_cast<s32>(member->GetTileID())) : nullptr;
        if (improver == nullptr)
            continue;
        eImprovementState state = BUILDINGIDLE;
        if (member->IsMortgaged())
            state = MORTGAGEDSHACK;
        else if (!OwnedByPlayer(*member))
            state = NOTIMPROVED;
        else
            state = StateOfLevel(member->GetLevel(), hotel, IMPROVED);
        if (state != BUILDINGIDLE)
            improver->m_PropertyCondition = state;
        // Runs after the state is written. For a lot held by the bank, TransferProperty removes
        // the tag and sets NOTIMPROVED again.
        improver->TenurizeProperty();
    }
}

void ModuleTileImprover::ForceTenurizeTag()
{
    const cTQPropertyTile* property = Property();
    if (property != nullptr && property->GetTenura() != nullptr &&
        property->GetTenura()->AnyPlayerHoldsTenura())
        TransferProperty(true);
}

// Sets only the state; no model moves here. An unknown level leaves the previous state in place.
void ModuleTileImprover::BuildHouses()
{
    const cTQPropertyTile* property = Property();
    const s32 hotel = HotelLevel();
    if (property == nullptr || hotel < 0 || !OwnedByPlayer(*property))
        return;
    const eImprovementState state = StateOfLevel(property->GetLevel(), hotel, IMPROVED);
    if (state != BUILDINGIDLE)
        m_PropertyCondition = state;
}

void ModuleTileImprover::MortgageShack()
{
    const cTQPropertyTile* property = Property();
    if (property == nullptr || !BoardScreens().HasPropertyManagement())
        return;
    // The mortgage flag is checked here, so callers may run this step on any property. In the
    // close view the square is left untouched.
    if (!ViewedClose() && property->IsMortgaged())
    {
        m_PropertyCondition = MORTGAGEDSHACK;
        if (Entity* shack = GetEntityForPropertyState(MORTGAGEDSHACK);
            shack != nullptr && m_BuyMortgageFX != 0)
            RunEffectBlueprint(*shack, m_BuyMortgageFX, -1);
    }
    // Not an else branch: in the portfolio view the shack is shown above and the view state is
    // noted as well.
    if (ViewedByScreen())
        m_ViewState = MORTGAGEDSHACK;
}

// Puts the current owner's tag on the scene tile. For a player this touches the tag alone; for the
// bank it also resets the state machine and m_PropertyCondition to NOTIMPROVED.
void ModuleTileImprover::TransferProperty(bool allowGoldTile)
{
    Tenz::cTQCGameState* state = GameState();
    const cTQPropertyTile* property = Property();
    if (property == nullptr || property->GetOwner() == nullptr)
        return;
    cTQGameSceneTile* tile =
        cTQGameSceneBoard::GetSingleton()->GetTile(static_cast<s32>(property->GetTileID()));
    const s32 owner = property->GetOwner()->GetPlayerID();
    if (owner != -1)
    {
        const Tenz::cTQPlayerState* player = state->GetPlayer(owner);
        // Leaving before RemoveTag keeps the old tag in place when the new owner cannot be looked
        // up.
        if (player == nullptr || tile == nullptr)
            return;
        tile->RemoveTag();
        tile->SwitchTag(player, allowGoldTile);
        return;
    }
    if (tile != nullptr)
        tile->RemoveTag();
    if (ModuleHFStateMachineGeneric* machine = StateMachine(m_Entity, ModuleSearchType::MS_ACTIVE_ONLY))
        machine->SetCurrentState(std::string(kStateNames[NOTIMPROVED]));
    m_PropertyCondition = NOTIMPROVED;
}

void ModuleTileImprover::SetStateForDemo()
{
    // The range check protects the name table. Scripts can write any number to
    // m_PropertyCondition, and entry 0 is a null pointer that must not reach std::string. State 5,
    // for example, selects "OneHouse".
    if (Property() == nullptr || m_PropertyCondition < NOTIMPROVED || m_PropertyCondition > HOTEL)
        return;
    if (ModuleHFStateMachineGeneric* machine = StateMachine(m_Entity, ModuleSearchType::MS_FIRST_OF_TYPE))
        machine->SetCurrentState(std::string(kStateNames[m_PropertyCondition]));
}

void ModuleTileImprover::ConstructPortfolioBuildings()
{
    const cTQPropertyTile* property = Property();
    const s32 hotel = HotelLevel();
    if (property == nullptr || hotel < 0)
        return;
    const s32 level = property->GetLevel();
    if (level == 0)
        return;
    // A hotel stands alone, so no houses are raised beside it.
    if (level == hotel)
    {
        ConstructBuilding(HOTEL);
        return;
    }
    const eImprovementState top = StateOfLevel(level, hotel, BUILDINGIDLE);
    if (top == BUILDINGIDLE)
        return;
    // Houses add up, and the loop relies on their states being consecutive. Level 3 with the hotel
    // at 5 gives THREEHOUSES, so states 5, 6 and 7 are raised.
    for (s32 s = ONEHOUSE; s <= top; ++s)
        ConstructBuilding(static_cast<eImprovementState>(s));
}

// Chooses the range of buildings that do not belong to the current level. Level 2 flattens
// THREEHOUSES and FOURHOUSES, and a hotel flattens all four houses. As in StateOfLevel, the hotel
// level is tested before levels 2 to 4.
void ModuleTileImprover::DestructPortfolioBuildings()
{
    const cTQPropertyTile* property = Property();
    const s32 hotel = HotelLevel();
    if (property == nullptr || hotel < 0)
        return;
    const s32 level = property->GetLevel();
    eImprovementState from = BUILDINGIDLE;
    eImprovementState to = FOURHOUSES;
    if (level == 0)
        from = ONEHOUSE;
    else if (level == 1)
        from = TWOHOUSES;
    else if (level == hotel)
        from = ONEHOUSE;
    else if (level == 2)
        from = THREEHOUSES;
    else if (level == 3)
        from = FOURHOUSES;
    else if (level == 4)
        from = to = HOTEL;
    // Still BUILDINGIDLE means that the level matched no case, so nothing is flattened.
    if (from == BUILDINGIDLE)
        return;
    for (s32 s = from; s <= to; ++s)
        DemolishBuilding(static_cast<eImprovementState>(s));
}

void ModuleTileImprover::RestorePropertySounds()
{
    const cTQPropertyTile* property = Property();
    if (property == nullptr)
        return;
    // Mortgage is tested first because a mortgaged property still has an owner. A bank property
    // stays silent.
    if (property->IsMortgaged())
        TriggerMortgageSound();
    else if (OwnedByPlayer(*property))
        TriggerBuyPropertySound();
}

// Outside the close view this activates the building's render modules, runs the effect if wanted,
// then starts the scaler. A building without an active scaler is still activated and may show its
// effect, but its size does not change.
void ModuleTileImprover::Scale(eImprovementState state, const cVector& scale, bool effect)
{
    if (!BoardScreens().HasPropertyManagement())
        return;
    if (!ViewedClose())
    {
        if (Entity* building = GetEntityForPropertyState(state))
        {
            static_cast<void>(
                building->ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_NONSKINNED}),
                                                 ModuleActivationType::ACTIVATE_ALL, kAnySeed));
            if (const u32 fx = GetFXForPropertyState(state); effect && fx != 0)
                RunEffectBlueprint(*building, fx, -1);
            if (auto* scaler = dynamic_cast<ModuleScaler*>(
                    building->FindModuleOfType(KindOf::KINDOF_SCALER, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
                scaler->OnScale(scale, static_cast<u32>(m_ConstructionSpeed));
        }
    }
    if (ViewedByScreen())
        m_ViewState = state;
}

void ModuleTileImprover::ConstructBuilding(eImprovementState state)
{
    Scale(state, kRaisedScale, true);
}

void ModuleTileImprover::DemolishBuilding(eImprovementState state)
{
    Scale(state, m_DemolishScale, false);
}

Entity* ModuleTileImprover::GetEntityForPropertyState(eImprovementState state) const
{
    u32 id = kNoEntity;
    switch (state)
    {
    case MORTGAGEDSHACK:
        id = m_EntityIds[IE_MORTGAGED_SHACK];
        break;
    case ONEHOUSE:
    case TWOHOUSES:
    case THREEHOUSES:
    case FOURHOUSES:
        // Both enums list the houses in the same order, so an offset is enough: THREEHOUSES is 7 -
        // 5 = 2 past IE_ONE_HOUSE, which is IE_THREE_HOUSE. Reordering either enum would pick the
        // wrong model.
        id = m_EntityIds[IE_ONE_HOUSE + static_cast<u32>(state - ONEHOUSE)];
        break;
    case HOTEL:
        id = m_EntityIds[IE_HOTEL];
        break;
    default:
        return nullptr;
    }
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    return manager != nullptr ? manager->FindEntity(id) : nullptr;
}

// The four house states share one effect. The shack gets 0 here because MortgageShack runs
// m_BuyMortgageFX itself.
u32 ModuleTileImprover::GetFXForPropertyState(eImprovementState state) const
{
    if (state >= ONEHOUSE && state <= FOURHOUSES)
        return m_BuyHouseFX;
    return state == HOTEL ? m_BuyHotelFX : 0;
}

void ModuleTileImprover::TriggerBuyPropertySound()
{
    // The sound is optional: without an audio manager or an event name nothing plays, and the
    // trigger's result is dropped.
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio != nullptr && !m_BuyPropertySound.empty())
        static_cast<void>(audio->TriggerEvent(m_BuyPropertySound.c_str(), m_Entity.GetId()));
}

void ModuleTileImprover::TriggerMortgageSound()
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio != nullptr && !m_MortgageSound.empty())
        static_cast<void>(audio->TriggerEvent(m_MortgageSound.c_str(), m_Entity.GetId()));
}

void ModuleTileImprover::TenurizeProperty()
{
    // Passing true allows the complete-group look, whereas the ordinary ownership steps pass
    // false.
    if (GameState() != nullptr)
        TransferProperty(true);
}

} // namespace Entities
