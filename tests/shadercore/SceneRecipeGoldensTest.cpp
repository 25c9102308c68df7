// Rendered goldens of the texture-environment recipes: for each recipe a
// textured quad of fixture textures, submitted through the material manager
// and the scene's lists, walked by End and drawn by the rasteriser. Each case
// pins the commands the frame executes and the picture it leaves in the
// external frame buffer. TENURA_RECIPE_PICTURES=DIR writes each picture as
// DIR/<name>.png; the ones looked at are in tests/shadercore/pictures/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
constexpr u32 kSide = 32;

// Row-ordered texels, four bytes a texel (alpha, red, green, blue), kept in
// console memory for the test program.
using Texel = u32; // 0xAARRGGBB

template <typename Fn> long RgbaTexture(const char* name, Fn texel)
{
    u8* p =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(kSide * kSide * 4, name, 0, 32, 0));
    for (u32 y = 0; y < kSide; ++y)
    {
        for (u32 x = 0; x < kSide; ++x)
        {
            Bytes::StoreBE32(p + 4 * (y * kSide + x), texel(x, y));
        }
    }
    return EngineTextureManager::Register_Texture(name, kSide, kSide, p, nullptr, 6, 0,
                                                  TEXFLAG_IN_PLACE | TEXFLAG_TILE, 1);
}

// An 8-bit colour-index texture of 4 × 4 blocks numbered across and down,
// over a 32-bit palette given as two intensity-alpha tables: (alpha, red)
// then (green, blue). Entry i runs through the hues.
long PaletteTexture()
{
    auto& heap = KESTRA::GlobalAllocator::GetSingleton();
    u8* texels = static_cast<u8*>(heap.Alloc(kSide * kSide, "recipe clut texels", 0, 32, 0));
    for (u32 y = 0; y < kSide; ++y)
    {
        for (u32 x = 0; x < kSide; ++x)
        {
            texels[y * kSide + x] = static_cast<u8>(x / 4 + 8 * (y / 4));
        }
    }
    u8* clut = static_cast<u8*>(heap.Alloc(1024, "recipe clut", 0, 32, 0));
    for (u32 i = 0; i < 256; ++i)
    {
        const u32 h = (i * 6 * 256 / 64) % (6 * 256); // hue over the 64 blocks
        const u32 f = h % 256, sector = h / 256;
        const u8 up = static_cast<u8>(f), down = static_cast<u8>(255 - f);
        const u8 rgb[6][3] = {{255, up, 0},   {down, 255, 0}, {0, 255, up},
                              {0, down, 255}, {up, 0, 255},   {255, 0, down}};
        clut[2 * i] = 255;
        clut[2 * i + 1] = rgb[sector][0];
        clut[512 + 2 * i] = rgb[sector][1];
        clut[512 + 2 * i + 1] = rgb[sector][2];
    }
    return EngineTextureManager::Register_Texture("recipe clut", kSide, kSide, texels, clut, 9, 6,
                                                  TEXFLAG_IN_PLACE | TEXFLAG_TILE, 1);
}

// The fixture textures: red and yellow checks; blue and white stripes fading
// out to the right; a green ramp brightening and turning opaque downwards; a
// magenta field with a cyan disc; a black field with a dim blue disc; the
// palette texture. The fog texture is white, its density (alpha) rising to the
// right.
enum Fixture : u8
{
    kChecks,
    kStripes,
    kRamp,
    kDisc,
    kGlow,
    kPalette,
    kFixtures
};

struct Fixtures
{
    long mTexture[kFixtures];
    long mFog;
};

