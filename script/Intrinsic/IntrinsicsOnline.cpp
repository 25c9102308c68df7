// The online natives: no online service is reached. Most answer a fixed
// value; the rest read or write the game shell's fields.
#include "script/GameShell.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/IntrinsicArgs.h"

namespace Script
{

using namespace Args;

// Sets nothing up and returns 0. A script that then polls IsStartupComplete gets through at its
// first poll, because that native answers 1 without looking at any state.
s32 Startup(RegisterSlot**)
{
    return 0;
}

s32 IsStartupComplete(RegisterSlot**)
{
    return 1;
}

s32 IsMonitorError(RegisterSlot**)
{
    return 0;
}

s32 IsConnectError(RegisterSlot**)
{
    return 0;
}

s32 IsAccountRegistration(RegisterSlot**)
{
    return 0;
}

// Answers 1 while IsLoggedIn answers 0. Change the two together, or a script would see a state
// that contradicts itself.
s32 IsDisconnected(RegisterSlot**)
{
    return 1;
}

s32 IsLoggedIn(RegisterSlot**)
{
    return 0;
}

s32 CensusSubscribe(RegisterSlot**)
{
    return 1;
}

s32 GameListSubscribe(RegisterSlot**)
{
    return 1;
}

// The 1 only says that the call was accepted: UiIsAuthenticated and UiIsGameConnected still answer
// 0 afterwards.
s32 VundraConnect(RegisterSlot**)
{
    return 1;
}

s32 VundraDisconnect(RegisterSlot**)
{
    return 1;
}

s32 UiIsAuthenticated(RegisterSlot**)
{
    return 0;
}

s32 ConnectToUiSelectedGame(RegisterSlot**)
{
    return 1;
}

s32 CreateUiGame(RegisterSlot**)
{
    return 1;
}

s32 JoinGame(RegisterSlot**)
{
    return 1;
}

s32 AllPlayersReady(RegisterSlot**)
{
    return 0;
}

s32 IsGameHost(RegisterSlot**)
{
    return 0;
}

s32 UiIsGameConnected(RegisterSlot**)
{
    return 0;
}

s32 UiIsGameConnectFailed(RegisterSlot**)
{
    return 0;
}

s32 StartQuickMatch(RegisterSlot**)
{
    return 0;
}

s32 CancelMatchmaking(RegisterSlot**)
{
    return 0;
}

s32 IsMatchMaking(RegisterSlot**)
{
    return 0;
}

s32 UiIsMatchmakingSuccess(RegisterSlot**)
{
    return 0;
}

s32 UiIsMatchmakingInProgress(RegisterSlot**)
{
    return 0;
}

s32 CreateNewGame(RegisterSlot**)
{
    return 0;
}

s32 SetAsOnlineCasualGame(RegisterSlot**)
{
    return 1;
}

s32 SetAsOnlineRankedGame(RegisterSlot**)
{
    return 1;
}

// The casual and the ranked query both answer 1, whichever SetAs native ran before, since neither
// of those records a choice.
s32 IsOnlineCasualGame(RegisterSlot**)
{
    return 1;
}

s32 IsOnlineRankedGame(RegisterSlot**)
{
    return 1;
}

s32 ShouldJoinInvitedGame(RegisterSlot**)
{
    return 0;
}

s32 JoinInvitedGame(RegisterSlot**)
{
    return 0;
}

s32 IsPendingEvent(RegisterSlot**)
{
    return 0;
}

s32 StartupAccountRegistration(RegisterSlot** args)
{
    (void)Text(args, 0);
    return 0;
}

// Unlike the fixed answers above, this depends on the shell's current mode, so it can be true
// while IsLoggedIn is 0.
s32 IsOnlineGame(RegisterSlot**)
{
    return Answer(GetGameShell().GetMultiplayerMode() == MultiplayerMode::ONLINE);
}

s32 IsOnlineGameStarted(RegisterSlot**)
{
    return Answer(GetGameShell().IsOnlineGameStarted());
}

s32 OnlineGameFound(RegisterSlot**)
{
    return Answer(GetGameShell().GetOnlineGameStatus() == OnlineGameStatus::GAME_FOUND);
}

s32 SetUiMultiplayerMode(RegisterSlot**)
{
    GetGameShell().SetUiMultiplayerMode(MultiplayerMode::ONLINE);
    return 1;
}

s32 SetUiNumClients(RegisterSlot** args)
{
    GetGameShell().SetUiNumClients(Int(args, 0));
    return 1;
}

s32 SetAsOnlineGame(RegisterSlot** args)
{
    GetGameShell().SetIsOnlineGame(Bool(args, 0));
    return 1;
}

// A type outside 0-31 adds no bit (a shift that far is undefined here; the
// console's shift clears the bit), so the mask comes back unchanged.
s32 GetEventMask(RegisterSlot** args)
{
    // With mask 5 and type 1 the result is 5 | 2 = 7; with type 40 it stays 5.
    const u32 mask = Id(args, 0);
    const s32 type = Int(args, 1);
    if (type < 0 || type > 31)
        return static_cast<s32>(mask);
    // The shifted 1 is unsigned so that type 31 is a valid shift. That bit is the sign bit of the
    // s32 result, so a returned mask may be negative and still be right.
    return static_cast<s32>(mask | (1u << type));
}

} // namespace Script
