/*
 * Draws object shadows as textured quads on the ground, as silhouettes in a small shadow texture,
 * and as geometry flattened along the light. Init registers the materials and the shared texture;
 * BeginFrame must then run ahead of a frame's silhouettes, because it makes the region and clear
 * primitives they need. Create opens a silhouette and redirects drawing to that region,
 * RenderStaticShadow or RenderObjectShadow fills it, and Destroy closes it and restores the
 * caller's region. FindBoxShadow supplies the projection that RenderStaticShadow draws with and
 * hands back to its caller. A negative handle stands for a missing material or region, and the
 * helpers test for it before use.
 */
#include "renderframework/ShadowRender.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "foundation/core/Trace.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace
{
constexpr unsigned long kShadowMaterialId = 0x53484457; // "SHDW"
constexpr u32 kFormatColour = PRIMFMT_POS_F32 | PRIMFMT_RGBA8;
constexpr u32 kFormatTextured = PRIMFMT_POS_F32 | PRIMFMT_RGBA8 | 0x10u;
constexpr u32 k2DFlags = 0x8030;
constexpr u32 kQuadFlags = 0x8020;
constexpr u32 kSilhouetteColour = 0x80808080u;
// The red channel copied as it is, sampled as 8-bit intensity. A copy to
// intensity proper maps colour into the video range 16..235, so the cleared
// texels would hold 16 and darken every receiver outside the silhouette.
constexpr u32 kPrepassFormat = 40;

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// Registrations in this file go through here, so a failed one reaches the members as -1 whatever
// value the material manager uses for an invalid handle. The `m < 0` tests in the setup helpers,
// Release and DrawQuad rely on that.
short Material(long texture, const char* group, LayerManager::LayerType type, unsigned long kind)
{
    const short m =
        LayerManager::_Register_Material(texture, group, 8, kShadowMaterialId, kind, type, nullptr);
    return m == EngineMaterialManager::INVALID_MATERIAL_HANDLE ? -1 : m;
}

long NoTexture()
{
    return static_cast<long>(
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture));
}

// The untextured fills and clears of the shadow region.
void FlatCopy(short m, bool colour_and_alpha)
{
    if (m < 0)
    {
        return;
    }
    // Depth is neither tested nor written: clears and fills must land on the region's pixels
    // whatever depth is there, and must leave no depth behind for later draws.
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_COPYRGB);
    EngineMaterialManager::SetZCompareEnable(m, false);
    EngineMaterialManager::SetZWriteEnable(m, false);
    EngineMaterialManager::SetTexturingEnable(m, false);
    EngineMaterialManager::SetTextureColourComponent(
        m, static_cast<TextureColorComponent>(colour_and_alpha ? 1 : 0));
}

void ShadowImage(short m)
{
    if (m < 0)
    {
        return;
    }
    // Wrapping is off so that a lookup outside 0-1 reads the texture's edge texels. These are kept
    // clear by the edge primitive, so points beyond the shadow square receive no shadow; with
    // wrapping on, the silhouette would repeat across the receiver.
    EngineMaterialManager::SetIsWrapping(m, 0, 0);
    EngineMaterialManager::SetZWriteEnable(m, false);
    EngineMaterialManager::SetTextureMode(m, static_cast<TextureMode>(1));
    EngineMaterialManager::SetTextureColourComponent(m, static_cast<TextureColorComponent>(1));
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA_KEEP);
}

void Darkening(short m, bool depth_writes)
{
    if (m < 0)
    {
        return;
    }
    EngineMaterialManager::SetTexturingEnable(m, false);
    EngineMaterialManager::SetZTestMode(m, ZDEPTHTEST_GREATER);
    // When depth_writes is true the write state is left as the registration set it, not switched
    // on here.
    if (!depth_writes)
    {
        EngineMaterialManager::SetZWriteEnable(m, false);
    }
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_DESTALPHA);
    EngineMaterialManager::SetDstAlpha(m, true);
    EngineMaterialManager::SetAlphaTest(m, true);
    EngineMaterialManager::SetAlphaTest_Value(m, 0);
    EngineMaterialManager::SetAlphaTest_Method(m, static_cast<eAlphaTestMethod>(5));
}

// Takes the handle by reference and resets it to -1, so releasing the same variable twice
// unregisters its material once.
void Release(short& m)
{
    if (m >= 0)
    {
        LayerManager::UnRegister_Material(m);
    }
    m = -1;
}

PRIM_VERTEX Vertex(f32 x, f32 y, f32 z, u32 colour)
{
    // Zero-initialised so the fields not set here, such as the texture coordinates, hold zero;
    // DrawQuad fills those in afterwards.
    PRIM_VERTEX v = {};
    v.Set_XYZ_32(x, y, z);
    v.colour.rgba32 = colour;
    return v;
}
} // namespace

ShadowRender ShadowRender::s_Singleton;

ShadowRender* ShadowRender::GetSingleton()
{
    return &s_Singleton;
}

eCallResult ShadowRender::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    active = false;
    silhouette_region = -1;
    mpAllocator = allocator;
    return eCALL_SUCCESS;
}