Fixtures MakeFixtures()
{
    Fixtures f{};
    f.mTexture[kChecks] = RgbaTexture("recipe checks",
                                      [](u32 x, u32 y) -> Texel
                                      { return ((x / 8 + y / 8) & 1) != 0 ? 0xFFFFE000u : 0xFFE02000u; });
    f.mTexture[kStripes] = RgbaTexture("recipe stripes",
                                       [](u32 x, u32) -> Texel
                                       {
                                           const u32 a = 255 - x * 8;
                                           return a << 24 | ((x / 4 & 1) != 0 ? 0xFFFFFFu : 0x2040FFu);
                                       });
    f.mTexture[kRamp] = RgbaTexture("recipe ramp",
                                    [](u32, u32 y) -> Texel
                                    {
                                        const u32 v = y * 8 + 7;
                                        return v << 24 | (v / 4) << 16 | v << 8 | (v / 4);
                                    });
    auto disc = [](u32 x, u32 y)
    { return (int(x) - 16) * (int(x) - 16) + (int(y) - 16) * (int(y) - 16) < 100; };
    f.mTexture[kDisc] = RgbaTexture(
        "recipe disc", [&disc](u32 x, u32 y) -> Texel { return disc(x, y) ? 0xFF00FFFFu : 0xFFC000C0u; });
    f.mTexture[kGlow] = RgbaTexture(
        "recipe glow", [&disc](u32 x, u32 y) -> Texel { return disc(x, y) ? 0xFF102060u : 0xFF000000u; });
    f.mTexture[kPalette] = PaletteTexture();
    f.mFog = RgbaTexture("recipe fog", [](u32 x, u32) -> Texel { return (x * 8 + 7) << 24 | 0xFFFFFFu; });
    return f;
}

struct Case
{
    const char* name;
    u32 handle; // pixel-shader handle (0x8000: multi-texture fog)
    u32 mask;   // stages with a texture
    Fixture stage[4];
    bool lit; // two quads under a specular light
    u64 fifo;
    u64 picture;
};

// What the pictures show, on a dark grey region: 01 the checks; 02 the checks
// darkened by the stripes; 03 the stripes laid over the checks, fading to them
// at the right of each repeat; 04 that, times the green ramp; 05 the checks
// with the stripes added (white, pink bars on the red squares); 06 the same,
// the stripes fading out; 19 the blurred ramp fading out with the stripes'
// alpha; 21 the stripes fading out; 23 the stripes; 24 the checks and stripes
// added, three quarters over the region; 25 the checks with glowing discs of
// three sizes; 26 the disc's channels in the table colours (an orange disc on
// blue); 27 the stripes added to that; palette32 the palette's hues in blocks;
// specular02 two quads of 02 under a front light and a specular light
// shining brighter to the right (the second quad's recipe cached); multifog
// the checks fogged towards blue-grey on the right.
const Case kCases[] = {
    {"recipe01", 1, 0x1, {kChecks}, false, 0xaf69af0fc968bf7dull, 0x717d85054323615eull},
    {"recipe02", 2, 0x3, {kChecks, kStripes}, false, 0x292620493dd3c3e9ull, 0x56ddad671ba13a2eull},
    {"recipe03", 3, 0x3, {kChecks, kStripes}, false, 0x1bb19b10fb0b4375ull, 0xfc56063649d61956ull},
    {"recipe04", 4, 0x7, {kChecks, kStripes, kRamp}, false, 0xaaa7e67d21b6297bull, 0xa3f0cff180861deeull},
    {"recipe05", 5, 0x3, {kChecks, kStripes}, false, 0x2c52d99f68f37afull, 0x852fae2c6544cdfeull},
    {"recipe06", 6, 0x3, {kChecks, kStripes}, false, 0x97c7d0c86dd974afull, 0x745b75098810a4e6ull},
    {"recipe19", 19, 0x7, {kChecks, kStripes, kRamp}, false, 0x4637a84de05df844ull, 0xfe7b77755bf0d9d5ull},
    {"recipe21", 21, 0x3, {kChecks, kStripes}, false, 0x8ed182872fc57acbull, 0x4a134c7ff82c67ceull},
    {"recipe23", 23, 0x3, {kChecks, kStripes}, false, 0x4fddd1ac6036d48cull, 0xf544dc922471914eull},
    {"recipe24", 24, 0x7, {kChecks, kStripes, kRamp}, false, 0x7aa4ce6995fb01efull, 0x5c21a0073a071c1eull},
    {"recipe25", 25, 0x3, {kChecks, kGlow}, false, 0x944dae88e210824ull, 0x5f506d220835e38full},
    {"recipe26", 26, 0x1, {kDisc}, false, 0x8c72a6b8217e3eeaull, 0x3574ac5013808999ull},
    {"recipe27", 27, 0x3, {kDisc, kStripes}, false, 0xbfd859dc138b78b6ull, 0xd9fbb864e06831e1ull},
    {"palette32", 1, 0x1, {kPalette}, false, 0x61db1eed9a03d6ddull, 0x11193f8f4f74154full},
    {"specular02", 2, 0x3, {kChecks, kStripes}, true, 0x74d661f4069e3edull, 0x265b7c956f71e306ull},
    {"multifog", 0x8001, 0x1, {kChecks}, false, 0xeca966d931767855ull, 0x999ed9252d7a4fdaull},
};

