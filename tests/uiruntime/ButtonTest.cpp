// Buttons and focus: the per-frame button list and its hit test, the
// pointer-driven state machine and what transitions trigger (handlers,
// condition actions, sounds), grid positions, directional navigation and the
// primary input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/uiruntime/InputFixture.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;
namespace W = KyvInputWord;

constexpr s32 kPressed = KyvInputState_Pressed, kReleased = KyvInputState_Released;

class ButtonTest : public InputFixture
{
protected:
    // Shape 1 and text 2 span (0, 0)-(10, 10). Button 3 shows shape 1 when
    // up, over and down, and hits through shape 1's mesh (the square in two
    // triangles); button 4 hits through text 2. Sprite 5 holds button 3 as
    // "Item_0_0" and "Item_1_0"; sound 6 plays on a roll-over.
    KyvCIH* Stage(const std::vector<Control>& frame0, const std::string& script,
                  const std::vector<std::string>& conditions = {}, const std::vector<u32>& words = {})
    {
        KyvAsm::Movie m = Movie(7, frame0);
        const float bounds[4] = {0, 0, 10, 10};
        for (u32 id : {1u, 2u})
            std::copy(std::begin(bounds), std::end(bounds), m.characters[id].bounds);
        m.characters[1].kind = kShape;
        m.characters[2].kind = kText;
        for (u32 id : {3u, 4u})
        {
            KyvAsm::Character& b = m.characters[id];
            b.kind = kButton;
            b.vertices = {0, 0, 10, 0, 10, 10, 0, 10};
            b.indices = {0, 1, 2, 0, 2, 3};
            std::copy(std::begin(bounds), std::end(bounds), b.hitRect);
            KyvAsm::ButtonRecord shown, hit;
            shown.states = 1 | 2 | 4;
            shown.character = 1;
            hit.states = 8;
            hit.character = id == 3 ? 1 : 2;
            b.buttonRecords = {shown, hit};
            b.hasSound = true;
            b.sounds[1] = 6; // roll-over only
        }
        m.characters[3].conditions = conditions;
        m.characters[3].conditionWords = words;
        m.characters[5].kind = kSprite;
        m.characters[5].frames = {{Place(1, 3, "Item_0_0"), At(Place(2, 3, "Item_1_0"), 20, 0)}};
        m.characters[6].kind = kSound;
        m.characters[0].frames.push_back({Control::DoAction(script + "End\n")});
        KyvCIH* root = Load(m);
        ScriptHarness::Step({{0, 1}});
        KyvRunQueuedActions();
        KyvProcessClipPass(KyvAnimLevel_ALL);
        ScriptHarness::Lines();
        RecordingHost::Get().calls.clear();
        return root;
    }
    static std::string Handlers(const std::string& path, const std::string& name = "")
    {
        std::string s;
        for (const char* e : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut",
                              "onDragOut", "onDragOver"})
            s += Handler(path, e, {}, name);
        return s;
    }
    static u32 StateOf(KyvCIH* b)
    {
        return static_cast<KyvCharacterButtonInst*>(b->GetCharacterInst())->mnState;
    }
    static std::string Name(KyvCIH* c) { return c ? c->mName.c_str() : "none"; }
};

TEST_F(ButtonTest, PointInTriangleCountsEdgesHalfOpen)
{
    // The vertex (10, 5) ends one edge and starts the next: y = 5 crosses once.
    const float t[6] = {0, 0, 10, 5, 0, 10};
    struct Row
    {
        float x, y;
        bool in;
    } rows[] = {{1, 5, true},   {11, 5, false}, {0.5f, 0.5f, true}, {2, 0.5f, false},
                {-1, 5, false}, {1, 10, false}, {1, 0, false}};
    for (const Row& r : rows)
        EXPECT_EQ(PointInTri(t, r.x, r.y), r.in) << r.x << "," << r.y;
    // Vertices that are not numbers hit nothing.
    const float bad[6] = {0, 0, NAN, NAN, 0, 10};
    EXPECT_FALSE(PointInTri(bad, 1, 5));
}

