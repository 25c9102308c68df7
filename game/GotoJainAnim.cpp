/*
 * Lifts a token off the board, gives it its new tile while it is in the air, lowers it again and
 * then plays the placed jail animation. Update turns the elapsed game clock into fixed steps, and
 * Step runs the state machine one step at a time. NextWork forecasts the next moment of interest
 * by replaying Step's arithmetic, so a change to the movement in Step has to be made in
 * StepsUntilDown as well. The board holds a pointer to this object from Start until Remove or the
 * destructor takes it back.
 */
#include "game/GotoJainAnim.h"

#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/BasicGameTimer.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/TQSceneViews.h"
#include "rules/NextWork.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

namespace
{
constexpr const char* kJailObjectName = "TheJail";
constexpr const char* kJailAnimationName = "jail";

f32 Faster(f32 speed, f32 cap, f32 step)
{
    // Adds a step without passing the cap: with cap 1.0 and step 0.25, 0.9 becomes 1.0. A speed
    // already at or over the cap is returned unchanged.
    return speed < cap ? (speed + step < cap ? speed + step : cap) : speed;
}
} // namespace

GotoJainAnim::~GotoJainAnim()
{
    cTQGameSceneBoard::GetSingleton()->ForgetJailAnimation(this);
}

void GotoJainAnim::Start(cTQGameSceneToken* token, cTQGameSceneTile* destination)
{
    // Stops an animation still playing while its reference is known, and has to precede the
    // assignments below because it clears the same fields.
    Remove();
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    mToken = token;
    mpDest = destination;
    mMoveSpeed = 0.0f;
    iTQBoardEntities* world = board.GetEntities();
    mHybridRefJail = world != nullptr ? world->FindPlacedAnimation(kJailObjectName) : nullptr;
    mIsOn = false;
    m_bEndReported = false;
    m_bDone = false;
    m_LastUpdate = KESTRA::Clocks::GetActiveGameClock();
    board.SetJailAnimation(this);
    // Without a token the state is off while m_bDone stays false, so the next Update reports the
    // end at once.
    if (token == nullptr)
    {
        mReady = eGJA_State_Off;
        return;
    }
    mReady = eGJA_State_PlayerOff;
    mOrigYPos = token->GetYPos();
}

bool GotoJainAnim::Update()
{
    // The time since the last update the short way round the tick count, so
    // that the count's wrap (or a clock set back) takes one step, not all.
    const cTime now = KESTRA::Clocks::GetActiveGameClock();
    const s64 step = cTime::MsToTicks(BasicGameTimer::StepMs());
    const s64 elapsed = (now - m_LastUpdate).m_Ticks;
    // With a 20 ms step, 65 ms elapsed gives 3 steps and the odd 5 ms are dropped, as m_LastUpdate
    // moves to now. Up to one step, or a negative difference, gives 1.
    const u32 steps = step != 0 && elapsed > step ? static_cast<u32>(elapsed / step) : 1;
    m_LastUpdate = now;
    bool done = false;
    for (u32 i = 0; i < steps && !done; ++i)
        done = Step();
    if (done)
        m_bDone = true;
    return done;
}

u32 GotoJainAnim::StepsUntilDown() const
{
    // 0 means that no movement is under way. Otherwise the result is the number of the step in
    // which the token lands, or kLookAhead if it is still moving by then.
    if (mToken == nullptr || (mReady != eGJA_State_PlayerOff && mReady != eGJA_State_PlayerOn))
        return 0;
    // Step's own arithmetic, on copies.
    bool rising = mReady == eGJA_State_PlayerOff;
    f32 height = mToken->GetYPos();
    f32 speed = mMoveSpeed;
    for (u32 steps = 1; steps < kLookAhead; ++steps)
    {
        if (rising)
        {
            height += speed;
            if (height > kRiseHeight)
            {
                speed = 0.0f;
                rising = false;
            }
            speed = Faster(speed, kMaxRiseSpeed, kSpeedStep);
            continue;
        }
        height -= speed;
        if (height < mOrigYPos)
            return steps;
        speed = Faster(speed, kMaxFallSpeed, kSpeedStep);
    }
    return kLookAhead;
}

u32 GotoJainAnim::StepsUntilEnd() const
{
    // Step's own rule: every step before the animation has ended updates it,
    // the first after answers the end.
    if (mHybridRefJail == nullptr || !mHybridRefJail->HasAnimationPlugin())
        return 1;
    const u32 updates = mHybridRefJail->UpdatesUntilComplete();
    return updates < kLookAhead ? updates + 1 : kLookAhead;
}