// The table colours of types 26 and 27 (0xAABBGGRR, 0x80 is one): a deep blue
// for the texture's red channel, an orange for its green.
const u32 kTableColours[2] = {0x80802010u, 0x800040A0u};

constexpr f32 kX0 = 64, kY0 = 48, kX1 = 448, kY1 = 400;
constexpr u32 kFogColour = 0x80C06028; // blue-grey, 0xAABBGGRR

// The quad from x0 to x1, as a strip (a quad command carries coordinate set
// 0 only): coordinate set n repeats its texture n + 1 times across and down.
// A lit quad has normals instead of colours, turning from the left at its left
// edge to the right at its right edge.
const unsigned long* Quad(f32 x0, f32 x1, bool lit)
{
    PRIM_VERTEX v[4] = {};
    const f32 xs[4] = {x0, x0, x1, x1}, ys[4] = {kY0, kY1, kY0, kY1};
    const s16 us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], 0.1f);
        v[i].colour.rgba32 = 0x808080FFu; // one, as the recipes scale by two
        v[i].Set_Normal(static_cast<s8>(us[i] != 0 ? 40 : -40), 0, 50);
        for (int set = 0; set < 4; ++set)
        {
            v[i].Set_UV_16(static_cast<s16>(us[i] * 4096 * (set + 1)),
                           static_cast<s16>(vs[i] * 4096 * (set + 1)), set);
        }
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(PRIMFMT_POS_F32 | (lit ? PRIMFMT_NORMAL : PRIMFMT_RGBA8) | PRIMFMT_UV16_MASK, 0,
                  PBT_DYNAMIC);
    builder.AddStrip(4, v);
    return builder.End();
}

// A light set of a dim ambient light, a white light from the front and a white
// specular light whose half-angle leans to the right.
const u8* Lights()
{
    cSceneLights l;
    l.Begin();
    l.m_SoftDiffuse = 0.0f;
    l.m_AmbientColour = cVector(0.25f, 0.25f, 0.25f, 1.0f);
    l.m_NumDirectionalLights = 1;
    l.m_DirectionalLight[0] = {cVector(0.75f, 0.75f, 0.75f, 1.0f), cVector(0, 0, 1)};
    l.m_NumSpecularLights = 1;
    l.m_SpecularLight[0] = {cVector(1, 1, 1, 1), cVector(0, 0, 1), cVector(0.3f, 0, 0.954f), 16};
    return Scene::Add_Lights(l, 1.0f);
}

short Material(const Case& c, const Fixtures& f)
{
    const u32 stage0 = static_cast<u32>(f.mTexture[c.stage[0]]);
    const short m = EngineMaterialManager::_Register_Material(stage0, 10, 0, 2, c.name);
    for (u32 s = 0; s < 4; ++s)
    {
        if ((c.mask & (1u << s)) != 0)
        {
            if (s != 0)
            {
                EngineMaterialManager::RegisterPassTexture(m, static_cast<u32>(f.mTexture[c.stage[s]]), s);
            }
            EngineMaterialManager::SetIsWrapping(m, 3, s);
        }
    }
    EngineMaterialManager::SetPixelShaderHandle(m, c.handle);
    EngineMaterialManager::SetTableColorsForMaterial(m, 0, 0);
    EngineMaterialManager::SetTableColorsForMaterial(m, 1, 1);
    EngineMaterialManager::SetZCompareEnable(m, false);
    EngineMaterialManager::SetZWriteEnable(m, false);
    return m;
}

