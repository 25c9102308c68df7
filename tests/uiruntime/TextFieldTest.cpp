// Dynamic text fields: their members, the layout requests the recording host
// answers with fixed metrics (8 pixels a character, 12 a line), drawing, and
// TextFormat with the three text-format methods.
#include <string>
#include <vector>

#include "tests/uiruntime/DisplayFixture.h"
#include "uiruntime/KyvObject/KyvTextField.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using namespace KyvLayout;
using KyvAsm::Control;

class TextFieldTest : public DisplayFixture
{
protected:
    // A movie whose frame 0 places text character 1 as "tf" (and, with
    // twoFields, a second field "tf2" of the same character) at (100, 50),
    // and whose later frames run the scripts, one each.
    KyvCIH* LoadField(const std::vector<std::string>& scripts, const char* text = "",
                      const char* variable = "", bool twoFields = false)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(3);
        KyvAsm::Character& c = m.characters[1];
        c.kind = kText;
        c.text = text;
        c.variable = variable;
        c.fontId = 2;
        c.bounds[0] = -2.0f;
        c.bounds[1] = -2.0f;
        c.bounds[2] = 38.0f; // 40 wide
        c.bounds[3] = 22.0f; // 24 high: two lines show
        m.characters[2].kind = kFont;
        m.characters[2].name = "Sans";
        KyvAsm::Frame frame0 = {At(Place(1, 1, "tf"), 100.0f, 50.0f)};
        if (twoFields)
            frame0.push_back(Place(2, 1, "tf2"));
        m.characters[0].frames = {frame0};
        for (const std::string& s : scripts)
            m.characters[0].frames.push_back({Control::DoAction(s + "\nEnd\n")});
        root = Load(m);
        RecordingHost::Get().calls.clear();
        return root ? Child(root, "tf") : nullptr;
    }
    // Runs frame i's script; the trace lines.
    Lines Script(int frame)
    {
        ScriptHarness::Step({{0, frame}});
        return ScriptHarness::Lines();
    }
    static Lines Allocations()
    {
        Lines out;
        for (const std::string& c : RecordingHost::Get().calls)
            if (c.rfind("pfnAllocateString", 0) == 0)
                out.push_back(c);
        RecordingHost::Get().calls.clear();
        return out;
    }
    static std::string Get(const char* member)
    {
        return std::string("Push \"tf\"\nGetVariable\nPush \"") + member + "\"\nGetMember\nTrace\n";
    }
    static std::string Set(const char* member, const char* value)
    {
        return std::string("Push \"tf\"\nGetVariable\nPush \"") + member + "\" " + value + "\nSetMember\n";
    }

    KyvCIH* root = nullptr;
};

TEST_F(TextFieldTest, MembersReadAndWrite)
{
    ASSERT_NE(LoadField({
                  // An empty field measures 0 without asking the host.
                  Get("textWidth") + Get("type") + Get("maxChars") + Get("variable") + Get("autoSize") +
                      Set("autoSize", "\"TRUE\"") + Get("autoSize") + Set("autoSize", "7") + Get("autoSize") +
                      Set("textColor", "16711680") + Get("textColor") + Set("background", "1") +
                      Get("background") + Get("hscroll") + Set("autoSize", "\"none\""),
                  Set("text", "\"a\\nb\\nc\\nd\"") + Get("maxscroll") + Set("scroll", "5") + Get("scroll") +
                      Set("scroll", "0") + Get("scroll") + Get("length") + Get("textHeight"),
              }),
              nullptr);
    EXPECT_EQ(Script(1), (Lines{"0", "dynamic", "undefined", "undefined", "none", "left", "left", "16711680",
                                "true", "undefined"}));
    EXPECT_EQ(Allocations(), Lines{});
    // Four lines in a box that shows two: scroll stops at 3 and starts at 1.
    EXPECT_EQ(Script(2), (Lines{"3", "3", "1", "7", "48"}));
}

TEST_F(TextFieldTest, ACentredAutoSizeFieldKeepsItsCentre)
{
    KyvCIH* tf = LoadField({Get("_x") + Set("autoSize", "\"center\"") + Set("text", "\"abcdefg\"") +
                            Get("_x") + Get("_width") + Get("textWidth")});
    ASSERT_NE(tf, nullptr);
    // 7 characters: 56 pixels and the box's 4 make 60, from 40: 10 to the left.
    EXPECT_EQ(Script(1), (Lines{"98", "88", "60", "56"}));
    EXPECT_EQ(Allocations(), (Lines{"pfnAllocateString(abcdefg,0x20e)"}));
}

TEST_F(TextFieldTest, TextFieldPositionsCountTheBoxEdge)
{
    KyvCIH* tf = LoadField({Get("_x") + Get("_y") + Set("_x", "10") + Get("_x")});
    ASSERT_NE(tf, nullptr);
    // quirk: a write adds 2, so with the box 2 left of the origin the value reads back
    EXPECT_EQ(Script(1), (Lines{"98", "48", "10"}));
    EXPECT_EQ(tf->GetProceduralProperty(KyvCIH::kPropX), 12.0f);
}

