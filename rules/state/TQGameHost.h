// What the game around the rules engine tells the game state: the difficulty of
// the client that plays a seat, and the scripts the state runs when a game state
// is entered. The game state works without one: then no seat has a client and no
// script is known (and no token is shown). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQGameHost
{
public:
    static constexpr s32 kNoClient = -1;
    static constexpr s32 kNoScript = -1;

    virtual ~iTQGameHost() = default;
    // The difficulty setting of the client that plays that seat (1 easy, 2 medium,
    // 3 hard, 0 a person), or kNoClient.
    [[nodiscard]] virtual s32 GetClientDifficulty(s32 playerId) const = 0;
    // The id of the script with that name, or kNoScript.
    [[nodiscard]] virtual s32 FindScript(const char* name) = 0;
    // Runs a script at the current game time with one argument.
    virtual void RunScript(s32 scriptId, s32 argument) = 0;
    // Sets a global variable the game's scripts declared; a name no script
    // declared sets nothing.
    virtual void SetScriptGlobal(const char* /*name*/, s32 /*value*/) {}
    // Shows the player's token on a square of the board scene; a game without
    // a board scene shows nothing.
    virtual void ActivateToken(s32 /*playerId*/, u32 /*square*/) {}

    // A platform achievement the state earns a seat (purchases, the last hotel).
    virtual void TriggerAchievement(s32 playerId, s32 achievement)
    {
        (void)playerId;
        (void)achievement;
    }
    // The current profile's lifetime count of properties bought.
    [[nodiscard]] virtual s32 GetProfilePropertiesBought() const { return 0; }
    // Whether the game is played online.
    [[nodiscard]] virtual bool IsOnlineGame() const { return false; }
    // The rule template of the current profile's classic slot, or -1.
    [[nodiscard]] virtual s32 GetProfileRuleTemplate() const { return -1; }
};

} // namespace Tenz
