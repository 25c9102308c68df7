// Texture binding and sampler state: render-target copies at first use, the
// stages' texture objects and palettes, and the video-frame program.
#include <algorithm>

#include "foundation/core/FloatToInt.h"
#include "platform/gx/GX.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "shadercore/TexelTiling.h"
#include "shadercore/detail/SceneWalk.h"

// Fills textures that show a render region's image, then hands each stage's texture and palette to
// the graphics processor. ProcessTextureBindingsState comes first: for a texture still waiting for
// its image it selects the source region, works out rectangle, format and destination, and copies
// out of the embedded frame buffer. ProcessTextureState then builds texture objects from the
// addresses those copies recorded, so it has to run after them. A first texture of PSM 15 goes to
// ProcessYUV instead, which loads three planes and its own colour conversion. The two paths share
// SceneShadows, whose record of what was last sent must be reset wherever GX is called directly.
GXTexObj Scene::LastTexObj[8] = {};
GXTlutObj Scene::LastTlutObj[16] = {};
// Copies given up by Skip since the program started; nothing here sets it back to zero.
u32 Scene::sSkippedTextureCopies = 0;
// The arguments of the latest CopyOut, with the destination as a console address.
Scene::TextureCopy Scene::LastTextureCopy = {};

namespace
{

constexpr u32 kCopyAreaBytes = 0x100000; // each of the two texture copy areas
constexpr u32 kStages = 8;

EngineTexture* TextureOf(const EngineMaterialTextureDescriptor& d)
{
    return EngineTextureManager::FromHandle(static_cast<long>(d.tex_handle));
}

// Bytes a copy of w × h texels in a copy format writes.
u64 CopyBytes(u32 format, u32 w, u32 h)
{
    switch (format)
    {
    case GX_TF_RGBA8:
    case GX_TF_Z24X8:
        return SHAPE_swizzlesize32(w, h);
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_Z16:
    case GX_CTF_RA8:
    case GX_CTF_RG8:
    case GX_CTF_GB8:
        return SHAPE_swizzlesize16(w, h);
    case GX_TF_I4:
    case GX_CTF_R4:
        return SHAPE_swizzlesize4(w, h);
    default:
        return SHAPE_swizzlesize8(w, h);
    }
}

// The copy format of a texture; false for a depth texture of a format the
// processor cannot copy depth into.
bool CopyFormat(const EngineTexture& t, u32& format)
{
    if ((t.bind_flags & 1) == 0)
    {
        format = t.uploadPSM;
        return true;
    }
    switch (t.PSM)
    {
    case 6:
    case 7:
    case GX_TF_Z24X8:
        format = GX_TF_Z24X8;
        return true;
    case 3:
    case 4:
    case 5:
    case GX_TF_Z16:
        format = GX_TF_Z16;
        return true;
    case 9:
    case GX_TF_Z8:
        format = GX_TF_Z8;
        return true;
    default:
        return false;
    }
}

// Leaves bind_state and memory_address alone, so a skipped texture still counts as waiting and is
// tried again the next time it is bound.
void Skip(const char* why, const EngineTexture& t)
{
    ++Scene::sSkippedTextureCopies;
    PlatformTrace("Scene::ProcessTextureBindingsState - %s (%s); the texture keeps its contents\n", why,
                  t.name);
}

// Runs one frame buffer copy between two pixel-engine syncs. dw is the line width of the
// destination texture, which may be wider than the part being written. With clear set, GX clears
// just the channels whose writes are enabled, so colourWrites false keeps the region's colour
// through a depth copy.
void CopyOut(u32 x, u32 y, u32 w, u32 h, u32 dw, u32 dh, u32 format, bool box, bool clear, void* dst,
             bool colourWrites)
{
    Scene::LastTextureCopy = Scene::TextureCopy{x, y, w, h, dw, dh, format, box, clear, OSHostToConsole(dst)};
    // The texture cache may hold old texels of the destination, so it is emptied here and again
    // once the new ones are written.
    GXInvalidateTexAll();
    GXPixModeSync();
    GXSetTexCopySrc(static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(w), static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(dw), static_cast<u16>(dh), format, box);
    GXSetColorUpdate(colourWrites);
    GXSetAlphaUpdate(colourWrites);
    GXCopyTex(dst, clear);
    // Holds back later drawing until the copy has left the pixel engine; without it a draw could
    // sample a half-written texture.
    GXPixModeSync();
    GXInvalidateTexAll();
    // Colour and alpha writes on, as frame mask 0 has them: the next
    // material's own mask is sent again unless it is 0.
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    // Must agree with the two calls above: they bypass the shadow, which would otherwise still
    // hold the previous material's mask and drop a needed update.
    SceneShadows::GetSingleton()->LastPrim_FrameMask = 0;
}

// A texture bound to a whole multi-sampled region: the region is copied into
// its multi-sample surface (on the last tile of a region drawn in two tiles,
// into the copy area), into the tile's quarter for four tiles.
void FillFromMultiSampled(EngineTexture& t, const RenderRegionManager::Region& region,
                          const SceneRegion::View& view, u32 format, bool depth)
{
    // The quarter offsets below assume four bytes a texel, which these formats have.
    if (t.PSM != 6 && t.PSM != 7 && t.PSM != 22)
    {
        Skip("no multi-sampled copy of that format", t);
        return;
    }
    const bool lastTile = Scene::g_tile + 1 >= Scene::gNumTiles;
    const bool twoTiles = (view.flags & 0x400) != 0;
    const sRenderSurfaceEntry* surface = region.pSurfaceInfoMSAA;
    u8* dst = nullptr;
    u32 room = 0;
    // The first of two tiles goes to the surface and the last to the copy area, so the second copy
    // does not overwrite the first.
    if (twoTiles && lastTile)
    {
        dst = depth ? Scene::ZTextureCopyBuffer : Scene::TextureCopyBuffer;
        room = kCopyAreaBytes;
    }
    else if (surface != nullptr)
    {
        dst = static_cast<u8*>(depth ? surface->m_pZBufferMem : surface->m_pColourBufferMem);
        room = depth ? surface->mZBytes : surface->mColourBytes;
    }
    if (dst == nullptr)
    {
        Skip("no multi-sample surface", t);
        return;
    }
    const u32 w = static_cast<u32>(view.Width), h = static_cast<u32>(view.Height);
    // Two tiles keep their full size here. Otherwise the copy is halved in both directions,
    // averaging 2 × 2 samples into one texel.
    const bool box = !twoTiles;
    const bool quarters = (view.flags & 0x800) != 0;
    const u32 dw = box ? w / 2 : w, dh = box ? h / 2 : h;
    u64 offset = 0;
    if (quarters)
    {
        const u32 tile = Scene::g_tile;
        // Bit 0 of the tile picks the right half and bit 1 the lower half. GX stores 32-bit texels
        // in 4 × 4 blocks of 64 bytes, so moving right by w / 2 texels costs 16 bytes a texel,
        // while moving down costs whole lines. For w 640, h 448 and tile 3 the offset is 320 * 16
        // + 224 * 640 * 4 = 578560.
        offset = u64{w / 2} * (tile & 1) * 16 + u64{h / 2} * ((tile & 2) / 2) * w * 4;
    }
    // Four tiles make one texture of the region's size, each tile's halved
    // copy a quarter of it: the copy's lines are the whole texture's.
    const u32 lineWidth = quarters ? w : dw;
    // With four tiles the whole w × h image must fit, whichever quarter is being written, so all
    // four tiles pass or fail alike.
    if (w == 0 || h == 0 || (quarters ? CopyBytes(format, w, h) : offset + CopyBytes(format, dw, dh)) > room)
    {
        Skip("too large for the multi-sample surface", t);
        return;
    }
    dst += offset;
    // The depth write enable decides whether the clearing copy also clears depth. A depth copy
    // clears depth alone and a colour copy clears colour alone, so either can run first without
    // destroying what the other still has to read.
    if (depth)
    {
        SceneShadow::SetZMode(ZModeInfo{1, GX_ALWAYS, 1});
    }
    else
    {
        SceneShadow::SetZMode(ZModeInfo{0, GX_ALWAYS, 0});
    }
    // The copy clears to the region's own clear colour and depth, so that
    // the next tile starts as the first did after the region's clear.
    const u32 c = PS2_To_GXColor(region.m_Col);
    // PS2_To_GXColor gives red in the top byte and alpha in the lowest. The depth clear value is
    // scaled to 24 bits, so 1.0 becomes 0xFFFFFF, and clamped so that values outside 0 to 1 cannot
    // spill past them.
    GXSetCopyClear(
        GXColor{static_cast<u8>(c >> 24), static_cast<u8>(c >> 16), static_cast<u8>(c >> 8),
                static_cast<u8>(c)},
        static_cast<u32>(std::clamp<s32>(FloatToS32(region.m_ZClearValue * 16777215.0f), 0, 0xFFFFFF)));
    CopyOut(static_cast<u32>(view.x), static_cast<u32>(view.y), w, h, lineWidth, dh, format, box, true, dst,
            !depth);
    // Copies made by FillFromRegion do not set a clear value, so those that clear rely on this
    // one: transparent black at the farthest depth.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    t.memory_address = OSHostToConsole(dst);
    // Until the last tile bind_state stays as it was, so the next tile's binding comes here again
    // and copies its own part.
    if (lastTile)
    {
        t.bind_state = 3;
    }
}

// Fills one render-target texture from its region.
void FillFromRegion(EngineTexture& t)
{
    const s32 handle = t.region_togeneratefrom;
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(handle);
    SceneRegion::View view{};
    if (region == nullptr || !SceneRegion::Get(handle, &view))
    {
        Skip("the region is not in use", t);
        return;
    }
    Scene::SetRegion(handle);
    u32 format = 0;
    if (!CopyFormat(t, format))
    {
        Skip("no depth copy of that format", t);
        return;
    }
    const bool depth = (t.bind_flags & 1) != 0;
    const bool clear = (t.bind_flags & 0x10) != 0;
    if ((t.bind_flags & 0x20) != 0)
    {
        FillFromMultiSampled(t, *region, view, format, depth);
        return;
    }
    s32 x, y, w, h;
    u32 dw, dh;
    // A generated texture takes a rectangle of the region and may shrink it to its own size; any
    // other render target takes the whole view, one texel to a pixel.
    if (t.generated_from_region)
    {
        x = std::clamp<s32>(t.region_rect.x, 0, static_cast<s32>(kGXEfbWidth));
        y = std::clamp<s32>(t.region_rect.y, 0, static_cast<s32>(kGXEfbHeight));
        // The size is limited by what remains to the right of and below the clamped corner, so a
        // rectangle wholly outside the frame buffer ends up with zero width or height and is
        // skipped below.
        w = std::clamp<s32>(t.region_rect.width, 0, static_cast<s32>(kGXEfbWidth) - x);
        h = std::clamp<s32>(t.region_rect.height, 0, static_cast<s32>(kGXEfbHeight) - y);
        // GX takes copy sources only at even coordinates, so a left edge of 101 becomes 100.
        x &= ~1;
        y &= ~1;
        dw = t.width;
        dh = t.height;
    }
    else
    {
        x = view.x, y = view.y, w = view.Width, h = view.Height;
        dw = static_cast<u32>(w);
        dh = static_cast<u32>(h);
    }
    if (w <= 0 || h <= 0 || dw == 0 || dh == 0)
    {
        Skip("an empty source", t);
        return;
    }
    void* dst = t.Texels();
    bool copy = true;
    if ((view.flags & 0x1000) != 0)
    {
        // An overlay region: the texture shows the overlay's image, copied only
        // while that overlay is current; under an overlay of its own it shows
        // the saved background.
        const s32 current = SceneShadows::GetSingleton()->CurrentOverlay;
        const RenderRegionManager::Region* overlay = RenderRegionManager::GetRegion(current);
        if (overlay != nullptr && overlay->parent_region == RenderRegionManager::GetRegion(handle))
        {
            dst = view.overlaysave_memory_address;
            copy = false;
        }
        else
        {
            dst = view.overlay_memory_address;
            copy = current == handle;
        }
    }
    else if (dst == nullptr)
    {
        // The limit of 512 applies to whole regions only; a generated texture is held to the byte
        // size alone. At four bytes a texel, 512 × 512 is 0x100000 bytes, which just fits.
        const bool tooWide = !t.generated_from_region && (w > 512 || h > 512);
        if (tooWide || CopyBytes(format, dw, dh) > kCopyAreaBytes)
        {
            PlatformTrace("Scene::ProcessTextureBindingsState - TextureCopyBuffer is too small for generated "
                          "texture...\n");
            Skip("too large for the copy area", t);
            return;
        }
        dst = depth ? Scene::ZTextureCopyBuffer : Scene::TextureCopyBuffer;
    }
    // The texture records its destination as a console address, so a pointer outside console
    // memory could not be stored.
    if (dst == nullptr || !OSIsHostInConsoleMemory(dst, 1))
    {
        Skip("no memory to copy into", t);
        return;
    }
    if (copy)
    {
        Scene::DisableFog();
        // Box filtering halves the image, so it is used only when the source is at least twice the
        // destination both ways: 256 × 256 into 128 × 128 is filtered, 256 × 128 into 128 × 128 is
        // not.
        const bool box =
            t.generated_from_region && static_cast<u32>(w) >= 2 * dw && static_cast<u32>(h) >= 2 * dh;
        CopyOut(static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w), static_cast<u32>(h), dw, dh,
                format, box, clear, dst, true);
    }
    // The copy area is the scene's, not the texture's: it is not freed.
    t.memory_address = OSHostToConsole(dst);
    t.bind_state = 3;
}

