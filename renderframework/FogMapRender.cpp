/*
 * Blends the fog zones that reach the camera into one mixed fog and tells renderers which objects
 * and materials it touches. PreInit makes the pool and Init picks the layer groups that take fog;
 * both must run before a fog map gets its image, since materials are registered per group. On each
 * full view Render calls MixFog and keeps the result, which InFog copies into a Fogmap for one
 * object. That Fogmap tests the object's bounds and picks the fog material. Matrices work on row
 * vectors, with fog-image u in the x column and v in the y column.
 */
#include "renderframework/FogMapRender.h"

#include <cmath>
#include <cstring>
#include <new>

#include "foundation/core/Trace.h"
#include "foundation/math/Colour8.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"

namespace
{
// With scale 1 and offset 0, a fog map's alpha is simply its level times its opacity.
constexpr f32 kFogAlphaScale = 1.0f;
constexpr f32 kFogAlphaOffset = 0.0f;
constexpr f32 kRangeTolerance = 0.00001f;
constexpr unsigned long kFogTextureFlags = 0xC0000;
constexpr unsigned long kFogMaterialId = 0x464F474D; // "FOGM"

// Sets the pass state and then reduces the material. The handle that Reduce_Material returns is
// the one to keep, so all state has to be set before it. An invalid handle passes through, which
// lets callers nest the registration call. With ztest false, the test argument is ignored.
short Reduced(short material, eBlendMode mode, ZDepthTestMethod test, bool ztest)
{
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        return material;
    }
    EngineMaterialManager::SetAlphaMode(material, mode);
    EngineMaterialManager::SetZWriteEnable(material, false);
    EngineMaterialManager::SetIsWrapping(material, 0, 0);
    if (ztest)
    {
        EngineMaterialManager::SetZTestMode(material, test);
    }
    return EngineMaterialManager::Reduce_Material(material);
}

u32 ColourBytes(const cVector& c)
{
    auto channel = [](f32 v, f32 hi)
    {
        // The limit is applied before the conversion: a red of 2.5 gives 318.75 and is cut to 255,
        // while a w of 2.0 gives 255 and is cut to 128.
        const f32 b = 127.5f * v;
        return FloatToByteSaturated(b < hi ? b : hi);
    };
    cColour8 rgba;
    rgba.SetRGBA(channel(c.x, 255.0f), channel(c.y, 255.0f), channel(c.z, 255.0f), channel(c.w, 128.0f));
    return rgba.m_RGBA;
}

// Row-vector matrix of zeros.
cMatrix Zero()
{
    cMatrix m;
    m.BuildZero();
    return m;
}
} // namespace

// ---------------------------------------------------------------- FogMap_Image

