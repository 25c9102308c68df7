// The methods of movie clips as scripts call them: depths, hit tests, bounds
// and point conversion, masks, script-made clips, library symbols, frames and
// argument checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvClipMethods.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvTarget.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class ClipMethodsTest : public DisplayFixture
{
protected:
    // Shape 1 spans (0, 0)-(2, 3); sprite 2 shows it over three frames and is
    // placed as "s" at depth 3 and as "t" at depth 4, scaled {2, 0, 0, 4, 10,
    // 20}; sprite 2 is exported as "Box". Frame 1 of the root runs the script.
    Lines Run(const std::string& script)
    {
        Control t = Place(4, 2, "t");
        t.hasMatrix = true;
        const float m[6] = {2, 0, 0, 4, 10, 20};
        std::copy(std::begin(m), std::end(m), t.matrix);
        KyvAsm::Movie movie = Movie(3, {Place(3, 2, "s"), t});
        movie.characters[1].kind = kShape;
        const float bounds[4] = {0, 0, 2, 3};
        std::copy(std::begin(bounds), std::end(bounds), movie.characters[1].bounds);
        movie.characters[2].kind = kSprite;
        movie.characters[2].frames = {{Place(1, 1)}, {}, {}};
        movie.exports = {{"Box", 2}};
        movie.characters[0].frames.push_back({Control::DoAction(script + "End\n")});
        root = Load(movie);
        ScriptHarness::Step({{0, 1}});
        KyvRunQueuedActions();
        return ScriptHarness::Lines();
    }
    // trace(clip.method(args...)); args are assembler items, the first first.
    static std::string Call(const std::string& clip, const std::string& method,
                            std::vector<std::string> args = {})
    {
        std::string push;
        for (auto a = args.rbegin(); a != args.rend(); ++a)
            push += "Push " + *a + "\n";
        return push + "Push " + std::to_string(args.size()) + " \"" + clip + "\"\nGetVariable\nPush \"" +
               method + "\"\nCallMethod\nTrace\n";
    }
    static std::string Trace(const std::string& path)
    {
        return "Push \"" + path + "\"\nGetVariable\nTrace\n";
    }
    KyvCIH* root = nullptr;
};

