// The texture-environment recipes: one fixed stage chain per pixel-shader
// type, programmed by SetupTevs before a material's records are drawn and
// cached by its key until another material needs a different chain.
#include <cmath>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/gx/GX.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"

// Turns a shader handle and a material's textures into texture-environment stages, coordinate
// generators and stage counts. SetupTevs builds a key, compares it with the one remembered in the
// SceneShadows singleton and runs the matching recipe, which either programs the stages or, when
// they are cached, only counts maps and generators. A recipe works stage by stage through
// RecipeWriter: prepare the texture, order the stage, set its inputs, end it. Textures with a
// 32-bit palette take two extra stages and a second map, so later numbers shift. SetupTevs then
// appends fog and specular stages and sets the counts.
u8 gShowDOFDebug = 0;
u8 g_DOF_gaussian_downsample = 1;
f32 gBlendCoef = 0.15f;
f32 gGaussBias = 0.5f;

namespace
{
// The texture manager's record of a handle: its texel format (an 8-bit
// index as the processor's 9), its first palette's format and its size.
bool ManagerTextureInfo(u32 texture, Scene::TextureInfo* out)
{
    const EngineTexture* t = EngineTextureManager::FromHandle(static_cast<long>(texture));
    if (t == nullptr)
    {
        return false;
    }
    const EngineTextureMipMap* pal = t->GetPalette(0);
    // PSM 19 becomes the 9 that Is32BitClutTexture compares with, 20 becomes 8, and other values
    // pass through unchanged. A texture without a palette reports palette format 0, which never
    // matches kTlutFmt32.
    out->format = t->PSM == 19 ? 9u : (t->PSM == 20 ? 8u : u32{t->PSM});
    out->paletteFormat = pal != nullptr ? u32{pal->PSM} : 0u;
    out->width = t->width;
    out->height = t->height;
    return true;
}
} // namespace

// While this is -1, SetupTevs adds no fog stages, even for a handle that has the fog bit.
s32 Scene::fog_texture = -1;
// SetupTevs stores the map here only when it lays out fog and otherwise leaves the old value, so
// MultiTexFogActive has to be read along with it.
u32 Scene::sFogTexMap = GX_TEXMAP_NULL;
// A null pointer is tolerated: no texture then counts as having a 32-bit palette, and the type 19
// tap offsets become zero.
Scene::TextureInfoFn Scene::sTextureInfo = &ManagerTextureInfo;

namespace
{
// Stands for "no coordinate" or "no map": Coord and Map turn anything from 8 up into the null ids.
constexpr u32 kNone = 255;
constexpr u32 kTexFmtC8 = 9;
constexpr u32 kTlutFmt32 = 6;

GXTevStageID St(u32 s)
{
    // The mask wraps instead of rejecting, so stage 16 would land on stage 0. Code that appends
    // stages has to check the limit of 16 first.
    return static_cast<GXTevStageID>(s & 15u);
}

GXTexCoordID Coord(u32 c)
{
    return c >= 8 ? GX_TEXCOORD_NULL : static_cast<GXTexCoordID>(c);
}

u32 Map(u32 m)
{
    return m >= 8 ? u32{GX_TEXMAP_NULL} : m;
}

// The unit computes (d + (1 - c) × a + c × b + bias) × scale, and the `true` clamps the result.
// With a at zero, as in most recipes here, this is simply b × c + d. AlphaStage follows the same
// formula.
void ColourStage(u32 s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
                 GXTevScale scale = GX_CS_SCALE_1, GXTevRegID out = GX_TEVPREV, GXTevBias bias = GX_TB_ZERO)
{
    SceneShadow::SetTevColourIn(s & 15u, a, b, c, d);
    SceneShadow::SetTevColourOp(s & 15u, GX_TEV_ADD, bias, scale, true, out);
}

void AlphaStage(u32 s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
                GXTevScale scale = GX_CS_SCALE_1, GXTevRegID out = GX_TEVPREV, GXTevBias bias = GX_TB_ZERO)
{
    SceneShadow::SetTevAlphaIn(s & 15u, a, b, c, d);
    SceneShadow::SetTevAlphaOp(s & 15u, GX_TEV_ADD, bias, scale, true, out);
}

void Order(u32 s, u32 coord, u32 map, GXChannelID colour)
{
    SceneShadow::SetTevOrder(s & 15u, Coord(coord), Map(map), colour);
}

// The working record's registers as the stage inputs they are.
GXTevColorArg CC(u32 r)
{
    return static_cast<GXTevColorArg>(r);
}
GXTevAlphaArg CA(u32 r)
{
    return static_cast<GXTevAlphaArg>(r);
}

TexGenState Gen(u32 type, u32 src, u32 mtx, u32 post = GX_PTIDENTITY)
{
    return TexGenState{type, src, mtx, 0, post};
}

// A texture-coordinate translation as the 2 × 4 rows of a 3 × 4 stream
// matrix (row 2 identity), stored big-endian.
void StoreOffset(u8* out, f32 du, f32 dv)
{
    if (out == nullptr)
    {
        return;
    }
    const f32 m[3][4] = {{1, 0, 0, du}, {0, 1, 0, dv}, {0, 0, 1, 0}};
    // Entry (r, c) goes to byte (r × 4 + c) × 4, so dv in row 1, column 3 is stored at byte 28.
    // The whole matrix fills 48 bytes, the size StreamIndexOf passes on.
    for (u32 r = 0; r < 3; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            u32 bits;
            std::memcpy(&bits, &m[r][c], 4);
            Bytes::StoreBE32(out + (r * 4 + c) * 4, bits);
        }
    }
}