void FogMap_Image::RegisterFogmap(const char* name, s32 tex)
{
    if (name != nullptr && name[0] != '\0')
    {
        fog_tex = static_cast<s32>(EngineTextureManager::Register_Texture(name, kFogTextureFlags));
    }
    else
    {
        // A handle passed in belongs to the image from here on: UnRegisterFogmap gives it back
        // just like one registered by name.
        fog_tex = tex != 0 ? tex : static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE);
    }
    const cFogMapRender* module = cFogMapRender::GetSingleton();
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    // Clears all 32 groups, not only the served ones, so an entry the next loop does not reach
    // never holds a stale handle.
    for (u32 g = 0; g < kGroups; ++g)
    {
        for (s16& m : image[g])
        {
            m = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        }
    }
    for (s32 g = 0; g < module->GetFogGroups(); ++g)
    {
        s16* m = image[g];
        // Each served group gets this material. In a group that takes no fog the other three
        // entries are copies of it, and UnRegisterFogmap counts on that.
        m[FOG_IMAGE_INVALID] = Reduced(
            LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_DEBUG,
                                             0, kFogMaterialId, 0, LayerManager::LT_TRANSPARENT, nullptr),
            BLENDMODE_COPYRGB_KEEP, ZDEPTHTEST_EQUAL, false);
        if (!module->GroupReceivesFog(g))
        {
            m[FOG_IMAGE_OPAQUE] = m[FOG_IMAGE_ALPHATEST] = m[FOG_IMAGE_TRANSPARENT] = m[FOG_IMAGE_INVALID];
            continue;
        }
        // Group g by its index among the registered groups: the remapped name
        // answers "( ? )" until the first layer mapping, which would put the
        // fog passes in a group of their own.
        const char* group = LayerManager::GetLayerGroupName(g);
        if (group == nullptr)
        {
            m[FOG_IMAGE_OPAQUE] = m[FOG_IMAGE_ALPHATEST] = m[FOG_IMAGE_TRANSPARENT] = m[FOG_IMAGE_INVALID];
            continue;
        }
        // Fog for opaque objects goes into the shared fog group, while the two other passes stay
        // in the object's own group. GetFogImageType accepts a pass only if its layer is drawn
        // after the object's, so a change of layer here can switch fog off for a whole group.
        m[FOG_IMAGE_OPAQUE] =
            Reduced(LayerManager::_Register_Material(TextureHandle(fog_tex), LayerManager::GROUP_DEFAULT_FOG,
                                                     9, kFogMaterialId, 0, LayerManager::LT_OPAQUE, nullptr),
                    BLENDMODE_SRCALPHA_KEEP, ZDEPTHTEST_EQUAL, false);
        // The only pass that sets the equal depth test: fog lands just where the depth matches
        // what is stored, so the cut-out parts of an alpha-tested object stay clear.
        m[FOG_IMAGE_ALPHATEST] =
            Reduced(LayerManager::_Register_Material(TextureHandle(fog_tex), group, 10, kFogMaterialId, 0,
                                                     LayerManager::LT_PRIORITY, nullptr),
                    BLENDMODE_SRCALPHA_KEEP, ZDEPTHTEST_EQUAL, true);
        m[FOG_IMAGE_TRANSPARENT] =
            Reduced(LayerManager::_Register_Material(TextureHandle(fog_tex), group, 21, kFogMaterialId, 0,
                                                     LayerManager::LT_PRIORITY, nullptr),
                    BLENDMODE_SRCALPHA_KEEP, ZDEPTHTEST_EQUAL, false);
    }
}

void FogMap_Image::UnRegisterFogmap()
{
    const cFogMapRender* module = cFogMapRender::GetSingleton();
    for (s32 g = 0; g < module->GetFogGroups(); ++g)
    {
        s16* m = image[g];
        // A group without fog owns only its last entry, so t runs from 3 to 3 there and from 0 to
        // 3 in a group with fog; releasing the copies too would give one material back several
        // times. The group flags must still be those RegisterFogmap saw.
        const u32 last = module->GroupReceivesFog(g) ? FOG_IMAGE_LIMIT : FOG_IMAGE_INVALID + 1;
        for (u32 t = module->GroupReceivesFog(g) ? 0 : FOG_IMAGE_INVALID; t < last; ++t)
        {
            if (m[t] != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            {
                LayerManager::UnRegister_Material(m[t]);
            }
        }
        for (u32 t = 0; t < FOG_IMAGE_LIMIT; ++t)
        {
            m[t] = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        }
    }
    if (fog_tex != static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE))
    {
        long handle = TextureHandle(fog_tex);
        EngineTextureManager::UnRegister_Texture(handle);
    }
    fog_tex = static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE);
}

// ---------------------------------------------------------------- FogMapInstance

f32 FogMapInstance::EvaluateFogLevel(const cVector& p, f32& camera_dist) const
{
    const cVector d = p - position;
    camera_dist = qsqrtf(d % d);
    if (camera_dist >= radius)
    {
        return 0.0f;
    }
    // With radius 100 and falloff_start 0.25 the level is full up to 25; at distance 40 it is (100
    // - 40) / (100 - 25) = 0.8. When falloff_start is 1 every distance inside the radius returns 1
    // above, so the division is never reached with a zero span.
    const f32 full = falloff_start * radius;
    if (camera_dist < full)
    {
        return 1.0f;
    }
    return (radius - camera_dist) / (radius - full);
}