TEST_F(ClipMethodsTest, MethodsAndTheirArgumentChecks)
{
    struct Row
    {
        std::string script;
        Lines traced;
    };
    const std::string point = "Push \"p\" \"x\" 14 \"y\" 28 2\nInitObject\nSetVariable\n";
    const std::vector<Row> rows = {
        // Depths: a script depth 5 reads 5; a timeline depth 3 reads -16381.
        {Call("_root", "createEmptyMovieClip", {"\"e\"", "5"}) + Call("e", "getDepth", {}) +
             Call("s", "getDepth", {}),
         {"_level0.e", "5", "-16381"}},
        // Depths outside -16384..16383 place nothing.
        {Call("_root", "createEmptyMovieClip", {"\"e\"", "16384"}) +
             Call("_root", "createEmptyMovieClip", {"\"e\"", "-16385"}) +
             Call("_root", "createEmptyMovieClip", {"\"e\""}),
         {"undefined", "undefined", "undefined"}},
        // quirk: hitTest answers the integer 1. A clip argument tests the
        // two boxes, a name is no clip.
        {Call("s", "hitTest", {"1", "1"}) + Call("s", "hitTest", {"3", "1"}) + Call("s", "hitTest", {}) +
             "Push \"t\"\nGetVariable\nPush 1 \"s\"\nGetVariable\nPush \"hitTest\"\nCallMethod\nTrace\n" +
             "Push \"s\"\nGetVariable\nPush 1 \"s\"\nGetVariable\nPush \"hitTest\"\nCallMethod\nTrace\n" +
             Call("s", "hitTest", {"\"s\""}),
         {"1", "0", "0", "0", "1", "0"}},
        // globalToLocal through t's {2, 0, 0, 4, 10, 20}: (14, 28) -> (2, 2);
        // localToGlobal back.
        {point +
             "Push \"p\"\nGetVariable\nPush 1 \"t\"\nGetVariable\nPush \"globalToLocal\"\nCallMethod\nPop\n" +
             "Push \"p\"\nGetVariable\nPush \"x\"\nGetMember\nTrace\nPush \"p\"\nGetVariable\nPush "
             "\"y\"\nGetMember\n"
             "Trace\n" +
             "Push \"p\"\nGetVariable\nPush 1 \"t\"\nGetVariable\nPush \"localToGlobal\"\nCallMethod\nPop\n" +
             "Push \"p\"\nGetVariable\nPush \"x\"\nGetMember\nTrace\n",
         {"2", "2", "14"}},
        // getBounds: its own box; a defined non-clip target answers undefined.
        {"Push 0 \"s\"\nGetVariable\nPush \"getBounds\"\nCallMethod\nPush \"yMax\"\nGetMember\nTrace\n" +
             Call("s", "getBounds", {"5"}),
         {"3", "undefined"}},
        // attachMovie of the exported symbol; too few arguments read nothing.
        {Call("_root", "attachMovie", {"\"box\"", "\"a\"", "7"}) + Call("a", "getDepth") +
             Call("_root", "attachMovie", {"\"Box\"", "\"b\""}) +
             Call("_root", "attachMovie", {"\"none\"", "\"c\"", "8"}),
         {"_level0.a", "7", "undefined", "undefined"}},
        // swapDepths: an empty depth moves the clip, an occupied one swaps.
        {Call("s", "swapDepths", {"10"}) + Call("s", "getDepth") + Call("t", "swapDepths", {"\"s\""}) +
             Call("t", "getDepth") + Call("s", "getDepth") + Call("s", "swapDepths", {"20000"}) +
             Call("s", "getDepth"),
         {"undefined", "10", "undefined", "10", "-16380", "undefined", "-16380"}},
        // createTextField takes exactly six arguments and a script depth.
        {Call("_root", "createTextField", {"\"g\"", "6", "1", "2", "3"}) + Trace("g") +
             Call("_root", "createTextField", {"\"g\"", "20000", "1", "2", "3", "4"}) + Trace("g") +
             Call("_root", "createTextField", {"\"g\"", "6", "1", "2", "3", "4"}) + Call("g", "getDepth") +
             Call("g", "removeTextField") + Trace("g"),
         {"undefined", "undefined", "undefined", "undefined", "undefined", "6", "undefined", "undefined"}},
        // Frames: a missing label and frame 0 change nothing; next at the end stops.
        {Call("s", "gotoAndStop", {"\"nolabel\""}) + Call("s", "gotoAndStop", {"3"}) +
             "Push \"s\"\nGetVariable\nPush \"_currentframe\"\nGetMember\nTrace\n" + Call("s", "nextFrame") +
             "Push \"s\"\nGetVariable\nPush \"_currentframe\"\nGetMember\nTrace\n",
         {"undefined", "undefined", "3", "undefined", "3"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Run(r.script), r.traced) << r.script;
}

TEST_F(ClipMethodsTest, SetMaskLinksAndNullKeepsTheMask)
{
    Run("Push \"t\"\nGetVariable\nPush 1 \"s\"\nGetVariable\nPush \"setMask\"\nCallMethod\nPop\n"
        "Push undefined 1 \"s\"\nGetVariable\nPush \"setMask\"\nCallMethod\nPop\n");
    KyvCIH* s = Child(root, "s");
    KyvCIH* t = Child(root, "t");
    ASSERT_NE(s, nullptr);
    // quirk: setMask(null) leaves the mask.
    EXPECT_EQ(GetMask(s), t);
    EXPECT_TRUE(Item(t)->GetIsMask());
    // A mask given to another clip leaves the first.
    SetMask(t, nullptr);
    SetMask(root, t);
    EXPECT_EQ(GetMask(root), t);
    SetMask(Child(root, "s"), t);
    EXPECT_EQ(GetMask(root), nullptr);
    EXPECT_EQ(GetMask(s), t);
}

TEST_F(ClipMethodsTest, AttachMovieFindsASymbolImportedFromALibraryMovie)
{
    // The library exports sprite 1 (showing shape 2) as "Widget"; the main
    // movie imports it into slot 1 and attaches it with an init object.
    KyvAsm::Movie library = Movie(3, {});
    library.characters[1].kind = kSprite;
    library.characters[1].frames = {{Place(1, 2)}};
    library.characters[2].kind = kShape;
    library.exports = {{"Widget", 1}};
    KyvAsm::Movie main = Movie(2, {});
    main.imports = {{"widgets", "Widget", 1}};
    main.characters[0].frames.push_back(
        {Control::DoAction("Push \"w\" \"_x\" 40 \"tag\" \"lib\" 2\nInitObject\nSetVariable\n"
                           "Push \"w\"\nGetVariable\nPush 3 \"a\" \"WIDGET\" 4 \"_root\"\nGetVariable\n"
                           "Push \"attachMovie\"\nCallMethod\nTrace\n" +
                           Trace("a.tag") + Trace("a._x") + Call("a", "getDepth") + "End\n")});
    ASSERT_TRUE(harness.LoadWithLibrary("main", main, "widgets", library));
    root = ScriptHarness::Clip(0);
    ScriptHarness::Lines();
    ScriptHarness::Step({{0, 1}});
    KyvRunQueuedActions();
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"_level0.a", "lib", "40", "3"}));
    KyvCIH* a = Child(root, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetCharacterInst()->GetCharacterConst().GetType(), KyvCharacterType_Sprite);
}