// A negative answer means there is no usable stream entry; a null pointer gives -1 without being
// converted to a console address.
s32 StreamIndexOf(const u8* p)
{
    return p != nullptr ? SceneShadow::StreamIndex32(OSHostToConsole(p), 48) : -1;
}

// What a recipe hands back to SetupTevs. It is filled on a cached pass too, because the
// generators, the fog map and the indirect count are needed on each call; only `stages` is then
// replaced by the remembered count.
struct Recipe
{
    u32 stages = 0;   // stages programmed
    u32 gens = 1;     // texture generators used
    u32 nextMap = 0;  // first map no texture of the recipe uses
    u32 indirect = 0; // indirect stages
    TexGenState gen[8];
};

// Carries the running stage number and the registers of the current texture through a recipe. With
// `program` false the same walk is made without touching GX, so maps come out exactly as when the
// chain was programmed.
class RecipeWriter
{
public:
    RecipeWriter(const u32* textures, bool specular, bool program, Recipe& r)
        : mTextures(textures), mbSpecular(specular), mbProgram(program), mR(r)
    {
        mP.Init();
        mP.mTexCColourReg = GX_CC_TEXC;
        mP.mTexCAlphaReg = GX_CC_TEXA;
        mP.mTexAAlphaReg = GX_CA_TEXA;
        mP.mNextTexMap = 0;
    }

    // Prepares texture `stage` of the material for the next recipe stage on
    // (coord, map); answers the map after it.
    u32 Texture(u32 stage, u32 coord, u32 map)
    {
        mP.mTexCoords = coord;
        mP.mTexMap = map;
        // A missing list or a stage past the eighth yields the invalid handle, which is laid out
        // as a plain texture with one map and no pre-pass.
        const u32 tex = mTextures != nullptr && stage < 8 ? mTextures[stage] : 0xFFFFFFFFu;
        if (mbProgram)
        {
            Scene::SetupTevForTexture(tex, mP, mMask);
        }
        else
        {
            // Only the map layout matters when the stages are cached.
            const bool clut = Scene::Is32BitClutTexture(tex);
            // This has to mirror SetupTevForTexture: two stages and two maps for a 32-bit palette,
            // otherwise one map. If the two drift apart, a cached pass computes a different fog
            // map from the one the stages were programmed with.
            mP.mTev += clut ? 2 : 0;
            mP.mNextTexMap = map + (clut ? 2 : 1);
        }
        Used(mP.mNextTexMap);
        return mP.mNextTexMap;
    }

    // Keeps the highest value rather than the latest, because recipes do not prepare textures in
    // map order. OverlayStages reports 2 for texture 1 and then 1 for texture 0, and the answer
    // must stay 2.
    void Used(u32 nextMap)
    {
        if (nextMap > mR.nextMap && nextMap <= 8)
        {
            mR.nextMap = nextMap;
        }
    }

    u32 Tev() const { return mP.mTev; }
    u32 TexCoord() const { return mP.mTexCoords; }
    u32 TexMap() const { return mP.mTexMap; }
    // These registers describe only the texture prepared last, so they must be read before the
    // next Texture call. After a 32-bit palette pre-pass they name register 2 instead of the
    // sampled texel.
    GXTevColorArg TexC() const { return CC(mP.mTexCColourReg); }
    GXTevColorArg TexCA() const { return CC(mP.mTexCAlphaReg); }
    GXTevAlphaArg TexA() const { return CA(mP.mTexAAlphaReg); }
    bool Program() const { return mbProgram; }
    bool Specular() const { return mbSpecular; }
    // The stage of the texture last prepared, ordered on its coordinate and
    // map (none after a 32-bit palette pre-pass).
    u32 TextureStage(GXChannelID colour)
    {
        if (mbProgram)
        {
            Order(mP.mTev, mP.mTexCoords, mP.mTexMap, colour);
        }
        return mP.mTev;
    }
    // Must run on both kinds of pass, outside the Program() test, or the stage count would differ
    // between them.
    void EndStage() { ++mP.mTev; }

private:
    const u32* mTextures;
    bool mbSpecular;
    bool mbProgram;
    Recipe& mR;
    Scene::TevColourParams mP{};
    u32 mMask = 0;
};

