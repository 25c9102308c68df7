// The 2-D render modules: the sprite's texture names, index, placement and
// screen test, and the letterbox's bars, slides and broadcasts.
#include <gtest/gtest.h>

#include "../ModuleTestSupport.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleRender2DLetterBox.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using namespace Entities;

// Tests the 2-D sprite and letterbox modules on real entities: a helper fills a blueprint,
// registers it, creates an entity from it and hands back the module, which the test then updates,
// messages or queries. Letterbox tests pass their own times to Update and read the on fraction,
// the ids a listener entity heard and the static count of shown boxes. That count and the
// widescreen flag are static and outlive a test, so the fixture puts the flag back and checks that
// the count is zero once the world is gone.
class Render2D : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Widescreen = ModuleRender2DSprite::s_IsWidescreen;
    }
    void TearDown() override
    {
        // The world has to go first: a box still shown at the end of a test, even a deactivated
        // one, gives its count back only when its entity is removed.
        World::TearDown();
        EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 0) << "the boxes gave their counts back";
        ModuleRender2DSprite::s_IsWidescreen = m_Widescreen;
    }

    // The name serves both blueprint and entity, so each call in a test needs a new one. Width and
    // height are left at the blueprint's defaults.
    ModuleRender2DSprite* Sprite(const char* name, f32 x, f32 y, f32 originX = 0.0f, f32 originY = 0.0f)
    {
        auto* blueprint =
            static_cast<BlueprintModuleRender2DSprite*>(BlueprintModuleRender2DSprite::Construct());
        blueprint->m_X = x;
        blueprint->m_Y = y;
        blueprint->m_OriginX = originX;
        blueprint->m_OriginY = originY;
        AddBlueprint(name, {blueprint});
        return ModuleOf<ModuleRender2DSprite>(Create(name, name), KindOf::KINDOF_RENDER_2D_SPRITE);
    }
    ModuleRender2DLetterBox* LetterBox(const char* name, s32 style, bool initialOn = true)
    {
        return ModuleOf<ModuleRender2DLetterBox>(LetterBoxEntity(name, style, initialOn),
                                                 KindOf::KINDOF_RENDER_2D_LETTTERBOX);
    }
    // Returns the entity id for tests that delete the box. The style is a plain s32, so values
    // outside the named styles can be tried too.
    u32 LetterBoxEntity(const char* name, s32 style, bool initialOn = true)
    {
        auto* blueprint =
            static_cast<BlueprintModuleRender2DLetterBox*>(BlueprintModuleRender2DLetterBox::Construct());
        blueprint->m_Style = style;
        blueprint->m_InitialOn = initialOn;
        AddBlueprint(name, {blueprint});
        return Create(name, name);
    }
    // The message goes through the entity, as it would in the game, and carries only the length.
    // The start time comes from the box's last Update.
    static void Slide(ModuleRender2DLetterBox& box, s32 id, s32 msecs)
    {
        MessageDynamic<s32> message(id, msecs);
        (void)box.GetEntity().HandleMessage(message, kNoEntity);
    }
    // Four cTime units make a millisecond, so At(500) is cTime(2000).
    static cTime At(u32 ms) { return cTime(ms * 4); }
    // The ids heard since the listener was made, oldest first. Nothing is cleared between calls,
    // so expected lists grow through a test.
    std::vector<s32> Broadcasts() const
    {
        std::vector<s32> ids;
        for (const auto& [id, ms] : HeardIds("Hearer"))
            ids.push_back(id);
        return ids;
    }

    bool m_Widescreen = false;
};

// The same with an open frame and an active region to draw into.
class Render2DOnScreen : public Render2D
{
protected:
    void SetUp() override
    {
        Render2D::SetUp();
        SceneTest::StartScene();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Scene::Begin());
        const long region = RenderRegionManager::Create("bars", 0, 0, 512, 448, 0x36, -1, 7, 48, 640, 480);
        ASSERT_GE(region, 0);
        RenderRegionManager::SetActiveRenderRegion(region);
    }
    // The entities go while the frame is still open; the scene is ended after them.
    void TearDown() override
    {
        Render2D::TearDown();
        Scene::End(false);
    }
    // Counts the records drawn with the box's bar material. They pile up over the open frame, so a
    // test compares totals and not the bars of one update.
    static size_t Bars(const ModuleRender2DLetterBox& box)
    {
        return SceneTest::Records(box.m_LetterboxBars).size();
    }
};

} // namespace

