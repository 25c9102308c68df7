// The go-to-jail animation: the jailed player's token rises from the board
// to a height of 15, speeding up by 0.1 a frame to at most 2.0 a frame, is
// carried over to its destination (the jail's square) while it is up, comes
// down speeding up to at most 1.0 a frame and stops exactly at the height it
// started from; then the jail's placed object ("TheJail") plays its "jail"
// animation. The simulator starts it, asks each frame of the jail turn
// whether it has finished, and removes it afterwards. One object, driven
// by the simulator; main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "rules/PresenterJailAnimation.h"

class cTQGameSceneTile;
class cTQGameSceneToken;

namespace Tenz
{

class iTQPlacedAnimation;

class GotoJainAnim final : public iTQPresenterJailAnimation
{
public:
    enum eGJA_State : s32
    {
        eGJA_State_Off = 0,
        eGJA_State_PlayerOff = 1,
        eGJA_State_PlayerOn = 2,
        eGJA_State_PlayAnim = 3,
    };
    static constexpr f32 kRiseHeight = 15.0f;
    static constexpr f32 kMaxRiseSpeed = 2.0f;
    static constexpr f32 kMaxFallSpeed = 1.0f;
    static constexpr f32 kSpeedStep = 0.1f;
    static constexpr s32 kJailSquare = 10;
    static constexpr u32 kStartSteps = 7;

    eGJA_State mReady = eGJA_State_Off;
    f32 mMoveSpeed = 0.0f;
    f32 mOrigYPos = 0.0f;
    iTQPlacedAnimation* mHybridRefJail = nullptr;
    cTQGameSceneToken* mToken = nullptr;
    cTQGameSceneTile* mpDest = nullptr;
    bool mIsOn = false;

    GotoJainAnim() = default;
    ~GotoJainAnim() override;
    GotoJainAnim(const GotoJainAnim&) = delete;
    GotoJainAnim& operator=(const GotoJainAnim&) = delete;

    // Lifts the token and carries it to the destination (null token: there
    // is nothing to lift and the animation has ended at once).
    void Start(cTQGameSceneToken* token, cTQGameSceneTile* destination);
    // One frame: true once the animation has ended (and when none runs). An
    // update takes one step, and one more for each further whole step of the
    // game clock (the clock dispatcher's step) since the start or the last
    // update: an update after frames in which nobody updated it leaves it as
    // an update in each of them would.
    bool Update();
    // The earliest game time (whole milliseconds) at which an update could
    // do more than move the token out of sight or play the jail's animation
    // on (see rules/NextWork.h): the update whose steps bring the token down
    // into its cell, then the one whose steps end the animation (as soon as
    // the jail's object can say); nowMs without a clock step; kNoWork when
    // none runs.
    [[nodiscard]] u32 NextWork(u32 nowMs) const;
    // Lowers the jail's animation and forgets the token.
    void Remove();
    // Whether the animation waits for frames: from its start until an
    // Update has answered that it ended (that frame included).
    [[nodiscard]] bool IsRunning() const { return !m_bDone; }

    // The simulator's calls: the player's token (the board's) into the jail
    // square; the frame's Update whichever player asks.
    void Start(u32 player) override;
    bool Update(u32 player) override;

private:
    bool Step();
    // The steps until the one that brings the token down, that one included
    // (at most kLookAhead): 0 once it is down or when no token moves.
    [[nodiscard]] u32 StepsUntilDown() const;
    // The steps until the one that answers the end, that one included (at
    // most kLookAhead), once the token is down.
    [[nodiscard]] u32 StepsUntilEnd() const;
    static constexpr u32 kLookAhead = 1024;

    // The game clock of the start or the last update.
    cTime m_LastUpdate;

    bool m_bEndReported = true;
    bool m_bDone = true;
};

} // namespace Tenz
