// Bytes make a UI movie and its unit set: the movie from a recipe (characters
// of every drawn kind; sprites and the main timeline placing, moving and
// removing at any depth and clip depth, with any ids, nesting, matrices (NaN
// and huge values included), colour transforms and ratios; morphs; static
// texts with any font ids, glyph indices and advances), the unit set from the
// bytes after a 16-bit length, as they are. An accepted pair runs for a few
// frames and renders through the recording host's drawing callbacks (which
// keep no log here) and through the render service into a sink that only
// counts; then the runtime stops and every block must be back. An empty corpus folder is seeded with a few
// small recipes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzCorpus.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvRenderingUnits.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"

namespace
{
using Mirel::Kyv::KyvRenderingUnits;
using Mirel::Kyv::KyvUnitHandle;

// Reads the recipe; past the end every read is 0.
class Recipe
{
public:
    Recipe(const u8* data, size_t size) : m_p(data), m_n(size) {}
    u8 Byte() { return m_at < m_n ? m_p[m_at++] : 0; }
    u16 Half() { return static_cast<u16>((Byte() << 8) | Byte()); }
    u32 Word() { return (u32{Half()} << 16) | Half(); }
    // Small values mostly, any bit pattern (NaN, infinities, huge) at times.
    float Number()
    {
        const u8 how = Byte();
        if (how < 200)
            return static_cast<float>(static_cast<s8>(Byte())) * (how < 100 ? 1.0f : 4.0f);
        const u32 bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const u8* m_p;
    size_t m_n;
    size_t m_at = 0;
};

KyvAsm::Control Control(Recipe& r, u32 nCharacters)
{
    const u8 what = r.Byte();
    if (what % 4 == 3)
        return KyvAsm::Control::Remove(r.Half());
    const s32 id = what % 4 == 2 ? -1 : static_cast<s32>(r.Byte() % (nCharacters + 2));
    KyvAsm::Control c = KyvAsm::Control::Place(r.Half(), id);
    const u8 parts = r.Byte();
    if (parts & 1)
    {
        c.hasMatrix = true;
        for (float& m : c.matrix)
            m = r.Number();
    }
    if (parts & 2)
    {
        c.hasCXForm = true;
        c.cxScale = r.Word();
        c.cxBias = r.Word();
    }
    if (parts & 4)
    {
        c.hasRatio = true;
        c.ratio = r.Number();
    }
    if (parts & 8)
        c.clipDepth = static_cast<s16>(r.Half());
    if (parts & 16)
    {
        c.text = "n" + std::to_string(r.Byte() % 4);
        c.flags |= 32;
    }
    return c;
}

KyvAsm::Frame Frame(Recipe& r, u32 nCharacters)
{
    KyvAsm::Frame f;
    for (u32 n = r.Byte() % 8; n > 0; --n)
        f.push_back(Control(r, nCharacters));
    return f;
}

KyvAsm::Movie MovieOf(Recipe& r)
{
    const u32 n = 2 + r.Byte() % 12;
    KyvAsm::Movie m = KyvAsm::NewMovie(n);
    for (u32 k = 1; k < n; ++k)
    {
        KyvAsm::Character& c = m.characters[k];
        switch (r.Byte() % 6)
        {
        case 0:
        case 1:
            c.kind = KyvLayout::kShape;
            break;
        case 2:
            c.kind = KyvLayout::kSprite;
            for (u32 f = 1 + r.Byte() % 2; f > 0; --f)
                c.frames.push_back(Frame(r, n));
            break;
        case 3:
            c.kind = KyvLayout::kMorph;
            c.start = r.Byte() % (n + 1);
            c.end = r.Byte() % (n + 1);
            break;
        case 4:
            c.kind = KyvLayout::kFont;
            for (u32 g = r.Byte() % 4; g > 0; --g)
                c.ids.push_back(r.Byte() % (n + 1));
            break;
        default:
        {
            c.kind = KyvLayout::kStaticText;
            for (u32 i = 0; i < 6; ++i)
                c.matrix[i] = r.Number();
            for (u32 t = r.Byte() % 3; t > 0; --t)
            {
                KyvAsm::TextRecord rec;
                rec.fontId = static_cast<s8>(r.Byte());
                rec.x = r.Number();
                rec.y = r.Number();
                rec.scale = r.Number();
                for (u32 g = r.Byte() % 5; g > 0; --g)
                    rec.glyphs.push_back({static_cast<s16>(r.Half()), static_cast<s16>(r.Half())});
                c.records.push_back(rec);
            }
            break;
        }
        }
    }
    for (u32 f = 1 + r.Byte() % 2; f > 0; --f)
        m.characters[0].frames.push_back(Frame(r, n));
    return m;
}

// Counts what the render service hands over.
class CountingSink final : public Mirel::Kyv::IKyvPrimitiveSink
{
public:
    void Begin(short) override { ++mPrims; }
    void Strip(const PRIM_VERTEX*, u32 n) override { mVertices += n; }
    void End() override {}
    u64 mPrims = 0, mVertices = 0;
};

CountingSink s_Sink;
Mirel::Kyv::KyvAuxRender* s_pRender = nullptr;
KyvUnitHandle s_Set = 0;

void Seed(const std::filesystem::path& dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec))
        return;
    // A recipe of zeros (an empty movie) and a few small ones, each with a
    // unit set of two units.
    const std::vector<u8> units = KyvUnits::WriteUnits(
        {{1, {KyvUnits::Fill(0xFF0000FFu).Rect(0, 0, 10, 10)}},
         {2, {KyvUnits::Fill(0x00FF0080u).Strip({{0, 0}, {5, 0}, {0, 5}, {5, 5}, {9, 9}}, false)}}});
    const std::vector<std::vector<u8>> recipes = {
        {},
        {3, 0, 2, 1, 2, 0, 1, 0, 1, 1, 0, 1, 1, 0, 2, 0, 2, 0},
        {5, 0, 3, 2, 1, 0, 1, 2, 0, 0, 2, 0, 1, 0x0B, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3},
    };
    int n = 0;
    for (const std::vector<u8>& recipe : recipes)
    {
        std::ofstream out(dir / ("seed" + std::to_string(n++)), std::ios::binary);
        const u8 len[2] = {static_cast<u8>(units.size() >> 8), static_cast<u8>(units.size())};
        out.write(reinterpret_cast<const char*>(len), 2);
        out.write(reinterpret_cast<const char*>(units.data()), static_cast<std::streamsize>(units.size()));
        out.write(reinterpret_cast<const char*>(recipe.data()), static_cast<std::streamsize>(recipe.size()));
    }
}