// Texture × vertex colour. The doubling makes a vertex value of 128 neutral: texel 200 × 128 / 255
// is about 100, doubled to about 200. Under specular light the scale stays at 1, since the stage
// SetupTevs appends doubles the sum itself.
void Type1(RecipeWriter& w, bool specular)
{
    w.Texture(0, 0, 0);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO,
                    specular ? GX_CS_SCALE_1 : GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
    }
    w.EndStage();
}

// Texture 0 × vertex × texture 1, doubled only in the last stage so that the first product is not
// clamped early. The final alpha is texture 0's alone; vertex alpha plays no part.
void Type2(RecipeWriter& w)
{
    const u32 next = w.Texture(0, 0, 0);
    u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, w.TexA());
    }
    w.EndStage();
    w.Texture(1, 1, next);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_CPREV, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    w.EndStage();
}

// Texture 1 laid over texture 0 by its alpha; answers the map after
// texture 1's.
u32 OverlayStages(RecipeWriter& w, const u32* textures)
{
    // Texture 1 is prepared first but sits above texture 0, so its map has to be worked out in
    // advance: 2 when texture 0 needs two maps for its palette, else 1.
    const u32 map1 = textures != nullptr && Scene::Is32BitClutTexture(textures[0]) ? 2 : 1;
    const u32 after1 = w.Texture(1, 1, map1);
    u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_ONE, GX_CC_ZERO);
        // This alpha is the blend weight for the next stage, not the output alpha, so vertex alpha
        // can fade the overlay.
        AlphaStage(s, GX_CA_ZERO, GX_CA_RASA, w.TexA(), GX_CA_ZERO);
    }
    w.EndStage();
    w.Texture(0, 0, 0);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        // Blends from texture 0 to texture 1 by the previous alpha: a weight of 64 gives about
        // three quarters texture 0 and one quarter texture 1. The output alpha then becomes
        // texture 0's, replacing the weight.
        ColourStage(s, w.TexC(), GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, w.TexA());
    }
    w.EndStage();
    // The map after texture 0 would be wrong here, because texture 1 already occupies it.
    return after1;
}

// The vertex colour needs a stage of its own, without a texture, because it must tint the finished
// blend of both textures rather than one of them.
void Type3(RecipeWriter& w, const u32* textures)
{
    OverlayStages(w, textures);
    const u32 s = w.Tev();
    if (w.Program())
    {
        Order(s, kNone, kNone, GX_COLOR0A0);
        ColourStage(s, GX_CC_ZERO, GX_CC_RASC, GX_CC_CPREV, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    w.EndStage();
}

// Texture 2 takes the place of the vertex colour as the doubled multiplier. With texture 0 on a
// 32-bit palette and the others plain, the maps are 0 and 1, then 2, then 3.
void Type4(RecipeWriter& w, const u32* textures)
{
    const u32 after1 = OverlayStages(w, textures);
    w.Texture(2, 2, after1);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, GX_CC_CPREV, w.TexC(), GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    w.EndStage();
}

// Base × vertex, opaque alpha from the base (types 5 and 6); answers the map
// after texture 0's.
u32 BaseStage(RecipeWriter& w)
{
    const u32 next = w.Texture(0, 0, 0);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
        // Texture alpha × vertex alpha stays in the previous-alpha register, where Type5 uses it
        // as the weight of texture 1 and Type6 as the start of its alpha sum.
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
    }
    w.EndStage();
    return next;
}

// Alpha forced to one: (0 + 0.5) × 2.
void OpaqueAlpha(u32 s)
{
    AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CS_SCALE_2, GX_TEVPREV, GX_TB_ADDHALF);
}

void Type5(RecipeWriter& w)
{
    const u32 next = BaseStage(w);
    w.Texture(1, 1, next);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        // Adds texture 1 weighted by the base alpha. The colour half reads the alpha of the stage
        // before, so forcing alpha to one in this same stage does not disturb the weight.
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_APREV, GX_CC_CPREV);
        OpaqueAlpha(s);
    }
    w.EndStage();
}

void Type6(RecipeWriter& w)
{
    const u32 next = BaseStage(w);
    w.Texture(1, 1, next);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        // Unlike type 5, texture 1 is weighted by its own alpha, and its alpha × vertex alpha is
        // added to the base's, clamped at one.
        ColourStage(s, GX_CC_ZERO, w.TexC(), w.TexCA(), GX_CC_CPREV);
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_APREV);
    }
    w.EndStage();
}

