// The UI host's text fields: layout requests answered with the built-in font
// (8 texels an advance, 16 a line; glyphs scaled 1.2 x the font height over
// the line height, so a 12-unit font advances 7.2 a character and 14.4 a
// line, and a line's width leaves out its first glyph's bearing of 0.9), the
// text made from the request's bytes or the locale handler, the font table,
// handles, and fields drawn through movies on the real host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/SdbmHash.h"
#include "platform/os/OSMemory.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/ui/UiHostTestSupport.h"
#include "text/FontDataManager.h"
#include "text/StringManager.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/CustomGlyphSet.h"
#include "text/fonts/FontGraphicsAdapter.h"
#include "text/fonts/VrelFont.h"
#include "tools/KyvDemoPlayer.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiHost.h"
#include "ui/KyvUiText.h"
#include "ui/UILocaleInterface.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

namespace
{

using KESTRA::RFW::gCustomGlyphSet;
using Mirel::Kyv::ILocaleHandler;
using Mirel::Kyv::KyvAuxRender;
using Mirel::Kyv::KyvUiHost;
using Mirel::Kyv::KyvUiText;
using UiHostTest::TraceLines;

constexpr float kLine = 14.4f;
constexpr float kAdvance = 7.2f;
constexpr float kBearing = 0.9f;

std::u16string Shown(KyvHandle h)
{
    const u16* t = KyvUiText::TextOf(h);
    std::u16string out;
    for (; t != nullptr && *t != 0; ++t)
        out.push_back(static_cast<char16_t>(*t));
    return out;
}

// The primitives submitted this frame with a material, as command bytes.
std::vector<std::vector<u8>> Submitted(short material)
{
    std::vector<std::vector<u8>> out;
    for (const UnsortedPrimitiveParameters* r : SceneTest::Records(material))
    {
        const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(r->params.prim));
        out.emplace_back(h->Data(), h->Data() + h->DataSize());
    }
    return out;
}

class KyvUiTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UiHostTest::Start();
        render = std::make_unique<KyvAuxRender>();
    }
    void TearDown() override
    {
        render.reset();
        KyvUiHost::Stop();
        KyvUiText::SetLocaleHandler(nullptr);
        KyvUiText::Reset();
        UiHostTest::Stop();
    }
    // A request for a box of w x h at (10, 20), wrapped or not (the text is
    // kept for the test).
    KyvAllocateStringParameters Request(const std::string& bytes, float w, float h, bool wrap)
    {
        const std::string& text = texts.emplace_back(bytes);
        KyvAllocateStringParameters p{};
        p.szFontName = "Arial";
        p.x0 = 10.0f;
        p.y0 = 20.0f;
        p.x1 = 10.0f + w;
        p.y1 = 20.0f + h;
        p.eBoxAlignment = KyvStringAlignment_None;
        p.bMultiline = p.bWordWrap = wrap;
        p.nColour = 0xFF000000u;
        p.fFontHeight = 12.0f;
        p.nLineOffset = 1;
        p.szString = text.c_str();
        p.nStringLength = static_cast<u32>(text.size());
        return p;
    }

    // The material the built-in font's glyphs draw with (-1 without it).
    short TextMaterial() const
    {
        const KESTRA::RFW::cVrelFont* font = KyvUiText::FontFor("Arial");
        return font != nullptr ? render->DepthTestedClone(font->fontmaterial_id, font->fonttexture_id) : -1;
    }
    // The glyph primitives of the fields drawn in one frame, in order.
    std::vector<std::vector<u8>> DrawFrame(std::initializer_list<KyvHandle> fields) const
    {
        std::vector<std::vector<u8>> out;
        if (!BeginFrame())
            return out;
        for (const KyvHandle h : fields)
            KyvUiText::Draw(h);
        out = Submitted(TextMaterial());
        Scene::End(false);
        return out;
    }
    // A scene frame with a 640 x 480 region active.
    static bool BeginFrame()
    {
        if (!Scene::Begin())
            return false;
        RenderRegionManager::SetActiveRenderRegion(
            RenderRegionManager::Create("text", 0, 0, 640, 480, 0x16, -1, 7, 48, 640, 480));
        return true;
    }

    std::unique_ptr<KyvAuxRender> render;
    std::list<std::string> texts;
};