eCallResult ShadowRender::Init()
{
    // A fresh start: no frame has made its silhouette region yet, whatever an
    // earlier start's last frame left.
    active = false;
    silhouette_region = -1;
    shadow_count = 0;
    dynamic_shadow_tex = static_cast<s32>(EngineTextureManager::Register_TextureUnBound("DynamicShadow", 1));
    qblob_yshift = 0.1f;
    const long none = NoTexture();
    using LM = LayerManager;
    dynamic_shadow_image =
        Material(TextureHandle(dynamic_shadow_tex), LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 1);
    ShadowImage(dynamic_shadow_image);
    // Both quad images get the same setup, written through pointers to the members. Depth writes
    // are turned off because these quads lie almost on the ground and must not hide what is drawn
    // over them later.
    for (auto [handle, name] :
         {std::pair{&blob_shadow_image, "shadow"}, std::pair{&square_shadow_image, "shadow_square"}})
    {
        const long tex = EngineTextureManager::Register_Texture(name, 0);
        *handle = Material(tex, LM::GROUP_DEFAULT_SHADOW, LM::LT_TRANSPARENT, 0);
        if (*handle >= 0)
        {
            EngineMaterialManager::SetZWriteEnable(*handle, false);
            EngineMaterialManager::SetTextureMode(*handle, static_cast<TextureMode>(1));
        }
    }
    silhouette_clear_edge = Material(none, LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 0);
    silhouette_fill = Material(none, LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 0);
    silhouette_clear = Material(none, LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 0);
    // The pre-pass materials keep submission order (kind 1), as the resolves
    // do: every caster's clear, silhouette, edge and resolve are drawn in turn,
    // so each pre-pass texture holds its own caster's silhouette alone.
    silhouette_clear_edge_prepass = Material(none, LM::GROUP_DEFAULT_SHADOWMAP, LM::LT_OPAQUE, 1);
    silhouette_fill_prepass = Material(none, LM::GROUP_DEFAULT_SHADOWMAP, LM::LT_OPAQUE, 1);
    silhouette_clear_prepass = Material(none, LM::GROUP_DEFAULT_SHADOWMAP, LM::LT_OPAQUE, 1);
    // The four clears copy with the colour component set to 1, the two fills below with 0. The
    // pre-pass variants must match their ordinary counterparts, since Create, Destroy and the
    // silhouette calls swap one for the other by mCurrentShadowIsPrepass alone.
    for (short m :
         {silhouette_clear_edge, silhouette_clear, silhouette_clear_edge_prepass, silhouette_clear_prepass})
    {
        FlatCopy(m, true);
    }
    FlatCopy(silhouette_fill, false);
    FlatCopy(silhouette_fill_prepass, false);
    geom_shadow_fill_main = Material(none, LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 0);
    Darkening(geom_shadow_fill_main, false);
    geom_shadow_fill_preview = Material(none, LM::GROUP_DEFAULT_FX2, LM::LT_PRIORITY, 0);
    Darkening(geom_shadow_fill_preview, true);
    // A second name for the main fill's handle, not a registration of its own. DeInit therefore
    // resets it without releasing it; adding it to the release list there would unregister the
    // same material twice.
    geom_shadow_fill = geom_shadow_fill_main;
    dynamic_shadowprepass_image = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    shadow_prepass_alloc_count = 0;
    shadow_prepass_fail_count = 0;
    mCurrentShadowIsPrepass = false;
    return eCALL_SUCCESS;
}

eCallResult ShadowRender::DeInit()
{
    for (short* m :
         {&dynamic_shadow_image, &blob_shadow_image, &square_shadow_image, &silhouette_clear_edge,
          &silhouette_clear, &silhouette_fill, &silhouette_clear_edge_prepass, &silhouette_clear_prepass,
          &silhouette_fill_prepass, &geom_shadow_fill_main, &geom_shadow_fill_preview})
    {
        Release(*m);
    }
    geom_shadow_fill = -1;
    // Guarded so that a DeInit without a registered texture, or a second DeInit, unregisters
    // nothing.
    if (dynamic_shadow_tex != -1)
    {
        long handle = TextureHandle(dynamic_shadow_tex);
        (void)EngineTextureManager::UnRegister_Texture(handle);
    }
    dynamic_shadow_tex = -1;
    return eCALL_SUCCESS;
}

void ShadowRender::BeginFrame()
{
    // Counted before any region is tried, so frames that end up without silhouettes are included.
    ++s_FramesBegun;
    s_Singleton.StartFrame();
}