// The result holds for this camera only, so it has to be called again for each view and after a
// change of range or type.
void FogMapInstance::Update(const cCamera& cam)
{
    projection = cFogMapRender::CalcFogProjection(cam, projection_type, z_near, z_far, y_top, y_bottom);
}

// ---------------------------------------------------------------- cFogMapRender

cFogMapRender cFogMapRender::s_Singleton;

cFogMapRender* cFogMapRender::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cFogMapRender::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpBaseAllocator = allocator;
    // A second start gives the first pool back.
    mAllocator.DeInit();
    (void)mAllocator.Init("FogMapRender", sizeof(FogMapInstance), kFogMaps, allocator,
                          cSlotAllocator::SFB_FAIL);
    // The instances and their links live in the pool's slots, so a new pool has to start with an
    // empty list.
    mpFogMapHead = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cFogMapRender::PostDeInit()
{
    mAllocator.DeInit();
    mpFogMapHead = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cFogMapRender::Init()
{
    // Group count and indexes are read once, so the layer groups must exist before this runs. The
    // count is cut to 32, the size of both the image table and mGroupFog.
    const s32 groups = LayerManager::GetGroups();
    mFogGroups =
        groups < static_cast<s32>(FogMap_Image::kGroups) ? groups : static_cast<s32>(FogMap_Image::kGroups);
    mParticleFogFlag = 0;
    mpDirectFogMap = nullptr;
    mFogActive = false;
    mpMixedFogMap = nullptr;
    mpFogMap_Image = nullptr;
    for (bool& fog : mGroupFog)
    {
        fog = false;
    }
    for (const char* name : {LayerManager::GROUP_DEFAULT_BACKDROP, LayerManager::GROUP_DEFAULT_WORLD,
                             LayerManager::GROUP_DEFAULT_PROPS, LayerManager::GROUP_DEFAULT_CHARS,
                             LayerManager::GROUP_DEFAULT_GLASS, LayerManager::GROUP_DEFAULT_FADE})
    {
        const int g = LayerManager::GetGroupIndex(name);
        if (g >= 0 && g < mFogGroups)
        {
            mGroupFog[g] = true;
        }
    }
    return eCALL_SUCCESS;
}

u32 cFogMapRender::GetFogMapCount() const
{
    u32 n = 0;
    for (const FogMapInstance* f = mpFogMapHead; f != nullptr; f = f->next)
    {
        ++n;
    }
    return n;
}

FogMapInstance* cFogMapRender::CreateFogMap()
{
    void* slot = mAllocator.SlotAlloc();
    if (slot == nullptr)
    {
        return nullptr;
    }
    FogMapInstance* fog = new (slot) FogMapInstance{};
    // Value-initialisation leaves the handles at zero, which is not the invalid texture handle, so
    // they are set by hand.
    fog->fogmap_image.fog_tex = static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE);
    for (auto& group : fog->fogmap_image.image)
    {
        for (s16& m : group)
        {
            m = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        }
    }
    // New fog maps go to the end of the list. The order matters to MixFog: on a full tie the
    // earlier map gives the image, and the last map that contributes gives the projection type.
    FogMapInstance** link = &mpFogMapHead;
    while (*link != nullptr)
    {
        link = &(*link)->next;
    }
    *link = fog;
    return fog;
}