TEST_F(KyvUiTextTest, ThreeWrappedLinesAreMeasuredAndScrollShowsTheLaterOnes)
{
    // Each word is 57.6 wide; two do not fit the box's 96 inside its gutter.
    const std::string text = "abcdefgh ijklmnop qrstuvwx";
    KyvAllocateStringParameters p = Request(text, 100.0f, 2 * kLine + 4.0f, true);
    const KyvHandle h = KyvUiText::Allocate(p);
    ASSERT_NE(h, 0u);
    EXPECT_NEAR(p.fTextHeight, 3 * kLine, 1e-3);
    EXPECT_NEAR(p.fTextWidth, 8 * kAdvance - kBearing, 1e-3);
    EXPECT_EQ(p.nMaxScroll, 2); // three lines, two shown
    EXPECT_FLOAT_EQ(p.fStrLen, static_cast<float>(text.size()));
    EXPECT_FLOAT_EQ(p.x1, 110.0f);                      // no auto-size: the box stays
    EXPECT_EQ(Shown(h), u"abcdefgh ijklmnop qrstuvwx"); // from line 1
    // From line 2 on; a line offset past the limit shows the last lines.
    for (const s32 offset : {2, 9})
    {
        KyvAllocateStringParameters q = Request(text, 100.0f, 2 * kLine + 4.0f, true);
        q.nLineOffset = offset;
        const KyvHandle s = KyvUiText::Allocate(q);
        EXPECT_EQ(Shown(s), u"ijklmnop qrstuvwx") << offset;
    }
    // Without word wrap it is one line, however narrow the box.
    KyvAllocateStringParameters one = Request(text, 100.0f, 2 * kLine + 4.0f, false);
    (void)KyvUiText::Allocate(one);
    EXPECT_NEAR(one.fTextHeight, kLine, 1e-3);
    EXPECT_NEAR(one.fTextWidth, 26 * kAdvance - kBearing, 1e-3);
    EXPECT_EQ(one.nMaxScroll, 1);
    // Line breaks: CR, LF and CR LF each start a line.
    KyvAllocateStringParameters breaks = Request("a\rb\nc\r\nd", 100.0f, 100.0f, false);
    (void)KyvUiText::Allocate(breaks);
    EXPECT_NEAR(breaks.fTextHeight, 4 * kLine, 1e-3);
}

TEST_F(KyvUiTextTest, AnAutoSizedBoxTakesTheTextAndItsGutter)
{
    KyvAllocateStringParameters p = Request("abcdefg", 40.0f, 10.0f, false);
    p.eBoxAlignment = KyvStringAlignment_Center;
    ASSERT_NE(KyvUiText::Allocate(p), 0u);
    EXPECT_NEAR(p.x1 - p.x0, 7 * kAdvance - kBearing + 4.0f, 1e-3);
    EXPECT_NEAR(p.y1 - p.y0, kLine + 4.0f, 1e-3);
    // With word wrap only the height follows.
    KyvAllocateStringParameters w = Request("abcdefgh ijklmnop", 100.0f, 10.0f, true);
    w.eBoxAlignment = KyvStringAlignment_Left;
    ASSERT_NE(KyvUiText::Allocate(w), 0u);
    EXPECT_FLOAT_EQ(w.x1, 110.0f);
    EXPECT_NEAR(w.y1 - w.y0, 2 * kLine + 4.0f, 1e-3);
    EXPECT_EQ(w.nMaxScroll, 1);
}

