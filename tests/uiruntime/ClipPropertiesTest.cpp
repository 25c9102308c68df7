// A clip's numeric members as scripts read and write them: positions, scales,
// sizes, rotation, alpha and visibility over the instance's matrix, colour
// transform and render item; the frame members; what a removed clip answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class ClipPropertiesTest : public DisplayFixture
{
protected:
    // Shape 1 spans (0, 0)-(2, 3); sprite 2 shows it over three frames and is
    // placed as "s" on the root; frame 1 of the root runs the script.
    std::vector<std::string> Run(const std::string& script)
    {
        KyvAsm::Movie m = Movie(3, {Place(1, 2, "s")});
        m.characters[1].kind = kShape;
        const float bounds[4] = {0, 0, 2, 3};
        std::copy(std::begin(bounds), std::end(bounds), m.characters[1].bounds);
        m.characters[2].kind = kSprite;
        m.characters[2].frames = {{Place(1, 1)}, {}, {}};
        m.characters[0].frames.push_back({Control::DoAction(script + "End\n")});
        Load(m);
        KyvAnimationTarget::snXMousePos = pointer[0];
        KyvAnimationTarget::snYMousePos = pointer[1];
        ScriptHarness::Step({{0, 1}});
        KyvRunQueuedActions();
        return ScriptHarness::Lines();
    }
    // s.name = value, then trace s.name.
    static std::string SetAndTrace(const std::string& name, const std::string& value)
    {
        return "Push \"s\"\nGetVariable\nPush \"" + name + "\" " + value + "\nSetMember\n" + Trace(name);
    }
    static std::string Trace(const std::string& name)
    {
        return "Push \"s\"\nGetVariable\nPush \"" + name + "\"\nGetMember\nTrace\n";
    }
    static std::string Call(const std::string& clip, const std::string& method, const std::string& args,
                            int n)
    {
        return "Push " + args + " " + std::to_string(n) + " \"" + clip + "\"\nGetVariable\nPush \"" + method +
               "\"\nCallMethod\n";
    }
    long pointer[2] = {0, 0};
};