TEST_F(ClipMethodsTest, CreateTextFieldPlacesTheBuiltInTextCharacter)
{
    // Characters 2 and 3 are fonts: the field uses the first.
    KyvAsm::Movie m = Movie(4, {});
    m.characters[1].kind = kShape;
    m.characters[2].kind = m.characters[3].kind = kFont;
    m.characters[2].name = "Sans";
    m.characters[3].name = "Mono";
    const std::string make = Call("_root", "createTextField", {"\"f\"", "5", "30", "40", "100", "20"});
    m.characters[0].frames.push_back(
        {Control::DoAction(make + Trace("f._x") + Trace("f._y") +
                           "Push \"f\"\nGetVariable\nPush \"text\" \"hi\"\nSetMember\nEnd\n")});
    bDefaultMouseWheel = true;
    root = Load(m);
    ScriptHarness::Step({{0, 1}});
    bDefaultMouseWheel = false;
    // _x and _y add the box's edge (-2) to the origin (x + 2, y + 2).
    EXPECT_EQ(ScriptHarness::Lines(), (Lines{"undefined", "30", "40"}));
    KyvCIH* f = Child(root, "f");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->GetCharacterInst()->IsText());
    const auto* text = static_cast<KyvRenderItemDynamicText*>(Item(f));
    EXPECT_EQ(f->GetDepth(), 5 + 16384);
    EXPECT_EQ(text->mrBounds.fLeft, -2.0f);
    EXPECT_EQ(text->mrBounds.fTop, -2.0f);
    EXPECT_EQ(text->mrBounds.fRight, 98.0f);
    EXPECT_EQ(text->mrBounds.fBottom, 18.0f);
    EXPECT_EQ(text->mfFontSize, 12.0f);
    EXPECT_EQ(text->mnFontID, 2);
    EXPECT_TRUE(text->mbCreatedDynamic);
    // With the default mouse-wheel option the field listens to the mouse.
    EXPECT_TRUE(gpKyvAnimationTarget->mMouseListenerSet.has(f));
    EXPECT_TRUE(gpKyvAnimationTarget->mInputSet.has(f));
    // Drawn at the origin (32, 42).
    Lines strings;
    for (const std::string& l : Render())
        if (l.rfind("string ", 0) == 0)
            strings.push_back(l);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_NE(strings[0].find("m=[1,0,0,0,0,1,0,0,0,0,1,0,32,42,0,1]"), std::string::npos) << strings[0];
}

} // namespace