TEST_F(KyvUiTextTest, TextIsMadeFromTheRequestsBytesOnly)
{
    struct Case
    {
        std::string bytes;
        u32 length;
        std::u16string want;
    };
    const Case cases[] = {
        {"plain", 5, u"plain"},
        {"abcdef", 3, u"abc"},                      // the length bounds the copy
        {std::string("a\0b", 3), 3, u"a\uFFFDb"},   // a zero byte ends nothing
        {"\xC3\xA9t\xC3\xA9", 5, u"\u00E9t\u00E9"}, // UTF-8
        {"\xE2\x82\xAC", 3, u"\u20AC"},             // three bytes
        {"x\xFFy", 3, u"x\uFFFDy"},                 // a byte that starts nothing
        {"x\xC3", 2, u"x\uFFFD"},                   // cut short at the end
        {"\xC0\xAF", 2, u"\uFFFD"},                 // overlong
        {"\xED\xA0\x80", 3, u"\uFFFD"},             // a surrogate
        {"\xF0\x9F\x98\x80!", 5, u"\uFFFD!"},       // beyond 16 bits
        {"one\r\ntwo", 8, u"one\\ntwo"},            // the layout's break
        {"a\\Cff0000b", 10, u"a\\Cff0000b"},        // markup stays the font's
    };
    for (const Case& c : cases)
    {
        KyvAllocateStringParameters p = Request("", 100.0f, 100.0f, false);
        p.szString = c.bytes.data();
        p.nStringLength = c.length;
        const KyvHandle h = KyvUiText::Allocate(p);
        EXPECT_EQ(Shown(h), c.want) << c.bytes;
    }
}

class Locale final : public ILocaleHandler
{
public:
    const char16_t* GetLocalisedText(const char* id) override
    {
        return std::string(id) == "T_HELLO" ? u"Hello" : nullptr;
    }
};

TEST_F(KyvUiTextTest, TextIdsGoThroughTheLocaleHandler)
{
    Locale locale;
    KyvUiText::SetLocaleHandler(&locale);
    const std::string known = "T_HELLO", unknown = "T_NONE";
    KyvAllocateStringParameters a = Request(known, 100.0f, 100.0f, false);
    KyvAllocateStringParameters b = Request(unknown, 100.0f, 100.0f, false);
    EXPECT_EQ(Shown(KyvUiText::Allocate(a)), u"Hello");
    EXPECT_FLOAT_EQ(a.fStrLen, 5.0f);
    EXPECT_EQ(Shown(KyvUiText::Allocate(b)), u"T_NONE");
    // The id is the request's bytes only, whatever follows them.
    const std::vector<char> bytes = {'T', '_', 'H', 'E', 'L', 'L', 'O', 'X', 'Y'};
    KyvAllocateStringParameters c = Request("", 100.0f, 100.0f, false);
    c.szString = bytes.data();
    c.nStringLength = 7;
    EXPECT_EQ(Shown(KyvUiText::Allocate(c)), u"Hello");
    // Nothing past the length is read at all.
    const std::unique_ptr<char[]> unended = std::make_unique<char[]>(7);
    std::memcpy(unended.get(), "T_HELLO", 7);
    KyvAllocateStringParameters d = Request("", 100.0f, 100.0f, false);
    d.szString = unended.get();
    d.nStringLength = 7;
    EXPECT_EQ(Shown(KyvUiText::Allocate(d)), u"Hello");
}

// The game's handler answers the display texts the game sets; an id it does
// not know is shown as it stands.
TEST_F(KyvUiTextTest, TheGamesLocaleHandlerAnswersTheGamesTexts)
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_PlayerName1", u"Ada"));
    Mirel::Kyv::UILocaleInterface locale;
    KyvUiText::SetLocaleHandler(&locale);
    KyvAllocateStringParameters a = Request("T_PlayerName1", 100.0f, 100.0f, false);
    KyvAllocateStringParameters b = Request("T_NoSuchText", 100.0f, 100.0f, false);
    EXPECT_EQ(Shown(KyvUiText::Allocate(a)), u"Ada");
    EXPECT_EQ(Shown(KyvUiText::Allocate(b)), u"T_NoSuchText");
    EXPECT_EQ(locale.GetLocalisedText("T_NoSuchText"), nullptr);
    strings.RemoveDynamicString("T_PlayerName1");
}