// The name is cut only if it has both a backslash and a dot, each at index 1 or later. Otherwise
// it comes back whole.
TEST(SpriteTextureNames, FoldersAndExtensionsAreDroppedOnlyWhenBothComeAfterTheFirstCharacter)
{
    struct Case
    {
        const char* name;
        const char* reduced;
    };
    // In "art\hud\Cursor.tga" the last backslash is at 7 and the dot at 14, which leaves "Cursor".
    // In "a.b\Cursor" the dot comes before the backslash, so only the folder goes. ".hidden\x" has
    // its dot at index 0 and stays whole.
    for (const Case& c : {Case{"art\\hud\\Cursor.tga", "Cursor"}, Case{"Cursor.tga", "Cursor.tga"},
                          Case{"art\\Cursor", "art\\Cursor"}, Case{"\\Cursor.tga", "\\Cursor.tga"},
                          Case{".hidden\\x", ".hidden\\x"}, Case{"a.b\\Cursor", "Cursor"}, Case{"", ""},
                          Case{"art\\.tga", ""}})
    {
        EXPECT_EQ(ReduceTextureName(c.name), c.reduced) << c.name;
    }
}

TEST_F(Render2D, AnEmptyOrOutOfRangeTextureIndexSelectsIndexZero)
{
    ModuleRender2DSprite* sprite = Sprite("Sprite", 0, 0);
    ASSERT_NE(sprite, nullptr);
    // 40, -1 and 1000 lie outside the texture names; 3 lies inside, but the helper gave the sprite
    // no names, so that entry is empty.
    for (const s32 index : {40, 3, -1, 1000})
    {
        sprite->setTextureIndex(index);
        EXPECT_EQ(sprite->TextureIndex(), 0) << index;
    }
}

TEST_F(Render2D, MovingByAQuarterTurnLeavesTheSpriteUnrotatedAtThePivot)
{
    ModuleRender2DSprite* sprite = Sprite("Cursor", 0, 0);
    ASSERT_NE(sprite, nullptr);
    // The stored rotation is the given angle less a quarter turn, so kQuarterTurn comes out as
    // exactly 0.
    sprite->DoMoveXY(100, 50, ModuleRender2DSprite::kQuarterTurn, false);
    EXPECT_EQ(sprite->m_X, 100.0f);
    EXPECT_EQ(sprite->m_Y, 50.0f);
    EXPECT_EQ(sprite->m_Rotate, 0.0f);
}

TEST_F(Render2D, TheBlueprintPlacementGivesTheFirstBoundsAndTheScreenTestFollowsTheAspect)
{
    ModuleRender2DSprite* sprite = Sprite("Marker", 710, 20, 10, 4);
    ASSERT_NE(sprite, nullptr);
    // x from 700 to 732, y from 16 to 48.
    EXPECT_TRUE(sprite->InBounds(700, 16));
    // The origin is taken off the position: 710 - 10 = 700 and 20 - 4 = 16. The default size of 32
    // then gives the far corner, and points on the edges count as inside.
    EXPECT_TRUE(sprite->InBounds(732, 48));
    EXPECT_FALSE(sprite->InBounds(699.5f, 20));
    EXPECT_FALSE(sprite->InBounds(710, 48.5f));

    // The flag is read at each call, so the same sprite changes its answer without being moved or
    // updated.
    ModuleRender2DSprite::s_IsWidescreen = true;
    EXPECT_TRUE(sprite->BoundsAreOnScreen());
    ModuleRender2DSprite::s_IsWidescreen = false;
    EXPECT_FALSE(sprite->BoundsAreOnScreen()) << "past 600 on a 4:3 display";

    // These three are tested with the 4:3 setting still in force. With a width of 32 the right
    // edge of "Left" is at -2 and that of "Edge" at -1, and only the second still counts as on
    // screen.
    ModuleRender2DSprite* below = Sprite("Below", 10, 451);
    ModuleRender2DSprite* left = Sprite("Left", -34, 10);
    ModuleRender2DSprite* edge = Sprite("Edge", -33, 10);
    EXPECT_FALSE(below->BoundsAreOnScreen());
    EXPECT_FALSE(left->BoundsAreOnScreen());
    EXPECT_TRUE(edge->BoundsAreOnScreen());
}