TEST_F(ButtonTest, TheMeshTestAnswersAsItsTrianglesUnderAnyMatrix)
{
    // The mapped mesh's box turns points away before the triangles are
    // tried: it must never change an answer, on the box's edges and corners
    // included, nor let a mesh with a vertex that is not a number hit.
    KyvCIH* root = Stage({Place(1, 3, "b")}, "");
    const KyvCharacter button = Child(root, "b")->GetCharacterInst()->GetCharacterConst();
    const float square[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const KyvMatrix m : {KyvMatrix{1, 0, 0, 1, 0, 0}, KyvMatrix{2.6f, 1.5f, -1.5f, 2.6f, 7.3f, -2.1f},
                              KyvMatrix{0, -0.5f, 3, 0, -4, 40}})
    {
        float mapped[4][2];
        for (int v = 0; v < 4; ++v)
        {
            mapped[v][0] = m.a * square[v][0] + m.c * square[v][1] + m.tx;
            mapped[v][1] = m.b * square[v][0] + m.d * square[v][1] + m.ty;
        }
        std::vector<std::pair<float, float>> points;
        for (float x = -45; x <= 65; x += 2.5f)
            for (float y = -45; y <= 65; y += 2.5f)
                points.emplace_back(x, y);
        // Exactly on a corner only where the mapping is exact in every build
        // (a fused multiply-add may round a rotated corner otherwise).
        const bool exact = m == KyvMatrix{};
        for (const auto& v : mapped)
            for (const float d : {-1e-3f, 0.0f, 1e-3f})
            {
                if (d == 0.0f && !exact)
                    continue;
                points.emplace_back(v[0] + d, v[1]);
                points.emplace_back(v[0], v[1] + d);
            }
        int hits = 0;
        for (const auto& [x, y] : points)
        {
            bool expected = false;
            for (const auto& t : tris)
            {
                const float tri[6] = {mapped[t[0]][0], mapped[t[0]][1], mapped[t[1]][0],
                                      mapped[t[1]][1], mapped[t[2]][0], mapped[t[2]][1]};
                expected = expected || PointInTri(tri, x, y);
            }
            hits += expected;
            EXPECT_EQ(KyvAnimationTarget::IsPointInButtonHitTestRegion(button, &m, x, y), expected)
                << x << "," << y;
        }
        EXPECT_GT(hits, 0);
    }
    const KyvMatrix bad{NAN, 0, 0, 1, 0, 0};
    EXPECT_FALSE(KyvAnimationTarget::IsPointInButtonHitTestRegion(button, &bad, 5, 5));
}

TEST_F(ButtonTest, TheLaterListedButtonWinsAndTextHitsStrictlyInside)
{
    KyvCIH* root =
        Stage({At(Place(1, 3, "low"), 0, 0), At(Place(2, 3, "high"), 5, 0), At(Place(3, 4, "t"), 40, 0)}, "");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    ASSERT_EQ(KyvAnimationTarget::BILCount(), 3);
    struct Row
    {
        int x, y;
        const char* hit;
    } rows[] = {{2, 5, "low"},   {7, 5, "high"},   {45, 5, "t"},   {40, 5, "none"},
                {50, 5, "none"}, {45, 10, "none"}, {30, 5, "none"}};
    for (const Row& r : rows)
        EXPECT_EQ(Name(t.GetButton(r.x, r.y)), r.hit) << r.x << "," << r.y;
    // A button taken off the stage while it has the focus leaves the list
    // and the focus at once.
    Route({Move(7, 5)});
    EXPECT_EQ(Name(t.FocusButton()), "high");
    KyvDisplayListState::AddToDelayReleaseList(Child(root, "high"), true);
    EXPECT_EQ(t.FocusButton(), nullptr);
    EXPECT_EQ(Name(t.GetButton(7, 5)), "low");
    Route({Move(8, 5)});
    EXPECT_EQ(Name(t.FocusButton()), "low");
}

TEST_F(ButtonTest, AButtonMovedBetweenFramesIsHitWhereItIsNow)
{
    // The hit test keeps each listed button's box until the list is refilled:
    // a box found before the move must not answer after it.
    KyvCIH* root = Stage({Place(1, 3, "b"), At(Place(2, 3, "c"), 30, 0)}, "");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    EXPECT_EQ(Name(t.GetButton(5, 5)), "b");
    EXPECT_EQ(Name(t.GetButton(35, 5)), "c");
    // b turned a quarter and moved to (60, 0): it now spans (50, 0)-(60, 10).
    *Child(root, "b")->GetCharacterInst()->GetPositionMatrixWritable() = KyvMatrix{0, 1, -1, 0, 60, 0};
    EXPECT_EQ(Name(t.GetButton(5, 5)), "b"); // listed where it was until the next pass
    KyvProcessClipPass(KyvAnimLevel_ALL);
    EXPECT_EQ(Name(t.GetButton(5, 5)), "none");
    EXPECT_EQ(Name(t.GetButton(55, 5)), "b");
    EXPECT_EQ(Name(t.GetButton(35, 5)), "c");
    EXPECT_EQ(Name(t.GetButton(61, 5)), "none");
}

