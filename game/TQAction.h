// Scene actions and the action manager that runs them.
//
// Every animated reaction of the board scene to a rules event is a scene
// action: a global object of a class derived from cTQAction, handed to the one
// action manager (gTQActionManager), which runs at most two at a time and ends
// each when its finish trigger fires. An action has one trigger: a time (in
// game-clock ticks) or a polled function, either calling the action's own
// Trigger once, or ending the action.
//
// Trigger times are kept in ticks of the active timeline's game clock (4000 a
// second) and compared the short way round the 32-bit count, so a trigger is
// exact to the tick however long the game has run. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "game/Babble2Callback.h"
#include "platform/os/OSTypes.h"

namespace Tenz
{

class cTQBasePlayer;

class cTQAction
{
public:
    enum eTriggerState : s32
    {
        TIME = 0,
        FUNC = 1,
        FINISH = 2,
    };
    using TriggerFunction = bool (*)();

    struct TriggerData
    {
        bool active = false;
        eTriggerState state = TIME;
        cTime triggerOnTime;
        TriggerFunction pFunc = nullptr;
    };

    // Watches a streamed speech sample: ready once all of it has arrived. No
    // speech is streamed in this system, so it stays not ready.
    class SampleStart final : public Babble2Callback
    {
    public:
        bool IsReady = false;

        void BabblePlayStreaming(Babble2Element* element, void* callState, s32 percent)
        {
            (void)element;
            (void)callState;
            if (percent >= 100)
                IsReady = true;
        }
    };

    TriggerData mTrigger;

    cTQAction() = default;
    virtual ~cTQAction() = default;
    cTQAction(const cTQAction&) = delete;
    cTQAction& operator=(const cTQAction&) = delete;

    virtual void Init() {}
    virtual void Update(const cTime& time) { (void)time; }
    virtual void Render(const void* scene, const cTime& time)
    {
        (void)scene;
        (void)time;
    }
    virtual void Trigger() {}
    virtual void Deinit() {}
    // The armed trigger at the frame's time: a time or function trigger that
    // fires calls Trigger once; a finish that fires answers false (the action
    // has ended). Answers true while the action goes on.
    virtual bool UpdateTrigger(const cTime& time);

    // A call of Trigger seconds from now (game clock of the active timeline).
    void SetTrigger(f32 seconds);
    // A call of Trigger once function answers true, polled every frame.
    void SetTrigger(TriggerFunction function);
    // The end of the action seconds from now.
    void SetFinished(f32 seconds);
    // The end of the action once function answers true.
    void SetFinished(TriggerFunction function);

    // Ready-made trigger functions: at once; once the full-screen fade has
    // ended; once the message box holds nothing (or only a message that does
    // not hold the game).
    static bool CameraWaitCallback();
    static bool FadeCallBack();
    static bool PopupWaitCallback();

    // The player's newest button press as an input code: 0 accept, 9-11 three
    // of the directions, 12 the fourth, 6 none (also while the message box
    // shows a dialog, or for a player without a controller).
    [[nodiscard]] static s32 GetPlayerButtonPress(const cTQBasePlayer* player);
    // The same for buttons held down.
    [[nodiscard]] static s32 GetPlayerButtonState(const cTQBasePlayer* player);

    // The game time the armed time trigger or timed finish waits for; false
    // when none is armed or the trigger is a polled function.
    [[nodiscard]] bool GetArmedTime(cTime& out) const;
    // With no trigger armed: the earliest game time at which Update could
    // change anything (false: never by itself; what it waits for answers for
    // itself). By default every frame.
    [[nodiscard]] virtual bool NextUpdate(const cTime& now, cTime& due) const
    {
        due = now;
        return true;
    }

private:
    static s32 ReadButtons(const cTQBasePlayer* player, bool pressedThisFrame);
};

class cTQActionManager
{
public:
    static constexpr u32 kNumSlots = 2;

    cTQAction* mpCurrentAction[kNumSlots] = {};

    // Puts the action in the first free slot, disarmed, and calls its Init.
    // Nothing happens to an action that already runs. Answers whether the
    // action runs now: false when both slots are taken (the action is then
    // not started at all).
    bool SetAction(cTQAction* action);
    // Slot 0, then slot 1: the action's Update and its trigger; an action whose
    // finish fired is ended (Deinit) and leaves its slot. An action that slot
    // 0's update starts into slot 1 runs in the same pass.
    void Update(const cTime& time);
    void Render(const void* scene, const cTime& time);
    [[nodiscard]] bool IsActive() const
    {
        return mpCurrentAction[0] != nullptr || mpCurrentAction[1] != nullptr;
    }
    [[nodiscard]] bool IsActionActive(const cTQAction* action) const
    {
        return action != nullptr && (mpCurrentAction[0] == action || mpCurrentAction[1] == action);
    }
    // Disarms and drops every running action, without Deinit.
    void CancelCurrentAction();
    // Whether an action's Deinit runs now (the scene's events tell a wait
    // an action's end lowers from one lowered at once).
    [[nodiscard]] bool IsEndingAction() const { return m_pEnding != nullptr; }

    // The earliest game time at which an Update could change anything: the
    // earliest armed time of the running actions; now while one polls a
    // function; for one with no trigger armed, its NextUpdate; false with
    // nothing running or nothing due.
    [[nodiscard]] bool NextDue(const cTime& now, cTime& out) const;

private:
    // The action whose Deinit runs (none: null).
    cTQAction* m_pEnding = nullptr;
};

extern cTQActionManager gTQActionManager;

} // namespace Tenz
