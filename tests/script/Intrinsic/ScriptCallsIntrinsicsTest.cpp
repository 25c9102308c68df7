/*
 * Drives natives through a compiled script and through direct C++ calls, and compares the lines
 * that both leave in the fixture's record. The script text is loaded, found by name and executed
 * with the entity id as its parameter; messages sent to the entity become text lines, which Take()
 * hands over and removes. Each Take() therefore marks the border between one phase and the next,
 * and its place matters. The second test replaces the record with a handler of its own, to watch
 * message texts while the literal table grows.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/script/Intrinsic/ActionTestWorld.h"
#include "tests/script/ScriptTestWorld.h"

namespace ActionTest
{
namespace
{

class ScriptCalls : public ActionWorld
{
};

// A compiled script names natives in any letter case; each call reaches the
// same record as a call from C++ and records the same.
TEST_F(ScriptCalls, AScriptCallsOneNativeOfEachPartByItsLowerCaseName)
{
    const s32 e = static_cast<s32>(
        Make("Target", {{{KindOf::KINDOF_ANIMATE, KindOf::KINDOF_CONTAIN, KindOf::KINDOF_LOCOMOTOR}}}));
    // Arguments are pushed left to right and the CALL that follows consumes them, so the push
    // order is the native's parameter order. The last call pushes INT#5 (0) and then INT#4 (3),
    // which is GetEventMask(0, 3).
    LoadAsset(
        "NAME \"Each\"\nRUNONCALL\nPARAM INT#1\n"
        "DEFFP FUNCTION#0 \"spawn\"\nDEFFP FUNCTION#1 \"movetoxyz\"\n"
        "DEFFP FUNCTION#2 \"containrelease\"\nDEFFP FUNCTION#3 \"switchtocamera\"\n"
        "DEFFP FUNCTION#4 \"stopfxemitters\"\nDEFFP FUNCTION#5 \"addtoscore\"\n"
        "DEFFP FUNCTION#6 \"absi\"\nDEFFP FUNCTION#7 \"setanimationstate\"\n"
        "DEFFP FUNCTION#8 \"geteventmask\"\n"
        "DEFF FLOAT#0 \"1.5\"\nDEFI INT#2 \"500\"\nDEFI INT#3 \"-7\"\nDEFI INT#4 \"3\"\nDEFI INT#5 \"0\"\n"
        "DEFSTR STR#0 \"Walk\"\n"
        "VARDECL INT#10\nVARDECL INT#11\nVARDECL INT#16\nVARDECL INT#18\n"
        "CODE\n"
        "PUSHARG INT#1\nCALL INT#10 FUNCTION#0\n"
        "PUSHARG INT#1\nPUSHARG FLOAT#0\nPUSHARG FLOAT#0\nPUSHARG FLOAT#0\nPUSHARG INT#2\n"
        "CALL INT#11 FUNCTION#1\n"
        "PUSHARG INT#1\nCALL INT#12 FUNCTION#2\n"
        "PUSHARG INT#1\nCALL INT#13 FUNCTION#3\n"
        "PUSHARG INT#1\nCALL INT#14 FUNCTION#4\n"
        "PUSHARG INT#1\nPUSHARG INT#2\nCALL INT#15 FUNCTION#5\n"
        "PUSHARG INT#3\nCALL INT#16 FUNCTION#6\n"
        "PUSHARG INT#1\nPUSHARG STR#0\nCALL INT#17 FUNCTION#7\n"
        "PUSHARG INT#5\nPUSHARG INT#4\nCALL INT#18 FUNCTION#8\n");
    const s32 id = m_Scripts->GetScriptIdByName("Each");
    ASSERT_GE(id, 0);
    ScriptKilnish& script = *m_Scripts->GetScript(id);
    EXPECT_TRUE(script.m_Valid) << "every name resolved";
    // Drops whatever the set-up recorded, so that the next Take() holds the script's own lines and
    // nothing else.
    Take();
    s32 values[1] = {e};
    ASSERT_TRUE(m_Scripts->ExecuteScript(id, cTime(0u), values, 1));
    const std::vector<std::string> fromScript = Take();
    // Nine calls leave seven lines, in call order: absi and geteventmask send no message, so their
    // results are read from registers below.
    EXPECT_EQ(fromScript, (std::vector<std::string>{
                              "Target msg179 -",
                              "Target msg141 Move(1.5,1.5,1.5,0) 500",
                              "Target msg164 -",
                              "Target msg131 -",
                              "Target msg199 -",
                              "Target msg172 Score 500 0",
                              "Target msg228 text Walk",
                          }));
    // INT#16 and INT#18 took the results of absi and geteventmask: -7 becomes 7, and event number
    // 3 becomes the bit 1 << 3, which is 8.
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 16), 7);
    EXPECT_EQ(ScriptTest::Reg(script, RT_INT, 18), 8);

    // The same calls from C++ record the same.
    Call("Spawn", {e});
    Call("MoveToXYZ", {e, F(1.5f), F(1.5f), F(1.5f), 500});
    Call("ContainRelease", {e});
    Call("SwitchToCamera", {e});
    Call("StopFXEmitters", {e});
    Call("AddToScore", {e, 500});
    EXPECT_EQ(Call("AbsI", {-7}), 7);
    Call("SetAnimationState", {e, Lit("Walk")});
    EXPECT_EQ(Call("GetEventMask", {0, 3}), 8);
    EXPECT_EQ(Take(), fromScript);
    for (const char* name : {"spawn", "movetoxyz", "containrelease", "switchtocamera", "stopfxemitters",
                             "addtoscore", "absi", "setanimationstate", "geteventmask"})
        EXPECT_NE(GetIntrinsicIdByName(name), 0) << name;
    EXPECT_EQ(GetIntrinsicIdByName("getscore"), GetIntrinsicIdByName("GetScore"));
}

// Texts handed to messages are the literal table's own: they stay valid
// through the send while a handler registers many new literals.
TEST_F(ScriptCalls, MessageTextsSurviveNewLiteralsDuringTheSend)
{
    const u32 id = Make("Target", {{{KindOf::KINDOF_CAMERA}}});
    const s32 e = static_cast<s32>(id);
    std::vector<std::string> seen;
    s32 counter = 0;
    // The new literals are registered before the payload is read. A text pointer that moved when
    // the table grew would already be stale by then. The counter lives outside the handler, so no
    // text repeats: seven sends add fresh0 to fresh699. The text arrives either as a bare pointer
    // or inside a VariableData, and both forms are checked.
    AnswersOf(id).onMessage = [&](const Message& m)
    {
        for (int k = 0; k < 100; ++k)
            (void)m_Scripts->RegisterStringLiteral(("fresh" + std::to_string(counter++)).c_str());
        if (const auto* text = Entities::GetPayload<const char*>(m))
            seen.push_back(std::to_string(m.GetId()) + " " + *text);
        else if (const auto* var = Entities::GetPayload<Entities::VariableData>(m))
            seen.push_back(std::to_string(m.GetId()) + " " + var->varName);
    };
    Call("CameraSetAttachBone", {e, Lit("Head")});
    Call("CameraSetTargetBone", {e, Lit("Spine")});
    Call("SetAnimationState", {e, Lit("Run")});
    Call("EntityPlayMovie", {e, Lit("Intro")});
    Call("VranerSetState", {e, Lit("Glow"), 1});
    Call("VranerSetTint", {e, Lit("Tint"), F(1), F(1), F(1), F(1)});
    Call("SetVariable", {e, Lit("Lives"), 3});
    EXPECT_EQ(seen, (std::vector<std::string>{"124 Head", "125 Spine", "228 Run", "237 Intro", "207 Glow",
                                              "208 Tint", "214 Lives"}));
}

} // namespace
} // namespace ActionTest