TEST_F(ButtonTest, TheSameStateKeepsTheButtonsChildrenAndAnotherRebuildsThem)
{
    KyvCIH* b = Child(Stage({Place(1, 3, "b")}, ""), "b");
    ASSERT_NE(b, nullptr);
    KyvCIH* shown = b->FirstChild();
    ASSERT_NE(shown, nullptr);
    shown->AddRef();
    KyvAnimationTarget::GotoButtonState(b, StateOf(b));
    EXPECT_EQ(b->FirstChild(), shown);
    KyvAnimationTarget::GotoButtonState(b, 2); // over: the same record, placed anew
    EXPECT_NE(b->FirstChild(), shown);
    EXPECT_FALSE(shown->getIsDefined() && shown->GetParent() == b && shown->mpInList);
    shown->Release();
}

TEST_F(ButtonTest, EachRecordOfTheStateIsPlacedAtTheDepthOfItsPlaceAmongTheRecords)
{
    // Button 2's records all name layer 5: up shows records 0 and 1, over
    // record 1 (at x 20) and record 2.
    KyvAsm::Movie m = Movie(3, {Place(1, 2, "b")});
    m.characters[1].kind = kShape;
    KyvAsm::Character& button = m.characters[2];
    button.kind = kButton;
    for (const u32 states : {1u, 1u | 2u, 2u})
    {
        KyvAsm::ButtonRecord r;
        r.states = states;
        r.character = 1;
        r.layer = 5;
        r.matrix[4] = 20.0f * static_cast<float>(button.buttonRecords.size());
        button.buttonRecords.push_back(r);
    }
    KyvCIH* b = Child(Load(m), "b");
    ASSERT_NE(b, nullptr);
    const auto shown = [&]
    {
        std::vector<std::pair<s32, float>> out;
        for (KyvCIH* c = b->FirstChild(); c; c = c->mpNext)
            out.emplace_back(c->GetDepth(), c->GetCharacterInst()->GetPositionMatrixConst().tx);
        return out;
    };
    EXPECT_EQ(StateOf(b), 1u);
    EXPECT_EQ(shown(), (std::vector<std::pair<s32, float>>{{0, 0.0f}, {1, 20.0f}}));
    KyvAnimationTarget::GotoButtonState(b, 2);
    EXPECT_EQ(shown(), (std::vector<std::pair<s32, float>>{{1, 20.0f}, {2, 40.0f}}));
}

TEST_F(ButtonTest, TheNeighbourSearchStopsAfterThirtyTwoLevels)
{
    // Plain sprites with grid names nested n deep, a gridded button at the
    // bottom: the search enters them and finds it, or gives up past 32.
    for (const u32 depth : {10u, 40u})
    {
        KyvCIH* root = Stage({}, "");
        KyvCIH* at = root;
        for (u32 k = 0; k < depth; ++k)
        {
            KyvCIH* next = KyvCIH::Create(at, 1, KyvCIH::kSprite, "Box_0_0");
            ASSERT_NE(next, nullptr);
            next->Release();
            at = next;
        }
        KyvCIH* button = KyvCIH::Create(at, 1, KyvCIH::kButton, "Item_0_0");
        ASSERT_NE(button, nullptr);
        button->Release();
        EXPECT_EQ(GetBestButton(KyvInputType_Down, root, nullptr), depth == 10 ? button : nullptr) << depth;
    }
}

