// What movies read from the disc folder through the UI host: a LoadVars load
// of a disc file, names that would leave the folder or name a device, the
// size cap, sends, and the byte counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "tests/platform/dvd/TempDisc.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvDiscData.h"
#include "ui/KyvRenderingUnits.h"
#include "ui/KyvUiHost.h"

namespace
{

using Mirel::Kyv::KyvDiscData;
using Mirel::Kyv::KyvUiHost;

using UiHostTest::TraceLines;

std::vector<u8> Text(const std::string& s)
{
    return {s.begin(), s.end()};
}

class KyvDiscDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UiHostTest::Start();
        ASSERT_TRUE(disc.Valid());
        disc.Add("menu/vars.txt", Text("title=Main%20menu&count=3"));
        disc.Add("big.txt", std::vector<u8>(KyvDiscData::kMaxFileSize + 1, 'a'));
        ASSERT_TRUE(disc.Mount());
        ASSERT_EQ(FILE_init(nullptr, 0), 1);
    }
    void TearDown() override
    {
        KyvUiHost::Stop();
        FILE_restore();
        DVDTestSetLogging(false);
        UiHostTest::Stop();
    }
    // Runs a movie whose frame script is script (assembler lines) and answers
    // the lines the host traced meanwhile.
    std::vector<std::string> RunMovie(const std::string& script)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(1);
        m.characters[0].frames = {{KyvAsm::Control::DoAction(script + "Push 0\nStop\nEnd\n")}};
        std::vector<u8> image, consts;
        std::string error;
        EXPECT_TRUE(KyvAsm::WriteMovie(m, image, consts, &error)) << error;
        const std::vector<u8> units = KyvUnits::WriteUnits({});
        EXPECT_TRUE(KyvUiHost::AddMovie("data", image, consts, units));
        EXPECT_TRUE(KyvUiHost::Start());
        KyvUiHost::Update(0);
        TraceLines().clear();
        KyvUiHost::Load("data");
        for (int i = 0; i < 4; ++i)
            KyvUiHost::Update(33);
        return TraceLines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempDisc disc;
};

const char* const kNewLoadVars = "Push \"lv\" 0 \"LoadVars\"\nNewObject\nSetVariable\n";

std::string Load(const std::string& url)
{
    return "Push \"" + url + "\" 1 \"lv\"\nGetVariable\nPush \"load\"\nCallMethod\nPop\n";
}

std::string TraceMember(const std::string& member)
{
    return "Push \"lv\"\nGetVariable\nPush \"" + member + "\"\nGetMember\nTrace\n";
}

TEST_F(KyvDiscDataTest, ALoadVarsLoadReadsADiscFile)
{
    const std::vector<std::string> lines = RunMovie(
        std::string(kNewLoadVars) + Load("menu/vars.txt") + TraceMember("title") + TraceMember("count") +
        "Push 0 \"lv\"\nGetVariable\nPush \"getBytesTotal\"\nCallMethod\nTrace\n");
    EXPECT_TRUE(Has(lines, "Main menu"));
    EXPECT_TRUE(Has(lines, "3"));
    EXPECT_TRUE(Has(lines, std::to_string(std::string("title=Main%20menu&count=3").size())));
}

TEST_F(KyvDiscDataTest, NamesOutsideTheFolderReadEmptyWithALineAndOpenNothing)
{
    ASSERT_TRUE(KyvUiHost::Start());
    DVDTestSetLogging(true);
    for (const char* name :
         {"..", "/etc", "a\\b", "http://x", "menu/../menu/vars.txt", "./menu/vars.txt", ""})
    {
        TraceLines().clear();
        std::string text = "x";
        EXPECT_FALSE(KyvDiscData::Read(name, KyvGetBytesEnum_LoadVars, text)) << name;
        EXPECT_TRUE(text.empty()) << name;
        ASSERT_EQ(TraceLines().size(), 1u) << name;
        EXPECT_NE(TraceLines()[0].find("refused"), std::string::npos) << TraceLines()[0];
    }
    EXPECT_TRUE(DVDTestGetTransfers().empty());
    const std::string longName(KyvDiscData::kMaxNameLength + 1, 'a');
    std::string text;
    EXPECT_FALSE(KyvDiscData::Read(longName.c_str(), KyvGetBytesEnum_LoadVars, text));
    EXPECT_FALSE(KyvDiscData::Read("big.txt", KyvGetBytesEnum_LoadVars, text));
    EXPECT_FALSE(KyvDiscData::Read("missing.txt", KyvGetBytesEnum_LoadVars, text));
    EXPECT_EQ(gKyvFuncs.pfnGetBytesTotal(nullptr, KyvGetBytesEnum_LoadVars), 0);
    EXPECT_TRUE(KyvDiscData::Read("MENU/VARS.TXT", KyvGetBytesEnum_LoadVars, text));
    EXPECT_EQ(text, "title=Main%20menu&count=3");
}

TEST_F(KyvDiscDataTest, ASendGoesNowhereAndSendAndLoadReadsItsUrl)
{
    const std::vector<std::string> lines =
        RunMovie(std::string(kNewLoadVars) + "Push \"lv\"\nGetVariable\nPush \"a\" 1\nSetMember\n" +
                 "Push \"menu/vars.txt\" 1 \"lv\"\nGetVariable\nPush \"sendAndLoad\"\nCallMethod\nPop\n" +
                 TraceMember("title"));
    EXPECT_TRUE(Has(lines, "not sent: no network"));
    EXPECT_TRUE(Has(lines, "Main menu"));
}

} // namespace
