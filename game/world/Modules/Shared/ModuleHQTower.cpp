/*
 * Turns a player's total worth into a tower height and plays the change out over time.
 * SetHeightAndWorth reads the worth and works out the height, the growth, decay and bankrupt
 * questions then classify the change, and StartAnimationSequence raises a request on the animation
 * module of the same entity. That module runs the timed move with its sounds, while the tower
 * watches its m_IsMoving flag to count the displayed worth along. The two modules find each other
 * by kind at the time of use, and the tower's Update does nothing until ManagerHQTowers has both
 * of its start flags set.
 */
#include "game/world/Modules/Shared/ModuleHQTower.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/FloatToInt.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerTenuraAudio.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{

namespace
{

// The towers' achievement: a tower reaching the top animated-material level
// on a board other than the classic one.
constexpr s32 kTowerAchievement = 16;

// Does not clamp: a t outside 0 to 1 runs past the ends, so callers hold it in range first.
f32 Lerp(f32 a, f32 b, f32 t)
{
    return a + (b - a) * t;
}

ManagerHQTowers* Towers()
{
    return ManagerHQTowers::GetSingleton();
}

// A missing manager answers false, the same as a transfer not yet processed.
bool ProcessedFirstMoneyTransfer()
{
    const ManagerHQTowers* towers = Towers();
    return towers != nullptr && towers->mProcessedFirstMoneyTransfer;
}

Tenz::cTQPlayerState* PlayerOf(s32 player)
{
    const ManagerHQTowers* towers = Towers();
    return towers != nullptr ? towers->GetPlayer(player) : nullptr;
}

// A negative worth counts as 0. Converted directly, -1 would become 4294967295 and look like the
// richest player.
u32 WorthOf(const Tenz::cTQPlayerState& player)
{
    const s32 worth = player.GetTotalWorth();
    return worth > 0 ? static_cast<u32>(worth) : 0u;
}

// Event numbers come partly from blueprint data, so those outside 0 to kEvents - 1 are dropped; a
// negative number plays nothing.
void TriggerAudio(s32 event)
{
    ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton();
    if (audio != nullptr && event >= 0 && event < static_cast<s32>(ManagerTenuraAudio::kEvents))
        static_cast<void>(
            audio->TriggerTenuraAudioEvent(static_cast<TenuraAudioEvent::TenuraAudioEvent>(event), -1));
}

} // namespace

// Builds the record in storage the caller owns, allocating nothing. The storage must be large
// enough and aligned for the type; null is skipped.
void TowerInfoRecord::Construct(void* place)
{
    if (place != nullptr)
        ::new (place) TowerInfoRecord();
}

void VranerInfoRecord::Construct(void* place)
{
    if (place != nullptr)
        ::new (place) VranerInfoRecord();
}

// ---- the tower

ModuleHQTower::ModuleHQTower(BlueprintModuleHQTower* blueprint, Entity& entity)
    : ModuleHFStateMachineAI(blueprint, entity), m_MoveDurationMS(blueprint->m_MoveDurationMS)
{
}

