// The 3-D sprite's rectangle and the movie module's states without a movie
// player (the program's player holds no movie).
#include <gtest/gtest.h>

#include "../ModuleTestSupport.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleRender3DSprite.h"

namespace
{

using namespace Entities;

// Tests the 3-D sprite's corner computation and the movie module's state changes. Each test builds
// an entity from a blueprint, then calls the module or sends messages through its entity. With no
// movie in the player, any step that looks for a running one falls back to Stopped, and the tests
// use this to see when the module looks.
class Render3DSprite : public ModuleTest::World
{
protected:
    ModuleRender3DMovie* Movie(const char* name, bool playNow, bool repeat)
    {
        auto* blueprint =
            static_cast<BlueprintModuleRender3DMovie*>(BlueprintModuleRender3DMovie::Construct());
        blueprint->m_PlayNow = playNow;
        blueprint->m_Repeat = repeat;
        // The name is fixed because the script test reads it back.
        blueprint->m_MovieName = "Intro";
        AddBlueprint(name, {blueprint});
        return ModuleOf<ModuleRender3DMovie>(Create(name, name), KindOf::KINDOF_RENDER_3D_MOVIE);
    }
    // For messages without a payload, such as pause and unpause. Play carries a movie name and is
    // built in the test.
    static void Send(ModuleRender3DMovie& movie, s32 id)
    {
        MessageDataDrivenNoData message(id);
        (void)movie.GetEntity().HandleMessage(message, kNoEntity);
    }
};

} // namespace

TEST_F(Render3DSprite, TheRectangleLiesInTheEntityXZPlaneCentredOnIt)
{
    auto* blueprint = static_cast<BlueprintModuleRender3DSprite*>(BlueprintModuleRender3DSprite::Construct());
    // Only x and z count: half extents of 1 along the entity's x and 2 along its z. The 5 in y
    // must not show up in the corners.
    blueprint->m_Size = cVector(2, 5, 4, 0);
    AddBlueprint("Sign", {blueprint});
    const u32 id = Create("Sign", "Sign", cVector(10, 1, -3));
    auto* sprite = ModuleOf<ModuleRender3DSprite>(id, KindOf::KINDOF_RENDER_3D_SPRITE);
    ASSERT_NE(sprite, nullptr);
    cMatrix world = sprite->GetEntity().GetWorldMatrix();
    // A quarter turn about y: the entity's x axis points along world -z.
    world.xa = cVector(0, 0, -1, 0);
    world.za = cVector(1, 0, 0, 0);
    cVector corners[4];
    sprite->Corners(world, corners);
    // The order is (-x,-z), (+x,-z), (+x,+z), (-x,+z). For the first, -1 times xa is (0,0,1) and
    // -2 times za is (-2,0,0), so (10,1,-3) becomes (8,1,-2).
    EXPECT_EQ(corners[0], cVector(8, 1, -2));
    EXPECT_EQ(corners[1], cVector(8, 1, -4));
    EXPECT_EQ(corners[2], cVector(12, 1, -4));
    EXPECT_EQ(corners[3], cVector(12, 1, -2));
    EXPECT_EQ(sprite->GetMaterialHandle(), sprite->m_MaterialId) << "no texture: no material";
    EXPECT_EQ(sprite->GetColor(), 0x80808080u);
    EXPECT_EQ(sprite->GetModelRender(), nullptr);
}

TEST_F(Render3DSprite, AMovieWithoutPlayNowOrRepeatWaitsForTheMessageAndStopsWhenNoMovieRuns)
{
    ModuleRender3DMovie* movie = Movie("Screen", false, false);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->m_MovieState, MovieState::Stopped);
    (void)movie->Update(KESTRA::Clocks::GetActiveGameClock());
    // Without PlayNow an update does not start anything.
    EXPECT_EQ(movie->m_MovieState, MovieState::Stopped);

    MessageGeneric<const char*, KilnorMessage::MESSAGE_PLAY_MOVIE> play("Credits");
    (void)movie->GetEntity().HandleMessage(play, kNoEntity);
    // The message sets the state without asking the player; the missing movie is noticed only at
    // the unpause below.
    EXPECT_EQ(movie->m_MovieState, MovieState::Playing);
    EXPECT_EQ(movie->m_MovieName, "Credits");
    Send(*movie, KilnorMessage::MESSAGE_PAUSE_MOVIE);
    EXPECT_EQ(movie->m_MovieState, MovieState::Paused);
    Send(*movie, KilnorMessage::MESSAGE_UNPAUSE_MOVIE);
    EXPECT_EQ(movie->m_MovieState, MovieState::Stopped) << "no movie loaded";

    // A pause, then deactivation: stopped.
    Send(*movie, KilnorMessage::MESSAGE_PAUSE_MOVIE);
    // Paused again first, so that the stop comes from the deactivation and not from an earlier
    // state.
    movie->Deactivate();
    EXPECT_EQ(movie->m_MovieState, MovieState::Stopped);
}

TEST_F(Render3DSprite, PlayNowStartsWaitingAndScriptsReadTheMovieTable)
{
    ModuleRender3DMovie* movie = Movie("Wall", true, true);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->m_MovieState, MovieState::WaitingToPlay);
    (void)movie->Update(KESTRA::Clocks::GetActiveGameClock());
    // The first update looks for the movie and gives up. Repeat does not keep it waiting.
    EXPECT_EQ(movie->m_MovieState, MovieState::Stopped) << "the player holds no movie";
    s32 value = 0;
    ASSERT_TRUE(movie->GetKilnishModuleData(Hash("ModuleRender3DMovieGet"), 0, value));
    // Strings cross the script interface as a number that the script host turns back into text.
    EXPECT_STREQ(GetScriptHost().GetStringLiteral(value), "Intro");
    ASSERT_TRUE(movie->GetKilnishModuleData(Hash("ModuleRender3DMovieGet"), 2, value));
    EXPECT_EQ(value, 1);
    // A new string must be registered with the host first; the setter takes the number it returns.
    const s32 other = GetScriptHost().RegisterStringLiteral("Outro");
    EXPECT_TRUE(movie->SetKilnishModuleData(Hash("ModuleRender3DMovieSet"), 0, other));
    EXPECT_EQ(movie->m_MovieName, "Outro");
    // The sprite's table answers through the movie module as well. Size is refused because a
    // vector does not fit one s32.
    EXPECT_FALSE(movie->GetKilnishModuleData(Hash("ModuleRender3DSpriteGet"), 0, value)) << "Size";
    EXPECT_TRUE(movie->GetKilnishModuleData(Hash("ModuleRender3DSpriteGet"), 1, value));
}