TEST_F(KyvUiTextTest, TheFontTable)
{
    EXPECT_EQ(KyvUiText::GetIndexIntoFontTable("ITC Kabel Std Ultra"), 0);
    EXPECT_EQ(KyvUiText::GetIndexIntoFontTable("Arial"), 5);
    EXPECT_EQ(KyvUiText::GetIndexIntoFontTable("arial"), -1); // case matters
    EXPECT_EQ(KyvUiText::GetIndexIntoFontTable(nullptr), -1);
    EXPECT_STREQ(KyvUiText::GetAssociatedFontName("Eurostile LT Std Ext Two"), "EurostileExtended-Roman-DTC");
    EXPECT_STREQ(KyvUiText::GetAssociatedFontName("Comic"), "ITCKabelStd-Medium_Tenz");
    EXPECT_EQ(KyvUiText::GetFontID("Comic"), PELK::Common::HashString_SDBM("DIN_SMALL"));
    EXPECT_EQ(KyvUiText::GetFontID("Arial"), PELK::Common::HashString_SDBM("arial"));
    // No registry font: the built-in one, loaded once.
    const KESTRA::RFW::cVrelFont* font = KyvUiText::FontFor("Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(KyvUiText::FontFor("Comic"), font);
}

TEST_F(KyvUiTextTest, ARowsFontInTheRegistryDrawsItsFields)
{
    // The built-in font's file registered as the Arial row's resource: that
    // slot's layout font draws Arial fields; other rows keep the built-in one.
    const KESTRA::RFW::cVrelFont* builtIn = KyvUiText::FontFor("Arial");
    ASSERT_NE(builtIn, nullptr);
    KESTRA::RFW::InstallFontGraphics();
    KESTRA::FontDataManager& registry = *KESTRA::FontDataManager::GetSingleton();
    std::vector<u8> file(ConsoleFontFile(), ConsoleFontFile() + kConsoleFontSize);
    const auto registered = [&](const char* resource) -> const KESTRA::RFW::cVrelFont*
    {
        const s32 slot = registry.RegisterFontResource(resource, file.data(), kConsoleFontSize);
        return slot >= 0 ? KESTRA::RFW::FontGraphicsAdapter().GetVrelFont(slot) : nullptr;
    };
    const KESTRA::RFW::cVrelFont* font = registered("Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(KyvUiText::FontFor("Arial"), font);
    EXPECT_EQ(KyvUiText::FontFor("Comic"), builtIn);
    EXPECT_EQ(KyvUiText::FontOfResource("Arial"), font);
    render->SetColourTransform(0xFFFFFFFFu, 0);
    KyvAllocateStringParameters p = Request("abc", 100.0f, 30.0f, false);
    const KyvHandle h = KyvUiText::Allocate(p);
    EXPECT_EQ(DrawFrame({h}).size(), 1u); // under the registry font's material
    KyvUiText::Deallocate(h);
    registry.UnregisterFontResource(file.data());
    EXPECT_EQ(KyvUiText::FontFor("Arial"), builtIn);

    // A row is found by its resource's name, not its typeface's: the first
    // row's resource registered draws that row's typeface and every typeface
    // the table lacks.
    const KESTRA::RFW::cVrelFont* kabelFont = registered("ITCKabelStd-Medium_Tenz");
    ASSERT_NE(kabelFont, nullptr);
    EXPECT_EQ(KyvUiText::FontFor("ITC Kabel Std Ultra"), kabelFont);
    EXPECT_EQ(KyvUiText::FontFor("Comic"), kabelFont);
    EXPECT_EQ(KyvUiText::FontFor("Arial"), builtIn);
    registry.UnregisterFontResource(file.data());
    KESTRA::RFW::RemoveFontGraphics();
}

TEST_F(KyvUiTextTest, HandlesAreCountedAndAStaleOneIsIgnored)
{
    KyvAllocateStringParameters p = Request("x", 100.0f, 100.0f, false);
    const KyvHandle a = KyvUiText::Allocate(p);
    const KyvHandle b = KyvUiText::Allocate(p);
    EXPECT_NE(a, b);
    EXPECT_EQ(KyvUiText::LiveHandles(), 2u);
    KyvUiText::Deallocate(a);
    KyvUiText::Deallocate(a); // twice: nothing more
    EXPECT_EQ(KyvUiText::LiveHandles(), 1u);
    const KyvHandle c = KyvUiText::Allocate(p); // takes a's slot
    EXPECT_NE(c, a);
    EXPECT_EQ(KyvUiText::TextOf(a), nullptr);
    KyvUiText::Draw(a);
    EXPECT_EQ(KyvUiText::LiveHandles(), 2u);
}

// The sink's fills: their materials.
class Sink final : public Mirel::Kyv::IKyvPrimitiveSink
{
public:
    void Begin(short material) override { materials.push_back(material); }
    void Strip(const PRIM_VERTEX*, u32) override {}
    void End() override {}
    std::vector<short> materials;
};

TEST_F(KyvUiTextTest, BackgroundAndBorderAreUntexturedAndATransparentFieldLeavesTheLayer)
{
    Sink sink;
    render->SetSink(&sink);
    KyvAllocateStringParameters p = Request("boxed", 100.0f, 30.0f, false);
    p.bBackground = p.bBorder = true;
    const KyvHandle h = KyvUiText::Allocate(p);
    render->SetColourTransform(0xFFFFFFFFu, 0);
    KyvUiText::Draw(h);
    EXPECT_EQ(sink.materials, std::vector<short>(5, render->UntexturedMaterial()));
    EXPECT_EQ(render->GetRenderLayer(), 1);
    // Alpha multiplied to 0: nothing, not even the layer.
    sink.materials.clear();
    render->SetColourTransform(0x00FFFFFFu, 0);
    KyvUiText::Draw(h);
    EXPECT_TRUE(sink.materials.empty());
    EXPECT_EQ(render->GetRenderLayer(), 1);
    // Wholly off the screen: nothing.
    render->SetColourTransform(0xFFFFFFFFu, 0);
    render->SetScreenSize(640, 480);
    const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2000, 0, 0, 1};
    render->SetVertexMatrix(far);
    KyvUiText::Draw(h);
    EXPECT_TRUE(sink.materials.empty());
    EXPECT_EQ(render->GetRenderLayer(), 1);
}

TEST_F(KyvUiTextTest, AFieldWithCustomGlyphsFollowsTheGlyphSetAndItsGlyphsTestDepth)
{
    const short text = TextMaterial();
    ASSERT_GE(text, 0);
    render->SetColourTransform(0xFFFFFFFFu, 0);
    KyvAllocateStringParameters p = Request("\\[star]b", 200.0f, 30.0f, false);
    const KyvHandle h = KyvUiText::Allocate(p);
    // Without the glyph "b" follows a space's room; with it, the glyph's,
    // which leaves out the bearing of a line's first glyph.
    const std::vector<std::vector<u8>> without = DrawFrame({h});
    ASSERT_EQ(without.size(), 1u);
    // With it "b" moves: drawn again the field builds as a new field does.
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star_ui"));
    const KESTRA::RFW::cCustomGlyphSet::SGlyph* star = gCustomGlyphSet.GetGlyph("star");
    ASSERT_TRUE(BeginFrame());
    KyvUiText::Draw(h);
    KyvUiText::Draw(KyvUiText::Allocate(p));
    const std::vector<std::vector<u8>> with = Submitted(text);
    const short glyph = render->DepthTestedClone(star->m_material_id, star->m_texture_id);
    EXPECT_NE(glyph, star->m_material_id);
    EXPECT_EQ(Submitted(glyph).size(), 2u); // the glyph, for each field
    EXPECT_TRUE(Submitted(star->m_material_id).empty());
    Scene::End(false);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_NE(with[0], without[0]);
    EXPECT_EQ(with[0], with[1]);
    gCustomGlyphSet.Clear();
}

// The x of every glyph vertex in primitives of strips of four (format 0x1A).
std::vector<float> GlyphXs(const std::vector<u8>& data)
{
    std::vector<float> out;
    for (size_t at = 0; at + 3 + 80 <= data.size(); at += 3 + 80)
        for (size_t i = 0; i < 4; ++i)
        {
            const u32 bits = Bytes::LoadBE32(data.data() + at + 3 + 20 * i);
            float x = 0.0f;
            std::memcpy(&x, &bits, 4);
            out.push_back(x);
        }
    return out;
}

TEST_F(KyvUiTextTest, ALineWiderThanItsBoxIsCutAtTheBoxsEdges)
{
    const short text = TextMaterial();
    ASSERT_GE(text, 0);
    render->SetColourTransform(0xFFFFFFFFu, 0);
    // Ten characters of 7.2 in a box from 10 to 50: left-aligned the line runs
    // out at the right edge, centred at both.
    for (const s32 alignment : {KyvStringAlignment_Left, KyvStringAlignment_Center})
    {
        KyvAllocateStringParameters p = Request("abcdefghij", 40.0f, 30.0f, false);
        p.eAlignment = alignment;
        const std::vector<std::vector<u8>> drawn = DrawFrame({KyvUiText::Allocate(p)});
        ASSERT_EQ(drawn.size(), 1u) << alignment;
        const std::vector<float> xs = GlyphXs(drawn[0]);
        ASSERT_FALSE(xs.empty());
        EXPECT_LT(xs.size(), 40u) << "glyphs wholly outside are left out";
        const float left = *std::min_element(xs.begin(), xs.end());
        const float right = *std::max_element(xs.begin(), xs.end());
        if (alignment == KyvStringAlignment_Left)
        {
            EXPECT_FLOAT_EQ(left, 12.0f); // inside the gutter
            EXPECT_FLOAT_EQ(right, 50.0f);
        }
        else
        {
            // From 30 - 71.1 / 2: the first glyphs lie left of the box.
            EXPECT_FLOAT_EQ(left, 10.0f);
            EXPECT_LE(right, 50.0f);
        }
    }
}

TEST_F(KyvUiTextTest, AFieldInAFreedFieldsSlotDrawsItsOwnGlyphs)
{
    const short text = TextMaterial();
    ASSERT_GE(text, 0);
    render->SetColourTransform(0xFFFFFFFFu, 0);
    KyvAllocateStringParameters first = Request("abc", 100.0f, 30.0f, false);
    const KyvHandle a = KyvUiText::Allocate(first);
    const std::vector<std::vector<u8>> old = DrawFrame({a});
    // The next field takes the freed slot and its kept buffers; one in a new
    // slot draws the same.
    KyvUiText::Deallocate(a);
    KyvAllocateStringParameters second = Request("xyz", 100.0f, 30.0f, false);
    const KyvHandle b = KyvUiText::Allocate(second);
    const KyvHandle fresh = KyvUiText::Allocate(second);
    const std::vector<std::vector<u8>> drawn = DrawFrame({b, fresh});
    ASSERT_EQ(old.size(), 1u);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0], old[0]);
    EXPECT_EQ(Shown(b), u"xyz");
}