GXTexFilter Filter(u32 v)
{
    return static_cast<GXTexFilter>(v);
}

// Makes this the last stage and passes the vertex colour through, doubled and clamped: 64 becomes
// 128, and 128 or more becomes 255. Alpha is not doubled.
void StageWithoutTexture(u32 stage)
{
    SceneShadow::SetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    SceneShadow::SetTevColourIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    SceneShadow::SetTevColourOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    SceneShadow::SetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    SceneShadow::SetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    SceneShadow::SetNumTevStages(static_cast<s32>(stage) + 1);
    SceneShadow::SetNumTexGens(0);
    SceneShadows::GetSingleton()->LastMaterial_ShaderType = 0;
}

// Maps a palette's PSM to a GX table format. Callers pass 4 when there is no palette, which gives
// RGB565 without the warning.
GXTlutFmt PaletteFormat(u32 psm)
{
    switch (psm)
    {
    case 3:
        return GX_TL_IA8;
    case 5:
        return GX_TL_RGB5A3;
    case 4:
        return GX_TL_RGB565;
    default:
        PlatformTrace("Scene::End ... Warning unknown CLUT PSM ... (setting to GX_TL_RGB565) \n");
        return GX_TL_RGB565;
    }
}

} // namespace

// Points the colour and depth textures at the start of the region's multi-sample buffers and marks
// them filled, so that no further copy is made for them. A four-tile copy leaves memory_address at
// its own quarter; this sets it to the whole image.
void Scene::ResolveTextures(s32 region, u32 colourTexture, u32 depthTexture)
{
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
    const sRenderSurfaceEntry* surface = r != nullptr ? r->pSurfaceInfoMSAA : nullptr;
    if (surface == nullptr)
    {
        return;
    }
    const u32 textures[2] = {colourTexture, depthTexture};
    void* const buffers[2] = {surface->m_pColourBufferMem, surface->m_pZBufferMem};
    for (u32 i = 0; i < 2; ++i)
    {
        EngineTexture* t = EngineTextureManager::FromHandle(static_cast<long>(textures[i]));
        // A texture that owns its memory keeps it; replacing the address would lose track of the
        // allocation.
        if (t != nullptr && buffers[i] != nullptr && !t->mem_alloced)
        {
            t->memory_address = OSHostToConsole(buffers[i]);
            t->bind_state = 3;
        }
    }
}