void Type19(RecipeWriter& w, const u32* textures, Recipe& r)
{
    r.indirect = 1;
    r.gens = 7;
    r.gen[1] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    r.gen[2] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    for (u32 i = 0; i < 4; ++i)
    {
        // Matrix slots are three rows apart, so the generators 3 to 6 use TEXMTX0 to TEXMTX3, the
        // four slots loaded with tap offsets at the end. Generator 2 stays unshifted for the
        // centre tap.
        r.gen[3 + i] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 3 * i);
    }
    w.Used(1); // texture 0 feeds the indirect stage from map 0
    w.Texture(1, 0, 1);
    u32 s = w.TextureStage(GX_COLOR_NULL);
    if (w.Program())
    {
        GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD1, GX_TEXMAP0);
        GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
        GXSetTevIndirect(St(s), GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_T, GX_ITM_0, GX_ITW_OFF, GX_ITW_OFF, false,
                         false, GX_ITBA_OFF);
        // Recording the stage lets SetupTevs return it to direct before another recipe is
        // programmed; otherwise that recipe's lookups would still be displaced.
        SceneShadows::GetSingleton()->LastMaterial_IndirectMask |= 1u << s;
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_ONE, GX_CC_ZERO);
        // Texture 1's alpha set here is the result's alpha; the later stages only pass it along.
        // In the debug view it is zero and the chain ends after this stage.
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, gShowDOFDebug != 0 ? GX_CA_ZERO : w.TexA());
    }
    w.EndStage();
    if (gShowDOFDebug != 0)
    {
        return;
    }
    if (g_DOF_gaussian_downsample != 0)
    {
        const f32 scaled = 255.0f * gBlendCoef;
        // The centre gets 255 - 4h and each of the four side taps h, so the weights always total
        // 255 and brightness is kept. At 0.15, h is 38 and the centre 103. The cap of 63 keeps 4h
        // at 252 or less, so the centre weight cannot wrap.
        const u32 h = scaled <= 0.0f ? 0u : (scaled >= 63.0f ? 63u : static_cast<u32>(scaled));
        const u8 k1 = static_cast<u8>(255u - 4u * h);
        if (w.Program())
        {
            SceneShadow::SetKColour(GX_KCOLOR0, GXColor{static_cast<u8>(h), static_cast<u8>(h),
                                                        static_cast<u8>(h), static_cast<u8>(h)});
            SceneShadow::SetKColour(GX_KCOLOR1, GXColor{k1, k1, k1, k1});
        }
        for (u32 tap = 0; tap < 5; ++tap)
        {
            w.Texture(2, 2 + tap, 2);
            s = w.TextureStage(GX_COLOR_NULL);
            if (w.Program())
            {
                GXSetTevKColorSel(St(s), tap == 0 ? GX_TEV_KCSEL_K1 : GX_TEV_KCSEL_K0);
                // Tap 0 adds to zero and so drops the colour of the first stage; the following
                // taps accumulate on it.
                ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_KONST, tap == 0 ? GX_CC_ZERO : GX_CC_CPREV);
                AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            }
            w.EndStage();
        }
    }
    else
    {
        w.Texture(2, 2, 2);
        s = w.TextureStage(GX_COLOR_NULL);
        if (w.Program())
        {
            ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_ONE, GX_CC_ZERO);
            AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        }
        w.EndStage();
    }
    // The offsets are written and loaded only while programming inside a scene, and only if the
    // first and last references have stream entries. A cached pass leaves the loaded matrices
    // alone.
    if (!w.Program() || !Scene::in_scene.load() || StreamIndexOf(Scene::uoffset_ref) < 0 ||
        StreamIndexOf(Scene::vnoffset_ref) < 0)
    {
        return;
    }
    // The tap offsets: the processor reads the four matrices when it runs
    // the list, so they are written before their loads are queued.
    Scene::TextureInfo info{};
    const u32 tex2 = textures != nullptr ? textures[2] : 0xFFFFFFFFu;
    const bool known = Scene::sTextureInfo != nullptr && Scene::sTextureInfo(tex2, &info) &&
                       info.width != 0 && info.height != 0;
    // The offset is a fraction of the texture's size: a bias of 0.5 on a width of 320 gives
    // 0.0015625, half a texel. An unknown or zero size gives no offset instead of a division by
    // zero, and all five taps then sample the same spot.
    const f32 du = known ? gGaussBias / static_cast<f32>(info.width) : 0.0f;
    const f32 dv = known ? gGaussBias / static_cast<f32>(info.height) : 0.0f;
    // The vertical taps move the second coordinate (v).
    StoreOffset(Scene::uoffset_ref, du, 0.0f);
    StoreOffset(Scene::unoffset_ref, -du, 0.0f);
    StoreOffset(Scene::voffset_ref, 0.0f, dv);
    StoreOffset(Scene::vnoffset_ref, 0.0f, -dv);
    const u8* refs[4] = {Scene::uoffset_ref, Scene::unoffset_ref, Scene::voffset_ref, Scene::vnoffset_ref};
    for (u32 i = 0; i < 4; ++i)
    {
        const s32 index = StreamIndexOf(refs[i]);
        if (index >= 0)
        {
            GXLoadTexMtxIndx(static_cast<u16>(index), GX_TEXMTX0 + 3 * i, GX_MTX2x4);
        }
        // The load above goes straight to GX, so the index remembered for this slot no longer
        // describes it. -1 matches no real stream index.
        SceneShadows::GetSingleton()->LastPrim_TexMtxIndx[i] = -1;
    }
}