void cFogMapRender::DestroyFogMap(FogMapInstance* fog)
{
    FogMapInstance** link = &mpFogMapHead;
    while (*link != nullptr && *link != fog)
    {
        link = &(*link)->next;
    }
    // A null pointer or a fog map that is not in the list has walked to the end by now and is left
    // alone, so no slot is freed for it.
    if (fog == nullptr || *link == nullptr)
    {
        return;
    }
    *link = fog->next;
    if (fog->image_registered)
    {
        fog->fogmap_image.UnRegisterFogmap();
        fog->image_registered = false;
    }
    if (mpMixedFogMap == fog)
    {
        mpMixedFogMap = nullptr;
    }
    // The mixed fog borrows its image from inside this slot. The pointer must go before the slot
    // is reused, and fog stays off until the next Render mixes again.
    if (mpFogMap_Image == &fog->fogmap_image)
    {
        mpFogMap_Image = nullptr;
        mFogActive = false;
    }
    const u8* base = mAllocator.GetSlotBase();
    // The pool frees by index, found from the byte offset: a fog map two slot sizes past the base
    // is slot 2.
    mAllocator.SlotDeAlloc(static_cast<unsigned long>((reinterpret_cast<const u8*>(fog) - base) /
                                                      static_cast<std::ptrdiff_t>(mAllocator.GetSlotSize())));
}

// Like the range, radius and falloff setters below, this only stores the value. The mixed fog is a
// separate blend, so the change shows from the next full view on.
void cFogMapRender::SetPosition(FogMapInstance* fog, const cVector& v)
{
    if (fog != nullptr)
    {
        fog->position = v;
    }
}

void cFogMapRender::SetRadius(FogMapInstance* fog, f32 r)
{
    if (fog != nullptr)
    {
        fog->radius = r;
    }
}

void cFogMapRender::SetFalloffStart(FogMapInstance* fog, f32 f)
{
    if (fog != nullptr)
    {
        fog->falloff_start = f;
    }
}

void cFogMapRender::SetProjectionType(FogMapInstance* fog, s32 type)
{
    if (fog == nullptr)
    {
        return;
    }
    // An unknown type is stored as it is. CalcFogProjection and Fogmap::Affects both compare with
    // type 1 alone, so they agree on treating it as plain depth.
    if (type < 0 || type >= FOGMAP_PROJ_LIMIT)
    {
        Trace::Line(Trace::kWorld, "fog map projection type %d is not known: it projects by camera depth",
                    type);
    }
    fog->projection_type = type;
}

void cFogMapRender::SetNear(FogMapInstance* fog, f32 z)
{
    if (fog != nullptr)
    {
        fog->z_near = z;
    }
}

void cFogMapRender::SetFar(FogMapInstance* fog, f32 z)
{
    if (fog != nullptr)
    {
        fog->z_far = z;
    }
}

void cFogMapRender::SetTop(FogMapInstance* fog, f32 y)
{
    if (fog != nullptr)
    {
        fog->y_top = y;
    }
}

void cFogMapRender::SetBottom(FogMapInstance* fog, f32 y)
{
    if (fog != nullptr)
    {
        fog->y_bottom = y;
    }
}

void cFogMapRender::SetColour(FogMapInstance* fog, const cVector& c)
{
    if (fog != nullptr)
    {
        fog->colour = c;
        // Bytes for this map alone: MixFog blends the float colours and converts the result
        // itself.
        fog->rgba = ColourBytes(c);
    }
}

void cFogMapRender::SetTextureName(FogMapInstance* fog, const char* name, s32 tex)
{
    if (fog == nullptr)
    {
        return;
    }
    const char* text = name != nullptr ? name : "";
    // The name is cut before it is compared, because the stored one is cut too; a name of 64
    // characters or more would otherwise differ on every call and register its image again. The
    // copy also lets the caller pass the fog map's own texture_name.
    char copy[FogMapInstance::kNameBytes];
    std::strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    if (fog->image_registered && std::strcmp(copy, fog->texture_name) == 0)
    {
        return;
    }
    // A new image replaces the old one's materials and texture.
    if (fog->image_registered)
    {
        fog->fogmap_image.UnRegisterFogmap();
    }
    std::memcpy(fog->texture_name, copy, sizeof copy);
    fog->fogmap_image.RegisterFogmap(fog->texture_name[0] != '\0' ? fog->texture_name : nullptr, tex);
    fog->image_registered = true;
}

