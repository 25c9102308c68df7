// A token on the screen: on either television the program's pictures come at
// their own pace (every second retrace: 29.97 a second on an NTSC console, 25
// on a PAL one) and the game's steps at theirs (25 a second), and every
// picture taken while a token rides shows it somewhere new; a token's first
// picture shows it where the game put it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/loop/Clocks.h"
#include "game/GameFlowStateController.h"
#include "game/GameState.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginRender.h"
#include "tests/program/StartedProgram.h"
#include "tests/tools/disc/SampleDiscSupport.h"

namespace
{

// The seat (1 to 4) whose token entity rides now, 0 when none does.
int RidingSeat()
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    for (int seat = 1; seat <= 4; ++seat)
    {
        const std::string name = "Tenura_Token" + std::to_string(seat);
        const Entities::Entity* token = entities->FindEntity(entities->FindEntityIdByName(name.c_str()));
        if (token != nullptr && token->GetVariable("Moving") != 0)
            return seat;
    }
    return 0;
}

// The seat's token model as the last picture showed it (false without one,
// or, when asked, while it was hidden).
bool ShownTokenMatrix(int seat, cMatrix& shown, bool onlyShown = false)
{
    const std::string name = "Token" + std::to_string(seat) + "Model";
    Hybrid* model = gHybridManager.GetpHybridFromEntityName(name.c_str(), 0);
    auto* render = model != nullptr
                       ? static_cast<PluginRender*>(gHybridManager.GetpPlugin(model, PluginRender::kEnum))
                       : nullptr;
    if (render == nullptr || render->mDynamicMesh.m_pModel == nullptr)
        return false;
    const cModelInstance* instance = render->mDynamicMesh.m_pModel->mpInstance;
    if (onlyShown && (instance == nullptr || instance->mHiddenFlag != 0))
        return false;
    shown = render->mDynamicMesh.m_pModel->mLastLocator;
    return true;
}

// What the game did while a picture repeated the one before: whether the
// token's entity had moved, the in-game render clock had moved, the game was
// paused, the game flow stood elsewhere than running (placed objects step only
// while it runs).
class RideWitness
{
public:
    explicit RideWitness(int seat) : mSeat(seat) { Look(); }
    void Picture(bool repeated)
    {
        const cVector position = mPosition;
        const s32 clock = mClock;
        Look();
        if (!repeated)
            return;
        mEntityMoved += std::memcmp(&position, &mPosition, sizeof position) != 0 ? 1 : 0;
        mClockMoved += clock != mClock ? 1 : 0;
        mPaused += GameState::IsPaused() ? 1 : 0;
        const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        mNotRunning += flow == nullptr || flow->GetState() != GAMESTATE_GAME_RUNNING ? 1 : 0;
    }
    std::string Said() const
    {
        return "while they repeated, the entity moved " + std::to_string(mEntityMoved) +
               " times, the in-game render clock " + std::to_string(mClockMoved) +
               " times, the game was paused " + std::to_string(mPaused) +
               " times, the flow was not running " + std::to_string(mNotRunning) + " times";
    }

private:
    void Look()
    {
        const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
        const std::string name = "Tenura_Token" + std::to_string(mSeat);
        if (const Entities::Entity* token = entities->FindEntity(entities->FindEntityIdByName(name.c_str())))
            mPosition = token->GetPosition();
        mClock = KESTRA::Clocks::m_GameRenderClock[0].m_Ticks;
    }
    int mSeat;
    cVector mPosition{};
    s32 mClock = 0;
    int mEntityMoved = 0, mClockMoved = 0, mPaused = 0, mNotRunning = 0;
};