// A screen primitive's record as Add2DPrimitive makes it, to be given a light
// set or fog before it is added.
Scene::PrimitiveParameters Record2D(const unsigned long* quad, u32 flags)
{
    Scene::PrimitiveParameters p;
    p.Init();
    p.matref1 = OSHostToConsole(Scene::ident_ref);
    p.flags = Scene::kFlag2D | flags;
    p.prim = OSHostToConsole(quad);
    return p;
}

// One frame of the case's quad on a dark grey region, waited for until shown.
void ShowFrame(const Case& c, short material)
{
    ASSERT_TRUE(Scene::Begin());
    const long h = RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x16, -1, 7, 48, 512, 448);
    RenderRegionManager::SetClearColour(h, 0x80303030);
    RenderRegionManager::SetActiveRenderRegion(h);
    if (c.lit)
    {
        // Two quads of the material: the second finds its recipe cached and
        // gets only the specular stage again.
        const u8* lights = Lights();
        ASSERT_NE(lights, nullptr);
        for (const f32 x0 : {kX0, (kX0 + kX1) / 2 + 16})
        {
            const unsigned long* quad = Quad(x0, x0 + (kX1 - kX0) / 2 - 16, true);
            ASSERT_NE(quad, nullptr);
            Scene::PrimitiveParameters p = Record2D(quad, 0x8034u);
            p.litref1 = OSHostToConsole(lights);
            Scene::AddPrimitive(material, p);
        }
    }
    else if ((c.handle & 0x8000u) != 0)
    {
        const unsigned long* quad = Quad(kX0, kX1, false);
        ASSERT_NE(quad, nullptr);
        // The fog texture's coordinate follows the position: 0 at the quad's
        // left edge, 1 at its right.
        const f32 w = kX1 - kX0;
        const f32 fog[4][4] = {{1 / w, 0, 0, -kX0 / w}, {0, 0, 0, 0.5f}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        const u8* matrix = Scene::Add_Matrix(fog);
        ASSERT_NE(matrix, nullptr);
        Scene::PrimitiveParameters p = Record2D(quad, 0x8030u);
        p.SetFog(kFogColour, matrix);
        Scene::AddPrimitive(material, p);
    }
    else
    {
        const unsigned long* quad = Quad(kX0, kX1, false);
        ASSERT_NE(quad, nullptr);
        Scene::Add2DPrimitive(material, quad, 0x8030);
    }
    const u32 id = Scene::GetID();
    Scene::End(false);
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
}

void DrawCase(const Case& c)
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    const Fixtures f = MakeFixtures();
    EngineMaterialManager::ColorTable = kTableColours;
    EngineMaterialManager::ColorTableSize = 2;
    Scene::fog_texture = (c.handle & 0x8000u) != 0 ? f.mFog : -1;
    const short m = Material(c, f);
    ASSERT_GE(m, 0);
    SceneTest::Drawing drawing;
    FrameGolden::Fnv fnv;
    // The first frame sets every register field the recorded one relies on.
    for (int pass = 0; pass < 2; ++pass)
    {
        GXHostSetRecorder(pass == 1 ? &FrameGolden::Record : nullptr, &fnv);
        ShowFrame(c, m);
    }
    GXHostSetRecorder(nullptr, nullptr);
    (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    const u32 w = Screen::rmode->fbWidth, h = Screen::rmode->xfbHeight;
    const u64 hash = VIHostHashPicture(picture, Screen::current_fbSize, w, h);
    if (const char* dir = std::getenv("TENURA_RECIPE_PICTURES"))
    {
        EXPECT_TRUE(VIHostWritePng((std::string(dir) + "/" + c.name + ".png").c_str(), picture, w, h));
    }
    if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
    {
        std::printf("golden %s %#llx %#llx\n", c.name, static_cast<unsigned long long>(fnv.mHash),
                    static_cast<unsigned long long>(hash));
    }
    EXPECT_EQ(fnv.mHash, c.fifo) << c.name;
    EXPECT_EQ(hash, c.picture) << c.name;
}

TEST(SceneRecipeGoldens, EachRecipeDrawsItsSceneOfFixtureTextures)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FrameGolden::InOwnProcess([&c] { DrawCase(c); });
    }
}

} // namespace
