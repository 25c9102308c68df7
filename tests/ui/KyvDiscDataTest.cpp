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

// The bytes have no terminator, so a file is exactly as long as its string.
std::vector<u8> Text(const std::string& s)
{
    return {s.begin(), s.end()};
}

// Mounts a temporary disc folder with a small variables file and one file over the size cap, then
// runs scripts in the UI host or calls the reader directly. Tests that need further files add them
// and mount again.
class KyvDiscDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UiHostTest::Start();
        ASSERT_TRUE(disc.Valid());
        disc.Add("menu/vars.txt", Text("title=Main%20menu&count=3"));
        // One byte more than the largest file that may be read.
        disc.Add("big.txt", std::vector<u8>(KyvDiscData::kMaxFileSize + 1, 'a'));
        ASSERT_TRUE(disc.Mount());
        ASSERT_EQ(FILE_init(nullptr, 0), 1);
    }
    void TearDown() override
    {
        // The logging switch is reset here because the test that sets it may end early on a failed
        // assertion.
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
        // The script is joined to the closing lines as text, so it has to end with a newline.
        m.characters[0].frames = {{KyvAsm::Control::DoAction(script + "Push 0\nStop\nEnd\n")}};
        std::vector<u8> image, consts;
        std::string error;
        EXPECT_TRUE(KyvAsm::WriteMovie(m, image, consts, &error)) << error;
        const std::vector<u8> units = KyvUnits::WriteUnits({});
        EXPECT_TRUE(KyvUiHost::AddMovie("data", image, consts, units));
        EXPECT_TRUE(KyvUiHost::Start());
        // This update comes before the clearing, so lines from starting the host are not among
        // those returned.
        KyvUiHost::Update(0);
        TraceLines().clear();
        KyvUiHost::Load("data");
        for (int i = 0; i < 4; ++i)
            KyvUiHost::Update(33);
        return TraceLines();
    }
    // Looks for a part of a line, since the host puts a prefix such as "KyvTrace: " before what a
    // script traces.
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    TempDisc disc;
};

// The name "lv" goes in first and waits at the bottom of the stack. NewObject takes the class name
// and the argument count 0, and SetVariable then stores the new object under the name.
const char* const kNewLoadVars = "Push \"lv\" 0 \"LoadVars\"\nNewObject\nSetVariable\n";

// The stack holds the argument, the count 1, the object and the method name, in the order
// CallMethod takes them from the top. Pop drops the result of the call, so that calls can follow
// one another with a clean stack.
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
    // The members are traced in the same frame script straight after the load, so the load has to
    // be complete when its call returns.
    const std::vector<std::string> lines = RunMovie(
        std::string(kNewLoadVars) + Load("menu/vars.txt") + TraceMember("title") + TraceMember("count") +
        "Push 0 \"lv\"\nGetVariable\nPush \"getBytesTotal\"\nCallMethod\nTrace\n");
    EXPECT_TRUE(Has(lines, "Main menu"));
    EXPECT_TRUE(Has(lines, "3"));
    // The total counts the bytes of the file, 25 here, with "%20" as three; the decoded text would
    // be shorter.
    EXPECT_TRUE(Has(lines, std::to_string(std::string("title=Main%20menu&count=3").size())));
}

