// The game-state manager: a module and message handler that follows the load
// of the game database and the chapters.
//
// Created with the game services; it links itself to iMsgPausedTick (0x8000)
// when constructed, which gives it its place among that message's handlers.
// LoadGame marks the game database stream as awaited. Its state machine and its
// paused-tick work come with the entity framework. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

class ManagerGameState final : public iModule,
                               public QXS::CEventHandler,
                               public BasicSingleton<ManagerGameState>
{
public:
    enum eState : s32
    {
        GAMESTATE_NONE = 0,
        GAMESTATE_WAITING_GAMESTREAM = 1,
    };

    ManagerGameState();
    ~ManagerGameState() override;

    const char* GetpModuleName() const override { return "ManagerGameState"; }
    void HandleEvents(QXS::CMsg& msg) override;

    void LoadGame() { m_State = GAMESTATE_WAITING_GAMESTREAM; }
    eState GetState() const { return m_State; }

private:
    eState m_State = GAMESTATE_NONE;
};