// Movies on the real host: a text character "tf" at (100, 50) (box -2..98 x
// -2..b) of a font the registry does not hold, frame scripts one a frame.
class KyvUiTextMovieTest : public testing::Test
{
protected:
    void SetUp() override { UiHostTest::Start(); }
    void TearDown() override
    {
        KyvUiHost::Stop();
        UiHostTest::Stop();
    }
    void Run(const std::vector<std::string>& scripts, float bottom, bool wrap, const char* variable = "",
             bool twoFields = false)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(3);
        m.width = 640;
        m.height = 480;
        m.frameTime = 33;
        KyvAsm::Character& c = m.characters[1];
        c.kind = KyvLayout::kText;
        c.fontId = 2;
        c.variable = variable;
        c.multiline = c.wordWrap = wrap;
        c.bounds[0] = c.bounds[1] = -2.0f;
        c.bounds[2] = 98.0f;
        c.bounds[3] = bottom;
        m.characters[2].kind = KyvLayout::kFont;
        m.characters[2].name = "Arial";
        KyvAsm::Control place = KyvAsm::Control::Place(1, 1);
        place.text = "tf";
        place.flags |= 32;
        place.hasMatrix = true;
        place.matrix[4] = 100.0f;
        place.matrix[5] = 50.0f;
        KyvAsm::Frame first = {place};
        if (twoFields)
        {
            KyvAsm::Control second = KyvAsm::Control::Place(2, 1);
            second.text = "tf2";
            second.flags |= 32;
            first.push_back(second);
        }
        m.characters[0].frames = {first};
        for (size_t i = 0; i < scripts.size(); ++i)
            m.characters[0].frames.push_back({KyvAsm::Control::DoAction(
                scripts[i] + (i + 1 == scripts.size() ? "Push 0\nStop\n" : "") + "End\n")});
        std::vector<u8> image, consts;
        std::string error;
        ASSERT_TRUE(KyvAsm::WriteMovie(m, image, consts, &error)) << error;
        ASSERT_TRUE(KyvUiHost::AddMovie("text", image, consts, KyvUnits::WriteUnits({})));
        KyvUiHost::Options options;
        options.stageWidth = 640.0f;
        options.stageHeight = 480.0f;
        ASSERT_TRUE(KyvUiHost::Start(options));
        KyvUiHost::Update(0);
        TraceLines().clear();
        KyvUiHost::Load("text");
        KyvUiHost::Update(0);
    }
    static void Step() { KyvUiHost::Update(33); }
    static void Draw()
    {
        u32 id = 0;
        ASSERT_TRUE(KyvDemo::DrawFrame(&id));
        for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
            SceneTest::StepOneMillisecond();
    }
    static std::string Get(const char* member)
    {
        return std::string("Push \"tf\"\nGetVariable\nPush \"") + member + "\"\nGetMember\nTrace\n";
    }
    static std::string Set(const char* member, const char* value)
    {
        return std::string("Push \"tf\"\nGetVariable\nPush \"") + member + "\" " + value + "\nSetMember\n";
    }
    // Trace line i without the runtime's prefix.
    static std::string Line(size_t i)
    {
        const std::string prefix = "KyvTrace: ";
        const std::string& l = i < TraceLines().size() ? TraceLines()[i] : prefix;
        return l.rfind(prefix, 0) == 0 ? l.substr(prefix.size()) : l;
    }
    static float Number(size_t i) { return std::strtof(Line(i).c_str(), nullptr); }
};