// The three results are always set; an unlisted mode gives nearest filtering.
void Scene::GetGXFiltersFromTextureMode(const EngineMaterialTextureDescriptor& descriptor, u32& minFilter,
                                        u32& magFilter, u32& anisotropy)
{
    const EngineTexture* t = TextureOf(descriptor);
    // GX cannot blend between mipmap levels of a palettized texture, so these fall back to the
    // nearest level. Anisotropy above 1 needs that blending, so they do without it too.
    const bool indexed = t != nullptr && t->is_palettized;
    anisotropy = GX_ANISO_1;
    switch (descriptor.texture_mode())
    {
    case 1:
        minFilter = GX_LINEAR, magFilter = GX_LINEAR;
        break;
    case 2:
        minFilter = GX_NEAR_MIP_NEAR, magFilter = GX_NEAR;
        break;
    case 3:
        minFilter = indexed ? GX_NEAR_MIP_NEAR : GX_NEAR_MIP_LIN, magFilter = GX_LINEAR;
        break;
    case 4:
        minFilter = GX_LIN_MIP_NEAR, magFilter = GX_LINEAR;
        break;
    case 5:
    case 6:
    case 7:
        minFilter = indexed ? GX_LIN_MIP_NEAR : GX_LIN_MIP_LIN, magFilter = GX_LINEAR;
        if (!indexed && descriptor.texture_mode() != 5)
        {
            anisotropy = descriptor.texture_mode() == 6 ? GX_ANISO_2 : GX_ANISO_4;
        }
        break;
    default:
        minFilter = GX_NEAR, magFilter = GX_NEAR;
        break;
    }
}