// The picture is texture 1 × vertex, doubled. The second stage binds texture 0 to map 0 but passes
// colour and alpha through unchanged.
void Type21(RecipeWriter& w)
{
    w.Texture(1, 0, 1);
    u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
    }
    w.EndStage();
    w.Texture(0, 0, 0);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    w.EndStage();
}

// Takes its alpha from texture 0 and its colour from texture 1, so the first stage outputs black
// and only its alpha survives. Generator 1 is redirected to the first vertex coordinate set, so
// both textures share the same coordinates.
void Type23(RecipeWriter& w, Recipe& r)
{
    r.gens = 2;
    r.gen[1] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    const u32 next = w.Texture(0, 0, 0);
    u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
    }
    w.EndStage();
    w.Texture(1, 1, next);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    w.EndStage();
}

void Type24(RecipeWriter& w, const u32* textures, Recipe& r)
{
    r.gens = 4;
    r.gen[0] = Gen(GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX7);
    r.gen[1] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX8);
    r.gen[2] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    r.gen[3] = Gen(GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    const bool clut0 = textures != nullptr && Scene::Is32BitClutTexture(textures[0]);
    const bool clut1 = textures != nullptr && Scene::Is32BitClutTexture(textures[1]);
    // Texture 2 is sampled first but placed above textures 0 and 1, so their maps are counted
    // ahead. With only texture 0 on a 32-bit palette, it uses 0 and 1, texture 1 uses 2 and
    // texture 2 uses 3.
    const u32 map2 = 2 + (clut0 ? 1 : 0) + (clut1 ? 1 : 0);
    u32 s = w.Tev();
    if (w.Program())
    {
        // Its coordinate feeds the next stage; its colour is not used.
        GXSetTevIndirect(St(s), GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF,
                         false, false, GX_ITBA_OFF);
        Order(s, 0, map2, GX_COLOR_NULL);
        ColourStage(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    }
    w.EndStage();
    w.Texture(2, 1, map2);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        // The first `true` adds the previous stage's coordinate to this one's, so the lookup uses
        // the sum of the position-based coordinate and generator 1.
        GXSetTevIndirect(St(s), GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF,
                         true, false, GX_ITBA_OFF);
        SceneShadows::GetSingleton()->LastMaterial_IndirectMask |= 1u << s | 1u << (s - 1);
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_ONE, GX_CC_ZERO, GX_CS_SCALE_2, GX_TEVREG0);
        // Kept in register 0 because the next stages overwrite the previous-result register. The
        // last stage reads this alpha back as the final one.
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, w.TexA(), GX_CS_SCALE_1, GX_TEVREG0);
    }
    w.EndStage();
    const u32 next = w.Texture(0, 2, 0);
    s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
        AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
    }
    w.EndStage();
    w.Texture(1, 3, next);
    s = w.TextureStage(GX_COLOR_NULL);
    if (w.Program())
    {
        // Texture 1 is added in proportion to the base alpha left by the stage before, as in type
        // 5.
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_APREV, GX_CC_CPREV);
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    }
    w.EndStage();
}

// Adds texture 1 to the base three times, through coordinates 1 to 3, which SetupTevs feeds from
// the vertex sets of the same number. The constant is 255 in every channel, so each tap counts in
// full and bright sums clamp.
void Type25(RecipeWriter& w, Recipe& r)
{
    r.gens = 4;
    if (w.Program())
    {
        SceneShadow::SetKColour(GX_KCOLOR0, GXColor{255, 255, 255, 255});
    }
    const u32 next = BaseStage(w);
    for (u32 tap = 0; tap < 3; ++tap)
    {
        w.Texture(1, 1 + tap, next);
        const u32 s = w.TextureStage(GX_COLOR0A0);
        if (w.Program())
        {
            GXSetTevKColorSel(St(s), GX_TEV_KCSEL_K0);
            GXSetTevKAlphaSel(St(s), GX_TEV_KASEL_K0_A);
            ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_KONST, GX_CC_CPREV);
            AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_KONST, GX_CA_APREV);
        }
        w.EndStage();
    }
}