cMatrix cFogMapRender::CalcFogProjection(const cCamera& cam, s32 type, f32 fog_near, f32 fog_far, f32 fog_top,
                                         f32 fog_bottom)
{
    f32 d = fog_far - fog_near;
    // Near and far that coincide would divide by zero, so the range then counts as 1 deep.
    if (std::fabs(d) < kRangeTolerance)
    {
        d = 1.0f;
    }
    cMatrix r = Zero();
    // u = (z - near) / (far - near). For near 10 and far 110 the factors are 0.01 and -0.1, so
    // depth 60 gives 0.6 - 0.1 = 0.5. Nothing is clamped here: u is negative before near and above
    // 1 past far.
    r.za.x = 1.0f / d;
    r.wa.x = -fog_near / d;
    if (type != FOGMAP_PROJ_CAMERA_Z_WORLD_Y)
    {
        r.wa.y = 1.0f;
        return r;
    }
    // Guarded like the depth range: a fog as low as it is high spans 1.
    f32 h = fog_top - fog_bottom;
    if (std::fabs(h) < kRangeTolerance)
    {
        h = 1.0f;
    }
    // v = (top - y) / h, 0 at the top and 1 at the bottom: with top 20 and bottom 0, a height of 5
    // gives 1 - 0.25 = 0.75.
    r.ya.y = -1.0f / h;
    r.wa.y = fog_top / h;
    // Dropping y from position and axes, and then restoring the axes to unit length, keeps the
    // camera's height and pitch out of the depth.
    const cVector pos(cam.mPos.x, 0.0f, cam.mPos.z);
    cVector dir(cam.mDir.x, 0.0f, cam.mDir.z);
    cVector side(cam.mSide.x, 0.0f, cam.mSide.z);
    dir = dir * dir.RecipLength();
    side = side * side.RecipLength();
    cMatrix w;
    // With row vectors the axes stand in the columns: x becomes the distance along side, z the
    // distance along dir, and y passes unchanged so that r can turn it into v. The last row moves
    // the origin to the camera's x and z.
    w.xa.Set(side.x, 0.0f, dir.x, 0.0f);
    w.ya.Set(0.0f, 1.0f, 0.0f, 0.0f);
    w.za.Set(side.z, 0.0f, dir.z, 0.0f);
    w.wa.Set(-(pos % side), 0.0f, -(pos % dir), 1.0f);
    return w * r;
}

bool cFogMapRender::MixFog(const cCamera& cam, FogMapInstance& mixed,
                           const FogMap_Image*& mixed_fog_image) const
{
    // The sums below start from zero because Render passes the same instance each time. When no
    // fog map reaches the camera, mixed_fog_image is left untouched, along with the old type, rgba
    // and projection; the caller must go by the return value.
    mixed.colour.Zero();
    mixed.z_near = mixed.z_far = mixed.y_bottom = mixed.y_top = 0.0f;
    f32 total = 0.0f;
    const FogMapInstance* top = nullptr;
    f32 top_level = 0.0f;
    f32 top_dist = 0.0f;
    for (const FogMapInstance* fog = mpFogMapHead; fog != nullptr; fog = fog->next)
    {
        f32 dist = 0.0f;
        const f32 l = fog->EvaluateFogLevel(cam.mPos, dist);
        if (l == 0.0f)
        {
            continue;
        }
        total += l;
        // A type cannot be averaged, so the last contributing map in the list sets it, whichever
        // map gives the image.
        mixed.projection_type = fog->projection_type;
        mixed.colour.x += fog->colour.x * l;
        mixed.colour.y += fog->colour.y * l;
        mixed.colour.z += fog->colour.z * l;
        const f32 alpha = kFogAlphaScale * l * fog->colour.w + kFogAlphaOffset;
        // Alpha takes the strongest share and is not divided by the total later. One map of
        // opacity 0.8 at level 0.25 thus gives alpha 0.2 with its full colour, so fog thins
        // towards the edge of its zone; an average would keep it at 0.8.
        mixed.colour.w = alpha > mixed.colour.w ? alpha : mixed.colour.w;
        mixed.z_near += fog->z_near * l;
        mixed.z_far += fog->z_far * l;
        mixed.y_bottom += fog->y_bottom * l;
        mixed.y_top += fog->y_top * l;
        // Inside the full range of two zones both levels are 1, so the nearer centre decides. The
        // strict comparisons keep the earlier map when the distances are equal as well.
        if (top == nullptr || l > top_level || (l == top_level && dist < top_dist))
        {
            top = fog;
            top_level = l;
            top_dist = dist;
        }
    }
    if (total != 0.0f)
    {
        // Turns the sums into weighted means: near depths 10 at level 1 and 40 at level 0.5 give
        // (10 + 20) / 1.5 = 20.
        const f32 k = 1.0f / total;
        mixed.colour.x *= k;
        mixed.colour.y *= k;
        mixed.colour.z *= k;
        mixed.colour.w = mixed.colour.w < 1.0f ? mixed.colour.w : 1.0f;
        mixed.z_near *= k;
        mixed.z_far *= k;
        mixed.y_bottom *= k;
        mixed.y_top *= k;
        mixed.rgba = ColourBytes(mixed.colour);
        // Has to follow the scaling above, since the projection is built from the blended depths
        // and heights.
        mixed.Update(cam);
        mixed_fog_image = &top->fogmap_image;
    }
    return top != nullptr;
}