// The person accepts until a token rides, then the pictures of its ride are
// compared one with the next (on the stepped clock, a picture at most a pass).
TEST(SampleDiscMotion, EveryPictureOfARideShowsTheTokenMovedOnEitherTelevision)
{
    for (const char* gameCode : {"SK4E", "SK4P"})
    {
        SCOPED_TRACE(gameCode);
        ProgramRuns::InChild(
            SampleDiscTest::WriteSampleDisc(std::string("motion-") + gameCode),
            [](ProgramRuns::StartedProgram& program) -> std::string
            {
                WPADHostConnect(0);
                if (!ProgramRuns::PressAcceptUntil(
                        program, [] { return RidingSeat() != 0; }, 8000))
                    return "no token rode";
                const int seat = RidingSeat();
                cMatrix last;
                if (!ShownTokenMatrix(seat, last))
                    return "the riding token has no model";
                s32 lastPicture = KESTRA::Clocks::m_Clocks[1].m_Ticks;
                int pictures = 0, repeats = 0;
                RideWitness witness(seat);
                std::string at;
                for (int passes = 0; RidingSeat() == seat && passes < 1000; ++passes)
                {
                    program.Pass();
                    const s32 picture = KESTRA::Clocks::m_Clocks[1].m_Ticks;
                    cMatrix shown;
                    if (picture == lastPicture || RidingSeat() != seat || !ShownTokenMatrix(seat, shown))
                        continue;
                    lastPicture = picture;
                    ++pictures;
                    // The first picture may show the token where it stood:
                    // the ride's first step need not have moved it yet.
                    const bool repeated = pictures > 1 && std::memcmp(&shown, &last, sizeof shown) == 0;
                    if (repeated)
                    {
                        ++repeats;
                        at += " " + std::to_string(pictures);
                    }
                    witness.Picture(repeated);
                    last = shown;
                }
                if (pictures < 8)
                    return "the ride showed only " + std::to_string(pictures) + " pictures";
                if (repeats != 0)
                    return std::to_string(repeats) + " of the ride's " + std::to_string(pictures) +
                           " pictures showed the token where the one before had (pictures" + at + "; " +
                           witness.Said() + ")";
                return {};
            },
            {{"TENURA_SEATS", "human,easy"},
             {"TENURA_SEED", "7"},
             {"TENURA_GAMECODE", gameCode},
             {"TENURA_FLASH", ProgramRuns::TempFolder("flash", std::string("motion-") + gameCode).string()}});
    }
}

// The first picture that shows a token shows it where the game put it: until
// the first token rides, every picture of a token shows it on the square the
// first one did (a level that places its tokens shown would show them first where
// it placed them, then on their squares).
TEST(SampleDiscMotion, TheFirstPictureOfATokenShowsItWhereTheGamePutIt)
{
    ProgramRuns::InChild(
        SampleDiscTest::WriteSampleDisc("first-token-picture"),
        [](ProgramRuns::StartedProgram& program) -> std::string
        {
            WPADHostConnect(0);
            cMatrix first[4];
            bool seen[4] = {};
            int picture = 0;
            s32 lastPicture = KESTRA::Clocks::m_Clocks[1].m_Ticks;
            std::string moved;
            const auto Look = [&]
            {
                const s32 now = KESTRA::Clocks::m_Clocks[1].m_Ticks;
                if (now == lastPicture)
                    return;
                lastPicture = now;
                ++picture;
                for (int seat = 1; seat <= 4; ++seat)
                {
                    cMatrix shown;
                    if (!ShownTokenMatrix(seat, shown, true))
                        continue;
                    if (!seen[seat - 1])
                    {
                        seen[seat - 1] = true;
                        first[seat - 1] = shown;
                    }
                    else if (moved.empty() && (std::fabs(shown.wa.x - first[seat - 1].wa.x) > 0.01f ||
                                               std::fabs(shown.wa.z - first[seat - 1].wa.z) > 0.01f))
                        moved = "token " + std::to_string(seat) + " first shown at (" +
                                std::to_string(first[seat - 1].wa.x) + ", " +
                                std::to_string(first[seat - 1].wa.z) + ") stood at (" +
                                std::to_string(shown.wa.x) + ", " + std::to_string(shown.wa.z) +
                                ") in picture " + std::to_string(picture) + " before any token rode";
                }
            };
            if (!ProgramRuns::PressAcceptUntil(
                    program,
                    [&]
                    {
                        if (RidingSeat() != 0)
                            return true;
                        Look();
                        return false;
                    },
                    8000))
                return "no token rode";
            if (!seen[0] || !seen[1])
                return "a seated token was never shown before the first ride";
            return moved;
        },
        {{"TENURA_SEATS", "human,easy"},
         {"TENURA_SEED", "7"},
         {"TENURA_FLASH", ProgramRuns::TempFolder("flash", "first-token-picture").string()}});
}

} // namespace