u32 GotoJainAnim::NextWork(u32 nowMs) const
{
    if (m_bDone)
        return kNoWork;
    const u32 steps = mReady == eGJA_State_PlayAnim ? StepsUntilEnd() : StepsUntilDown();
    const u32 step = BasicGameTimer::StepMs();
    if (steps <= 1 || step == 0)
        return nowMs;
    // Last update at 1000 ms and 5 steps of 20 ms give 1100. The sum is made in 64 bits so that it
    // cannot wrap, and a result that reaches kNoWork is held one below it, or it would be read as
    // no work.
    const u64 at = static_cast<u64>(static_cast<u32>(m_LastUpdate.ToMs())) + static_cast<u64>(steps) * step;
    if (at <= nowMs)
        return nowMs;
    return at >= kNoWork ? kNoWork - 1 : static_cast<u32>(at);
}

bool GotoJainAnim::Step()
{
    switch (mReady)
    {
    case eGJA_State_PlayerOff:
    {
        f32 height = mToken->GetYPos() + mMoveSpeed;
        // The new height uses the speed from before this step, so the first step after Start does
        // not move the token. On passing the top the speed restarts from 0 for the fall.
        if (height > kRiseHeight)
        {
            mMoveSpeed = 0.0f;
            mReady = eGJA_State_PlayerOn;
            // Up above the board the token changes squares: it comes down
            // into the jail's cell.
            if (mpDest != nullptr)
            {
                mToken->mMovingToTile = false;
                mToken->mTargetTile = static_cast<u32>(mpDest->GetIndex());
                mToken->AddToTile(mpDest, true, true);
            }
        }
        mMoveSpeed = Faster(mMoveSpeed, kMaxRiseSpeed, kSpeedStep);
        mToken->SetYPos(height);
        return false;
    }
    case eGJA_State_PlayerOn:
    {
        f32 height = mToken->GetYPos() - mMoveSpeed;
        if (height < mOrigYPos)
        {
            height = mOrigYPos;
            mReady = eGJA_State_PlayAnim;
            // Without a playable animation mIsOn stays false and the next step reports the end.
            if (mHybridRefJail != nullptr && mHybridRefJail->HasAnimationPlugin())
            {
                cMatrix identity;
                identity.BuildIdentity();
                mHybridRefJail->SetMatrix(identity);
                mHybridRefJail->StartAnimation(kJailAnimationName, false);
                for (u32 i = 0; i < kStartSteps; ++i)
                    mHybridRefJail->StepAnimation(0.0f);
                mIsOn = true;
            }
        }
        mMoveSpeed = Faster(mMoveSpeed, kMaxFallSpeed, kSpeedStep);
        mToken->SetYPos(height);
        return false;
    }
    case eGJA_State_PlayAnim:
        if (mHybridRefJail == nullptr || !mHybridRefJail->HasAnimationPlugin() ||
            mHybridRefJail->IsAnimationComplete())
            return true;
        mHybridRefJail->Update(0.0f);
        return false;
    case eGJA_State_Off:
        return true;
    }
    return true;
}

void GotoJainAnim::Remove()
{
    if (mIsOn && mHybridRefJail != nullptr)
        mHybridRefJail->StopAnimation();
    mIsOn = false;
    mReady = eGJA_State_Off;
    mToken = nullptr;
    mpDest = nullptr;
    mHybridRefJail = nullptr;
    // A removed animation counts as ended and reported: Update(player) logs no end for it, and
    // NextWork answers kNoWork.
    m_bEndReported = true;
    m_bDone = true;
    cTQGameSceneBoard::GetSingleton()->ForgetJailAnimation(this);
}

void GotoJainAnim::Start(u32 player)
{
    SceneLog::Write("jail-animation start player %u", static_cast<unsigned>(player));
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    const cTQCGameState* state = board.GetGameState();
    const cTQPlayerState* p = state != nullptr ? state->GetPlayer(static_cast<s32>(player)) : nullptr;
    // An unknown player leads to a null token; the start is logged all the same, and the first
    // Update(player) logs the matching end.
    Start(p != nullptr ? board.GetToken(p->GetTokenID()) : nullptr, board.GetTile(kJailSquare));
}

bool GotoJainAnim::Update(u32 player)
{
    const bool done = Update();
    if (done && !m_bEndReported)
    {
        SceneLog::Write("jail-animation end player %u", static_cast<unsigned>(player));
        m_bEndReported = true;
    }
    return done;
}

} // namespace Tenz