TEST_F(Render2D, TheSpriteScriptTableReadsAndWritesThePlacement)
{
    ModuleRender2DSprite* sprite = Sprite("Scripted", 3, 4);
    ASSERT_NE(sprite, nullptr);
    s32 value = 0;
    EXPECT_TRUE(sprite->GetKilnishModuleData(Hash("ModuleRender2DSpriteGet"), 1, value));
    // Floats cross the script interface as their bit pattern in an s32, not converted to a whole
    // number.
    EXPECT_EQ(value, FloatBits(4.0f));
    EXPECT_FALSE(sprite->GetKilnishModuleData(Hash("ModuleRender2DSpriteGet"), 6, value)) << "Size";
    // Pins the end of the table: 46 is answered and 47 refused.
    EXPECT_TRUE(sprite->GetKilnishModuleData(Hash("ModuleRender2DSpriteGet"), 46, value));
    EXPECT_FALSE(sprite->GetKilnishModuleData(Hash("ModuleRender2DSpriteGet"), 47, value));
    // The table hash selects the class level, so the same module also answers for its base's
    // table.
    EXPECT_TRUE(sprite->GetKilnishModuleData(Hash("ModuleRender2DBaseGet"), 0, value));
    EXPECT_EQ(value, 2) << "LayerNumber";
    EXPECT_TRUE(sprite->SetKilnishModuleData(Hash("ModuleRender2DSpriteSet"), 5, FloatBits(7.5f)));
    EXPECT_EQ(sprite->m_OriginY, 7.5f);
    EXPECT_FALSE(sprite->SetKilnishModuleData(Hash("ModuleRender2DSpriteSet"), 6, 0));
}

TEST(LetterBoxBars, EachBarIsAnEighthOfTheRegionAtFullOn)
{
    EXPECT_EQ(LetterBoxBarHeight(480, 1.0f), 60);
    EXPECT_EQ(LetterBoxBarHeight(480, 0.5f), 30);
    // The fraction is dropped: 450 / 8 = 56.25 gives 56.
    EXPECT_EQ(LetterBoxBarHeight(450, 1.0f), 56);
    EXPECT_EQ(LetterBoxBarHeight(480, 0.0f), 0);
}

TEST_F(Render2D, ABarSlideStartsAtTheLastUpdateAndFollowsTheSmoothCurve)
{
    ModuleRender2DLetterBox* box = LetterBox("Slide", LetterBoxStyle::ALWAYS_ON);
    ASSERT_NE(box, nullptr);
    (void)box->Update(At(20000));
    EXPECT_EQ(box->GetOnPcnt(), 1.0f);
    // The last update was at 20000, so the slide runs from there to 20500.
    Slide(*box, KilnorMessage::MESSAGE_LETTERBOX_OFF, 500);
    (void)box->Update(At(20100));
    // 100 of 500 ms is t = 0.2. The curve 3t² - 2t³ gives 0.12 - 0.016 = 0.104, and sliding off
    // leaves 1 - 0.104 = 0.896.
    EXPECT_NEAR(box->GetOnPcnt(), 0.896f, 1e-5f);
    (void)box->Update(At(20250));
    EXPECT_NEAR(box->GetOnPcnt(), 0.5f, 1e-6f);
    (void)box->Update(At(20500));
    EXPECT_EQ(box->GetOnPcnt(), 0.0f);

    // A slide of 0 switches at once; an inactive box reads 0.
    Slide(*box, KilnorMessage::MESSAGE_LETTERBOX_ON, 0);
    (void)box->Update(At(20540));
    EXPECT_EQ(box->GetOnPcnt(), 1.0f);
    box->Deactivate();
    EXPECT_EQ(box->GetOnPcnt(), 0.0f);
}

TEST_F(Render2D, TwoLetterboxesBroadcastOneStartAndTheEndWhenTheSecondStops)
{
    // The listener must exist before the first Update, or the start broadcast would go unheard.
    Listener("Hearer", {KilnorMessage::MESSAGE_LETTERBOX_STARTED, KilnorMessage::MESSAGE_LETTERBOX_ENDED});
    ModuleRender2DLetterBox* first = LetterBox("First", LetterBoxStyle::ALWAYS_ON);
    ModuleRender2DLetterBox* second = LetterBox("Second", 7); // any style but 1 is always on
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    (void)first->Update(At(20000));
    (void)second->Update(At(20000));
    // Only the step from no shown box to one is broadcast; the second box just raises the count.
    EXPECT_EQ(Broadcasts(), std::vector<s32>{KilnorMessage::MESSAGE_LETTERBOX_STARTED});
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 2);

    Slide(*first, KilnorMessage::MESSAGE_LETTERBOX_OFF, 0);
    (void)first->Update(At(20040));
    (void)second->Update(At(20040));
    // The count drops from 2 to 1, so the bars are still up and nothing is sent.
    EXPECT_EQ(Broadcasts().size(), 1u);
    Slide(*second, KilnorMessage::MESSAGE_LETTERBOX_OFF, 0);
    (void)first->Update(At(20080));
    (void)second->Update(At(20080));
    EXPECT_EQ(Broadcasts(), (std::vector<s32>{KilnorMessage::MESSAGE_LETTERBOX_STARTED,
                                              KilnorMessage::MESSAGE_LETTERBOX_ENDED}));
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 0);
}

