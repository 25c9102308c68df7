// The game launcher: a module that sets up a board game from the set-up screens
// and loads the token and board packs. Created with the game's own services;
// games come with the game services. Main thread only.
//
// What the set-up scripts read and write of it so far: the four player slots
// (kind, token, controller), the end-of-game switches, the online flag and the
// chapter the front end chose. The token packs are not streamed yet: loading
// them only records the request. Loading the chosen chapter asks the
// game-state manager for it. A slot's kinds go into the game's set-up record
// (SetProfilePlayers): a person 0, the computers 1-3, -1 for the others.
#pragma once

#include <string>

#include "entities/ManagerGameState.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TenuraProfileRecords.h"

namespace Entities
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

class ManagerTenuraGameLauncher final : public iModule, public BasicSingleton<ManagerTenuraGameLauncher>
{
public:
    static constexpr u32 kNumSlots = 4;

    ManagerTenuraGameLauncher() : BasicSingleton<ManagerTenuraGameLauncher>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraGameLauncher"; }

    void SetSelectedChapterStream(const std::string& name) { m_SelectedChapter = name; }
    // Nothing while no chapter is chosen or without the game-state manager.
    void LoadSelectedChapterStream()
    {
        ManagerGameState* manager = ManagerGameState::GetSingleton();
        if (manager != nullptr && !m_SelectedChapter.empty())
            manager->LoadChapter(m_SelectedChapter.c_str(), 0.0f);
    }
    void LoadTokenStreams() { m_bTokensLoaded = true; }
    void UnloadTokenStreams() { m_bTokensLoaded = false; }
    // The controller of the first slot whose token has this id; 0 when none.
    [[nodiscard]] s32 GetControllerForToken(u32 tokenId) const
    {
        for (u32 slot = 0; slot < kNumSlots; ++slot)
        {
            if (m_TokenList[slot] >= 0 && static_cast<u32>(m_TokenList[slot]) == tokenId)
                return m_SlotToControllerMapping[slot];
        }
        return 0;
    }
    // No token is played by a console avatar here.
    [[nodiscard]] bool IsTokenAvatar(u32) const { return false; }

    // The set-up record the game starts from: the game shell's, else the
    // current profile's (then handed to the game shell); null without both.
    [[nodiscard]] static cTenuraProfileRecords::LoadData* GetGameSetUp();
    // The slots into the game's set-up record.
    void SetProfilePlayers();

    u32 m_NumPlayers = 4;
    u32 m_NumHumanPlayers = 1;
    bool m_TokenSelectionComplete = false;
    bool m_bTokensLoaded = false;
    // Whether the game being set up is an online game (set by the set-up
    // scripts).
    bool m_IsOnlineGame = false;
    s32 m_TokenList[kNumSlots] = {-1, -1, -1, -1};
    bool m_AvatarCreation[kNumSlots] = {};
    TokenSlotState m_PlayerType[kNumSlots] = {INVALID_SLOT, INVALID_SLOT, INVALID_SLOT, INVALID_SLOT};
    s32 m_SlotToControllerMapping[kNumSlots] = {};
    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;

private:
    std::string m_SelectedChapter;
};

} // namespace Entities
