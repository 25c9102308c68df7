// The game launcher: a module that sets up a board game from the set-up screens
// and loads the token and board packs. Created with the game's own services;
// games come with the game services. Main thread only.
//
// What the set-up scripts read and write of it so far: the seats (a kind per
// player slot, a token and a controller per slot), the end-of-game switches,
// the online flag and the chapter the front end selected. The token packs are
// not streamed yet: loading them only records the request. Loading the
// selected chapter asks the game-state manager for it.
#pragma once

#include <string>

#include "entities/ManagerGameState.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "rules/state/TenuraProfile.h"

namespace Entities
{

namespace TokenSlotState
{
enum TokenSlotState : s32
{
    EMPTY_SLOT = 0,
    EASY_AI = 1,
    MEDIUM_AI = 2,
    HARD_AI = 3,
    CLOSED_SLOT = 4,
    HUMAN = 5,
    RESERVED_SLOT = 6,
    INVALID_SLOT = 7,
};
} // namespace TokenSlotState

class ManagerTenuraGameLauncher final : public iModule, public BasicSingleton<ManagerTenuraGameLauncher>
{
public:
    static constexpr s32 kSlots = 4;
    static constexpr s32 kNoToken = 100;

    ManagerTenuraGameLauncher() : BasicSingleton<ManagerTenuraGameLauncher>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraGameLauncher"; }

    // The chapter the front end chose, loaded on request (nothing while none
    // is chosen or without the game-state manager).
    void SetSelectedChapterStream(const char* name) { m_SelectedChapter = name != nullptr ? name : ""; }
    void LoadSelectedChapterStream()
    {
        ManagerGameState* manager = ManagerGameState::GetSingleton();
        if (manager != nullptr && !m_SelectedChapter.empty())
            manager->LoadChapter(m_SelectedChapter.c_str(), 0.0f);
    }
    [[nodiscard]] const std::string& GetSelectedChapter() const { return m_SelectedChapter; }
    void LoadTokenStreams() { m_TokenStreamsRequested = true; }
    void UnloadTokenStreams() { m_TokenStreamsRequested = false; }
    // The controller of a token's slot (-1 for a token no slot holds).
    [[nodiscard]] s32 GetControllerForToken(s32 token) const
    {
        for (s32 slot = 0; slot < kSlots; ++slot)
        {
            if (m_TokenList[slot] == token)
                return m_SlotToControllerMapping[slot];
        }
        return -1;
    }

    // The set-up record of the next game (start-up hands it to the game
    // module): the slots' kinds (a person 0, the computers 1-3, -1 for the
    // others), tokens and controllers.
    void SetProfilePlayers()
    {
        for (s32 slot = 0; slot < kSlots; ++slot)
        {
            const TokenSlotState::TokenSlotState kind = m_PlayerType[slot];
            const u32 seat = static_cast<u32>(slot);
            m_SetUp.mPlayerTypes[seat] = kind == TokenSlotState::HUMAN       ? 0
                                         : kind == TokenSlotState::EASY_AI   ? 1
                                         : kind == TokenSlotState::MEDIUM_AI ? 2
                                         : kind == TokenSlotState::HARD_AI   ? 3
                                                                             : -1;
            if (m_TokenList[slot] >= 0 && m_TokenList[slot] < cTenuraProfile::LoadData::kMaxTokenIds)
                m_SetUp.SetTokenID(slot, m_TokenList[slot]);
            m_SetUp.SetControllerIndex(seat, m_SlotToControllerMapping[slot]);
        }
    }
    cTenuraProfile::LoadData m_SetUp;

    // Whether the game being set up is an online game (set by the set-up
    // scripts).
    bool m_IsOnlineGame = false;
    s32 m_NumPlayers = kSlots;
    s32 m_NumHumanPlayers = 1;
    bool m_TokenSelectionComplete = false;
    s32 m_TokenList[kSlots] = {0, 1, 2, 3};
    bool m_AvatarCreation[kSlots] = {};
    TokenSlotState::TokenSlotState m_PlayerType[kSlots] = {TokenSlotState::HUMAN, TokenSlotState::EASY_AI,
                                                           TokenSlotState::EASY_AI, TokenSlotState::EASY_AI};
    s32 m_SlotToControllerMapping[kSlots] = {0, 1, 2, 3};
    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;
    bool m_TokenStreamsRequested = false;

private:
    std::string m_SelectedChapter;
};

} // namespace Entities
