/*
 * Runs the scene that shows each seat's worth as a tower, and carries a bankruptcy from the moment
 * it is announced to the game's callback. SetupHQs must come first: it collects the tower ids that
 * the lookups search, puts each token's top on its tower and sets the starting worths and heights.
 * DetermineChangeSignificance then notes whether a change is worth showing,
 * StartAllAnimationSequences plays it, and ClearSignificantChange resets the marks for the next
 * round. With the scene enabled a bankruptcy waits as a mark on the seat until BankruptPlayer
 * reports it; otherwise UpdateScene reports it from a pending pair.
 */
#include "game/world/ManagerHQTowers.h"

#include <limits>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/ModuleSupport.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "rules/Simulator.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{

namespace
{

constexpr s32 kSeats = 4;

// A profile game value of -1, or no memory card manager at all, counts as not loading.
bool LoadingProfileGame()
{
    const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    return memCard != nullptr && memCard->m_LoadProfileGame != -1;
}

// The modules a tower shows and hides with: its model, its motion and itself.
KindOfBits TowerKinds()
{
    return MakeKindOfBits(
        {KindOf::KINDOF_RENDER_3D_SKINNED, KindOf::KINDOF_ANIMATETENURAHEADQUARTERS, KindOf::KINDOF_HQTOWER});
}

s32 WorthOf(const Tenz::cTQPlayerState& player)
{
    return player.GetTotalWorth();
}

} // namespace

// Emptying the id list makes the tower lookups answer null until SetupHQs fills it again. The game
// state and the callbacks are left as they are.
void ManagerHQTowers::Initialize()
{
    mIsEnableTowerScene = true;
    mIsChangeSignificant = false;
    mProcessedFirstMoneyTransfer = false;
    mStartThePiPs = false;
    mInTowerCameo = false;
    for (bool& flag : mBankruptPlayer)
        flag = false;
    mBankruptingPlayer = -1;
    m_HQTowerEntitiesIDList.clear();
    m_PendingPayer = -1;
    m_PendingPayee = -1;
}

// Takes one of two routes. With the tower scene on, the seat is only marked and the callback waits
// for BankruptPlayer; with it off, the pair is stored for the next UpdateScene. There is room for
// one pending pair, so a second call before that update replaces the first.
void ManagerHQTowers::StartBankruptcy(u32 payer, s32 payee)
{
    SceneLog::Write("towers bankruptcy player %u to %d", static_cast<unsigned>(payer),
                    static_cast<int>(payee));
    if (IsTowerSceneEnabled())
    {
        SetBankruptPlayer(static_cast<s32>(payer), payee);
        return;
    }
    m_PendingPayer = static_cast<s32>(payer);
    m_PendingPayee = payee;
}

void ManagerHQTowers::UpdateScene()
{
    if (m_PendingPayer < 0)
        return;
    const s32 payer = m_PendingPayer;
    // Cleared before the callback runs, so one bankruptcy is reported once, and a payer stored
    // during the callback is not wiped afterwards. Without callbacks the pending bankruptcy is
    // dropped.
    m_PendingPayer = -1;
    if (m_pCallbacks != nullptr)
        m_pCallbacks->BankruptPlayer(payer, m_PendingPayee);
}

Tenz::cTQPlayerState* ManagerHQTowers::GetPlayer(s32 player) const
{
    return m_pGameState != nullptr ? m_pGameState->GetPlayer(player) : nullptr;
}

// Never more than kSeats, because callers use the result as a bound for indexing the per-seat
// bankrupt marks. The comparison is made unsigned, before the cast, so a huge count gives 4 and
// not a negative number.
s32 ManagerHQTowers::GetNumberOfPlayers() const
{
    if (m_pGameState == nullptr)
        return 0;
    const u32 count = m_pGameState->GetNumPlayers();
    return count < static_cast<u32>(kSeats) ? static_cast<s32>(count) : kSeats;
}

// Keeps ids and not pointers: each lookup resolves the id again and skips one that no longer gives
// an entity. Clearing first keeps a repeated call from listing a tower twice.
void ManagerHQTowers::BuildListOfHQTowers()
{
    m_HQTowerEntitiesIDList.clear();
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return;
    // The lambda captures nothing, so it can be passed as a plain function; the manager comes back
    // to it through the self pointer.
    auto delegate = Delegates::Delegate1<u32, void>::FromFunction(
        [](void* self, u32 id)
        { static_cast<ManagerHQTowers*>(self)->m_HQTowerEntitiesIDList.push_back(id); },
        this);
    manager->EnumerateEntitiesByKindOf(MakeKindOfBits({KindOf::KINDOF_AIENTITY_HQTOWER}), delegate,
                                       MatchAnyBits);
}