// Only bind_state 1 or 2 with a valid region leads to a copy. FillFromRegion sets 3, so a texture
// used by two stages is copied for the first of them alone.
void Scene::ProcessTextureBindingsState(u32 mask, const EngineMaterialTextureDescriptor* textures, u32)
{
    if (textures == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < kStages; ++i)
    {
        if ((mask & (1u << i)) == 0)
        {
            continue;
        }
        EngineTexture* t = TextureOf(textures[i]);
        if (t != nullptr && (t->bind_state == 1 || t->bind_state == 2) && t->region_togeneratefrom >= 0)
        {
            FillFromRegion(*t);
        }
    }
}

void Scene::ProcessYUV(u32, const EngineMaterialTextureDescriptor* textures)
{
    const EngineTexture* t = TextureOf(textures[0]);
    if (t == nullptr || t->memory_address == 0)
    {
        return;
    }
    u8* y = t->Texels();
    // The planes lie one after another, luma at full size and both chroma planes at half size each
    // way. For 640 × 448, U starts at byte 286720 and V at 358400.
    u8* u = y + std::size_t(t->width) * t->height;
    u8* v = u + std::size_t(t->width / 2) * (t->height / 2);
    u32 minFilter, magFilter, anisotropy;
    GetGXFiltersFromTextureMode(textures[0], minFilter, magFilter, anisotropy);
    u8* planes[3] = {y, u, v};
    const u16 w[3] = {t->width, static_cast<u16>(t->width / 2), static_cast<u16>(t->width / 2)};
    const u16 h[3] = {t->height, static_cast<u16>(t->height / 2), static_cast<u16>(t->height / 2)};
    for (u32 p = 0; p < 3; ++p)
    {
        GXTexObj& obj = LastTexObj[p];
        // An I8 texel appears in both colour and alpha, which lets the stages below compute green
        // in alpha while red and blue go through colour.
        GXInitTexObj(&obj, planes[p], w[p], h[p], GX_TF_I8, GX_CLAMP, GX_CLAMP, false);
        GXInitTexObjLOD(&obj, Filter(minFilter), Filter(magFilter), 0.0f, 0.0f, 0.0f, false, false,
                        GX_ANISO_1);
        SceneShadow::LoadTexObj(obj, p);
    }
    SceneShadow::SetNumTexGens(2);
    const TexGenState gen{GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY};
    // Both coordinates come from the same vertex input: luma samples with the first, chroma with
    // the second.
    SceneShadow::SetTexGen(0, gen);
    SceneShadow::SetTexGen(1, gen);
    SceneShadow::SetNumTevStages(5);
    for (u32 s = 0; s < 5; ++s)
    {
        SceneShadow::SetSwapMode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
    }
    // Starting offsets for the sums: red -90, blue -114 and, in alpha, green 135. They cancel the
    // chroma terms at the midpoint. With U and V at 128, red is 2 * (90 - 90), blue 2 * (113 -
    // 114) and green 135 - 44 - 91, all about 0, so the pixel is the grey of its luma.
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    SceneShadow::SetKColour(GX_KCOLOR0, GXColor{0, 0, 226, 88});
    SceneShadow::SetKColour(GX_KCOLOR1, GXColor{179, 0, 0, 182});
    SceneShadow::SetKColour(GX_KCOLOR2, GXColor{255, 0, 255, 128});

    // Adds U * 226 / 255 to blue and takes U * 88 / 255 from green. Clamping stays off because the
    // partial sums may be negative and must stay so until luma is added.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);

    // Adds V * 179 / 255 to red and takes V * 182 / 255 from green. Colour is then doubled, since
    // the full factors, 358 and 452, do not fit an 8-bit constant; green's factors fit, so alpha
    // keeps its scale.
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, false, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);

    // Adds luma to all three sums, and only now clamps them to 0 to 255.
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);

    // Red and blue from the colour sum, green from the alpha sum.
    GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
    // The constant picks per channel: 255 in red and blue selects the colour sum, 0 in green
    // selects the alpha sum.
    GXSetTevColorIn(GX_TEVSTAGE3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    GXSetTevAlphaOp(GX_TEVSTAGE3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);

    // Multiplies by the vertex colour and doubles, so a vertex colour of 128 leaves the picture
    // practically unchanged. Alpha comes from the vertex alone.
    GXSetTevOrder(GX_TEVSTAGE4, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE4, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE4, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE4, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevAlphaOp(GX_TEVSTAGE4, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);

    SceneShadows& sh = *SceneShadows::GetSingleton();
    // The stages were set past the shadow, so its record no longer matches the hardware. The zero
    // here makes ProcessTextureState send stage 0's constant selectors again.
    sh.LastPrim_Type = 0;
    sh.LastMaterial_ShaderType = 0;
    SceneShadow::ForgetTevStages();
}

void Scene::ProcessTextureState(u32 mask, const EngineMaterialTextureDescriptor* textures, u32 texturing)
{
    if (textures == nullptr)
    {
        return;
    }
    const EngineTexture* first = TextureOf(textures[0]);
    if (first != nullptr && first->PSM == 15)
    {
        ProcessYUV(mask, textures);
        return;
    }
    SceneShadows& sh = *SceneShadows::GetSingleton();
    // Zero means stage 0's constant selectors are not the usual ones, as after ProcessYUV.
    if (sh.LastPrim_Type == 0)
    {
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
        sh.LastPrim_Type = 2;
    }
    // Counts hardware maps, not stages, so maps are filled without gaps. With mask 5 and plain
    // textures, stages 0 and 2 use maps 0 and 1; if stage 0 has a 32-bit palette it takes maps 0
    // and 1, and stage 2 gets map 2.
    u32 map = 0;
    for (u32 i = 0; i < kStages; ++i)
    {
        if ((mask & (1u << i)) == 0)
        {
            continue;
        }
        const EngineMaterialTextureDescriptor& d = textures[i];
        const EngineTexture* t = TextureOf(d);
        if (t == nullptr || texturing == 0)
        {
            // quirk: the loop ends here, so later stages keep the bindings of
            // the material drawn before; materials put their textures first.
            StageWithoutTexture(i);
            return;
        }
        if (map >= 8)
        {
            return;
        }
        u32 minFilter, magFilter, anisotropy;
        GetGXFiltersFromTextureMode(d, minFilter, magFilter, anisotropy);
        const GXTexWrapMode wrapS = d.not_wrapping_u() ? GX_CLAMP : GX_REPEAT;
        const GXTexWrapMode wrapT = d.not_wrapping_v() ? GX_CLAMP : GX_REPEAT;
        // GX can repeat only power-of-two sizes, so a repeated axis uses the padded size: a width
        // of 100 with p2w 7 is given as 128. A clamped axis keeps the real size.
        const u16 w = wrapS == GX_REPEAT ? static_cast<u16>(1u << t->p2w) : t->width;
        const u16 h = wrapT == GX_REPEAT ? static_cast<u16>(1u << t->p2h) : t->height;
        const bool mip = t->NoMipMapLevels > 1;
        u8* image = t->Texels();
        u32 maps = 1;
        GXTexObj& obj = LastTexObj[map];
        if (!t->is_palettized)
        {
            const u32 format = t->PSM == 0 ? u32{GX_TF_RGBA8} : u32{t->PSM};
            GXInitTexObj(&obj, image, w, h, static_cast<GXTexFmt>(format), wrapS, wrapT, mip);
        }
        else
        {
            u32 index = 0;
            if (t->flags & (TEXFLAG_PALETTE_COUNT >> 16))
            {
                // The descriptor's index, within the palettes the texture has.
                index = std::min<u32>(d.pal_index(), t->max_palettes > 0 ? t->max_palettes - 1u : 0u);
            }
            const EngineTextureMipMap* pal = t->GetPalette(index);
            // PSM 19 and 20 are eight-bit and four-bit indices; other values are taken as GX
            // formats already.
            const u32 format = t->PSM == 19 ? u32{GX_TF_C8} : t->PSM == 20 ? u32{GX_TF_C4} : u32{t->PSM};
            const u32 entries = pal != nullptr ? u32{pal->width} * pal->height : 0;
            u8* table = pal != nullptr ? pal->Texels() : nullptr;
            // The split needs a second map and table, hence the check on map + 1.
            if (pal != nullptr && pal->PSM == 6 && map + 1 < 8)
            {
                // 32-bit entries: two intensity-alpha tables, the second from
                // the first's size rounded up to 32 bytes.
                const u32 half = (entries * 2 + 31) & ~31u;
                GXInitTlutObj(&LastTlutObj[map], table, GX_TL_IA8, static_cast<u16>(entries));
                GXLoadTlut(&LastTlutObj[map], map);
                GXInitTlutObj(&LastTlutObj[map + 1], table != nullptr ? table + half : nullptr, GX_TL_IA8,
                              static_cast<u16>(entries));
                GXLoadTlut(&LastTlutObj[map + 1], map + 1);
                GXTexObj& second = LastTexObj[map + 1];
                // The same indices again, looked up in the second table, so the stages can put
                // together all four channels from two samples.
                GXInitTexObjCI(&second, image, w, h, static_cast<GXCITexFmt>(format), wrapS, wrapT, mip,
                               map + 1);
                GXInitTexObjLOD(&second, Filter(minFilter), Filter(magFilter), 0.0f,
                                static_cast<f32>(t->NoMipMapLevels > 0 ? t->NoMipMapLevels - 1 : 0),
                                EngineMaterialManager::GlobalMipmapBias + d.mipmapbias, true, true,
                                static_cast<GXAnisotropy>(anisotropy));
                SceneShadow::LoadTexObj(second, map + 1);
                maps = 2;
            }
            else
            {
                GXInitTlutObj(&LastTlutObj[map], table, PaletteFormat(pal != nullptr ? pal->PSM : 4),
                              static_cast<u16>(entries));
                GXLoadTlut(&LastTlutObj[map], map);
            }
            GXInitTexObjCI(&obj, image, w, h, static_cast<GXCITexFmt>(format), wrapS, wrapT, mip, map);
        }
        // The highest level is one less than the count: four levels allow 0 to 3, and a count of 0
        // is treated like 1.
        GXInitTexObjLOD(&obj, Filter(minFilter), Filter(magFilter), 0.0f,
                        static_cast<f32>(t->NoMipMapLevels > 0 ? t->NoMipMapLevels - 1 : 0),
                        EngineMaterialManager::GlobalMipmapBias + d.mipmapbias, true, true,
                        static_cast<GXAnisotropy>(anisotropy));
        SceneShadow::LoadTexObj(obj, map);
        // Moves past both maps when a 32-bit palette used two.
        map += maps;
    }
    // The fog texture takes the first map left free. It is reached only when the loop runs to its
    // end, so a stage without a texture, or a video frame, means no fog map is loaded.
    if (MultiTextureFog != 0 && fog_texture != -1 && map < 8)
    {
        const EngineTexture* fog =
            EngineTextureManager::FromHandle(static_cast<long>(static_cast<u32>(fog_texture)));
        if (fog != nullptr)
        {
            GXTexObj& obj = LastTexObj[map];
            GXInitTexObj(&obj, fog->Texels(), fog->width, fog->height,
                         static_cast<GXTexFmt>(fog->PSM == 0 ? u32{GX_TF_RGBA8} : u32{fog->PSM}), GX_CLAMP,
                         GX_CLAMP, false);
            SceneShadow::LoadTexObj(obj, map);
        }
    }
}
