// A moving token on the screen: on either television the program's pictures
// come at their own pace (every second retrace: 29.97 a second on an NTSC
// console, 25 on a PAL one) and the game's steps at theirs (25 a second), and
// every picture taken while a token rides shows it somewhere new.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/loop/Clocks.h"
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

// The seat's token model as the last picture showed it (false without one).
bool ShownTokenMatrix(int seat, cMatrix& shown)
{
    const std::string name = "Token" + std::to_string(seat) + "Model";
    Hybrid* model = gHybridManager.GetpHybridFromEntityName(name.c_str(), 0);
    auto* render = model != nullptr
                       ? static_cast<PluginRender*>(gHybridManager.GetpPlugin(model, PluginRender::kEnum))
                       : nullptr;
    if (render == nullptr || render->mDynamicMesh.m_pModel == nullptr)
        return false;
    shown = render->mDynamicMesh.m_pModel->mLastLocator;
    return true;
}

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
                    if (pictures > 1 && std::memcmp(&shown, &last, sizeof shown) == 0)
                    {
                        ++repeats;
                        at += " " + std::to_string(pictures);
                    }
                    last = shown;
                }
                if (pictures < 8)
                    return "the ride showed only " + std::to_string(pictures) + " pictures";
                if (repeats != 0)
                    return std::to_string(repeats) + " of the ride's " + std::to_string(pictures) +
                           " pictures showed the token where the one before had (pictures" + at + ")";
                return {};
            },
            {{"TENURA_SEATS", "human,easy"},
             {"TENURA_SEED", "7"},
             {"TENURA_GAMECODE", gameCode},
             {"TENURA_FLASH", ProgramRuns::TempFolder("flash", std::string("motion-") + gameCode).string()}});
    }
}

} // namespace