// Uses one texture as two masks: its red scales register 0, its green scales register 1, and the
// sum is multiplied by the vertex colour. The recipe does not load those two registers itself.
void Type26(RecipeWriter& w, bool tintSecond, Recipe& r)
{
    r.gens = tintSecond ? 2 : 1;
    if (w.Program())
    {
        GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
        // Tables 2 and 3 copy one channel into all three colours, so a stage sees red or green as
        // a grey mask. Table 1 is left to Setup32BitClut.
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
        GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
    }
    static const u32 kSwap[3] = {GX_TEV_SWAP2, GX_TEV_SWAP3, GX_TEV_SWAP0};
    u32 next = 1;
    for (u32 i = 0; i < 3; ++i)
    {
        next = w.Texture(0, 0, 0);
        const u32 s = w.TextureStage(GX_COLOR0A0);
        if (w.Program())
        {
            // Has to follow the Texture call, which resets the stage's swap mode for a plain
            // texture and would undo this choice.
            SceneShadow::SetSwapMode(s, GX_TEV_SWAP0, kSwap[i]);
            if (i == 0)
            {
                ColourStage(s, GX_CC_ZERO, GX_CC_C0, w.TexC(), GX_CC_ZERO);
            }
            else if (i == 1)
            {
                ColourStage(s, GX_CC_ZERO, GX_CC_C1, w.TexC(), GX_CC_CPREV);
            }
            else
            {
                ColourStage(s, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO,
                            w.Specular() ? GX_CS_SCALE_1 : GX_CS_SCALE_2);
            }
            AlphaStage(s, GX_CA_ZERO, w.TexA(), GX_CA_RASA, GX_CA_ZERO);
        }
        w.EndStage();
    }
    if (!tintSecond)
    {
        return;
    }
    // `next` is the map after texture 0, the same on each of the three rounds because they all
    // reuse map 0.
    w.Texture(1, 1, next);
    const u32 s = w.TextureStage(GX_COLOR0A0);
    if (w.Program())
    {
        ColourStage(s, GX_CC_ZERO, w.TexC(), GX_CC_APREV, GX_CC_CPREV);
        OpaqueAlpha(s);
    }
    w.EndStage();
}

// Programs (or, with `program` false, only lays out) the recipe of a type.
void RunRecipe(u32 type, const u32* textures, bool specular, bool program, Recipe& r)
{
    RecipeWriter w(textures, specular, program, r);
    switch (type)
    {
    case 1:
        r.gens = 1;
        Type1(w, specular);
        break;
    case 2:
        r.gens = 2;
        Type2(w);
        break;
    case 3:
        r.gens = 2;
        Type3(w, textures);
        break;
    case 4:
        r.gens = 3;
        Type4(w, textures);
        break;
    case 5:
        r.gens = 2;
        Type5(w);
        break;
    case 6:
        r.gens = 2;
        Type6(w);
        break;
    case 19:
        Type19(w, textures, r);
        break;
    case 21:
        r.gens = 1;
        Type21(w);
        break;
    case 23:
        Type23(w, r);
        break;
    case 24:
        Type24(w, textures, r);
        break;
    case 25:
        Type25(w, r);
        break;
    case 26:
        Type26(w, false, r);
        break;
    case 27:
        Type26(w, true, r);
        break;
    default:
        // The warning appears only when the chain is programmed, so repeated draws from the cache
        // do not repeat it.
        if (program)
        {
            PlatformTrace("WARNING WARNING: Shader type %d not implemented yet!", static_cast<int>(type));
        }
        // quirk: an unknown type draws as type 1 (× 2 even with specular light).
        r.gens = 1;
        Type1(w, false);
        break;
    }
    r.stages = w.Tev();
}
} // namespace

// Reduces a material's type and flags to a recipe number, with 1 as the fallback. Type 10 with
// either 0x200 or 0x400 must be tested before the general 7 to 10 case, which would otherwise take
// it. Type 10 with flags 0x402 gives recipe 3 plus the fog bit, 0x8003.
u32 Scene::GetPixelShaderHandle(SHADERTYPE type, unsigned long flags)
{
    const u32 t = static_cast<u32>(type);
    u32 handle = 1;
    if ((t >= 1 && t <= 6) || t == 19 || t == 21 || t == 23 || t == 24)
    {
        handle = t;
    }
    else if (t == 10 && (flags & 0x600u) != 0)
    {
        handle = (flags & 0x600u) == 0x600u ? 4u : ((flags & 0x200u) != 0 ? 2u : 3u);
    }
    else if (t >= 7 && t <= 10)
    {
        handle = (flags & 0x100u) == 0 ? 1u : ((flags & 0x8u) != 0 ? 6u : 5u);
    }
    if ((flags & 0x2u) != 0)
    {
        // Bit 15 lies above the recipe number; SetupTevs masks it off with 0x7FFF and reads it
        // separately as the request for fog.
        handle |= 0x8000u;
    }
    return handle;
}