void ModuleHQTower::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleHQTower::Update(const cTime& now)
{
    (void)ModuleHFStateMachineAI::Update(now);
    const ManagerHQTowers* towers = Towers();
    if (!IsActivated() || towers == nullptr || !towers->mProcessedFirstMoneyTransfer ||
        !towers->mStartThePiPs)
        return 0;
    const auto* animate = dynamic_cast<const ModuleAnimateTenuraHeadquarters*>(m_Entity.FindModuleOfType(
        KindOf::KINDOF_ANIMATETENURAHEADQUARTERS, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    if (animate == nullptr)
        return 0;
    if (animate->m_IsMoving)
    {
        // mStartedMove holds what the previous update saw, so the start and the end of a move are
        // each handled once, however many frames the move lasts.
        if (!mStartedMove)
            StartUpdatingMoneyDisplay(now);
        UpdateMoneyDisplay(now);
        mStartedMove = true;
    }
    else if (mStartedMove)
    {
        // The last counted value may have stopped short of the target, because the move can end
        // between two updates; this brings it to the exact end.
        FinalizeMoneyDisplay();
        mStartedMove = false;
    }
    return 0;
}

// Only leaves a request; the animation module picks it up in its next active update. Without such
// a module on the entity nothing happens.
void ModuleHQTower::StartAnimationSequence()
{
    if (auto* animate = dynamic_cast<ModuleAnimateTenuraHeadquarters*>(m_Entity.FindModuleOfType(
            KindOf::KINDOF_ANIMATETENURAHEADQUARTERS, ModuleSearchType::MS_FIRST_OF_TYPE, 0)))
        animate->m_StartMove = true;
}

// A significant change of a standing tower in the direction asked for is
// answered once: the new height becomes the last one.
bool ModuleHQTower::AnswerHeightChange(bool growth)
{
    const ManagerHQTowers* towers = Towers();
    const u32 current = m_CurrentDeterminedValue.towerHeight;
    const u32 last = m_LastDeterminedValue.towerHeight;
    if (!IsActivated() || towers == nullptr || !towers->IsChangeSignificant() || mTowerIsBankrupt ||
        (growth ? current <= last : current >= last))
        return false;
    // With current 5 and last 3, growth answers true and last becomes 5; the next call compares 5
    // with 5 and answers false. Equal heights fail in both directions.
    m_LastDeterminedValue.towerHeight = current;
    m_HQStatus = growth ? TOWER_GROWTH : TOWER_DECAY;
    // Lets the animation module play its start sound for this change; the next SetHeightAndWorth
    // clears it.
    mTowerNeedsChangingAudio = true;
    return true;
}

bool ModuleHQTower::IsHQGrowth()
{
    return AnswerHeightChange(true);
}

bool ModuleHQTower::IsHQDecay()
{
    return AnswerHeightChange(false);
}

// Unlike growth and decay, this answer is not used up: it stays true while the bankrupt flags
// stand. A tower loaded as bankrupt needs no significant change and starts its own move, so that
// case is tested first.
bool ModuleHQTower::IsHQBankrupt()
{
    const ManagerHQTowers* towers = Towers();
    if (!IsActivated())
        return false;
    const bool significant = towers != nullptr && towers->IsChangeSignificant();
    if (!significant && !mTowerLoadedBankrupt)
        return false;
    if (mTowerLoadedBankrupt)
    {
        SetCurrentHeight(0);
        StartAnimationSequence();
        m_HQStatus = TOWER_BANKRUPT;
        return true;
    }
    if (mTowerIsBankrupt)
    {
        m_HQStatus = TOWER_BANKRUPT;
        mTowerNeedsChangingAudio = true;
    }
    return mTowerIsBankrupt;
}

// Compares heights, not worth: a worth that moves without changing the height answers false.
// Before the first money transfer every call answers true.
bool ModuleHQTower::IsChangeInWorthOfValue(s32) const
{
    if (!ProcessedFirstMoneyTransfer())
        return true;
    return m_CurrentDeterminedValue.towerHeight != m_LastDeterminedValue.towerHeight;
}

// The order of the tests matters: SetHeightAndWorth refreshes the values that
// IsChangeInWorthOfValue compares, and an inactive tower must leave them untouched.
bool ModuleHQTower::IsTowerChangeSignificant(s32 player)
{
    return IsActivated() && SetHeightAndWorth(player) && IsChangeInWorthOfValue(player);
}

void ModuleHQTower::SetHQAvatarAnimation(s32 player)
{
    const ManagerHQTowers* towers = Towers();
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.ClearAvatarAnimation(player);
    board.SetAvatarAnimation(player, "InJail", false);
    // Indexes kMoods. The player's standing gives the first choice and a change in worth overrides
    // it, so a player in last place whose worth has just risen is shown as Happy.
    s32 mood = 0;
    if (towers != nullptr && towers->PlayerIsInLead(player))
        mood = 1;
    else if (towers != nullptr && towers->PlayerIsInLast(player))
        mood = 2;
    const s32 change = GetTowerValueChange();
    if (change == 1 || change == 2)
        mood = change;
    static constexpr const char* kMoods[] = {"Idle", "Happy", "Sad"};
    board.SetAvatarAnimation(player, kMoods[mood], true);
    // Reset only after GetTowerValueChange has read it; otherwise an old growth or decay would
    // colour the next mood.
    m_HQStatus = TOWER_NOCHANGE;
}

// Answers 1 for a rise, 2 for a fall and 0 for neither. The rise is tested first and wins when the
// signs disagree: displayed 500, current 400 and last 300 give 1, because 400 is above 300.
s32 ModuleHQTower::GetTowerValueChange() const
{
    const u32 current = m_CurrentDeterminedValue.towerWorth;
    if (m_HQStatus == TOWER_GROWTH || mCurrentDisplayedWorth < current ||
        current > m_LastDeterminedValue.towerWorth)
        return 1;
    if (m_HQStatus == TOWER_DECAY || mCurrentDisplayedWorth > current ||
        current < m_LastDeterminedValue.towerWorth)
        return 2;
    return 0;
}

// Either the player's state or the manager's mark is enough. The answer also sets
// mTowerIsBankrupt, and a later false answer leaves that flag standing.
bool ModuleHQTower::IsPlayerBankrupt(s32 player)
{
    const Tenz::cTQPlayerState* state = PlayerOf(player);
    const ManagerHQTowers* towers = Towers();
    const bool marked = towers != nullptr && towers->IsMarkedBankrupt(player);
    const bool bankrupt = (state != nullptr && state->GetPlayerStatus() == ePS_Bankrupt) || marked;
    if (bankrupt)
        mTowerIsBankrupt = true;
    return bankrupt;
}

void ModuleHQTower::SetStartingHeight()
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return;
    char name[32];
    // Height 3 gives "03_Node"; the zero is a fixed prefix, not padding, so 12 gives "012_Node".
    // The entity sends the state to itself.
    std::snprintf(name, sizeof name, "0%d_Node", static_cast<int>(m_CurrentDeterminedValue.towerHeight));
    const MessageGeneric<const char*, KilnorMessage::MESSAGE_ANIMATION_SETSTATE> state(name);
    static_cast<void>(manager->SendMessageToEntity(m_Entity.GetId(), state, m_Entity.GetId()));
}

// Sets current, last and displayed values alike, so the opening worth is not taken for a change
// and the first count starts from it.
void ModuleHQTower::SetStartingWorth(s32 player)
{
    const Tenz::cTQPlayerState* state = PlayerOf(player);
    if (!IsActivated() || state == nullptr)
        return;
    const u32 worth = WorthOf(*state);
    m_CurrentDeterminedValue.towerWorth = worth;
    m_LastDeterminedValue.towerWorth = worth;
    mDisplayWorth = worth;
    const u32 height = static_cast<u32>(DetermineHeight(worth));
    m_CurrentDeterminedValue.towerHeight = height;
    m_LastDeterminedValue.towerHeight = height;
}

// Answers whether the tower should react. The steps build on each other: worth, height from worth,
// minimum, bankruptcy, achievement, then the cap at the top.
bool ModuleHQTower::SetHeightAndWorth(s32 player)
{
    mTowerNeedsChangingAudio = false;
    const ManagerHQTowers* towers = Towers();
    if (!IsActivated() || towers == nullptr || towers->GetGameState() == nullptr)
        return false;
    const BlueprintModuleHQTower& data = TowerData();
    bool changed = false;
    const Tenz::cTQPlayerState* state = PlayerOf(player);
    if (state != nullptr)
    {
        // Done on every call with a player state, so a worth difference lasts for one call. The
        // last height moves on only when the worth differs.
        m_LastDeterminedValue.towerWorth = m_CurrentDeterminedValue.towerWorth;
        m_CurrentDeterminedValue.towerWorth = WorthOf(*state);
    }
    if (m_CurrentDeterminedValue.towerWorth != m_LastDeterminedValue.towerWorth)
    {
        m_LastDeterminedValue.towerHeight = m_CurrentDeterminedValue.towerHeight;
        m_CurrentDeterminedValue.towerHeight =
            static_cast<u32>(DetermineHeight(m_CurrentDeterminedValue.towerWorth));
        // Before the first money transfer a gain in worth counts even if the height stays the
        // same.
        changed = m_CurrentDeterminedValue.towerHeight != m_LastDeterminedValue.towerHeight ||
                  (!towers->mProcessedFirstMoneyTransfer &&
                   m_CurrentDeterminedValue.towerWorth > m_LastDeterminedValue.towerWorth);
    }
    if (m_CurrentDeterminedValue.towerHeight < data.m_MinimumHQHeight)
    {
        m_CurrentDeterminedValue.towerHeight = data.m_MinimumHQHeight;
        changed = changed || m_LastDeterminedValue.towerHeight != data.m_MinimumHQHeight;
    }
    // Comes after the minimum, because a bankrupt tower has to drop to 0 even when the minimum is
    // higher.
    if (IsPlayerBankrupt(player))
    {
        m_CurrentDeterminedValue.towerHeight = 0;
        m_CurrentDeterminedValue.towerWorth = 0;
        changed = true;
    }
    // The count is tested before levels - 1 is used, which would wrap for an empty list. The check
    // runs before the cap below, so it sees the height a trailing player's tower reached before
    // being lowered.
    const u32 levels = data.m_VranerLevels.GetCount();
    Tenura* game = Tenura::GetSingleton();
    if (state != nullptr && levels > 0 && game != nullptr && !game->m_StartGameOptions.m_IsClassicBoard &&
        static_cast<s64>(m_CurrentDeterminedValue.towerHeight) >=
            data.m_VranerLevels[levels - 1].m_VranerHeight)
        game->TriggerAchievement(state->GetPlayerID(), kTowerAchievement);
    // Only a player in the lead may hold the maximum. With a maximum of 8, the leader gets 8 and
    // the others 7. Reaching this point reports a change even if the height is the same as before.
    if (m_CurrentDeterminedValue.towerHeight >= data.m_MaximumHQHeight)
    {
        m_CurrentDeterminedValue.towerHeight =
            towers->PlayerIsInLead(player) ? data.m_MaximumHQHeight : data.m_MaximumHQHeight - 1;
        changed = true;
    }
    return changed;
}

// Finds the two neighbouring rows that enclose the worth and interpolates between their levels.
// Rows must be in ascending order of m_HeightValue. With level 2 at 1000 and level 4 at 2000, a
// worth of 1500 gives t = 0.5 and height 3.
s32 ModuleHQTower::DetermineHeight(u32 worth) const
{
    const KilnorArray<TowerInfoRecord>& levels = TowerData().m_StateLevels;
    const u32 count = levels.GetCount();
    // Compared in 64 bits, so a large unsigned worth does not turn negative and the differences
    // below cannot overflow.
    const s64 value = worth;
    for (u32 i = 0; i + 1 < count; ++i)
    {
        const s64 lo = levels[i].m_HeightValue;
        const s64 hi = levels[i + 1].m_HeightValue;
        if (lo <= value && value <= hi)
        {
            // Two rows with the same value would divide by zero; the small fixed share stays close
            // to the lower row instead.
            const f32 t = hi > lo ? static_cast<f32>(value - lo) / static_cast<f32>(hi - lo) : 0.01f;
            // Heights from data may come to 2^31 between the rows: held, not wrapped.
            return FloatToS32(Lerp(static_cast<f32>(levels[i].m_HeightLevel),
                                   static_cast<f32>(levels[i + 1].m_HeightLevel), t));
        }
        // A worth beyond the last row is settled on the first pass, without walking the table.
        if (value >= levels[count - 1].m_HeightValue)
            return kHighest;
        if (value < lo)
            return kLowest;
    }
    // Reached with fewer than two rows, where there is nothing to interpolate: the present height
    // is kept.
    return static_cast<s32>(m_CurrentDeterminedValue.towerHeight);
}

// A height outside the range is ignored, not clamped, and the maximum itself counts as outside.
void ModuleHQTower::SetCurrentHeight(u32 height)
{
    const BlueprintModuleHQTower& data = TowerData();
    if (height >= data.m_MinimumHQHeight && height < data.m_MaximumHQHeight)
        m_CurrentDeterminedValue.towerHeight = height;
}

void ModuleHQTower::StartUpdatingMoneyDisplay(const cTime& now)
{
    mMoneyUpdateStartStamp = now;
    mStartPiPWorth = mDisplayWorth;
    mEndPiPWorth = m_CurrentDeterminedValue.towerWorth;
}

void ModuleHQTower::UpdateMoneyDisplay(const cTime& now)
{
    const s64 elapsed =
        cTime::TicksToMs((now - mMoneyUpdateStartStamp).m_Ticks); // the short way round the wrap
    // A duration of zero or less shows the final worth at once.
    f32 t = m_MoveDurationMS > 0 ? static_cast<f32>(elapsed) / static_cast<f32>(m_MoveDurationMS) : 1.0f;
    // Written as a negation so that a NaN would also end at 1.
    if (!(t <= 1.0f))
        t = 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    UpdateMoneyDisplay(t);
}

// The worth shown goes to the headquarters display's line of the tower's
// player, and is kept for the questions that compare it.
void ModuleHQTower::UpdateMoneyDisplay(f32 t)
{
    // mDisplayWorth stays at the starting value for the whole count, so each frame is computed
    // afresh and rounding does not build up. From 1500 to 1000, t = 0.5 shows 1250.
    mCurrentDisplayedWorth = static_cast<u32>(std::trunc(
        Lerp(static_cast<f32>(mDisplayWorth), static_cast<f32>(m_CurrentDeterminedValue.towerWorth), t)));
    BoardScreens().UpdateHQNetWorth(Player(), mCurrentDisplayedWorth);
}

void ModuleHQTower::FinalizeMoneyDisplay()
{
    UpdateMoneyDisplay(1.0f);
    // The worth reached becomes the start of the next count.
    mDisplayWorth = m_CurrentDeterminedValue.towerWorth;
}

// ---- the tower's motion

ModuleAnimateTenuraHeadquarters::ModuleAnimateTenuraHeadquarters(
    BlueprintModuleAnimateTenuraHeadquarters* blueprint, Entity& entity)
    : ModuleAnimateGenericTenura(blueprint, entity), m_StartMove(blueprint->m_StartMove),
      m_IsMoving(blueprint->m_IsMoving), m_MoveDurationMS(blueprint->m_MoveDurationMS)
{
}

void ModuleAnimateTenuraHeadquarters::RegisterUpdate(s32& sleepFrames,
                                                     UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModuleAnimateTenuraHeadquarters::LoadPostProcess()
{
    ModuleAnimateGenericTenura::LoadPostProcess();
    // The table keeps the addresses of these members, so values written in Update are seen there
    // without registering them again.
    m_DataInputValues[KzvVariables::KZV_VAR_FP32_HQ_STATE] = &mHQState;
    m_DataInputValues[KzvVariables::KZV_VAR_FP32_HQ_SPEED] = &mHQSpeed;
    const auto* tower = dynamic_cast<const ModuleHQTower*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    if (tower != nullptr)
        mMaxHeighPossible = static_cast<f32>(tower->TowerData().m_MaximumHQHeight);
}

// Answers true whatever the base class made of the message.
bool ModuleAnimateTenuraHeadquarters::HandleMessage(const Message& message, u32 sender)
{
    (void)ModuleAnimateGenericTenura::HandleMessage(message, sender);
    return true;
}

s32 ModuleAnimateTenuraHeadquarters::Update(const cTime& now)
{
    (void)ModuleAnimateGenericTenura::Update(now);
    if (!IsActivated())
        return 0;
    // Kept as unsigned 32 bits, so the elapsed time below stays right across a wrap: start
    // 4294967290 and now 10 give 16 ms.
    const u32 nowMs = static_cast<u32>(now.ToMs());
    const BlueprintModuleAnimateTenuraHeadquarters& data = HeadquartersData();
    if (m_StartMove)
    {
        // The request is used up even during a move. It then neither restarts the clock nor takes
        // a new end height.
        m_StartMove = false;
        if (!m_IsMoving)
        {
            m_IsMoving = true;
            mStartTimeMS = nowMs;
            const auto* tower = dynamic_cast<const ModuleHQTower*>(
                m_Entity.FindModuleOfType(KindOf::KINDOF_HQTOWER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
            if (tower != nullptr)
            {
                // Copied once at the start; a height determined during the move waits for the next
                // request.
                mEndHeight = static_cast<f32>(tower->m_CurrentDeterminedValue.towerHeight);
                if (ProcessedFirstMoneyTransfer() && tower->mTowerNeedsChangingAudio)
                    TriggerAudio(data.m_AudioEventEnum);
            }
        }
        mHQState = std::trunc(mEndHeight);
        const f32 seconds = static_cast<f32>(m_MoveDurationMS) / 1000.0f;
        // Speed is in levels per second: from 2 to 5 in 1500 ms gives 2. A zero duration gives 0
        // rather than a division by zero.
        mHQSpeed =
            seconds > 0.0f ? std::fabs(std::trunc(mEndHeight) - std::trunc(mStartHeight)) / seconds : 0.0f;
    }
    if (m_IsMoving)
    {
        f32 t = m_MoveDurationMS > 0
                    ? static_cast<f32>(nowMs - mStartTimeMS) / static_cast<f32>(m_MoveDurationMS)
                    : 1.0f;
        if (t > 1.0f)
            t = 1.0f;
        // The sound's parameter follows the move: up from 0 while rising,
        // down from 100 while falling.
        if (MirelAudioManager* glue = MirelAudioManager::GetSingleton())
        {
            // A quarter of the way through, a rising tower sends 25 and a falling one 75. Equal
            // heights take the falling side.
            const f32 share = mEndHeight > mStartHeight ? t : 1.0f - t;
            static_cast<void>(glue->SetRTPCValue(glue->GetIdFromString(data.m_AudioRTPC.c_str()),
                                                 static_cast<u32>(100.0f * share),
                                                 ManagerTenuraAudio::kGlobalObject));
        }
        if (t >= 1.0f)
        {
            TriggerAudio(data.m_AudioStopEventEnum);
            // The tower's next update sees this flag drop and finalizes the displayed worth.
            m_IsMoving = false;
            mStartHeight = mEndHeight;
        }
        PlaySpecialSFX(t);
    }
    return 0;
}

// Sounds the crossing of the top level near the end of a move. With a top of 8, going from 7 to 8
// plays kMetalToGold, from 8 to 7 kGoldToMetal, and from 5 to 7 neither. The exact comparisons
// rely on the heights being whole numbers converted from integers.
void ModuleAnimateTenuraHeadquarters::PlaySpecialSFX(f32 percentComplete)
{
    const f32 top = mMaxHeighPossible;
    if (mStartHeight < top && mEndHeight == top && percentComplete > 0.95f)
        TriggerAudio(kMetalToGold);
    else if (mStartHeight == top && mEndHeight < top && percentComplete > 0.95f)
        TriggerAudio(kGoldToMetal);
}

} // namespace Entities