TEST_F(ClipPropertiesTest, WritesReadBackByTheClipsRules)
{
    struct Row
    {
        std::string script; // assembler lines
        std::vector<std::string> traced;
    };
    const auto set = [](const char* name, const char* value) { return SetAndTrace(name, value); };
    // quirk: only angles past a half turn are brought back (-270 stays), a
    // scale of 0 is stored as 0.0001, and a size write keeps at least
    // 1.1322573 per cent of scale.
    const std::vector<Row> rows = {
        {set("_rotation", "270") + set("_rotation", "720") + set("_rotation", "-270") +
             set("_rotation", "540") + set("_rotation", "-540"),
         {"-90", "0", "-270", "180", "-180"}},
        {set("_xscale", "0"), {"0.010000"}},
        {set("_alpha", "50") + set("_alpha", "150") + set("_alpha", "-5"), {"49.803921", "100", "0"}},
        {set("_visible", "0.4") + set("_visible", "true"), {"false", "true"}},
        {Trace("_width") + Trace("_height"), {"2", "3"}},
        {set("_width", "0") + Trace("_xscale"), {"0.022645", "1.132257"}},
        {set("_width", "-4") + set("_height", "6") + Trace("_yscale"), {"2", "6", "200"}},
        {set("_x", "10") + set("_y", "-4.5"), {"10", "-4.500000"}},
        {set("_rotation", "45") + Trace("_xscale") + Trace("_width"), {"45", "100", "3.535534"}},
        {Trace("_currentframe") + Trace("_totalframes") + Trace("_framesloaded"), {"1", "3", "3"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Run(r.script), r.traced) << r.script;
}

TEST_F(ClipPropertiesTest, NamesBlendModesAndARemovedClip)
{
    EXPECT_EQ(Run(SetAndTrace("blendMode", "\"MULTIPLY\"") + SetAndTrace("blendMode", "15") +
                  SetAndTrace("blendMode", "\"none\"") + SetAndTrace("blendMode", "true")),
              (std::vector<std::string>{"multiply", "15", "normal", "normal"}));
    // Render flags: a sprite's item keeps the text; the level's movie starts with none.
    EXPECT_EQ(Run(SetAndTrace("_renderflags", "\"glow\"") + Trace("_renderflags") +
                  "Push \"_level0\"\nGetVariable\nPush \"_renderflags\"\nGetMember\nTrace\n"),
              (std::vector<std::string>{"glow", "glow", ""}));
    // A clip held in a variable and removed reads undefined.
    EXPECT_EQ(Run("Push \"h\" \"s\"\nGetVariable\nSetVariable\nPush \"s\"\nRemoveSprite\nPush "
                  "\"h\"\nGetVariable\nPush \"_x\"\nGetMember\nTrace\n"),
              (std::vector<std::string>{"undefined"}));
}

TEST_F(ClipPropertiesTest, PathsThePointerAndTheGlobalFunctions)
{
    // The pointer 30, 40 over s at 10, 0 scaled 200 %: 10, 20 in s's own units.
    pointer[0] = 30;
    pointer[1] = 40;
    EXPECT_EQ(Run(Trace("_url") + Trace("_target") + Trace("_droptarget") + Trace("_xmouse") +
                  Trace("_ymouse") + SetAndTrace("_x", "10") + SetAndTrace("_xscale", "200") +
                  SetAndTrace("_yscale", "200") + Trace("_xmouse") + Trace("_ymouse") +
                  "Push \"s\"\nGetVariable\nPush \"isNaN\"\nGetMember\nTypeOf\nTrace\n" +
                  Call("s", "escape", "\"a b\"", 1) + "Trace\n" + Call("s", "parseInt", "\"12px\"", 1) +
                  "Trace\n"),
              (std::vector<std::string>{"_level0.s", "/s", "", "30", "40", "10", "200", "200", "10", "20",
                                        "function", "a%20b", "12"}));
}

TEST_F(ClipPropertiesTest, ADuplicateShowsItsSourceWhereItStandsAndCatchesADrop)
{
    // t copies s's character, placement and colour at its own depth; s dragged
    // and dropped over t records t.
    EXPECT_EQ(Run(SetAndTrace("_x", "1") + SetAndTrace("_alpha", "50") +
                  Call("s", "duplicateMovieClip", "3 \"t\"", 2) +
                  "Pop\nPush \"t\"\nGetVariable\nPush \"_x\"\nGetMember\nTrace\n"
                  "Push \"t\"\nGetVariable\nPush \"_alpha\"\nGetMember\nTrace\n"
                  "Push \"t\"\nGetVariable\nPush \"_width\"\nGetMember\nTrace\n" +
                  Call("t", "getDepth", "", 0) + "Trace\n" +
                  "Push undefined 0 \"s\"\nStartDragMovie\nStopDragMovie\n" + Trace("_droptarget") +
                  "Push \"t\"\nGetVariable\nPush \"_name\" \"s\"\nSetMember\n" +
                  Call("s", "getDepth", "", 0) + "Trace\n"),
              // quirk: of two clips named alike the parent's table names the last
              (std::vector<std::string>{"1", "49.803921", "1", "49.803921", "2", "3", "/t", "3"}));
}

TEST_F(ClipPropertiesTest, AColumnOfZerosReadsNoRotationAndScalesUnrotated)
{
    Run("");
    KyvCIH* s = Child(ScriptHarness::Clip(0), "s");
    ASSERT_NE(s, nullptr);
    KyvMatrix* m = s->GetCharacterInst()->GetPositionMatrixWritable();
    ASSERT_NE(m, nullptr);
    *m = KyvMatrix{0, 0, 0.5f, 1, 0, 0};
    EXPECT_EQ(s->GetProceduralProperty(KyvCIH::kPropRotation), 0.0f);
    s->SetProceduralProperty(KyvCIH::kPropXScale, 200, true);
    EXPECT_EQ(m->a, 2.0f);
    EXPECT_EQ(m->b, 0.0f);
    EXPECT_EQ(s->GetProceduralProperty(KyvCIH::kPropCount), -1.0f);
}

} // namespace