TEST_F(ButtonTest, PointerTransitionsAndSounds)
{
    KyvCIH* root = Stage({Place(1, 3, "b")}, Handlers("b"));
    KyvCIH* b = Child(root, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(StateOf(b), 1u);
    auto& calls = RecordingHost::Get().calls;
    struct Row
    {
        std::vector<u32> words;
        Lines traced;
        u32 state;
    };
    // One frame each: button handlers are queued at the front.
    const std::vector<Row> rows = {
        {{Move(5, 5)}, {"b onRollOver"}, 2},
        {{Mouse(kPressed)}, {"b onPress"}, 4},
        {{Mouse(kReleased)}, {"b onRelease"}, 2},
        {{Mouse(kPressed)}, {"b onPress"}, 4},
        {{Move(30, 30)}, {"b onDragOut"}, 2},
        {{Move(5, 5)}, {"b onDragOver"}, 4},
        {{Move(30, 30)}, {"b onDragOut"}, 2},
        // quirk: a release outside goes on to a roll-over.
        {{Mouse(kReleased)}, {"b onRollOver", "b onReleaseOutside"}, 2},
        {{Move(40, 40)}, {"b onRollOut"}, 1},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(Route(r.words), r.traced) << ::testing::PrintToString(r.traced);
        EXPECT_EQ(StateOf(b), r.state);
    }
    // The sound slot of the roll-over plays, twice; the empty ones and the
    // other conditions play nothing.
    u32 sounds = 0;
    for (const std::string& c : calls)
        sounds += c.rfind("pfnStartSound(", 0) == 0;
    EXPECT_EQ(sounds, 2u);
}

TEST_F(ButtonTest, AReleaseOutsideIsFollowedByARollOver)
{
    // The button's own condition actions run at the back, in transition order.
    KyvCIH* root = Stage({Place(1, 3, "b")}, "",
                         {"Push \"press\"\nTrace\nEnd\n", "Push \"drag out\"\nTrace\nEnd\n",
                          "Push \"release outside\"\nTrace\nEnd\n", "Push \"roll over\"\nTrace\nEnd\n"},
                         {0x4, 0x10, 0x40, 0x1});
    ASSERT_NE(Child(root, "b"), nullptr);
    Route({Move(5, 5)});
    Lines l = Route({Mouse(kPressed)});
    l.push_back("|");
    for (const std::string& s : Route({Move(30, 30)}))
        l.push_back(s);
    l.push_back("|");
    for (const std::string& s : Route({Mouse(kReleased)}))
        l.push_back(s);
    EXPECT_EQ(l, (Lines{"press", "|", "drag out", "|", "release outside", "roll over"}));
}

TEST_F(ButtonTest, KeyConditionsEndClipRoutingButFocusAndListenersGoOn)
{
    // Condition 0x8 (release) and a key-press condition for key 66 (bits 9-15).
    KyvCIH* root =
        Stage({Place(1, 3, "Item_0_0"), At(Place(2, 3, "Item_1_0"), 20, 0)},
              Handler("Item_1_0", "onRollOver") + "Push \"L\" 0\nInitObject\nSetVariable\n" +
                  Handler("L", "onKeyDown"),
              {"Push \"released\"\nTrace\nEnd\n", "Push \"key B\"\nTrace\nEnd\n"}, {0x8, 66u << 9});
    const JxStringC name("L");
    gpKyvAnimationTarget->mListenerSet.add(root->Lookup(&name));
    Route({Move(5, 5)}); // focus on Item_0_0
    // The key condition runs once (the first button answering); the key
    // listener still hears the key.
    Lines l = Route({W::Key(66, kPressed, KyvInputController_Keyboard)});
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l, (Lines{"L onKeyDown", "key B"}));
    // A right press is seen by focus navigation after the clips.
    EXPECT_EQ(Route({Pad(KyvInputType_Right, kPressed)}), (Lines{"Item_1_0 onRollOver", "L onKeyDown"}));
}

TEST_F(ButtonTest, GridNamesAndScores)
{
    struct Row
    {
        const char* name;
        bool has;
        long x, y;
    } rows[] = {{"Item_3_2", true, 3, 2}, {"b12_5", true, 12, 5}, {"Item5", false, 0, 5},
                {"a_5", false, 0, 5},     {"_5", false, 0, 5},    {"", false, 0, -1}};
    for (const Row& r : rows)
    {
        long x = 0, y = -1;
        EXPECT_EQ(GetCharacterGridPosition(JxStringC(r.name), &x, &y), r.has) << r.name;
        EXPECT_EQ(y, r.y) << r.name;
        if (r.has)
        {
            EXPECT_EQ(x, r.x) << r.name;
        }
    }
    EXPECT_EQ(_getButtonScore(KyvInputType_Down, 1, 0, 2, 1), 11.0f);
    EXPECT_EQ(_getButtonScore(KyvInputType_Down, 1, 0, 1, 2), 2.0f);
    EXPECT_EQ(_getButtonScore(KyvInputType_Up, 1, 0, 1, 2), -1.0f);
    EXPECT_EQ(_getButtonScore(KyvInputType_Left, 3, 3, 1, 2), 12.0f);
}

