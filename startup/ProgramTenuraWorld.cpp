#include "startup/ProgramTenuraWorld.h"

#include <cstring>
#include <iterator>

#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/ManagerTenuriesGained.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "input/InputManManager.h"
#include "input/game/ManagerEntityInput.h"
#include "platform/os/OS.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "startup/GameSessionServices.h"
#include "startup/ProfileServices.h"

namespace QXS::StartUp
{

namespace
{

// The program's world: the board its disc's board chapter carries (the board
// entities' modules, copied when a game loads its board), the launcher's
// seats, the game-state manager's state and the complete presenter, whose board
// scene shows the game on the chapter's placed objects. A disc
// without board entities starts no game; a board the rules refuse neither,
// and each says why in one "flow" line (a refused board also once on the
// program's output).
class ProgramTenuraWorld final : public iTenuraWorld
{
public:
    bool PlaceBoardEntities() override
    {
        const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
        if (entities == nullptr || !m_Board.Load(*entities))
        {
            Trace::Line(Trace::kFlow, "no game: the disc's board chapter holds no board entities");
            return false;
        }
        PlaceGameBoard(&m_Board);
        return true;
    }
    bool LoadBoard(Tenz::cTQCGameState& gameState) override
    {
        if (!gameState.Load(m_Board))
        {
            Trace::Line(Trace::kFlow, "no game: the board is refused: %s", gameState.GetLoadRefusal());
            // Damaged disc data says so once, outside any trace.
            if (!m_BoardRefusalTold)
                OSReport("game: the disc's board is refused (%s); no game can start\n",
                         gameState.GetLoadRefusal());
            m_BoardRefusalTold = true;
            return false;
        }
        return true;
    }
    const TenuraSession::sServices& GetSessionServices(TenuraSession& session,
                                                       Tenz::cTQCGameState& gameState) override
    {
        return GameSessionServices(session, gameState);
    }
    void OnGameTornDown() override { TearDownGameScreens(); }
    // No UI screen shows the message box's choices yet.
    bool ShowsChoices() const override { return false; }
    s32 GetGameStateManagerState() const override
    {
        const ManagerGameState* manager = ManagerGameState::GetSingleton();
        return manager != nullptr ? static_cast<s32>(manager->GetState()) : 0;
    }

    // The scripts' game shell reaches the board world's services through the
    // world; a service that does not exist answers as none.
    bool DoNewTenuriesExist() const override
    {
        const Entities::ManagerTenuriesGained* gained = Entities::ManagerTenuriesGained::GetSingleton();
        return gained != nullptr && gained->DoNewTenuriesExist();
    }
    s32 GetFirstTenura() const override
    {
        const Entities::ManagerTenuriesGained* gained = Entities::ManagerTenuriesGained::GetSingleton();
        return gained != nullptr ? gained->GetFirst() : -1;
    }
    void RemoveFirstTenura() override
    {
        if (Entities::ManagerTenuriesGained* gained = Entities::ManagerTenuriesGained::GetSingleton())
            gained->RemoveFirst();
    }
    void RemoveAllTenuries() override
    {
        if (Entities::ManagerTenuriesGained* gained = Entities::ManagerTenuriesGained::GetSingleton())
            gained->RemoveAll();
    }
    s32 GetLoadProfileGame() const override
    {
        const Entities::ManagerTenuraVrelMemCard* memCard =
            Entities::ManagerTenuraVrelMemCard::GetSingleton();
        return memCard != nullptr ? memCard->m_LoadProfileGame : -1;
    }
    sLaunchSeats GetLaunchSeats() const override
    {
        sLaunchSeats seats;
        const Entities::ManagerTenuraGameLauncher* launcher =
            Entities::ManagerTenuraGameLauncher::GetSingleton();
        if (launcher == nullptr)
            return seats;
        seats.m_SelectionComplete = launcher->m_TokenSelectionComplete;
        seats.m_NumPlayers = launcher->m_NumPlayers;
        static_assert(static_cast<s32>(Entities::ManagerTenuraGameLauncher::kNumSlots) ==
                              Tenura::kMaxClients &&
                          static_cast<s32>(std::size(sLaunchSeats{}.m_Controllers)) == Tenura::kMaxClients,
                      "the launcher seats as many players as the game");
        for (u32 i = 0; i < Entities::ManagerTenuraGameLauncher::kNumSlots; ++i)
        {
            const Entities::TokenSlotState kind = launcher->m_PlayerType[i];
            const bool seated = kind == Entities::EASY_AI || kind == Entities::MEDIUM_AI ||
                                kind == Entities::HARD_AI || kind == Entities::HUMAN;
            seats.m_Controllers[i] = seated ? launcher->m_SlotToControllerMapping[i] : -1;
        }
        return seats;
    }
    void SetIsOnlineGame(bool online) override
    {
        if (Entities::ManagerTenuraGameLauncher* launcher =
                Entities::ManagerTenuraGameLauncher::GetSingleton())
            launcher->m_IsOnlineGame = online;
    }

private:
    Entities::BoardWorldData m_Board;
    bool m_BoardRefusalTold = false;
};

// The rules engine's own prints (a bankruptcy, ...) are the game's trace, not
// the program's output.
void GameLine(const char* text, void*)
{
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        --n;
    Trace::Line(Trace::kGame, "game: %.*s", static_cast<int>(n), text);
}

// The world services of the natives, with the aim and the sticks read from the
// entity input layer (the stand-in's answers while it does not exist).
class ProgramIntrinsicWorld final : public Entities::FrameworkIntrinsicWorld
{
public:
    [[nodiscard]] cVector GetAimVectorFrom2DPointer(f32 x, f32 y) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAimVectorFrom2DPointer(x, y)
                                : FrameworkIntrinsicWorld::GetAimVectorFrom2DPointer(x, y);
    }
    [[nodiscard]] f32 GetAnalogX(s32 player) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAnalogX(player) : FrameworkIntrinsicWorld::GetAnalogX(player);
    }
    [[nodiscard]] f32 GetAnalogY(s32 player) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAnalogY(player) : FrameworkIntrinsicWorld::GetAnalogY(player);
    }
};