// Both the index format and the palette format must match. An invalid handle or a failed lookup
// answers false, so such a texture is treated as plain.
bool Scene::Is32BitClutTexture(u32 texture)
{
    TextureInfo info{};
    return texture != 0xFFFFFFFFu && sTextureInfo != nullptr && sTextureInfo(texture, &info) &&
           info.format == kTexFmtC8 && info.paletteFormat == kTlutFmt32;
}

// The low 16 bits hold the handle, and bits 16 to 23 mark the used textures that have a 32-bit
// palette. They belong in the key because such textures lengthen the chain: handle 5 with only
// texture 1 so marked gives 0x20005.
u32 Scene::GetMaterialShaderType(u32 handle, u32 textureMask, const u32* textures)
{
    u32 key = handle & 0xFFFFu;
    for (u32 s = 0; s < 8 && textures != nullptr; ++s)
    {
        if ((textureMask & (1u << s)) != 0 && Is32BitClutTexture(textures[s]))
        {
            key |= 1u << (16 + s);
        }
    }
    return key;
}

// Rebuilds a full colour from two lookups, since each map supplies just two channels. The first
// gives red and alpha; the second gives green from its alpha and blue from its red. Lookups of
// (red 200, alpha 128) and (red 50, alpha 90) combine to red 200, green 90, blue 50, alpha 128.
void Scene::Setup32BitClut(u32 s, u32 coordinate, u32 map, u32& mask)
{
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_RED, GX_CH_ALPHA);
    SceneShadow::SetSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP1);
    SceneShadow::SetSwapMode(s + 1, GX_TEV_SWAP0, GX_TEV_SWAP1);
    mask |= 1u << (16 + s) | 1u << (17 + s);
    SceneShadow::SetKColour(GX_KCOLOR0, GXColor{255, 0, 0, 255});
    SceneShadow::SetKColour(GX_KCOLOR1, GXColor{0, 255, 255, 0});
    GXSetTevKColorSel(St(s), GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(St(s), GX_TEV_KASEL_K0_A);
    // The result goes to register 2, so a pre-pass in the middle of a recipe leaves the previous
    // colour and alpha intact for the stage that follows.
    ColourStage(s, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO, GX_CS_SCALE_1, GX_TEVREG2);
    AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CS_SCALE_1, GX_TEVREG2);
    Order(s, coordinate, map, GX_COLOR_NULL);
    GXSetTevKColorSel(St(s + 1), GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(St(s + 1), GX_TEV_KASEL_K1_A);
    // The constant masks out red here, so adding register 2 fills in green and blue without
    // altering the red already there.
    ColourStage(s + 1, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_C2, GX_CS_SCALE_1, GX_TEVREG2);
    AlphaStage(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2, GX_CS_SCALE_1, GX_TEVREG2);
    Order(s + 1, coordinate, map + 1, GX_COLOR_NULL);
}

// On return, mTev is the stage the recipe should write next and the register fields say where it
// finds the texel. This is what lets recipes treat both kinds of texture alike.
void Scene::SetupTevForTexture(u32 texture, TevColourParams& p, u32& mask)
{
    if (Is32BitClutTexture(texture))
    {
        // Saved because mTexMap is about to be cleared, while the next free map still has to be
        // derived from it.
        const u32 map = p.mTexMap;
        Setup32BitClut(p.mTev, p.mTexCoords, map, mask);
        p.mTev += 2;
        // The pre-pass has already sampled the texture, so the recipe's own stage must be ordered
        // without a coordinate or map.
        p.mTexCoords = kNone;
        p.mTexMap = kNone;
        p.mTexCColourReg = GX_CC_C2;
        p.mTexCAlphaReg = GX_CC_A2;
        p.mTexAAlphaReg = GX_CA_A2;
        p.mNextTexMap = map + 2;
        return;
    }
    // A plain texture needs its channels in their normal order; the stage may still carry a swap
    // from an earlier chain.
    SceneShadow::SetSwapMode(p.mTev, 0, 0);
    p.mTexCColourReg = GX_CC_TEXC;
    p.mTexCAlphaReg = GX_CC_TEXA;
    p.mTexAAlphaReg = GX_CA_TEXA;
    p.mNextTexMap = p.mTexMap + 1;
}