void RenderThroughTheService()
{
    const KyvUserFunctions saved = gKyvFuncs;
    Mirel::Kyv::KyvAuxRender::FillCallbacks(gKyvFuncs);
    s_pRender->ResetRenderLayer();
    KyvRender(16, KyvAnimLevel_ALL);
    gKyvFuncs = saved;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The materials the service draws with (no scene: nothing is submitted).
    EngineMaterialManager::Init(nullptr);
    LayerManager::Init();
    s_pRender = new Mirel::Kyv::KyvAuxRender();
    s_pRender->SetSink(&s_Sink);
    s_pRender->SetStageDimensions(640, 480);
    s_pRender->SetScreenSize(512, 448);
    if (const char* folder = FuzzCorpusFolder(*argc, *argv))
        Seed(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    const size_t n = std::min<size_t>((size_t{data[0]} << 8) | data[1], size - 2);
    s_Set = KyvRenderingUnits::Register({data + 2, n}, "fuzz");
    if (s_Set == 0)
        return 0;
    Recipe recipe(data + 2 + n, size - 2 - n);
    const KyvAsm::Movie movie = MovieOf(recipe);
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(movie, image, consts) || !KyvValidateMovie(image, consts).ok())
    {
        KyvRenderingUnits::Unregister(s_Set);
        return 0;
    }
    if (!StartRuntime())
        std::abort();
    gKyvActionInterpreter.mnStepBudget = 20000;
    RecordingHost::Get().bKeepLogs = false;
    RecordingHost::Get().bKeepDraws = false;
    gKyvFuncs.pfnLoadRenderingUnit = [](KyvHandle, s32 id) -> KyvHandle
    { return KyvRenderingUnits::Load(s_Set, id); };
    KyvUpdate(0, KyvAnimLevel_ALL);
    {
        ScriptHarness harness;
        if (!harness.LoadImage("fuzz", std::move(image), std::move(consts)))
            std::abort(); // validated, so it must attach
        for (int frame = 0; frame < 3; ++frame)
        {
            ScriptHarness::Pump();
            KyvRender(16, KyvAnimLevel_ALL);
            RenderThroughTheService();
        }
        KyvShutdown(1);
    }
    StopRuntime();
    KyvRenderingUnits::Unregister(s_Set);
    if (RecordingHost::Get().LiveBlocks() != 0)
        std::abort(); // every block back
    return 0;
}