TEST_F(ButtonTest, DirectionsMoveTheFocusOverTheGrid)
{
    KyvCIH* root = Stage({Place(1, 3, "Item_0_0"), At(Place(2, 3, "Item_1_0"), 20, 0),
                          At(Place(3, 3, "Item_0_1"), 0, 20), At(Place(4, 3, "Item_2_1"), 40, 20),
                          At(Place(5, 3, "Item_1_2"), 20, 40)},
                         "");
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    KyvCIH* start = Child(root, "Item_0_0");
    struct Row
    {
        const char* from;
        s32 dir;
        const char* to;
    } rows[] = {{"Item_0_0", KyvInputType_Right, "Item_1_0"}, {"Item_0_0", KyvInputType_Down, "Item_0_1"},
                {"Item_0_0", KyvInputType_Left, "none"},      {"Item_0_0", KyvInputType_Up, "none"},
                {"Item_1_0", KyvInputType_Down, "Item_1_2"}, // scores 11 and 2
                {"Item_2_1", KyvInputType_Left, "Item_0_1"}};
    for (const Row& r : rows)
        EXPECT_EQ(Name(GetBestButton(r.dir, root, Child(root, r.from))), r.to) << r.from << " " << r.dir;
    // Through the target: hover the start, then move right and down.
    Route({Move(5, 5)});
    EXPECT_EQ(t.FocusButton(), start);
    Route({Pad(KyvInputType_Right, kPressed)});
    EXPECT_EQ(Name(t.FocusButton()), "Item_1_0");
    EXPECT_EQ(StateOf(start), 1u);
    EXPECT_EQ(StateOf(t.FocusButton()), 2u);
    // While the primary input is held, directions do nothing.
    Route({Pad(KyvInputType_MouseButton0, kPressed)});
    Route({Pad(KyvInputType_Down, kPressed)});
    EXPECT_EQ(Name(t.FocusButton()), "Item_1_0");
    Route({Pad(KyvInputType_MouseButton0, kReleased)});
    Route({Pad(KyvInputType_Down, kPressed)});
    EXPECT_EQ(Name(t.FocusButton()), "Item_1_2");
    // The pointer leaving every button drops the controller's focus.
    Route({Move(200, 200)});
    EXPECT_EQ(t.FocusButton(), nullptr);
}

TEST_F(ButtonTest, TiesKeepTheMemberMetFirst)
{
    KyvCIH* root = Stage({At(Place(1, 3, "Item_1_0"), 20, 0), At(Place(2, 3, "Item_0_1"), 0, 20),
                          At(Place(3, 3, "Item_2_1"), 40, 20)},
                         "");
    // quirk: equal scores keep the member met first in table order.
    std::string first;
    for (KyvHashItem* i = root->mNativeHash.GetFirstItem(); i; i = root->mNativeHash.GetNextItem(i))
        if (first.empty() && (i->Key == "Item_0_1" || i->Key == "Item_2_1"))
            first = i->Key.c_str();
    EXPECT_EQ(Name(GetBestButton(KyvInputType_Down, root, Child(root, "Item_1_0"))), first);
}

TEST_F(ButtonTest, ExplicitNeighboursAndAFocusWithoutAGrid)
{
    // "_right" answers a number: the input is consumed. "_down" names the
    // sprite "menu", whose first gridded member takes the focus.
    KyvCIH* root =
        Stage({Place(1, 3, "plain"), At(Place(2, 3, "Item_0_0"), 20, 0), At(Place(3, 5, "menu"), 0, 40)},
              "Push \"_right\"\nDefineFunction \"\" {\n Push \"right asked\"\n Trace\n Push 5\n "
              "Return\n}\nSetVariable\nPush \"_down\" \"menu\"\nSetVariable\n" +
                  Handler("plain", "onRollOut") + Handler("Item_0_0", "onRollOver"));
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    Route({Move(5, 5)});
    EXPECT_EQ(Name(t.FocusButton()), "plain");
    ScriptHarness::Lines();
    EXPECT_EQ(Route({Pad(KyvInputType_Right, kPressed)}), (Lines{"right asked"}));
    EXPECT_EQ(Name(t.FocusButton()), "plain");
    // Up has no member: the focus without a grid position gives way to the
    // first gridded button, which finds nothing above it.
    const Lines l = Route({Pad(KyvInputType_Up, kPressed)});
    EXPECT_EQ(Name(t.FocusButton()), "Item_0_0");
    EXPECT_EQ(l.size(), 2u);
    // From Item_0_0, "_down" names the sprite: its first gridded member.
    ASSERT_NE(Child(Child(root, "menu"), "Item_0_0"), nullptr);
    Route({Pad(KyvInputType_Down, kPressed)});
    KyvCIH* focus = t.FocusButton();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetParent(), Child(root, "menu"));
}

} // namespace
