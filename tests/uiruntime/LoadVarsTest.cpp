// LoadVars through the host's variable callbacks: what load, send and
// sendAndLoad hand over and take back, the members they drop, the text form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvObject/KyvLoaders.h"

namespace
{

// Stands in for the host's files, url to text. SetUp refills it, so a test may change entries
// without touching the next one.
std::map<std::string, std::string> sFiles;
std::string sSent;

// A null url is looked up as "", and a url with no entry answers with empty text, so neither case
// is reported to the caller as an error.
KyvValue* Variables(const char* url)
{
    const auto it = sFiles.find(url ? url : "");
    return KyvString::Create(it == sFiles.end() ? "" : it->second.c_str());
}

// This callback gets no url, so it answers for the one Send recorded last. A send has to come
// first: after SetUp sSent is empty, and "" has no entry in sFiles.
KyvValue* LastSent()
{
    return Variables(sSent.c_str());
}

// Each pointer goes into a std::string, so none may be null; a missing target or method has to
// arrive as "". The last field of the logged line is the load flag, as in
// "send(other.txt,,,a=1,1)".
void Send(const char* url, const char* target, const char* method, const char* text, s32 load)
{
    sSent = url;
    RecordingHost::Get().Log(std::string("send(") + url + "," + target + "," + method + "," + text + "," +
                             std::to_string(load) + ")");
}

// 42 comes back only for a null name together with the LoadVars kind, so reading 42 in a script
// proves both arguments.
s32 Bytes(const char* name, KyvGetBytesEnum kind)
{
    return name == nullptr && kind == KyvGetBytesEnum_LoadVars ? 42 : -1;
}

class LoadVarsTest : public NativesFixture
{
protected:
    void SetUp() override
    {
        NativesFixture::SetUp();
        // gKyvFuncs is global. The copy is taken after the base SetUp, so TearDown puts back
        // exactly what that left there.
        m_Saved = gKyvFuncs;
        gKyvFuncs.pfnLoadVariables = Variables;
        gKyvFuncs.pfnLoadVariablesNULL = LastSent;
        gKyvFuncs.pfnSendVariables = Send;
        gKyvFuncs.pfnGetBytesTotal = Bytes;
        sFiles = {{"menu/vars.txt", "title=Main%20menu&count=3"}, {"other.txt", "x=1"}};
        sSent.clear();
        RecordingHost::Get().calls.clear();
    }
    void TearDown() override
    {
        gKyvFuncs = m_Saved;
        NativesFixture::TearDown();
    }
    // lv = new LoadVars(), then the script.
    Lines RunOn(const std::string& script)
    {
        // "lv" lies below the argument count and the class name. NewObject replaces those two with
        // the object, which leaves name and value in the order SetVariable needs.
        return Run("Push \"lv\" 0 \"LoadVars\"\nNewObject\nSetVariable\n" + script);
    }
    // lv.method(args), traced; args are assembler operands, last first.
    static std::string CallLv(const std::string& method, const std::string& args, int n)
    {
        return "Push " + (args.empty() ? "" : args + " ") + std::to_string(n) +
               " \"lv\"\nGetVariable\nPush \"" + method + "\"\nCallMethod\nTrace\n";
    }
    static std::string Get(const std::string& member)
    {
        return "Push \"lv\"\nGetVariable\nPush \"" + member + "\"\nGetMember\nTrace\n";
    }
    static std::string SetM(const std::string& member, const std::string& value)
    {
        // The value is pasted in as an operand, so strings need their own quotes: "1" pushes a
        // number, "\"x y\"" a string.
        return "Push \"lv\"\nGetVariable\nPush \"" + member + "\" " + value + "\nSetMember\n";
    }

    KyvUserFunctions m_Saved{};
};

TEST_F(LoadVarsTest, LoadReadsTheHostsTextIntoFreshMembers)
{
    // Members set before the load are gone after it, whatever their number:
    // the walk that removes them never skips one.
    std::string before;
    for (int i = 0; i < 40; ++i)
        before += SetM("old" + std::to_string(i), "1");
    // Only old0 and old39 are read singly. The closing toString covers the ones between, since a
    // survivor would show in its text. It also shows that %20 is decoded on load and not encoded
    // again.
    const Lines lines = RunOn(before + CallLv("load", "\"menu/vars.txt\"", 1) + Get("title") + Get("count") +
                              Get("old0") + Get("old39") + Get("loaded") + CallLv("toString", "", 0));
    EXPECT_EQ(lines,
              (Lines{"true", "Main menu", "3", "undefined", "undefined", "true", "title=Main menu&count=3"}));
}

TEST_F(LoadVarsTest, TheEdgeCases)
{
    const struct
    {
        const char* what;
        std::string script;
        Lines traced;
    } rows[] = {
        {"load with two arguments",
         CallLv("load", "\"x\" \"menu/vars.txt\"", 2) + Get("loaded") + Get("title"),
         {"false", "false", "undefined"}},
        {"toString in table order",
         SetM("a", "1") + SetM("b", "\"x y\"") + CallLv("toString", "", 0),
         {"a=1&b=x y"}},
        {"contentType", Get("contentType"), {"application/x-www-form-urlencoded"}},
        {"byte counts from the host",
         CallLv("getBytesTotal", "", 0) + CallLv("getBytesLoaded", "", 0),
         {"42", "0"}},
        {"send with no or four arguments",
         CallLv("send", "", 0) + CallLv("send", "1 2 3 4", 4),
         {"false", "false"}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RunOn(r.script), r.traced) << r.what;
}

TEST_F(LoadVarsTest, SendHandsTheTextOverAndSendAndLoadReadsTheAnswer)
{
    // The operands are reversed, so this is send("other.txt", "_self", "POST"). The answer "x=1"
    // then replaces the members, which leaves a undefined.
    const Lines lines =
        RunOn(SetM("a", "1") + CallLv("send", "\"POST\" \"_self\" \"other.txt\"", 3) +
              CallLv("sendAndLoad", "\"other.txt\"", 1) + Get("a") + Get("x") + Get("loaded"));
    EXPECT_EQ(lines, (Lines{"true", "true", "undefined", "1", "true"}));
    Lines sends;
    // The log holds other host calls too; rfind at position 0 keeps those that start with "send(".
    // Both carry a=1, so sendAndLoad builds its text before the load drops a.
    for (const std::string& c : RecordingHost::Get().calls)
        if (c.rfind("send(", 0) == 0)
            sends.push_back(c);
    EXPECT_EQ(sends, (Lines{"send(other.txt,_self,POST,a=1,0)", "send(other.txt,,,a=1,1)"}));
}

TEST_F(LoadVarsTest, TheClipMethodAndTheGlobalActionReachTheSameCallback)
{
    // The Pop discards what CallMethod left on the stack. The loaded text becomes variables of the
    // clip itself, so title is read without an object.
    const Lines lines =
        Run("Push \"menu/vars.txt\" 1 \"this\"\nGetVariable\nPush \"loadVariables\"\nCallMethod\n"
            "Pop\nPush \"title\"\nGetVariable\nTrace\n");
    EXPECT_EQ(lines, (Lines{"Main menu"}));
}

} // namespace