TEST_F(KyvDiscDataTest, NamesOutsideTheFolderReadEmptyWithALineAndOpenNothing)
{
    ASSERT_TRUE(KyvUiHost::Start());
    // Disc transfers are logged from here on, to show that a refused name never reaches the disc.
    DVDTestSetLogging(true);
    // Names are judged by their form and not by where they lead: "menu/../menu/vars.txt" would end
    // at a real file inside the folder and is still refused.
    for (const char* name :
         {"..", "/etc", "a\\b", "http://x", "menu/../menu/vars.txt", "./menu/vars.txt", ""})
    {
        TraceLines().clear();
        // The text starts non-empty to show that a refused read clears it.
        std::string text = "x";
        EXPECT_FALSE(KyvDiscData::Read(name, KyvGetBytesEnum_LoadVars, text)) << name;
        EXPECT_TRUE(text.empty()) << name;
        ASSERT_EQ(TraceLines().size(), 1u) << name;
        EXPECT_NE(TraceLines()[0].find("refused"), std::string::npos) << TraceLines()[0];
    }
    // Checked before the reads below, which may go to the disc.
    EXPECT_TRUE(DVDTestGetTransfers().empty());
    // One character longer than the longest name allowed.
    const std::string longName(KyvDiscData::kMaxNameLength + 1, 'a');
    std::string text;
    EXPECT_FALSE(KyvDiscData::Read(longName.c_str(), KyvGetBytesEnum_LoadVars, text));
    EXPECT_FALSE(KyvDiscData::Read("big.txt", KyvGetBytesEnum_LoadVars, text));
    EXPECT_FALSE(KyvDiscData::Read("missing.txt", KyvGetBytesEnum_LoadVars, text));
    // After a failed read the byte total is 0.
    EXPECT_EQ(gKyvFuncs.pfnGetBytesTotal(nullptr, KyvGetBytesEnum_LoadVars), 0);
    // File names are found whatever their case. The text comes back raw; "%20" is decoded later,
    // when LoadVars splits it into members.
    EXPECT_TRUE(KyvDiscData::Read("MENU/VARS.TXT", KyvGetBytesEnum_LoadVars, text));
    EXPECT_EQ(text, "title=Main%20menu&count=3");
}

TEST_F(KyvDiscDataTest, ASendGoesNowhereAndSendAndLoadReadsItsUrl)
{
    // sendAndLoad gets only a URL and no target object, so the reply lands in "lv" itself. The
    // member "a" gives it something to send, which the host reports as not sent.
    const std::vector<std::string> lines =
        RunMovie(std::string(kNewLoadVars) + "Push \"lv\"\nGetVariable\nPush \"a\" 1\nSetMember\n" +
                 "Push \"menu/vars.txt\" 1 \"lv\"\nGetVariable\nPush \"sendAndLoad\"\nCallMethod\nPop\n" +
                 TraceMember("title"));
    EXPECT_TRUE(Has(lines, "not sent: no network"));
    EXPECT_TRUE(Has(lines, "Main menu"));
}

std::string Doc(const std::string& member)
{
    return "Push \"doc\"\nGetVariable\nPush \"" + member + "\"\nGetMember\nTrace\n";
}

// v.path... traced, path a list of members.
std::string Walk(const std::string& var, const std::vector<std::string>& path)
{
    // Each GetMember replaces the object on the stack by its member, so the path is followed left
    // to right and only the last value is traced.
    std::string s = "Push \"" + var + "\"\nGetVariable\n";
    for (const std::string& m : path)
        s += "Push \"" + m + "\"\nGetMember\n";
    return s + "Trace\n";
}

// The target name lies under the value until SetVariable. The source is read before the target is
// written, so both may be the same variable: setting "c" from the nextSibling of "c" steps along
// the children.
std::string SetTo(const std::string& var, const std::string& from, const std::string& member)
{
    return "Push \"" + var + "\" \"" + from + "\"\nGetVariable\nPush \"" + member +
           "\"\nGetMember\nSetVariable\n";
}

// The script's trace lines alone.
std::vector<std::string> Traced(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    // The prefix has 10 characters and must stand at the start of the line. The host's own
    // messages drop out, so the result can be compared line by line.
    for (const std::string& l : lines)
        if (l.rfind("KyvTrace: ", 0) == 0)
            out.push_back(l.substr(10));
    return out;
}

// Needs a disc file at menu/buttons.xml, which the test has to add before it runs the movie.
const char* const kLoadDoc =
    "Push \"doc\" 0 \"XML\"\nNewObject\nSetVariable\n"
    "Push \"menu/buttons.xml\" 1 \"doc\"\nGetVariable\nPush \"load\"\nCallMethod\nPop\n";