void Scene::SetupTevs(u32 handle, u32 textureMask, const u32* textures, bool specular)
{
    SceneShadows& sh = *SceneShadows::GetSingleton();
    const u32 key = GetMaterialShaderType(handle, textureMask, textures);
    u32 type = handle & 0x7FFFu;
    // A cached chain is kept only when it was programmed for the same light:
    // the recipes scale differently under a specular stage.
    const bool program = key != sh.LastMaterial_ShaderType || specular != sh.LastMaterial_Specular;
    if (program)
    {
        // Stages a previous recipe left indirect go back to direct.
        for (u32 s = 0; s < 16 && sh.LastMaterial_IndirectMask != 0; ++s)
        {
            if ((sh.LastMaterial_IndirectMask & (1u << s)) != 0)
            {
                GXSetTevDirect(St(s));
            }
        }
        sh.LastMaterial_IndirectMask = 0;
    }
    Recipe r;
    // Defaults that a recipe may override: coordinate 0 goes through TEXMTX7, and the others take
    // the vertex set of their own number unchanged.
    r.gen[0] = Gen(GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX7);
    for (u32 i = 1; i < 8; ++i)
    {
        r.gen[i] = Gen(GX_TG_MTX2x4, GX_TG_TEX0 + i, GX_IDENTITY);
    }
    RunRecipe(type, textures, specular, program, r);
    // The remembered count already includes any fog stages, which r.stages does not.
    u32 stages = program ? r.stages : sh.LastMaterial_RecipeStages;
    sh.MultiTexFogActive = false;
    // Fog needs a coordinate generator of its own, so a recipe using all eight would go without.
    // Type 19, with seven, still leaves room.
    if ((handle & 0x8000u) != 0 && MultiTextureFog != 0 && fog_texture != -1 && r.gens < 8)
    {
        const u32 map = r.nextMap < 8 ? r.nextMap : 7;
        if (program && stages + 2 <= 16)
        {
            const u32 e = stages;
            SceneShadow::SetSwapMode(e, 0, 0);
            // Uses constant 2 because the palette pre-pass and the blur taps load constants 0 and
            // 1.
            GXSetTevKColorSel(St(e), GX_TEV_KCSEL_K2);
            GXSetTevKAlphaSel(St(e), GX_TEV_KASEL_K2_A);
            ColourStage(e, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO, GX_CS_SCALE_1, GX_TEVREG1);
            AlphaStage(e, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO, GX_CS_SCALE_1, GX_TEVREG1);
            // r.gens has not yet been raised, so it is the index of the generator added below:
            // with type 5's two generators, fog takes coordinate 2.
            Order(e, r.gens, map, GX_COLOR_NULL);
            // Blends the chain's colour towards the fog colour in register 1 by the fog alpha; a
            // fog alpha of 64 gives about a quarter fog. The chain's own alpha passes through.
            ColourStage(e + 1, GX_CC_CPREV, GX_CC_C1, GX_CC_A1, GX_CC_ZERO);
            AlphaStage(e + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            Order(e + 1, kNone, kNone, GX_COLOR_NULL);
            stages += 2;
        }
        sFogTexMap = map;
        r.gen[r.gens] = Gen(GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX9);
        ++r.gens;
        sh.MultiTexFogActive = true;
    }
    for (u32 i = 0; i < r.gens; ++i)
    {
        SceneShadow::SetTexGen(i, r.gen[i]);
    }
    SceneShadow::SetNumTexGens(static_cast<s32>(r.gens));
    if (program)
    {
        // Stored with the fog stages but before the specular one, which is written anew on each
        // specular call and would otherwise be counted twice.
        sh.LastMaterial_RecipeStages = stages;
    }
    u32 total = stages;
    if (specular && stages < 16)
    {
        const u32 s = stages;
        // The specular light added to the chain's colour; the alpha passed on.
        AlphaStage(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, s == 0 ? GX_CA_RASA : GX_CA_APREV);
        Order(s, kNone, kNone, GX_COLOR1A1);
        ColourStage(s, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV, GX_CS_SCALE_2);
        ++total;
        // The shadow follows the write, or the next material with the blend
        // mode the shadow still held would be drawn unblended.
        SceneShadow::SetBlendMode(BlendModeInfo{GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_COPY});
    }
    SceneShadow::SetNumTevStages(static_cast<s32>(total));
    SceneShadow::SetNumIndStages(static_cast<s32>(r.indirect));
    // Updated last, since the comparison at the top needs the values of the chain programmed
    // before.
    sh.LastMaterial_ShaderType = key;
    sh.LastMaterial_Specular = specular;
}