void ShadowRender::StartFrame()
{
    // These three counters describe one frame and restart here. The regionless, cramped and
    // refused totals are left running, which is also what lets their trace lines appear once.
    shadow_count = 0;
    shadow_prepass_alloc_count = 0;
    shadow_prepass_fail_count = 0;
    // Cleared ahead of the early returns below. A frame that gets no region must not keep the
    // previous frame's region number or primitives: Create would otherwise accept a silhouette and
    // draw into a region that belongs to another frame.
    silhouette_region = -1;
    mClearPrim = nullptr;
    mClearEdgePrim = nullptr;
    // A silhouette left open by the previous frame is dropped here; otherwise Create would go on
    // refusing new ones.
    active = false;
    if (RenderRegionsLeft() == 0)
    {
        // Said once; every such frame is counted.
        if (++mRegionlessFrames == 1)
        {
            Trace::Line(Trace::kWorld,
                        "a frame without a region for shadows: such frames skip their silhouettes");
        }
        return;
    }
    // Checked before Create so that a cramped frame uses up none of its remaining regions.
    if (!RenderRegionManager::HasRoomApart(SHADOW_XSIZE, SHADOW_YSIZE))
    {
        if (++mCrampedFrames == 1)
        {
            Trace::Line(Trace::kWorld, "a frame without room for the shadow region apart from its other "
                                       "regions: such frames skip their silhouettes");
        }
        return;
    }
    silhouette_region =
        RenderRegionManager::Create("shadow", 0, 0, SHADOW_XSIZE, SHADOW_YSIZE, 6, 0, 6, 48, 0, 0);
    if (silhouette_region < 0)
    {
        return;
    }
    // The region is made anew for the frame, so the shared texture has to be bound to it again
    // each time.
    if (dynamic_shadow_tex != -1)
    {
        (void)EngineTextureManager::Bind_Texture(TextureHandle(dynamic_shadow_tex), silhouette_region, 0);
    }
    (void)RenderRegionManager::SetOrthographicProjection(silhouette_region, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f,
                                                         0.0f);
    const f32 w = static_cast<f32>(SHADOW_XSIZE);
    const f32 h = static_cast<f32>(SHADOW_YSIZE);
    {
        // Four corners in strip order, reaching one unit past the far sides: with a 128 texel
        // region the clear spans 0 to 129 both ways. The colour is 0, so colour and alpha are both
        // wiped.
        const PRIM_VERTEX v[4] = {Vertex(0.0f, 0.0f, 1.0f, 0), Vertex(w + 1.0f, 0.0f, 1.0f, 0),
                                  Vertex(0.0f, h + 1.0f, 1.0f, 0), Vertex(w + 1.0f, h + 1.0f, 1.0f, 0)};
        PRIMITIVE_BUILDER builder;
        builder.Begin(kFormatColour, 0, PBT_DYNAMIC);
        builder.AddStrip(4, v);
        mClearPrim = builder.End();
    }
    {
        // A frame of four quads: the texture's 2-texel border stays clear.
        const f32 ox[2] = {0.0f, w + 1.0f};
        const f32 oy[2] = {0.0f, h + 1.0f};
        // With a 128 texel side the inner opening runs from 2 to 126. The first two quads take the
        // full width above and below it (0-2 and 126-129), the last two the sides between, so no
        // area is covered twice. Corners go round the perimeter here, as AddQuad is used, not in
        // the strip order of the full clear.
        const f32 ix[2] = {2.0f, w - 2.0f};
        const f32 iy[2] = {2.0f, h - 2.0f};
        const PRIM_VERTEX quads[4][4] = {
            {Vertex(ox[0], oy[0], 1, 0), Vertex(ox[1], oy[0], 1, 0), Vertex(ox[1], iy[0], 1, 0),
             Vertex(ox[0], iy[0], 1, 0)},
            {Vertex(ox[0], iy[1], 1, 0), Vertex(ox[1], iy[1], 1, 0), Vertex(ox[1], oy[1], 1, 0),
             Vertex(ox[0], oy[1], 1, 0)},
            {Vertex(ox[0], iy[0], 1, 0), Vertex(ix[0], iy[0], 1, 0), Vertex(ix[0], iy[1], 1, 0),
             Vertex(ox[0], iy[1], 1, 0)},
            {Vertex(ix[1], iy[0], 1, 0), Vertex(ox[1], iy[0], 1, 0), Vertex(ox[1], iy[1], 1, 0),
             Vertex(ix[1], iy[1], 1, 0)},
        };
        PRIMITIVE_BUILDER builder;
        builder.Begin(kFormatColour, 0, PBT_DYNAMIC);
        for (const auto& q : quads)
        {
            builder.AddQuad(q);
        }
        mClearEdgePrim = builder.End();
    }
}

// Refuses a second silhouette while one is active, because original_region has room for one saved
// region; nesting would lose the caller's. The first parameter is not read. A true result must be
// paired with Destroy, or drawing stays redirected to the shadow region.
bool ShadowRender::Create(bool, bool shadowprepass)
{
    if (IsModuleDisabled() || active)
    {
        return false;
    }
    if (silhouette_region < 0 || RenderRegionManager::GetRegion(silhouette_region) == nullptr)
    {
        // Counts refusals for want of a region; a disabled module or an already active silhouette
        // returns above without being counted.
        ++mRefusedSilhouettes;
        return false;
    }
    active = true;
    // Saved before the switch on the next line, since Destroy has no other record of where the
    // caller was drawing.
    original_region = RenderRegionManager::active_RenderRegion;
    RenderRegionManager::SetActiveRenderRegion(silhouette_region);
    // Fixed for the whole silhouette: the fill, the edge clear and the resolve read this flag, so
    // they all use the same material set as the clear below.
    mCurrentShadowIsPrepass = shadowprepass;
    if (mClearPrim != nullptr)
    {
        Scene::Add2DPrimitive(shadowprepass ? silhouette_clear_prepass : silhouette_clear, mClearPrim,
                              k2DFlags);
    }
    return true;
}

bool ShadowRender::Next()
{
    if (IsModuleDisabled())
    {
        return false;
    }
    // A pre-pass silhouette is copied into its caster's own texture by Destroy, so the shared
    // image needs no binding reset; the call still reports true.
    if (!mCurrentShadowIsPrepass)
    {
        Scene::AddTextureBindingResetPrimitive(dynamic_shadow_image);
    }
    return true;
}

bool ShadowRender::Destroy()
{
    // Without a silhouette there is nothing to end: the region stays as it is.
    if (IsModuleDisabled() || !active)
    {
        return false;
    }
    // Added after the caster's geometry, so that anything drawn into the 2-texel border is wiped.
    // A silhouette touching the edge would otherwise be smeared outwards by the clamped lookups.
    if (mClearEdgePrim != nullptr)
    {
        Scene::Add2DPrimitive(mCurrentShadowIsPrepass ? silhouette_clear_edge_prepass : silhouette_clear_edge,
                              mClearEdgePrim, k2DFlags);
    }
    // The resolve has to follow the edge clear so that the copied texture has a clear border too.
    // It uses the material last given to SetDynamicShadowPrepassImage, which must therefore be
    // this caster's resolve material by now.
    if (mCurrentShadowIsPrepass)
    {
        Scene::AddTextureResolvePrimitive(dynamic_shadowprepass_image);
    }
    RenderRegionManager::SetActiveRenderRegion(original_region);
    active = false;
    ++shadow_count;
    return true;
}