void cFogMapRender::FogTableOff() const
{
    if (s_pFogTable != nullptr)
    {
        s_pFogTable->Disable();
    }
}

eCallResult cFogMapRender::Render(sRenderView& view, const cTime&)
{
    if ((view.mViewType & RENDERVIEW_FULL) == 0)
    {
        return eCALL_SUCCESS;
    }
    if (mpDirectFogMap == nullptr)
    {
        const FogMap_Image* image = nullptr;
        mFogActive = MixFog(view.mCam, mMixedFog, image);
        mpMixedFogMap = &mMixedFog;
        // The fog's projection has just changed, so the product InFog keeps is out of date even if
        // the camera has not moved.
        mFogCameraKept = false;
        mpFogMap_Image = mFogActive ? image : nullptr;
        for (FogMapInstance* fog = mpFogMapHead; fog != nullptr; fog = fog->next)
        {
            fog->Update(view.mCam);
        }
    }
    // Written on every full view, so that a texture from an earlier view does not linger once the
    // camera has left the fog.
    Scene::fog_texture = mpFogMap_Image != nullptr
                             ? mpFogMap_Image->fog_tex
                             : static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE);
    // quirk: Init clears the particle flag, so the effects fog is switched
    // off every frame.
    if (mParticleFogFlag != 0 && mFogActive && s_pFogTable != nullptr)
    {
        const u32 rgb = mMixedFog.rgba & 0x00FFFFFFu;
        // Comes first because it sets the plane count, here two, that the calls below fill. The
        // table is enabled only after it has been built.
        s_pFogTable->SetRange(2, mMixedFog.z_near, mMixedFog.z_far);
        s_pFogTable->SetPlaneZ(0, mMixedFog.z_near);
        s_pFogTable->SetPlaneRGBA(0, rgb);
        s_pFogTable->SetPlaneZ(1, mMixedFog.z_far);
        s_pFogTable->SetPlaneRGBA(1, mMixedFog.rgba);
        s_pFogTable->BuildTable();
        s_pFogTable->Enable();
    }
    else
    {
        FogTableOff();
    }
    return eCALL_SUCCESS;
}

void cFogMapRender::ModuleEnableStateChanged()
{
    if (!IsModuleDisabled())
    {
        return;
    }
    // Drops what the last Render left behind, so InFog answers false at once. Enabling needs no
    // work here, because Render sets these again on the next full view.
    mFogActive = false;
    FogTableOff();
    Scene::fog_texture = static_cast<s32>(EngineTextureManager::INVALID_TEXTURE_HANDLE);
}