// What a rail's player offsets read: the sticks of this frame's controller
// records and the entity input layer's record of the frame before (a held
// slot reads 1, the stick's slots their sign); 0 for a controller outside 0-3,
// a slot past the record or before the layers exist.
class ProgramRailInput final : public Entities::IRailControllerInput
{
public:
    [[nodiscard]] f32 GetAnalogX(s32 controller) const override { return Slot(controller, 0); }
    [[nodiscard]] f32 GetAnalogY(s32 controller) const override { return Slot(controller, 1); }
    [[nodiscard]] s32 GetOldInputValue(s32 controller, s32 index) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        if (input == nullptr || !Valid(controller, index))
        {
            return 0;
        }
        const f32 v = input->GetOldControllerState(static_cast<u32>(controller)).mState[index];
        return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
    }

private:
    static bool Valid(s32 controller, s32 index)
    {
        return controller >= 0 &&
               controller < static_cast<s32>(Jx::Input::InputManManager::kControllerCount) && index >= 0 &&
               index < static_cast<s32>(Jx::Input::ControllerState::kNumSlots);
    }
    static f32 Slot(s32 controller, s32 index)
    {
        const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        return input != nullptr && Valid(controller, index)
                   ? input->GetControllerState(static_cast<u32>(controller)).mState[index]
                   : 0.0f;
    }
};

// Whether a player's controller is connected, for the camera facing by the
// players' pointers: false for a player outside 0-3 or before the input layer.
class ProgramPointerPlayers final : public Entities::IPointerPlayers
{
public:
    [[nodiscard]] bool IsPlayerConnected(u32 player) const override
    {
        const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        if (input == nullptr || player >= Jx::Input::InputManManager::kControllerCount)
        {
            return false;
        }
        const s32 controller = input->GetControllerIndexFromPlayerIndex(static_cast<s32>(player));
        return controller >= 0 && input->ControllerConnected(static_cast<u32>(controller));
    }
};

// The board game's call log on the host trace (channel "game").
void SceneLine(void*, const char* line)
{
    Trace::Line(Trace::kGame, "%s", line);
}

} // namespace

void InstallTenuraWorld()
{
    if (Trace::Enabled(Trace::kGame))
        SceneLog::SetSink(&SceneLine, nullptr);
    static ProgramTenuraWorld s_World;
    Tenura::GetSingleton()->SetWorld(&s_World);
    InstallGamePresenters();
    InstallBoardScreens();
    static ProgramIntrinsicWorld s_IntrinsicWorld;
    Script::SetGameShell(Tenura::GetSingleton());
    Script::SetIntrinsicWorld(&s_IntrinsicWorld);
    static ProgramRailInput s_RailInput;
    Entities::SetRailControllerInput(&s_RailInput);
    static ProgramPointerPlayers s_PointerPlayers;
    Entities::SetPointerPlayers(&s_PointerPlayers);
    InstallProfileServices();
    SetTenzPrintSink(&GameLine, nullptr);
}

} // namespace QXS::StartUp