// Fills in all three handles and returns true whatever the registrations gave; a failed material
// shows as -1 in its handle. The texture has no memory yet: SetPrepassTextureMemory supplies that
// for the frame. ReleaseShadowPrepass undoes this call.
bool ShadowRender::SetupShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex)
{
    // Named from the field's console address, the same on every run.
    char name[32];
    // The address makes the name differ between casters, as each passes its own field. The prefix
    // has 15 characters, so with 8 hexadecimal digits and the terminator the name takes 24 of the
    // 32 bytes.
    std::snprintf(name, sizeof name, "ShadowPrepass0x%x", OSPrintableAddress(&aShadowTex));
    aShadowTex = static_cast<s32>(EngineTextureManager::Register_TextureUnBound(name, 1));
    if (EngineTexture* tex = EngineTextureManager::FromHandle(TextureHandle(aShadowTex)))
    {
        // An unbound texture is registered by name alone, so its size is set by hand to match the
        // region it will be copied from.
        tex->width = SHADOW_XSIZE;
        tex->height = SHADOW_YSIZE;
    }
    using LM = LayerManager;
    aRenderMat = Material(TextureHandle(aShadowTex), LM::GROUP_DEFAULT_SHADOW, LM::LT_OPAQUE, 1);
    ShadowImage(aRenderMat);
    if (aRenderMat >= 0)
    {
        EngineMaterialManager::SetPixelShaderHandle(
            aRenderMat, Scene::GetPixelShaderHandle(static_cast<Scene::SHADERTYPE>(1), 2));
    }
    aResolveMat = Material(TextureHandle(aShadowTex), LM::GROUP_DEFAULT_SHADOWMAP, LM::LT_OPAQUE, 1);
    return true;
}

void ShadowRender::ReleaseShadowPrepass(short& aResolveMat, short& aRenderMat, s32& aShadowTex)
{
    Release(aResolveMat);
    Release(aRenderMat);
    if (aShadowTex != -1)
    {
        long handle = TextureHandle(aShadowTex);
        (void)EngineTextureManager::UnRegister_Texture(handle);
    }
    aShadowTex = -1;
}

// Must run after BeginFrame: that call resets the two counters and makes the region the texture is
// bound to. The memory is temporary scene memory, so it has to be requested again for each frame
// that uses the texture.
bool ShadowRender::SetPrepassTextureMemory(s32 lTexture)
{
    EngineTexture* tex = EngineTextureManager::FromHandle(TextureHandle(lTexture));
    // 128 x 128 texels at one byte each make 16384 bytes.
    const u32 bytes = static_cast<u32>(static_cast<f32>(SHADOW_XSIZE * SHADOW_YSIZE) * PSM_PIXEL_SIZE);
    // Nothing is allocated when the pre-pass is off, the module is disabled or the handle names no
    // texture. These cases count as failures just like an allocation that gives null.
    void* memory =
        g_EnableShadowPrepass && !IsModuleDisabled() && tex != nullptr ? Scene::TempAlloc(bytes) : nullptr;
    if (memory == nullptr)
    {
        ++shadow_prepass_fail_count;
        return false;
    }
    tex->memory_address = OSHostToConsole(memory);
    tex->mem_size = bytes;
    // Bound to the frame's silhouette region one byte a texel (the memory's
    // size), read as 8-bit intensity: the silhouette's resolve copies the
    // region's red channel into it.
    if (silhouette_region >= 0)
    {
        (void)EngineTextureManager::Bind_Texture(TextureHandle(lTexture), silhouette_region, SHADOW_XSIZE,
                                                 SHADOW_YSIZE, kPrepassFormat, nullptr, 0);
        // Written again after the bind, so that the texture refers to the memory allocated above
        // whatever the bind left in these two fields.
        tex->memory_address = OSHostToConsole(memory);
        tex->mem_size = bytes;
    }
    ++shadow_prepass_alloc_count;
    return true;
}