TEST_F(KyvDiscDataTest, AnXmlFileWalkedByScript)
{
    const std::string file = "<?xml version=\"1.0\"?>\n<menu title=\"Main\"><button id=\"play\">Play</button>"
                             "<button id=\"quit\">Q&amp;uit</button></menu>";
    disc.Add("menu/buttons.xml", Text(file));
    // SetUp mounted the disc before this file was added, so it is mounted again.
    ASSERT_TRUE(disc.Mount());
    // "r" is the root element: neither the XML declaration nor the newline after it counts as a
    // node. "c" is first the "play" button and then, through nextSibling, the "quit" button.
    const std::string script =
        std::string(kLoadDoc) + Doc("status") + Doc("loaded") + SetTo("r", "doc", "firstChild") +
        Walk("r", {"nodeName"}) + Walk("r", {"attributes", "title"}) + Walk("r", {"childNodes", "length"}) +
        SetTo("c", "r", "firstChild") + Walk("c", {"attributes", "id"}) +
        Walk("c", {"firstChild", "nodeValue"}) + Walk("c", {"firstChild", "nodeName"}) +
        Walk("c", {"firstChild", "nodeType"}) + SetTo("c", "c", "nextSibling") +
        Walk("c", {"attributes", "id"}) + Walk("c", {"nextSibling"}) + Walk("c", {"parentNode", "nodeName"}) +
        "Push 0 \"c\"\nGetVariable\nPush \"toString\"\nCallMethod\nTrace\n" + Doc("nodeName") +
        // Two reads of one node give two objects.
        "Push \"r\"\nGetVariable\nPush \"firstChild\"\nGetMember\nPush \"r\"\nGetVariable\nPush "
        "\"firstChild\"\n"
        "GetMember\nStrictEquals\nTrace\n"
        // Assignments to the document are ignored; the tree does not change.
        "Push \"doc\"\nGetVariable\nPush \"ignoreWhite\" true\nSetMember\n" +
        Doc("ignoreWhite") + "Push 0 \"doc\"\nGetVariable\nPush \"appendChild\"\nCallMethod\nTrace\n" +
        Doc("contentType") + "Push 0 \"doc\"\nGetVariable\nPush \"getBytesTotal\"\nCallMethod\nTrace\n";
    // One entry per Trace, in script order. A text node has a null name and type 3, a sibling past
    // the last child is undefined, and toString writes the ampersand escaped again.
    const std::vector<std::string> golden = {"0",
                                             "true",
                                             "menu",
                                             "Main",
                                             "2",
                                             "play",
                                             "Play",
                                             "null",
                                             "3",
                                             "quit",
                                             "undefined",
                                             "menu",
                                             "<button id=\"quit\">Q&amp;uit</button>",
                                             "null",
                                             "false",
                                             "false",
                                             "undefined",
                                             "text/xml",
                                             std::to_string(file.size())};
    EXPECT_EQ(Traced(RunMovie(script)), golden);
}

TEST_F(KyvDiscDataTest, BadDocumentsGetANegativeStatusAndNoNodes)
{
    const struct
    {
        const char* what;
        // Every row is a document the loader has to turn down; the label is printed when its check
        // fails.
        std::string text;
    } rows[] = {
        {"malformed", "<a><b></a>"},
        {"an entity declaration", "<!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>"},
        {"an external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"/etc/passwd\">]><a>&x;</a>"},
        {"too deep",
         []
         {
             std::string deep;
             // Each pass wraps the text in one more element. The result is well formed, so only
             // its depth of 300 can be the reason for refusing it.
             for (int k = 0; k < 300; ++k)
                 deep.insert(0, "<a>").append("</a>");
             return deep;
         }()},
        {"not a document", "just text"},
    };
    int i = 0;
    for (const auto& r : rows)
    {
        // The files are named by row, bad0.xml to bad4.xml, and i ends as the number of rows.
        disc.Add("bad" + std::to_string(i++) + ".xml", Text(r.text));
    }
    ASSERT_TRUE(disc.Mount());
    std::string script;
    // Each row traces whether the status is below 0, then firstChild and loaded. The exact status
    // code is left open.
    for (int k = 0; k < i; ++k)
        script += "Push \"doc\" 0 \"XML\"\nNewObject\nSetVariable\nPush \"bad" + std::to_string(k) +
                  ".xml\" 1 \"doc\"\nGetVariable\nPush \"load\"\nCallMethod\nPop\n"
                  "Push \"doc\"\nGetVariable\nPush \"status\"\nGetMember\nPush 0\nLessThan2\nTrace\n" +
                  Doc("firstChild") + Doc("loaded");
    const std::vector<std::string> lines = Traced(RunMovie(script));
    ASSERT_EQ(lines.size(), 3u * static_cast<std::size_t>(i));
    for (int k = 0; k < i; ++k)
        EXPECT_EQ((std::vector<std::string>(lines.begin() + 3 * k, lines.begin() + 3 * k + 3)),
                  (std::vector<std::string>{"true", "undefined", "false"}))
            << rows[k].what;
}

} // namespace
