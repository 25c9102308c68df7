#include "game/GotoJainAnim.h"

#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/TQSceneViews.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

namespace
{
constexpr const char* kJailObjectName = "TheJail";
constexpr const char* kJailAnimationName = "jail";

f32 Faster(f32 speed, f32 cap, f32 step)
{
    return speed < cap ? (speed + step < cap ? speed + step : cap) : speed;
}
} // namespace

GotoJainAnim::~GotoJainAnim()
{
    cTQGameSceneBoard::GetSingleton()->ForgetJailAnimation(this);
}

void GotoJainAnim::Start(cTQGameSceneToken* token, cTQGameSceneTile* destination)
{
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
    board.SetJailAnimation(this);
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
    const bool done = Step();
    if (done)
        m_bDone = true;
    return done;
}

bool GotoJainAnim::Step()
{
    switch (mReady)
    {
    case eGJA_State_PlayerOff:
    {
        f32 height = mToken->GetYPos() + mMoveSpeed;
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