void ShadowRender::QuadShadowCorners(const cMatrix& shadow_loc, const cVector& size, const cVector& offset,
                                     bool ignoreOffset, cVector out[4]) const
{
    const cVector* axis[3] = {&shadow_loc.xa, &shadow_loc.ya, &shadow_loc.za};
    const f32 s[3] = {size.x, size.y, size.z};
    cVector pos = shadow_loc.wa;
    if (!ignoreOffset)
    {
        // An offset of 0.5 means centred. With offset.x = 0.75 and size.x = 4 the quad moves by
        // (0.75 - 0.5) * 4 = 1 along world x; offset.y does the same along world z. The shift is
        // not turned with the object. The small lift keeps the quad off the ground surface, and
        // ignoreOffset drops it as well.
        pos += cVector((offset.x - 0.5f) * size.x, qblob_yshift, (offset.y - 0.5f) * size.z);
    }
    // Finds the box axis whose face covers the most ground: the face's area times how upright its
    // axis is. For an unrotated box of size (1, 2, 3) y alone scores, with 1 * 3 * 1 = 3, so the
    // quad spans z and x. If the box is tipped until its x axis points up, the quad spans y and z
    // instead. When all scores are zero, y stays chosen.
    u32 j = 1;
    f32 best = 0.0f;
    for (u32 k = 0; k < 3; ++k)
    {
        const f32 value = std::fabs(axis[k]->y) * s[(k + 1) % 3] * s[(k + 2) % 3];
        if (value > best)
        {
            best = value;
            j = k;
        }
    }
    const u32 ja = (j + 1) % 3;
    const u32 jb = (j + 2) % 3;
    cVector a = *axis[ja] * (0.5f * s[ja]);
    cVector b = *axis[jb] * (0.5f * s[jb]);
    // Dropping y lays both half edges flat. On a tilted box this also shortens them and can leave
    // them no longer at right angles, which the next step corrects.
    a.y = 0.0f;
    b.y = 0.0f;
    // Square on the ground: the shorter edge turns to 90° from the longer.
    const f32 la = a.Length();
    const f32 lb = b.Length();
    if (la >= lb)
    {
        // The longer edge keeps its direction, and the other keeps just its flattened length. For
        // a = (3, 0, 4) and lb = 2, d is (0.6, 0, 0.8) and b becomes (-1.6, 0, 1.2), whose dot
        // product with a is -4.8 + 4.8 = 0.
        const cVector d = a * a.RecipLength();
        b = cVector(-d.z, 0.0f, d.x) * lb;
    }
    else
    {
        const cVector d = b * b.RecipLength();
        a = cVector(-d.z, 0.0f, d.x) * la;
    }
    for (u32 k = 0; k < 4; ++k)
    {
        // Bit 0 of k picks the side along a and bit 1 the side along b, which gives strip order.
        // DrawQuad derives the texture coordinates from the same bits, so the two must change
        // together.
        out[k] = pos + ((k & 1) != 0 ? a : -a) + ((k & 2) != 0 ? b : -b);
    }
}

void ShadowRender::DrawQuad(const sRenderView& view, const cVector corners[4], short shadow_image,
                            u32 shadow_colour)
{
    if (view.mRenderMatRef == nullptr || shadow_image < 0)
    {
        return;
    }
    const u32 colour = PS2_To_GXColor(shadow_colour);
    PRIM_VERTEX v[4];
    for (u32 k = 0; k < 4; ++k)
    {
        v[k] = Vertex(corners[k].x, corners[k].y, corners[k].z, colour);
        v[k].Set_UV_16((k & 1) != 0 ? 0x1000 : 0, (k & 2) != 0 ? 0x1000 : 0, 0);
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormatTextured, 0, PBT_DYNAMIC);
    builder.AddStrip(4, v);
    const unsigned long* strip = builder.End();
    Scene::PrimitiveParameters params;
    params.Init();
    // Without a built strip or a valid record the quad is skipped, and nothing is added to the
    // scene.
    if (strip == nullptr || !PrimitiveRecord::Init(params, strip, kQuadFlags))
    {
        return;
    }
    // The record carries the address of the view's matrix rather than its values, so the matrix
    // has to stay in place for as long as the record is used.
    params.matref1 = OSPrintableAddress(view.mRenderMatRef);
    params.rgba = colour;
    Scene::AddPrimitive(shadow_image, params);
}

void ShadowRender::RenderQShadow(const sRenderView& view, const cMatrix& shadow_loc, const cVector& size,
                                 const cVector& offset, short shadow_image, u32 shadow_colour,
                                 bool ignoreOffset)
{
    if (IsModuleDisabled())
    {
        return;
    }
    cVector corners[4];
    QuadShadowCorners(shadow_loc, size, offset, ignoreOffset, corners);
    DrawQuad(view, corners, shadow_image, shadow_colour);
}

cMatrix ShadowRender::GroundProjection(const cVector& d)
{
    // A point moves sideways by its height times the light's horizontal part, plus the bias, and
    // ends at a constant height. With d = (0.5, 1, 0) the point (2, 3, 0) goes to x = 2 - 1.5 -
    // 0.2 = 0.3 and y = 0.4. Nothing is divided by d.y, so a level light still gives finite
    // values.
    const cVector l(-d.x, d.y, -d.z);
    cMatrix s;
    s.xa.Set(1.0f, 0.0f, 0.0f, 0.0f);
    s.ya.Set(l.x, 0.0f, l.z, 0.0f);
    s.za.Set(0.0f, 0.0f, 1.0f, 0.0f);
    s.wa.Set(geometry_zbias * l.x, geometry_zbias * l.y, geometry_zbias * l.z, 1.0f);
    return s;
}

void ShadowRender::RenderQProjectedShadow(const sRenderView& view, const cVector& pos,
                                          const cVector& shadow_dir, const cVector& size, short shadow_image,
                                          u32 shadow_colour)
{
    if (IsModuleDisabled())
    {
        return;
    }
    cMatrix loc = Identity();
    // Just the position is projected; the matrix is otherwise identity, so this quad stays aligned
    // to the world axes. Its height comes from the projection's bias, which is why the offset and
    // its lift are ignored below.
    loc.SetTrans(GroundProjection(shadow_dir).Apply(pos));
    // Half extents are the size itself: the quad is built from twice it.
    cVector corners[4];
    QuadShadowCorners(loc, size * 2.0f, cVector(0.5f, 0.5f, 0.0f), true, corners);
    DrawQuad(view, corners, shadow_image, shadow_colour);
}