ModuleHQTower* ManagerHQTowers::FindTower(s32 player) const
{
    Entity* tower = FindTowerEntity(player);
    return tower != nullptr ? dynamic_cast<ModuleHQTower*>(tower->FindModuleOfType(
                                  KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                            : nullptr;
}

// A tower belongs to the seat whose number is the seed in its tower module's blueprint, so the
// order of the id list does not matter. If two towers carried the same seed, the first listed
// would win.
Entity* ManagerHQTowers::FindTowerEntity(s32 player) const
{
    for (const u32 id : m_HQTowerEntitiesIDList)
    {
        Entity* entity = FindEntity(id);
        const ModuleBase* module =
            entity != nullptr
                ? entity->FindModuleOfType(KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0)
                : nullptr;
        if (module != nullptr && module->GetBlueprintModule()->m_Seed == player)
            return entity;
    }
    return nullptr;
}

Entity* ManagerHQTowers::FindTokenEntity(s32 player) const
{
    const Tenz::cTQPlayerState* state = GetPlayer(player);
    cTQGameSceneToken* token =
        state != nullptr ? cTQGameSceneBoard::GetSingleton()->GetToken(state->GetTokenID()) : nullptr;
    return token != nullptr ? token->GetTokenEntity() : nullptr;
}

// The top is found through the player's token, whose module holds the top's entity id. A seat
// without a player state or a token therefore has no top.
Entity* ManagerHQTowers::FindTowerTopEntity(s32 player) const
{
    Entity* token = FindTokenEntity(player);
    const auto* module = token != nullptr ? dynamic_cast<const ModuleToken*>(token->FindModuleOfType(
                                                KindOf::KINDOF_TOKEN, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                                          : nullptr;
    return module != nullptr ? FindEntity(module->GetData().m_HQTopEntityID) : nullptr;
}

// Changes the tower and its top together or not at all: if either is missing, neither is touched.
// SetupHQs relies on this and hides the towers of unused seats separately.
void ManagerHQTowers::ShowHQEntities(s32 player, bool show)
{
    Entity* tower = FindTowerEntity(player);
    Entity* top = FindTowerTopEntity(player);
    if (tower == nullptr || top == nullptr)
        return;
    const ModuleActivationType::ModuleActivationType how =
        show ? ModuleActivationType::ACTIVATE_ALL : ModuleActivationType::DEACTIVATE_ALL;
    static_cast<void>(tower->ChangeModuleActivation(TowerKinds(), how, kAnySeed));
    if (top != nullptr)
        static_cast<void>(top->ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_NONSKINNED}),
                                                      how, kAnySeed));
}

// The order matters. The id list comes first since the lookups read it, then all seats are hidden
// and the playing ones shown, so towers left from an earlier game with more players do not stay
// visible.
void ManagerHQTowers::SetupHQs()
{
    BuildListOfHQTowers();
    for (s32 p = 0; p < kSeats; ++p)
        ShowHQEntities(p, false);
    // A seat beyond the game's players has no token, so no top to find: its
    // tower is hidden by itself rather than left standing in the scene.
    for (s32 p = GetNumberOfPlayers(); p < kSeats; ++p)
        if (Entity* tower = FindTowerEntity(p))
            static_cast<void>(
                tower->ChangeModuleActivation(TowerKinds(), ModuleActivationType::DEACTIVATE_ALL, kAnySeed));
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
    {
        ShowHQEntities(p, true);
        Entity* tower = FindTowerEntity(p);
        Entity* top = FindTowerTopEntity(p);
        if (tower == nullptr || top == nullptr)
            continue;
        const auto* animate = dynamic_cast<const ModuleAnimateGeneric*>(
            tower->FindModuleOfType(KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        auto* contain = dynamic_cast<ModuleContainAtBone*>(
            tower->FindModuleOfType(KindOf::KINDOF_CONTAIN_AT_BONE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        if (animate == nullptr || contain == nullptr)
            continue;
        BoneIdentifier bone;
        const auto& data = *static_cast<const BlueprintModuleContainAtBone*>(contain->GetBlueprintModule());
        // The blueprint names the bone; a model without that bone leaves the top unattached, and
        // the setup goes on with the next seat.
        if (animate->GetBoneIdFromName(data.m_BoneName, bone))
            contain->OnAddToContainer(top, bone, nullptr);
    }
    const bool loading = LoadingProfileGame();
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
    {
        ModuleHQTower* module = FindTower(p);
        if (module != nullptr)
        {
            module->SetStartingWorth(p);
            module->SetStartingHeight();
            // With true this reads the determined tower height, so it follows the two starting
            // calls.
            static_cast<void>(SetHQVraners(FindTowerEntity(p), true));
            module->StartAnimationSequence();
            const Tenz::cTQPlayerState* player = GetPlayer(p);
            // Only a loaded game can begin with a player already bankrupt. The mark stays until
            // DetermineChangeSignificance has looked at the tower once.
            if (loading && player != nullptr && player->GetPlayerStatus() == ePS_Bankrupt)
                module->mTowerLoadedBankrupt = true;
        }
        mBankruptPlayer[p] = false;
    }
}

// Only ever raises the flag: one seat with a significant change, or a bankrupt mark, is enough,
// and later seats cannot lower it. ClearSignificantChange is what resets it. A seat without a
// tower is passed over, even when marked.
void ManagerHQTowers::DetermineChangeSignificance()
{
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
    {
        ModuleHQTower* module = FindTower(p);
        if (module == nullptr)
            continue;
        if (module->IsTowerChangeSignificant(p) || mBankruptPlayer[p])
            mIsChangeSignificant = true;
        module->mTowerLoadedBankrupt = false;
    }
}

void ManagerHQTowers::ClearSignificantChange()
{
    mIsChangeSignificant = false;
    mStartThePiPs = false;
    for (bool& flag : mBankruptPlayer)
        flag = false;
    mBankruptingPlayer = -1;
}

void ManagerHQTowers::StartAllAnimationSequences()
{
    // The seat whose turn it is loses its bonus-die marks while the towers show.
    if (const Tenura* game = Tenura::GetSingleton())
        if (const Tenz::cTQCSimulator* simulator = game->GetSimulator())
            BoardScreens().HideSpeedDieMarks(static_cast<s32>(simulator->GetActivePlayerID()));
    const s32 players = GetNumberOfPlayers();
    // Keeps a sole leader or a sole last from standing level with another tower. With heights 4, 4
    // and 2, and seat 0 alone in the lead, seat 0 is set to 5. Two players tied for the highest
    // worth leave no leader, so neither is raised.
    for (s32 p = 0; p < players; ++p)
    {
        ModuleHQTower* module = FindTower(p);
        if (module == nullptr)
            continue;
        const u32 height = module->m_CurrentDeterminedValue.towerHeight;
        if (PlayerIsInLead(p) && PlayerSharesHeight(p))
            module->SetCurrentHeight(height + 1);
        else if (PlayerIsInLast(p) && PlayerSharesHeight(p))
            module->SetCurrentHeight(height - 1);
    }
    // A separate pass, so that the heights of all seats are adjusted before the first tower starts
    // to move.
    for (s32 p = 0; p < players; ++p)
        if (ModuleHQTower* module = FindTower(p))
            module->StartAnimationSequence();
    mProcessedFirstMoneyTransfer = true;
}

void ManagerHQTowers::StartAnimationSequence(s32 player)
{
    if (ModuleHQTower* module = FindTower(player))
        module->StartAnimationSequence();
}

// The player alone at the top (most) or the bottom of the worths, -1 for
// none: a worth equal to the best so far leaves the place to nobody.
s32 ManagerHQTowers::RankHolder(bool most) const
{
    s32 holder = -1;
    s32 best = most ? std::numeric_limits<s32>::min() : std::numeric_limits<s32>::max();
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
    {
        const s32 worth = WorthOf(*GetPlayer(p));
        if (worth == best)
            holder = -1;
        else if (most ? worth > best : worth < best)
        {
            best = worth;
            holder = p;
        }
    }
    return holder;
}

bool ManagerHQTowers::PlayerIsInLead(s32 player) const
{
    return RankHolder(true) == player;
}

bool ManagerHQTowers::PlayerIsInLast(s32 player) const
{
    return RankHolder(false) == player;
}

// Compares determined heights, not worths, so players with different worths can still share one.
// The seat itself is left out, as it would always match.
bool ManagerHQTowers::PlayerSharesHeight(s32 player) const
{
    const ModuleHQTower* mine = FindTower(player);
    if (mine == nullptr)
        return false;
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
    {
        const ModuleHQTower* other = p != player ? FindTower(p) : nullptr;
        if (other != nullptr &&
            other->m_CurrentDeterminedValue.towerHeight == mine->m_CurrentDeterminedValue.towerHeight)
            return true;
    }
    return false;
}

// Starts from 0, which is also the answer when no towers are found.
s32 ManagerHQTowers::TallestTowerHeight() const
{
    s32 tallest = 0;
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
        if (const ModuleHQTower* module = FindTower(p))
            if (static_cast<s32>(module->m_CurrentDeterminedValue.towerHeight) > tallest)
                tallest = static_cast<s32>(module->m_CurrentDeterminedValue.towerHeight);
    return tallest;
}

s32 ManagerHQTowers::TowerHeight(s32 player) const
{
    const ModuleHQTower* module = player >= 0 && player < GetNumberOfPlayers() ? FindTower(player) : nullptr;
    return module != nullptr ? static_cast<s32>(module->m_CurrentDeterminedValue.towerHeight) : 0;
}

s32 ManagerHQTowers::TowerValueChange(s32 player) const
{
    const ModuleHQTower* module = player >= 0 && player < GetNumberOfPlayers() ? FindTower(player) : nullptr;
    return module != nullptr ? module->GetTowerValueChange() : 0;
}

// Marks add up over several calls, but one creditor is kept for all of them, the latest given.
// Seats outside 0 to 3 are ignored and leave the creditor unchanged.
void ManagerHQTowers::SetBankruptPlayer(s32 player, s32 creditor)
{
    if (player < 0 || player >= kSeats)
        return;
    mBankruptPlayer[player] = true;
    mBankruptingPlayer = creditor;
}

bool ManagerHQTowers::IsMarkedBankrupt(s32 player) const
{
    return player >= 0 && player < kSeats && mBankruptPlayer[player];
}

// A creditor above the last seat is not carried out.
void ManagerHQTowers::BankruptPlayer()
{
    // A creditor of -1, the value after a reset, passes this test and is handed to the callback as
    // it is.
    if (m_pCallbacks == nullptr || mBankruptingPlayer > kSeats - 1)
        return;
    // The marks are not cleared here, so a second call reports the same seats again unless
    // ClearSignificantChange has run in between.
    for (s32 p = 0; p < kSeats; ++p)
        if (mBankruptPlayer[p])
            m_pCallbacks->BankruptPlayer(p, mBankruptingPlayer);
}

void ManagerHQTowers::SetHQAvatarAnimations()
{
    for (s32 p = 0; p < GetNumberOfPlayers(); ++p)
        if (ModuleHQTower* module = FindTower(p))
            module->SetHQAvatarAnimation(p);
}

// Switches on the level that fits the tower's height and answers whether one was switched on. The
// height is the determined one, or with useCurrentHeight false it is worked out from the worth now
// displayed. The levels must be listed by rising height, since each one reaches up to the start of
// the next.
bool ManagerHQTowers::SetHQVraners(Entity* tower, bool useCurrentHeight)
{
    ModuleHQTower* module = tower != nullptr
                                ? dynamic_cast<ModuleHQTower*>(tower->FindModuleOfType(
                                      KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                                : nullptr;
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (module == nullptr || manager == nullptr)
        return false;
    const KilnorArray<VranerInfoRecord>& levels = module->TowerData().m_VranerLevels;
    const auto send = [&](const std::string& name, u32 state)
    {
        VariableData data;
        // Borrows the string's characters, so the name must stay alive while the message is in
        // use; here it belongs to the tower's own data.
        data.varName = name.c_str();
        data.varState = state;
        const MessageGeneric<VariableData, KilnorMessage::MESSAGE_VRANER_STATE_CHANGE> message(data);
        static_cast<void>(manager->SendMessageToEntity(tower->GetId(), message, tower->GetId()));
    };
    const u32 count = levels.GetCount();
    // Every level is switched off first, so nothing from an earlier height stays on. This holds
    // even when the function then answers false.
    for (u32 i = 0; i < count; ++i)
        send(levels[i].m_VranerName, 0);
    // Also keeps the count - 1 below from wrapping round in unsigned arithmetic.
    if (count == 0)
        return false;
    const s32 height = useCurrentHeight ? static_cast<s32>(module->m_CurrentDeterminedValue.towerHeight)
                                        : module->DetermineHeight(module->mCurrentDisplayedWorth);
    // The lower bound is included and the upper is not: with levels at 0, 3 and 6, a height of 3
    // picks the second level and 5 still does.
    for (u32 i = 0; i + 1 < count; ++i)
        if (levels[i].m_VranerHeight <= height && height < levels[i + 1].m_VranerHeight)
        {
            send(levels[i].m_VranerName, 1);
            return true;
        }
    // Reached with a height under the last level only when it is also under the first, or when the
    // single level is not yet reached; all levels then stay off.
    if (height < levels[count - 1].m_VranerHeight)
        return false;
    // From the last level upwards the top two are on together: with levels at 0, 3 and 6, a height
    // of 8 switches on the second and the third. A single level has no neighbour and goes on
    // alone.
    if (count >= 2)
        send(levels[count - 2].m_VranerName, 1);
    send(levels[count - 1].m_VranerName, 1);
    return true;
}

} // namespace Entities
