// The services a game's session shows the game through, as start-up
// assembles them for the program's world and for any program with a world of
// its own (the table): the complete presenter (the board scene's message box,
// the card, auction and property-management screens, the heads-up display,
// the jail animation, the property tags, the towers, the game shell, the UI
// manager, the host's cameos and the sequence skipper; the scene is the
// session's own) and the screens the session steps after the scene (the
// auction and card screens, the towers). Main thread only.
#pragma once

#include "game/TenuraSession.h"

namespace Tenz
{
class cTQCGameState;
class iTQBoardData;
} // namespace Tenz

namespace QXS::StartUp
{

// The clients' presenter and their popups on the heads-up display, the turn
// summary, the text lookup of the message box
// and of the squares' names (the string manager) and the saved games' avatar
// fields (the game launcher and the avatar library), for the whole program.
void InstallGamePresenters();

// The screens' side of the board world's modules (BoardScreens.h).
void InstallBoardScreens();

// The board scene's entities, before the board starts: with a level board
// (the squares of the board chapter), the chapter's placed objects
// (TQBoardLevel.h); without, the fixture's (TQBoardFixture.h). The players'
// tokens are seated as the session's services are made.
void PlaceGameBoard(const Tenz::iTQBoardData* levelBoard);

// The services of a game about to start on its game state: every per-game
// service and screen set back to its start (the message box, the jail
// animation, the property tags, the towers, the heads-up display, the turn
// summary), the screens bound to the session's scene callbacks and the host's
// cameos to the game until the session stops. A game service the program did
// not create (its singleton is missing) is left out of the presenter.
[[nodiscard]] const TenuraSession::sServices& GameSessionServices(TenuraSession& session,
                                                                  Tenz::cTQCGameState& gameState);

// A game's screens and accounts torn down: the accounts data and both trade
// records cleared, the screens' current player 0, the display's overlay off.
void TearDownGameScreens();

} // namespace QXS::StartUp
