// The online lobby screen (screen 8): it lists the games the online service
// offers and lets the player join one or create one.
//
// The start message (MESSAGE_KYV_ONLINELOBBY_STARTSCREEN) records the opener
// and opens the screen unless it is open. While it is open the list messages
// reach the movie: MESSAGE_KYV_ONLINELOBBY_INITGAMELIST ("InitGameList"),
// _CLEARGAMELIST ("RemoveGames") and _SETAVAILABLEGAMES ("SetAvailableGame");
// a closed lobby ignores them. Joining keeps the chosen game and queues
// LOBBY_CONNECT_GAME, creating queues LOBBY_CREATE_GAME; either leaves the
// screen, which answers the opener with MESSAGE_KYV_ONLINELOBBY_RETURN (no
// answer for the opener -1). The online service that would send the lists is
// not part of this program, so the list stays empty. The movie's object,
// UIOnlineLobby, reaches the one module (nothing happens when there is none).
// Main thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "game/KyvOnlineMessages.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleOnlineLobby final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 8; // UI_SCREEN_ONLINELOBBY
    // The front end's button ids the lobby queues.
    static constexpr s32 kLobbyConnectGame = 8; // LOBBY_CONNECT_GAME
    static constexpr s32 kLobbyCreateGame = 9;  // LOBBY_CREATE_GAME

    ModuleOnlineLobby(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleOnlineLobby() override;
    // The one lobby module, or null.
    [[nodiscard]] static ModuleOnlineLobby* GetModule() { return s_pModule; }

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // "ModuleOnlineLobbyGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    // The movie's choices; each is ignored while the lobby is closed.
    void JoinGameSelected(s32 index, const std::string& name, s32 players, s32 gameId);
    void CreateGameSelected();
    // Closes the lobby and answers its opener; nothing while it is closed.
    void ExitScreen();

    u32 m_ParentEntityId = kNoEntity;
    bool m_IsActive = false;
    u32 m_GameIndexSelected = 0;
    std::string m_GameNameSelected;
    u32 m_NumPlayersSelected = 0;
    s32 m_GameIdSelected = -1;

private:
    static inline ModuleOnlineLobby* s_pModule = nullptr;
};

class BlueprintModuleOnlineLobby final : public BlueprintModuleBase
{
public:
    BlueprintModuleOnlineLobby() { SetKindOf(KindOf::KINDOF_ONLINELOBBY); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The lobby movie's object, "UIOnlineLobby": "PlaySound", "ScreenIsClosed",
// "GameSelected"(index, name, players, game id), "FindGameSelected" (does
// nothing) and "CreateGameSelected" (each answers undefined).
class UIOnlineLobby final : public KyvExtObject
{
public:
    UIOnlineLobby() : KyvExtObject(8) {}
    const char* GetName() override { return "UIOnlineLobby"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI
