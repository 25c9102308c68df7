/*
 * Turns a trigger for a player into an award for a controller, recorded in a table and placed in a
 * short queue. TriggerAchievement asks m_pPlayers who the player is, so SetPlayers and AddPlayer
 * must come before any award. Update only resets the queue's count, and the table still blocks a
 * second award.
 */
#include "rules/state/TQAchievementManager.h"

namespace Tenz
{

cTQAchievementManager gAchievementManager;

namespace
{
bool IsController(s32 c)
{
    return c >= 0 && c < static_cast<s32>(cTQAchievementManager::kMaxControllers);
}
} // namespace

void cTQAchievementManager::Init()
{
    // The assignment below resets every member, this pointer included, so it is kept aside and put
    // back.
    const iTQAchievementPlayers* players = m_pPlayers;
    *this = cTQAchievementManager();
    m_pPlayers = players;
}

void cTQAchievementManager::Update()
{
    if (m_NumWaitingUnlocks > 0)
        m_NumWaitingUnlocks = 0;
}

void cTQAchievementManager::AddPlayer(s32 controller)
{
    if (IsController(controller))
        m_bPlayerInitialised[controller] = true;
}

void cTQAchievementManager::TriggerAchievement(s32 playerId, u32 achievement, bool lockedToPassportHolder)
{
    if (playerId < 0 || playerId > 3 || achievement < 1 || achievement > kNumAchievements ||
        m_pPlayers == nullptr)
        return;
    if (!m_pPlayers->IsHumanPlayer(playerId) || !m_pPlayers->IsLocalPlayer(playerId))
        return;
    const s32 controller =
        m_pPlayers->GetControllerIndexFromPlayerIndex(lockedToPassportHolder ? 0 : playerId);
    if (!IsController(controller) || !m_bPlayerInitialised[controller])
        return;
    // Ids start at 1 and the table at 0: achievement 40 is entry 39.
    bool& unlocked = m_bAchievementUnlocked[controller][achievement - 1];
    if (unlocked || m_NumWaitingUnlocks >= kQueueAccepts)
        return;
    m_WaitingUnlocks[m_NumWaitingUnlocks++] = sWaitingUnlocks{controller, achievement};
    unlocked = true;
}

bool cTQAchievementManager::IsPlayerInitialised(s32 controller) const
{
    return IsController(controller) && m_bPlayerInitialised[controller];
}

bool cTQAchievementManager::IsUnlocked(s32 controller, u32 achievement) const
{
    return IsController(controller) && achievement >= 1 && achievement <= kNumAchievements &&
           m_bAchievementUnlocked[controller][achievement - 1];
}

} // namespace Tenz