bool cFogMapRender::InFog(const cCamera& cam, const cMatrix& obj_xform, const cBound& obj_bounds, const char*,
                          Fogmap& fogmap, bool apply_obj_xform) const
{
    // Without fog the caller's fogmap is left untouched. Past this point it is filled in even when
    // the answer is false.
    if (!mFogActive || mpMixedFogMap == nullptr || mpFogMap_Image == nullptr)
    {
        return false;
    }
    fogmap.projection_type = mpMixedFogMap->projection_type;
    fogmap.rgba = mpMixedFogMap->rgba;
    fogmap.fogmap_image = mpFogMap_Image;
    // Many objects are asked about with one camera, so the product is kept while the view matrix
    // is the same byte for byte. The method is const but writes these members, so calls must not
    // overlap on several threads.
    if (!mFogCameraKept || std::memcmp(&mFogCameraView, &cam.mView, sizeof(cMatrix)) != 0)
    {
        mFogCameraView = cam.mView;
        mFogCameraProjection = cam.mView * mpMixedFogMap->projection;
        mFogCameraKept = true;
    }
    const cMatrix& p = mFogCameraProjection;
    // Row-vector order: the object's transform is applied first, then the view, then the fog.
    fogmap.projection = obj_xform * p;
    const bool in_fog = fogmap.Affects(obj_bounds);
    // The bounds test needs the object's transform in any case; a caller that did not ask for it
    // gets the projection without it.
    if (!apply_obj_xform)
    {
        fogmap.projection = p;
    }
    return in_fog;
}

FogImageType Fogmap::GetFogImageType(short mat, short& fog_mat) const
{
    fog_mat = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(mat);
    const LayerManager::LayerMap* layer = m != nullptr ? LayerManager::GetLayerMap(m->layer) : nullptr;
    if (fogmap_image == nullptr || layer == nullptr || layer->group == nullptr ||
        !cFogMapRender::GetSingleton()->GroupReceivesFog(layer->group->index))
    {
        return FOG_IMAGE_INVALID;
    }
    // The fallback also covers a priority layer whose material has no alpha test.
    FogImageType type = FOG_IMAGE_TRANSPARENT;
    if (layer->type == LayerManager::LT_OPAQUE)
    {
        type = FOG_IMAGE_OPAQUE;
    }
    else if (layer->type == LayerManager::LT_PRIORITY && EngineMaterialManager::GetAlphaTest(mat))
    {
        type = FOG_IMAGE_ALPHATEST;
    }
    // GroupReceivesFog has already held the index below the served group count, which is at most
    // 32, so it stays inside the table.
    const short fog = fogmap_image->image[layer->group->index][type];
    const EngineMaterial* f = EngineMaterialManager::GetMaterial(fog);
    const LayerManager::LayerMap* fogLayer = f != nullptr ? LayerManager::GetLayerMap(f->layer) : nullptr;
    // The fog pass must come after the object in drawing order.
    if (fogLayer == nullptr || fogLayer->engine_order <= layer->engine_order)
    {
        return FOG_IMAGE_INVALID;
    }
    fog_mat = fog;
    return type;
}

bool Fogmap::Affects(const cBound& bounds) const
{
    f32 maxU = 0.0f;
    f32 maxV = 0.0f;
    TransformedBoundsMaxXY(bounds, projection, maxU, maxV);
    // Only the largest u counts, so an object is in the fog as soon as its farthest part passes
    // near: for near 10 and far 110, reaching depth 12 gives 0.02 and depth 8 gives -0.02. The
    // negated form also turns away a value that is not a number.
    if (!(maxU > 0.0f))
    {
        return false;
    }
    // For the world-height kind, v above 0 means that some part of the bounds lies below the fog's
    // top. Neither axis has an upper limit, so objects past far or under the bottom still count.
    return projection_type != 1 || maxV > 0.0f;
}
