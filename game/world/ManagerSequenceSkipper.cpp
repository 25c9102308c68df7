/*
 * Turns button presses and a profile option into skips of whatever is registered in
 * m_RegisteredSkippables. SimUpdate drives it: it polls the controllers through CheckToSkip, sends
 * a request by way of the rules simulator, then brings the on-screen prompt in line with the list.
 * ForceSequenceSkip takes another path and messages the newest registered entity directly. The
 * live game, simulator, input and profile are looked up again on each use, and a missing one
 * mostly means no skip.
 */
#include "game/world/ManagerSequenceSkipper.h"

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/ManagerScriptKilnish.h"

namespace Entities
{

namespace
{

using Jx::Input::ControllerState;
using Jx::Input::InputManManager;
using Tenz::cTQPlayerState;
using Tenz::ePT_AI;

const cTQCGameState* LiveGameState()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

cTQCSimulator* LiveSimulator()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetSimulator() : nullptr;
}

// The current player's state, or null when the index names no player.
const cTQPlayerState* CurrentPlayer(const cTQCGameState& state)
{
    // The sign is tested before the cast, since -1 as a u32 would be 4294967295. With 4 players
    // the valid indices are 0 to 3.
    const s32 index = state.GetCurrentPlayerIdx();
    if (index < 0 || static_cast<u32>(index) >= state.GetNumPlayers())
        return nullptr;
    return state.GetPlayer(index);
}

// A press: the decline button reads on and turned on in this step.
bool SkipPressedOn(s32 controller)
{
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr || controller < 0)
        return false;
    const ControllerState& state = input->GetControllerState(static_cast<u32>(controller));
    // Needing the change flag as well as the value makes a held button count once, not on every
    // step.
    return state.mState[ManagerSequenceSkipper::kSkipSlot] != 0.0f &&
           state.mChangedOn[ManagerSequenceSkipper::kSkipSlot];
}

bool SkipPressedByPlayer(s32 player)
{
    const InputManManager* input = InputManManager::GetSingleton();
    // The lookup's result goes on unchecked because SkipPressedOn turns down a negative controller
    // index.
    return input != nullptr && SkipPressedOn(input->GetControllerIndexFromPlayerIndex(player));
}

bool SkipMovementEnabled()
{
    const TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    const cTenuraProfile* profile = profiles != nullptr ? profiles->GetSlot() : nullptr;
    return profile != nullptr && profile->IsSkipMovementEnabled();
}

} // namespace

eCallResult ManagerSequenceSkipper::SimUpdate(const cTime&)
{
    // A press made while nothing is registered is dropped, not kept for the next sequence.
    if (CheckToSkip() && !m_RegisteredSkippables.empty())
    {
        const cTQCGameState* state = LiveGameState();
        cTQCSimulator* simulator = LiveSimulator();
        if (state != nullptr && simulator != nullptr)
        {
            // The list is left alone here; an entry stays until it is unregistered or forced out.
            // With the skip-movement option on, the request therefore goes out again on each step
            // while something is registered.
            simulator->SendSkipSequenceMessage(static_cast<unsigned long>(state->GetCurrentPlayerIdx()));
            if (Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton())
            {
                // Tells the scripts that this point was reached by a skip. The message above has
                // already gone out, so it does not depend on a script manager.
                scripts->SetGlobalVariable("skippedToGetHere", 1);
                scripts->SetGlobalVariable("SpeedDieTriples_NeedToAdvance", 0);
            }
        }
    }
    // Acts when the list changes between empty and not empty, with m_SkipDialogVisible remembering
    // the last state. A second registration while the prompt is up does not launch it again.
    if (!m_RegisteredSkippables.empty() && !m_SkipDialogVisible)
    {
        m_SkipDialogVisible = true;
        LaunchPressToSkipPopup();
    }
    else if (m_RegisteredSkippables.empty() && m_SkipDialogVisible)
    {
        m_SkipDialogVisible = false;
        ClosePressToSkipPopup();
    }
    return eCALL_SUCCESS;
}

void ManagerSequenceSkipper::RegisterSkippable(u32 entityId)
{
    // The 1024th registration is accepted and the 1025th refused. m_CapReported keeps the trace to
    // one line until Initialize resets it, even if the list shrinks in between.
    if (m_RegisteredSkippables.size() >= kMaxRegistrations)
    {
        if (!m_CapReported)
            Trace::Line(Trace::kEntities, "skipper: %u sequences registered, entity %u refused",
                        kMaxRegistrations, static_cast<unsigned>(entityId));
        m_CapReported = true;
        return;
    }
    m_RegisteredSkippables.push_back(entityId);
}