TEST_F(TextFieldTest, ABoundFieldFollowsItsVariableAndOnlyChangesReachTheHost)
{
    KyvCIH* tf = LoadField({"Push \"v\" \"one\"\nSetVariable", Set("text", "\"two\"")}, "start", "v", true);
    ASSERT_NE(tf, nullptr);
    Render();
    EXPECT_EQ(Allocations(), (Lines{"pfnAllocateString(start,0x6)", "pfnAllocateString(start,0x6)"}));
    EXPECT_EQ(Render().size(), Render().size());
    EXPECT_EQ(Allocations(), Lines{});
    Script(1);
    const Lines drawn = Render();
    EXPECT_EQ(Allocations(), (Lines{"pfnAllocateString(one,0x2)", "pfnAllocateString(one,0x2)"}));
    int strings = 0;
    for (const std::string& l : drawn)
        strings += l.rfind("string ", 0) == 0;
    EXPECT_EQ(strings, 2);
    Render();
    EXPECT_EQ(Allocations(), Lines{});
    // Writing the field writes the variable.
    Script(2);
    const JxStringC v("v");
    JxStringC text;
    root->Lookup(&v)->toString(text);
    EXPECT_STREQ(text.c_str(), "two");
}

TEST_F(TextFieldTest, AFieldWithoutAHostStringDrawsNothingAndAsksAgain)
{
    KyvCIH* tf = LoadField({}, "hi");
    ASSERT_NE(tf, nullptr);
    RecordingHost::Get().bRefuseStrings = true;
    Lines drawn = Render();
    EXPECT_EQ(drawn.size(), 0u);
    EXPECT_EQ(Allocations().size(), 1u);
    Render();
    EXPECT_EQ(Allocations().size(), 1u);
    RecordingHost::Get().bRefuseStrings = false;
    drawn = Render();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().rfind("string ", 0), 0u);
    Render();
    EXPECT_EQ(Allocations().size(), 1u);
}

TEST_F(TextFieldTest, TextFormatMembers)
{
    ASSERT_NE(LoadField({
                  // No arguments: every attribute undefined.
                  "Push \"f\" 0 \"TextFormat\"\nNewObject\nSetVariable\n"
                  "Push \"f\"\nGetVariable\nPush \"bold\"\nGetMember\nTrace\n"
                  "Push \"f\"\nGetVariable\nPush \"size\"\nGetMember\nTrace\n"
                  "Push \"f\"\nGetVariable\nPush \"align\"\nGetMember\nTrace\n"
                  "Push \"f\"\nGetVariable\nPush \"font\"\nGetMember\nTrace\n"
                  // url is dropped; underline 1 clears without being given.
                  "Push \"f\"\nGetVariable\nPush \"url\" \"x\"\nSetMember\n"
                  "Push \"f\"\nGetVariable\nPush \"url\"\nGetMember\nTrace\n"
                  "Push \"f\"\nGetVariable\nPush \"underline\" 1\nSetMember\n"
                  "Push \"f\"\nGetVariable\nPush \"underline\"\nGetMember\nTrace\n"
                  "Push \"f\"\nGetVariable\nPush \"align\" \"CENTER\"\nSetMember\n"
                  "Push \"f\"\nGetVariable\nPush \"align\"\nGetMember\nTrace\n"
                  // Bold given as 2 is not given; as 1 it is.
                  "Push 2 0 12 \"Sans\" 4 \"TextFormat\"\nNewObject\nPush \"bold\"\nGetMember\nTrace\n"
                  "Push 1 0 12 \"Sans\" 4 \"TextFormat\"\nNewObject\nPush \"bold\"\nGetMember\nTrace\n"
                  "Push 1 0 12 \"Sans\" 4 \"TextFormat\"\nNewObject\nPush \"font\"\nGetMember\nTrace",
              }),
              nullptr);
    EXPECT_EQ(Script(1), (Lines{"undefined", "undefined", "undefined", "undefined", "undefined", "undefined",
                                "center", "undefined", "true", "Sans"}));
}

TEST_F(TextFieldTest, SetTextFormatAddsStylesAndTakesTheSharedFont)
{
    const std::string bold =
        "Push \"b\" 0 \"TextFormat\"\nNewObject\nSetVariable\n"
        "Push \"b\"\nGetVariable\nPush \"bold\" true\nSetMember\n"
        "Push \"b\"\nGetVariable\nPush \"size\" -3\nSetMember\n"
        "Push \"b\"\nGetVariable\nPush 1 \"tf\"\nGetVariable\nPush \"setTextFormat\"\nCallMethod\nPop\n"
        "Push \"b\"\nGetVariable\nPush \"size\"\nGetMember\nTrace\n"
        "Push \"b\"\nGetVariable\nPush \"bold\" false\nSetMember\n"
        "Push \"b\"\nGetVariable\nPush 1 \"tf\"\nGetVariable\nPush \"setTextFormat\"\nCallMethod\nPop\n"
        "Push 0 \"tf\"\nGetVariable\nPush \"getTextFormat\"\nCallMethod\nStoreRegister "
        "1\nPop\n"
        "PushRegister 1\nPush \"bold\"\nGetMember\nTrace\n"
        "PushRegister 1\nPush \"italic\"\nGetMember\nTrace\n"
        "PushRegister 1\nPush \"size\"\nGetMember\nTrace\n"
        "Push 0 \"tf\"\nGetVariable\nPush \"getNewTextFormat\"\nCallMethod\nPush "
        "\"font\"\nGetMember\nTrace\n"
        "Push 0 \"tf2\"\nGetVariable\nPush \"getNewTextFormat\"\nCallMethod\nPush "
        "\"font\"\nGetMember\nTrace\n";
    ASSERT_NE(LoadField({"Push 0 \"tf2\"\nGetVariable\nPush \"getNewTextFormat\"\nCallMethod\nPush "
                         "\"font\"\nGetMember\nTrace",
                         bold},
                        "x", "", true),
              nullptr);
    EXPECT_EQ(Script(1), (Lines{"Sans"}));
    // quirk: the size raised to 1 is written back into the argument; bold stays once
    // set; the shared character's font id is negated, so both fields lose the name
    EXPECT_EQ(Script(2), (Lines{"1", "true", "false", "1", "undefined", "undefined"}));
}

} // namespace
