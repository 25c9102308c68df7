#include <gtest/gtest.h>

#include "entities/ScriptHost.h"
#include "script/ManagerScriptKilnish.h"

namespace
{

// The stand-in without scripts: every look-up answers -1 and nothing runs, but
// its string literals are kept, one index per distinct text.
TEST(ManagerScriptKilnish, AnswersAsAManagerWithoutScriptsAndKeepsStringLiterals)
{
    Script::ManagerScriptKilnish scripts;
    ASSERT_EQ(scripts.Init(), eCALL_SUCCESS);
    Entities::IScriptHost& host = scripts;
    EXPECT_EQ(host.GetScriptIdByName("OnEnter"), -1);
    EXPECT_EQ(host.GetScriptIdByHash(0x1234), -1);
    s32 values[6] = {};
    EXPECT_FALSE(host.ExecuteScript(0, cTime(0u), values, 6));

    const s32 red = host.RegisterStringLiteral("red");
    const s32 blue = host.RegisterStringLiteral("blue");
    EXPECT_NE(red, blue);
    EXPECT_EQ(host.RegisterStringLiteral("red"), red);
    EXPECT_NE(host.RegisterStringLiteral("RED"), red) << "case-sensitive";
    EXPECT_STREQ(host.GetStringLiteral(blue), "blue");
    EXPECT_EQ(host.GetStringLiteral(-1), nullptr);
    EXPECT_EQ(host.GetStringLiteral(100), nullptr);
    EXPECT_EQ(host.RegisterStringLiteral(nullptr), -1);

    Entities::SetScriptHost(&scripts);
    EXPECT_EQ(&Entities::GetScriptHost(), &host);
    Entities::SetScriptHost(nullptr);
    EXPECT_EQ(Entities::GetScriptHost().RegisterStringLiteral("red"), -1) << "the neutral host keeps nothing";
}

} // namespace