TEST_F(Render2D, DeactivatingAShownLetterboxNeitherCountsDownNorBroadcasts)
{
    Listener("Hearer", {KilnorMessage::MESSAGE_LETTERBOX_STARTED, KilnorMessage::MESSAGE_LETTERBOX_ENDED});
    ModuleRender2DLetterBox* box = LetterBox("Shown", LetterBoxStyle::ALWAYS_ON);
    ASSERT_NE(box, nullptr);
    (void)box->Update(At(20000));
    box->Deactivate();
    (void)box->Update(At(20040));
    // Updating a deactivated box does not take its count back. The fixture's teardown then checks
    // that removing the entity does.
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 1);
    EXPECT_EQ(Broadcasts(), std::vector<s32>{KilnorMessage::MESSAGE_LETTERBOX_STARTED});
}

TEST_F(Render2D, ACameraLetterboxWithoutAnActiveCameraIsNeverShown)
{
    Listener("Hearer", {KilnorMessage::MESSAGE_LETTERBOX_STARTED});
    ModuleRender2DLetterBox* box = LetterBox("CameraBox", LetterBoxStyle::ON_WHEN_CAMERA_ACTIVE);
    ASSERT_NE(box, nullptr);
    (void)box->Update(At(20000));
    // No camera is set up in this test, so the box does not become shown, and it neither counts
    // nor broadcasts.
    EXPECT_FALSE(box->m_WasActive);
    EXPECT_TRUE(Broadcasts().empty());
}

TEST_F(Render2D, ALetterboxRemovedOrDeletedWhileShownGivesBackItsCountAndEndsTheBars)
{
    using Ids = std::vector<s32>;
    constexpr s32 kStarted = KilnorMessage::MESSAGE_LETTERBOX_STARTED;
    constexpr s32 kEnded = KilnorMessage::MESSAGE_LETTERBOX_ENDED;
    Listener("Hearer", {kStarted, kEnded});
    const u32 deleted = LetterBoxEntity("Deleted", LetterBoxStyle::ALWAYS_ON);
    (void)ModuleOf<ModuleRender2DLetterBox>(deleted, KindOf::KINDOF_RENDER_2D_LETTTERBOX)->Update(At(20000));
    ASSERT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 1);
    // The results are checked after a Step, by which time the entity is gone from the manager.
    EXPECT_TRUE(m_Manager->DeleteEntity(deleted, false, false));
    Step();
    EXPECT_EQ(m_Manager->FindEntity(deleted), nullptr);
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 0);
    EXPECT_EQ(Broadcasts(), (Ids{kStarted, kEnded}));

    // The next box to show starts the bars again; taken out of the world it
    // ends them, and coming back in it counts afresh.
    ModuleRender2DLetterBox* next = LetterBox("Next", LetterBoxStyle::ALWAYS_ON);
    ASSERT_NE(next, nullptr);
    (void)next->Update(At(20100));
    EXPECT_EQ(Broadcasts(), (Ids{kStarted, kEnded, kStarted}));
    // Leaving the world gives the count back at once, with no Update in between.
    next->GetEntity().OnRemoveFromWorld(false);
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 0);
    EXPECT_EQ(Broadcasts(), (Ids{kStarted, kEnded, kStarted, kEnded}));
    next->GetEntity().OnAddToWorld(true);
    (void)next->Update(At(20140));
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 1);

    // A deactivated box keeps its count until it is deleted.
    next->Deactivate();
    (void)next->Update(At(20180));
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 1);
    EXPECT_TRUE(m_Manager->DeleteEntity(next->GetEntity().GetId(), false, false));
    Step();
    EXPECT_EQ(ModuleRender2DLetterBox::m_ActiveLetterBoxCount, 0);
    // Three start and end pairs: the deleted box, the removal from the world, and the deletion
    // after coming back.
    EXPECT_EQ(Broadcasts(), (Ids{kStarted, kEnded, kStarted, kEnded, kStarted, kEnded}));
}

TEST_F(Render2DOnScreen, ALetterboxDrawsItsTwoBarsOnlyWhileActive)
{
    ModuleRender2DLetterBox* box = LetterBox("Drawn", LetterBoxStyle::ALWAYS_ON);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->m_LetterboxBars, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    (void)box->Update(At(20000));
    // One update of an active box adds two records, one for each bar.
    EXPECT_EQ(Bars(*box), 2u);
    box->Deactivate();
    (void)box->Update(At(20040));
    EXPECT_EQ(Bars(*box), 2u) << "nothing more once deactivated";
    // Activating again resumes the drawing, and the next update brings the total from 2 to 4.
    box->Activate(false);
    (void)box->Update(At(20080));
    EXPECT_EQ(Bars(*box), 4u);
}