bool ShadowRender::CalcShadowProj(const cMatrix& inst_mat, const cVector& shadow_origin,
                                  const cVector& shadow_size, const cVector& shadow_dir, cMatrix& shadow_proj)
{
    // Set first so that a refusal leaves the caller an identity matrix.
    shadow_proj.BuildIdentity();
    const cMatrix inverse = inst_mat.Invert4x3();
    // The light is taken into the plane's own frame, where the plane is y = 0. t.y is then how
    // steeply the light meets it, and the shear below divides by it.
    const cVector t = inverse.Apply3x3(shadow_dir);
    if (std::fabs(t.y) < kProjectionTolerance || std::fabs(shadow_size.x) < kProjectionTolerance ||
        std::fabs(shadow_size.y) < kProjectionTolerance || std::fabs(shadow_size.z) < kProjectionTolerance)
    {
        return false;
    }
    cMatrix translate;
    translate.BuildTranslation(shadow_origin);
    cMatrix shear = Identity();
    // Slides a point along the light until it meets the plane, and keeps its negated height as
    // depth. With t = (1, -2, 0) the point (1, 2, 2) shears to (1 + 1, -2, 2) = (2, -2, 2).
    shear.ya.Set(-t.x / t.y, -1.0f, -t.z / t.y, 0.0f);
    cMatrix scale = Identity();
    scale.xa.x = 1.0f / shadow_size.x;
    scale.ya.y = 1.0f / shadow_size.y;
    scale.za.z = 1.0f / shadow_size.z;
    cMatrix swap = Identity();
    // Exchanges y and z, so the result has its texture coordinates in x and y and its depth in z,
    // as MissesShadowSquare and GetProjectedXForm expect. Continuing the example with size (4, 2,
    // 4): (2, -2, 2) scales to (0.5, -1, 0.5) and ends as (0.5, 0.5, -1).
    swap.ya.Set(0.0f, 0.0f, 1.0f, 0.0f);
    swap.za.Set(0.0f, 1.0f, 0.0f, 0.0f);
    // Factors apply from left to right: into the plane's frame, translate, shear, scale, then
    // swap. Scaling before the shear would distort the slant of the light.
    shadow_proj = inverse * translate * shear * scale * swap;
    return true;
}

namespace
{
// The light-space edge from corner 0 along side_mask, and the distances of
// the four side-clear corners from its line.
void FindSideScale(const cVector p[8], u32 plane_mask, u32 side_mask, u32 other_mask, bool lit_face,
                   f32& side_scale, u32& fixed_mask)
{
    const f32 dx = p[side_mask].x - p[0].x;
    const f32 dy = p[side_mask].y - p[0].y;
    // The edge turned by 90 degrees in the light's view. It is not normalised, so the distances
    // below carry the edge's length as a factor, which cancels in the ratio.
    const f32 nx = -dy;
    const f32 ny = dx;
    const u32 corners[4] = {0, other_mask, plane_mask, other_mask | plane_mask};
    f32 dist[8] = {};
    u32 dmin = corners[0];
    u32 dmax = corners[0];
    for (u32 c : corners)
    {
        dist[c] = (p[c].x - p[0].x) * nx + (p[c].y - p[0].y) * ny;
        if (dist[c] < dist[dmin])
        {
            dmin = c;
        }
        if (dist[c] > dist[dmax])
        {
            dmax = c;
        }
    }
    // The partner is the corner across the face from dmin, so den is the width of that face and
    // the result is the whole outline's width in units of it. Distances 0 and 4 on one face and 1
    // and 5 on the other give 1 + (5 - 4) / 4 = 1.25. A face seen edge on has den = 0 and gets
    // scale 0, hence no area, and FindBoxShadow then passes it over.
    const u32 partner = dmin ^ other_mask;
    const f32 den = dist[partner] - dist[dmin];
    side_scale = den != 0.0f ? 1.0f + (dist[dmax] - dist[partner]) / den : 0.0f;
    // Picks whichever extreme corner lies on the lit face, as the face is to be stretched from
    // there. The side bit added here is masked off again by FindShadowPlane.
    const bool on_lit = ((dmin & plane_mask) != 0) == lit_face;
    fixed_mask = (on_lit ? dmin : dmax) | side_mask;
}
} // namespace

f32 ShadowRender::FindShadowPlane(const cVector p[8], u32 plane_mask, bool lit_face, const cVector v[8],
                                  cVector shadow_quad[4]) const
{
    // Names the two axes that span the face: z and y for an x face, x and z for a y face, x and y
    // for a z face.
    const u32 a = plane_mask == AXIS_X_MASK ? AXIS_Z_MASK : AXIS_X_MASK;
    const u32 b = AXIS_ALL_MASK & ~(plane_mask | a);
    f32 scale_a = 0.0f;
    f32 scale_b = 0.0f;
    u32 fixed_a = 0;
    u32 fixed_b = 0;
    FindSideScale(p, plane_mask, a, b, lit_face, scale_a, fixed_a);
    FindSideScale(p, plane_mask, b, a, lit_face, scale_b, fixed_b);
    // The corner both runs agree on: its b end from the run along a, its a
    // end from the run along b, on the lit face.
    const u32 fixed = (fixed_a & b) | (fixed_b & a) | (lit_face ? plane_mask : 0u);
    const cVector origin = v[fixed];
    // The scales cross over: the run along b measured the outline's width in units of edge a, so
    // scale_b stretches a, and scale_a stretches b. The stretched quad covers the whole box as the
    // light sees it, not just the lit face.
    const cVector ea = (v[fixed ^ a] - origin) * scale_b;
    const cVector eb = (v[fixed ^ b] - origin) * scale_a;
    shadow_quad[0] = origin;
    shadow_quad[1] = origin + ea;
    shadow_quad[2] = origin + eb;
    shadow_quad[3] = origin + ea + eb;
    // The same stretched edges in light space, where x and y are the light's view plane. Measuring
    // there lets FindBoxShadow compare faces that lie at different angles to the light.
    const cVector pa = (p[fixed ^ a] - p[fixed]) * scale_b;
    const cVector pb = (p[fixed ^ b] - p[fixed]) * scale_a;
    // |pa| |pb| sin of their angle, in the light's view plane.
    return std::fabs(pa.x * pb.y - pa.y * pb.x);
}