TEST_F(KyvUiTextMovieTest, ThreeWrappedLinesReportThemAndMaxscrollFollows)
{
    // The box shows two lines of 14.4 inside its gutter (32.8 high).
    Run({Set("text", "\"abcdefgh ijklmnop qrstuvwx\"") + Get("textHeight") + Get("maxscroll") +
         Set("scroll", "2") + Get("scroll") + Set("text", "\"abcdefgh\"") + Get("maxscroll") + Get("scroll")},
        30.8f, true);
    Step();
    ASSERT_EQ(TraceLines().size(), 5u) << (TraceLines().empty() ? "" : TraceLines()[0]);
    EXPECT_NEAR(Number(0), 3 * kLine, 1e-3);
    EXPECT_EQ(Line(1), "2");
    EXPECT_EQ(Line(2), "2");
    // One line: the limit and the scroll come back to 1.
    EXPECT_EQ(Line(3), "1");
    EXPECT_EQ(Line(4), "1");
}

TEST_F(KyvUiTextMovieTest, ACentredAutoSizeFieldKeepsItsCentre)
{
    // The box is 100 wide from _x; the text's box 7 x 7.2 - 0.9 + 4 = 53.5.
    Run({Get("_x") + Set("autoSize", "\"center\"") + Set("text", "\"abcdefg\"") + Get("_x") + Get("_width")},
        20.0f, false);
    Step();
    ASSERT_EQ(TraceLines().size(), 3u);
    EXPECT_NEAR(Number(2), 7 * kAdvance - kBearing + 4.0f, 1e-2);
    EXPECT_NEAR(Number(0) + 100.0f / 2.0f, Number(1) + Number(2) / 2.0f, 1e-2);
}

TEST_F(KyvUiTextMovieTest, OnlyChangedFieldsAreLaidOutAgain)
{
    Run({"Push \"v\" \"one\"\nSetVariable\n", "", "Push \"v\" \"two\"\nSetVariable\n", ""}, 20.0f, false, "v",
        true);
    const u32 before = KyvUiText::Allocations();
    Step();
    Draw();
    EXPECT_EQ(KyvUiText::Allocations() - before, 2u); // both fields show "one"
    const u32 first = KyvUiText::Allocations();
    Draw();
    Step();
    Draw();
    EXPECT_EQ(KyvUiText::Allocations(), first); // nothing changed
    Step();
    Draw();
    EXPECT_EQ(KyvUiText::Allocations() - first, 2u);
    EXPECT_EQ(KyvUiText::LiveHandles(), 2u); // the old handles were freed
    Step();
    Draw();
    EXPECT_EQ(KyvUiText::Allocations() - first, 2u);
}

} // namespace
