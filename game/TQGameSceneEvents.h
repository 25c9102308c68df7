// The game scene manager: the one object (m_Manager) that takes the rules
// engine's scene events, starts their camera changes, messages and scene
// actions, and holds the rules back while an event waits; and the scene
// camera's screens. Main thread only.
#pragma once

#include "game/Babble2Callback.h"
#include "rules/PresenterGameScene.h"

class cTQPropertyTile;
class cTQTile;

namespace Tenz
{

class cTQGameState;
class cTQPlayerState;
class iTQSceneCallbacks;

class cTQGameSceneManager final : public Babble2Callback
{
public:
    // The scene events. The one manager (m_Manager) takes each event of the
    // rules engine: a camera change, a fade, a message, and for most a scene
    // action. An event that must hold the rules back raises the wait flag,
    // which the action lowers when it ends (EventEnded); once it is down, the
    // next Update reports the end of the event to the simulator where the
    // event needs a report (the start of the game, the host character's move,
    // the end of tile processing: EndRound). A wait that nothing would lower
    // (an action that finds no slot, or has nothing to show here) is lowered
    // at once. One flag: a second event while one waits takes its place.
    static cTQGameSceneManager m_Manager;

    iTQSceneCallbacks* m_pSimulator = nullptr;
    cTQGameState* m_pGameState = nullptr;
    cTQPlayerState* m_pEventPlayer = nullptr;
    eTQEvent m_eCurrentEvent = eTQE_NumEvents;
    Babble2Element* m_pBabblePauseElement = nullptr;
    bool m_bPausedForEvent = false;
    bool m_bAllowSpeechSkipping = false;

    // The simulator to report to and its game state (not owned).
    void Init(iTQSceneCallbacks* simulator, cTQGameState* gameState);
    // m_pEventPlayer keeps its value.
    void Deinit();
    // The board the events move the camera and clear the dice of (not
    // owned; none: nothing moves).
    void SetBoard(iTQPresenterGameScene* board) { m_pBoard = board; }
    [[nodiscard]] iTQPresenterGameScene* GetBoard() const { return m_pBoard; }
    // The main entry: flag1 is the property celebration's show-stamp flag,
    // flag2 the token move's backwards flag.
    void TriggerEvent(eTQEvent event, cTQPlayerState* player, cTQTile* tile, bool flag1, bool flag2);
    // The short form: only records the event, which the next Update clears
    // without a report.
    void TriggerEvent(eTQEvent event, s32 number, s32 data1, s32 data2);
    // Each raise and each fall of the wait is written to the scene log ("scene
    // wait event N"; "scene wait lowered event N by the end of event M's
    // action" in an action's Deinit, "... at once" otherwise).
    void WaitForEvent(eTQEvent event);
    // Lowers the wait flag whatever the event.
    void EventEnded(eTQEvent event);
    // Once a simulation frame, after the action manager's update.
    void Update();
    [[nodiscard]] bool IsBusy() const { return m_bPausedForEvent || m_pBabblePauseElement != nullptr; }
    void ShowingNonInGameScreen(bool showing) { (void)showing; }
    // Kept for a speech player; nothing calls them here.
    void BabbleQueued(Babble2Element* element, void* callState) override;
    void BabblePlayEnd(Babble2Element* element, void* callState) override;

    cTQGameSceneManager() = default;
    cTQGameSceneManager(const cTQGameSceneManager&) = delete;
    cTQGameSceneManager& operator=(const cTQGameSceneManager&) = delete;

private:
    // The token move: the player's token to the square (no wait).
    void StartTokenMove(cTQPlayerState* player, cTQTile* tile, bool backwards);
    // A change of hands leaves no player holding the property's group while
    // a square of it is lit.
    [[nodiscard]] bool BreaksLitGroup(const cTQPropertyTile* property) const;

    // A colour group completed by the last change of hands, celebrated once
    // that change's wait has ended.
    cTQPlayerState* m_pFormedPlayer = nullptr;
    cTQTile* m_pFormedTile = nullptr;

    iTQPresenterGameScene* m_pBoard = nullptr;
};

// Which board "screen" is shown; the first switch to the overhead screen (1
// in the classic mode, 2 in quick-play) moves the board to the overhead
// camera, a screen already shown changes nothing.
class cTQGameSceneCamera
{
public:
    s32 m_eActiveGameMode = 0; // 0 classic, 1 quick-play
    u16 m_uCamIdx = 0;
    const char* m_pcCurCamName = nullptr;
    bool m_camera_zoomed_in = false;
    u32 m_eCurrentScreen = 0xFFFFFFFFu;
    bool m_MovingToTarget = false;
    f32 m_CurrentFOV = 0.0f;
    f32 m_TargetFOV = 0.0f;

    void Init(s32 mode);
    void SetBoard(iTQPresenterGameScene* board) { m_pBoard = board; }
    void SwitchToScreen(u32 screen);
    [[nodiscard]] bool GetCameraZoomSetting() const { return m_camera_zoomed_in; }
    void Deinit() {}
    void Update() {}
    void ChangeCamera(const char* name, bool flag, f32 time)
    {
        (void)name;
        (void)flag;
        (void)time;
    }

private:
    iTQPresenterGameScene* m_pBoard = nullptr;
};

extern cTQGameSceneCamera gTQGameSceneCamera;

} // namespace Tenz
