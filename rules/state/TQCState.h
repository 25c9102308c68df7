// The game states of the live game state machine; what each state does is the
// simulator's.
#pragma once

#include "platform/os/OSTypes.h"

namespace eTQCState
{
enum eTQCState : s32
{
    BEGIN_GAME = 0,
    INTRO_INTRO = 1,
    INTRO_START = 2,
    INTRO_ROLLDICE_PROMPT = 3,
    INTRO_ROLLDICE = 4,
    INTRO_DECIDEFIRSTPLAYER = 5,
    INITIAL_AUCTION = 6,
    BEGIN_ROUND = 7,
    PREVIEW_CAM_FLYBY = 8,
    CHECK_JAIL_OPTIONS = 9,
    ROLL_DICE = 10,
    PROCESS_BOARD = 11,
    TRADING = 12,
    AUCTION = 13,
    END_ROUND = 14,
    END_GAME = 15,
    EXIT_GAME_TO_FE = 16,
    DEMOMODE_ENDGAME_WAIT = 17,
    TRANSITIONING_TO_NEXT_STATE = 18,
    NO_NEXT_STATE = 19,
    NUM_STATES = 20,
};
} // namespace eTQCState