bool ShadowRender::FindBoxShadow(const cVector& light, const cBound& box, const cMatrix& obj_to_world,
                                 u32 axis_mask, cMatrix& shadow_proj, u32& shadow_axis)
{
    shadow_proj.BuildIdentity();
    shadow_axis = 0;
    const cVector light_dir = -light;
    cVector side = (cVector(0.0f, 1.0f, 0.0f) * light_dir).NormalisedOrZero();
    cVector up = (light_dir * side).NormalisedOrZero();
    // With the light straight up or down both cross products vanish. Normalised vectors have a
    // squared length of 1 or 0, so 0.5 separates the two cases, and fixed x and z axes then serve
    // as the view plane.
    if (side % side < 0.5f || up % up < 0.5f)
    {
        side = VectorXAxis;
        up = VectorZAxis;
    }
    const cVector centre = obj_to_world.Apply(box.center());
    cMatrix frame;
    frame.xa = side;
    frame.ya = up;
    frame.za = cVector(light_dir.x, light_dir.y, light_dir.z, 0.0f);
    frame.SetTrans(centre);
    const cMatrix world_to_light = frame.Transpose3x3();
    cMatrix to_light = world_to_light;
    // Transposing inverts the rotation part alone, so the translation is written separately; it
    // puts the box's centre at the light frame's origin.
    to_light.wa.Set(-(centre % side), -(centre % up), -(centre % light_dir), 1.0f);
    const cMatrix obj_to_light = obj_to_world * to_light;

    cVector v[8];
    cVector p[8];
    for (u32 i = 0; i < 8; ++i)
    {
        // Corner numbers use the axis masks as bits: x is 1, y is 2, z is 4, and a set bit means
        // the maximum side. Corner 5 is thus (max.x, min.y, max.z), and `i ^ mask` is the
        // neighbour along that axis. FindSideScale and FindShadowPlane depend on this numbering.
        v[i].Set((i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                 (i & 4) != 0 ? box.max.z : box.min.z);
        p[i] = obj_to_light.Apply(v[i]);
    }
    const cVector axes[3] = {VectorXAxis, VectorYAxis, VectorZAxis};
    f32 best_area = 0.0f;
    u32 best_axis = 0;
    cVector best_quad[4];
    for (u32 k = 0; k < 3; ++k)
    {
        const u32 mask = 1u << k;
        if ((axis_mask & mask) == 0)
        {
            continue;
        }
        // How far the axis points along the light's travel. Negative means its maximum side faces
        // the light: for a light from straight above, y gives -1 and the top face is taken. Within
        // the tolerance neither side counts as lit, both flags are false and the axis is skipped.
        const f32 z = obj_to_light.Apply3x3(axes[k]).z;
        const bool plus_lit = z < -kFaceTolerance;
        const bool minus_lit = -z < -kFaceTolerance;
        if (plus_lit == minus_lit)
        {
            continue;
        }
        cVector quad[4];
        const f32 area = FindShadowPlane(p, mask, plus_lit, v, quad);
        // Masks are never 0, so best_axis == 0 means no candidate yet. On equal areas the earlier
        // axis stays.
        if (area > 0.0f && (best_axis == 0 || area < best_area))
        {
            best_area = area;
            best_axis = mask;
            for (u32 q = 0; q < 4; ++q)
            {
                best_quad[q] = quad[q];
            }
        }
    }
    if (best_axis == 0)
    {
        return false;
    }
    const cVector q0 = obj_to_world.Apply(best_quad[0]);
    cVector e1 = obj_to_world.Apply(best_quad[1]) - q0;
    const cVector e2 = obj_to_world.Apply(best_quad[2]) - q0;
    const u32 k = best_axis == AXIS_X_MASK ? 0u : (best_axis == AXIS_Y_MASK ? 1u : 2u);
    // The box's extent along the chosen axis, measured in the world so that any scale in
    // obj_to_world is included. Indexing from x relies on the vector's components being adjacent.
    const f32 box_length = obj_to_world.Apply3x3(axes[k] * ((&box.max.x)[k] - (&box.min.x)[k])).Length();
    cVector n = (e2 * e1).NormalisedOrZero() * box_length;
    cVector origin = q0;
    // The frame's y axis must point towards the light. Turning n and e1 together keeps the frame's
    // handedness, and starting from the other end of e1 keeps the same patch of plane. For a box
    // from (0, 0, 0) to (2, 3, 4) lit from above, the origin moves from (0, 3, 4) to (2, 3, 4) and
    // the size is (2, 3, 4).
    if (n % light < 0.0f)
    {
        n = -n;
        e1 = -e1;
        origin = obj_to_world.Apply(best_quad[1]);
    }
    const cVector size(e1.Length(), n.Length(), e2.Length());
    cMatrix shadow_frame;
    shadow_frame.xa = e1.NormalisedOrZero();
    shadow_frame.ya = n.NormalisedOrZero();
    shadow_frame.za = e2.NormalisedOrZero();
    shadow_frame.SetTrans(origin);
    shadow_axis = best_axis;
    // The frame already starts at the quad's corner, hence the zero origin. This call can still
    // refuse, and then shadow_axis names the chosen face although the projection is identity.
    return CalcShadowProj(shadow_frame, VectorZero, size, light_dir, shadow_proj);
}

bool ShadowRender::MissesShadowSquare(const cBound& bounds, const cMatrix& to_shadow)
{
    // Tests the transformed box, not the geometry, so a true answer is certain while a false one
    // may still be a miss. A box spanning x from 1.2 to 1.5 misses; one that just touches 1.0 does
    // not.
    cBound square;
    TransformBounds(bounds, to_shadow, square);
    if (static_cast<void*>(square) == nullptr)
    {
        return false;
    }
    // The texture is read at (x, y); clamped, it gives its border outside
    // 0-1.
    return square.max.x < 0.0f || square.min.x > 1.0f || square.max.y < 0.0f || square.min.y > 1.0f;
}

void ShadowRender::GetProjectedXForm(const cMatrix* shadowRender, cMatrix* shadow_xform) const
{
    if (shadowRender == nullptr || shadow_xform == nullptr)
    {
        return;
    }
    // The region's own size is used when it can be looked up, and the constants otherwise, so a
    // caller gets a usable matrix even in a frame without a region.
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(silhouette_region);
    const f32 w = static_cast<f32>(r != nullptr ? r->Width : SHADOW_XSIZE);
    const f32 h = static_cast<f32>(r != nullptr ? r->Height : SHADOW_YSIZE);
    cMatrix m = Identity();
    m.xa.x = w;
    m.ya.y = h;
    // Centres the square on the origin: at a width of 128, an x of 0 becomes -64 and an x of 1
    // becomes 64.
    m.SetTrans(-w / 2.0f, -h / 2.0f, g_ShadowMapBias);
    *shadow_xform = *shadowRender * m;
}

void ShadowRender::RenderStaticShadow(const sRenderView&, const cVector& light, cModelRender& model,
                                      const cMatrix& obj_to_world, const cBound& box, const cVector&,
                                      cMatrix& shadowRender)
{
    shadowRender.BuildIdentity();
    if (IsModuleDisabled())
    {
        return;
    }
    u32 axis = 0;
    cMatrix proj;
    if (!FindBoxShadow(light, box, obj_to_world, AXIS_ALL_MASK, proj, axis))
    {
        return;
    }
    // Handed back before the drawable test, so the caller has the projection even when no
    // silhouette is drawn. On a refusal above it stays identity.
    shadowRender = proj;
    if (!model.IsDrawable())
    {
        return;
    }
    // The fill below is chosen by the flag that Create set, so this belongs between Create and
    // Destroy; nothing here tests that a silhouette is active.
    cMatrix xform;
    GetProjectedXForm(&proj, &xform);
    (void)model.RenderSilhouette(obj_to_world * xform,
                                 mCurrentShadowIsPrepass ? silhouette_fill_prepass : silhouette_fill,
                                 kSilhouetteColour, k2DFlags);
}

void ShadowRender::RenderProjectedGeometryShadow(const sRenderView& view, const cVector& light,
                                                 cModelRender& model, const cMatrix& obj_to_world,
                                                 const cBound&, const cVector&, u32 shadow_colour)
{
    if (IsModuleDisabled() || !model.IsDrawable())
    {
        return;
    }
    // Flattening happens in the world, after obj_to_world and before the view matrix; in any other
    // order the shadow would not lie on the ground plane.
    const cMatrix s = obj_to_world * GroundProjection(light);
    (void)model.RenderSilhouette(s * view.mRenderMat, geom_shadow_fill, shadow_colour, 0x8000);
}

void ShadowRender::RenderObjectShadow(const sRenderView&, cModelRender& model, const cMatrix&, const cBound&,
                                      const cMatrix* aRigidStack, const cMatrix* aSkinnedPalettes,
                                      const float* aWeights, u32, const cMatrix& shadowRender,
                                      bool rigidAnimationFlag)
{
    if (IsModuleDisabled() || !model.IsDrawable())
    {
        return;
    }
    // obj_to_world is not applied in this method: the texture matrix alone goes with the palettes
    // or the rigid stack, unlike in RenderProjectedSkinnedGeometryShadow, which multiplies it in.
    cMatrix xform;
    GetProjectedXForm(&shadowRender, &xform);
    const short fill = mCurrentShadowIsPrepass ? silhouette_fill_prepass : silhouette_fill;
    if (rigidAnimationFlag)
    {
        (void)model.RenderSilhouetteRigidAnimation(xform, aRigidStack, fill, k2DFlags, kSilhouetteColour);
    }
    else
    {
        (void)model.RenderSilhouetteSkin(xform, fill, aSkinnedPalettes, aWeights, k2DFlags,
                                         kSilhouetteColour);
    }
}

void ShadowRender::RenderProjectedSkinnedGeometryShadow(const sRenderView& view, const cVector& light,
                                                        cModelRender& model, const cMatrix& obj_to_world,
                                                        const cBound&, const cMatrix* aRigidStack,
                                                        const cMatrix* aSkinnedPalettes,
                                                        const float* aWeights, u32, u32 shadow_colour,
                                                        bool rigidAnimationFlag)
{
    if (IsModuleDisabled() || !model.IsDrawable())
    {
        return;
    }
    // Needs no silhouette or region, as it draws straight into the view with the darkening
    // material. The same matrix serves both kinds of animation; the flag decides whether
    // aRigidStack or the palettes and weights are read.
    const cMatrix s = obj_to_world * GroundProjection(light) * view.mRenderMat;
    if (rigidAnimationFlag)
    {
        (void)model.RenderSilhouetteRigidAnimation(s, aRigidStack, geom_shadow_fill, 0x8000, shadow_colour);
    }
    else
    {
        (void)model.RenderSilhouetteSkin(s, geom_shadow_fill, aSkinnedPalettes, aWeights, 0x8000,
                                         shadow_colour);
    }
}