void ManagerSequenceSkipper::UnregisterSkippable(u32 entityId)
{
    for (auto it = m_RegisteredSkippables.begin(); it != m_RegisteredSkippables.end(); ++it)
    {
        if (*it == entityId)
        {
            // Returning at once matters, as erase invalidates the iterator. One entry goes per
            // call: from 7, 9, 7, unregistering 7 leaves 9, 7, so each registration needs its own
            // call.
            m_RegisteredSkippables.erase(it);
            return;
        }
    }
}

void ManagerSequenceSkipper::ForceSequenceSkip()
{
    if (m_RegisteredSkippables.empty())
        return;
    // The entry comes off before the message is sent, so code reacting to the message sees the
    // shortened list. It is dropped even when there is no entity manager to deliver the skip.
    const u32 entity = m_RegisteredSkippables.back();
    m_RegisteredSkippables.pop_back();
    SceneLog::Write("skipper entity %u message %u sender %u", static_cast<unsigned>(entity),
                    static_cast<unsigned>(kMessageSkipSequence), static_cast<unsigned>(kSenderNone));
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
    {
        const MessageGenericNoData<KilnorMessage::MESSAGE_SKIP_SEQUENCE> skip;
        entities->SendMessageToEntity(entity, skip, kSenderNone);
    }
}

bool ManagerSequenceSkipper::CheckToSkip() const
{
    const cTQCGameState* state = LiveGameState();
    if (state == nullptr)
        return false;
    const cTQPlayerState* player = CurrentPlayer(*state);
    // An index that names no player is handled like a computer's turn, where a press from any
    // player counts.
    if (player == nullptr || player->GetPlayerType() == ePT_AI)
        return CheckToSkipAI();
    return CheckToSkipHuman(state->GetCurrentPlayerIdx());
}

// On a computer's turn any player's press skips; without one, the
// skip-movement option does.
bool ManagerSequenceSkipper::CheckToSkipAI() const
{
    if (const cTQCGameState* state = LiveGameState())
    {
        for (u32 player = 0; player < state->GetNumPlayers(); ++player)
        {
            if (SkipPressedByPlayer(static_cast<s32>(player)))
                return true;
        }
    }
    return SkipMovementEnabled();
}

// On a person's turn only their own controller skips, and only a player at
// this console.
bool ManagerSequenceSkipper::CheckToSkipHuman(long player) const
{
    const cTQCSimulator* simulator = LiveSimulator();
    // The player must be checked for a negative value before the unsigned cast. The locality test
    // also guards the skip-movement option, so this console's profile cannot skip a remote
    // person's turn.
    if (simulator == nullptr || player < 0 || !simulator->IsPlayerLocal(static_cast<u32>(player)))
        return false;
    return SkipPressedByPlayer(static_cast<s32>(player)) || SkipMovementEnabled();
}

bool ManagerSequenceSkipper::ShouldShowSkipPopup() const
{
    const cTQCGameState* state = LiveGameState();
    if (state == nullptr)
        return false;
    const cTQPlayerState* player = CurrentPlayer(*state);
    if (player != nullptr && player->GetPlayerType() == ePT_AI)
        return true;
    const cTQCSimulator* simulator = LiveSimulator();
    return simulator != nullptr && simulator->IsPlayerLocal(static_cast<u32>(state->GetCurrentPlayerIdx()));
}

void ManagerSequenceSkipper::LaunchPressToSkipPopup()
{
    // Whether to show the callout is decided once, at launch. The flag below is set even when
    // nothing is shown, which stops SimUpdate from asking again on each step; a change of player
    // while sequences stay registered does not bring the prompt up.
    if (ShouldShowSkipPopup())
        BoardScreens().ShowCalloutPopup(1, "T_PressBtnToSkipTurn");
    m_SkipDialogVisible = true;
}

void ManagerSequenceSkipper::ClosePressToSkipPopup()
{
    // Callouts are hidden whether or not the launch showed one.
    BoardScreens().HideCallouts();
    m_SkipDialogVisible = false;
}

} // namespace Entities
