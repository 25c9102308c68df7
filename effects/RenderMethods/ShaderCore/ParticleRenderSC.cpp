/*
 * Queues particle effects for drawing and manages the materials, textures, mesh instances and
 * lights they use. Init creates the shared refraction resources, and DistortUpdate ties the
 * distort texture to the active render region and re-arms the format swaps. RenderGroupBegin then
 * prepares the matrices and ribbon state on which Render relies. Render picks the view for a
 * batch's cell, points mpView at it for the duration of the call, and hands the particles to the
 * builder for their shape. A null mpView turns drawing and visibility tests into no-ops.
 */
#include "effects/RenderMethods/ShaderCore/ParticleRenderSC.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/ParticleDescriptor.h"
#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"
#include "effects/TarskLight.h"
#include "effects/TarskRenderRelease.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/math/Bound.h"
#include "renderframework/CameraMan.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"

cParticleRenderSC gParticleRenderSC;

namespace
{

using EMM = EngineMaterialManager;
using Visibility::CVisibilityCull;
using Visibility::VisibilityModule;

constexpr u32 kFlagsScreen = 0x8030;
constexpr unsigned long kFormat = 0x1A; // position, colour, one set of 16-bit coordinates
constexpr s16 kOne = 0x1000;            // texture coordinate 1.0

// The numbers follow the steps of the refraction: alpha clear and swap to RGBA share 50,
// distorting particles go on 51, the distort texture's materials on 64, and the swap back to RGB
// on 65. Keep that order when adding a layer.
enum : short
{
    kLayerAlphaClear = 50,
    kLayerDistorting = 51,
    kLayerRefraction = 64,
    kLayerBackToRGB = 65,
};

// A value unique to the object: its materials' owner.
u32 Owner(const void* object)
{
    // For the shared materials callers pass the address of the member that holds the handle, so
    // two of them in one renderer never have the same owner value.
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(object));
}

// A material of the "FX" group on that layer, with the usual settings of
// the refraction machinery: no depth compare or write, depth test always,
// no wrapping.
short FxMaterial(long texture, short layer, LayerManager::LayerType type, const void* owner, eBlendMode blend,
                 u32 frameMask)
{
    LayerManager::LayerGroup* group =
        LayerManager::RegisterGroup(LayerManager::GROUP_DEFAULT_FX, LayerManager::LT_NONE);
    if (group == nullptr)
        return -1;
    const short m = EMM::_Register_Material(static_cast<u32>(texture), group->RegisterLayer(layer, type),
                                            Owner(owner), 1, nullptr);
    // A missing group and a failed registration both end as -1, so callers need only test for a
    // negative handle.
    if (m == EMM::INVALID_MATERIAL_HANDLE)
        return -1;
    EMM::SetZCompareEnable(m, false);
    EMM::SetZTestMode(m, ZDEPTHTEST_ALWAYS);
    EMM::SetZWriteEnable(m, false);
    EMM::SetIsWrapping(m, 0, 0);
    EMM::SetAlphaMode(m, blend);
    EMM::SetFramemask(m, frameMask);
    return m;
}

// A handle change material on that layer (no settings of its own).
short PsmMaterial(short layer, LayerManager::LayerType type, const void* owner)
{
    LayerManager::LayerGroup* group =
        LayerManager::RegisterGroup(LayerManager::GROUP_DEFAULT_FX, LayerManager::LT_NONE);
    if (group == nullptr)
        return -1;
    const short m = EMM::_Register_Material(static_cast<u32>(EngineTextureManager::PSMCHANGE_TEXTURE_HANDLE),
                                            group->RegisterLayer(layer, type), Owner(owner), 1, nullptr);
    return m == EMM::INVALID_MATERIAL_HANDLE ? short{-1} : m;
}

f32 Distance(const cVector& a, const cVector& b)
{
    // Only x, y and z count; w is left out.
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The cell a point lies in among the visible cells; kNoCell without culling.
u32 VisibleCellOf(const cVector& p)
{
    // Without a mask there is no culling to ask, and ViewForCell is then given kNoCell.
    const Visibility::CellMask* mask = CVisibilityCull::GetVisibleCellMask();
    return mask != nullptr ? static_cast<u32>(VisibilityModule::CellFromCellMaskContainingPoint(*mask, p))
                           : cParticleRenderSC::kNoCell;
}

} // namespace

void cParticleRenderSC::Init()
{
    mpView = nullptr;
    // The frame mask here and the one on the distort materials are complements, the low 24 bits
    // against the top byte, so the clear and the refraction affect different bits of a pixel.
    mAlphaClearMaterial =
        FxMaterial(EngineTextureManager::NOTEXTURE_HANDLE, kLayerAlphaClear, LayerManager::LT_TRANSPARENT,
                   &mAlphaClearMaterial, BLENDMODE_COPYALPHA, 0x00FFFFFFu);
    // A failed registration left -1, which is no material to change settings on.
    if (mAlphaClearMaterial >= 0)
    {
        EMM::SetTextureMode(mAlphaClearMaterial, static_cast<TextureMode>(0));
        EMM::SetTexturingEnable(mAlphaClearMaterial, false);
    }
    // The texture has a handle but no memory region yet, which is enough to build materials on.
    // DistortUpdate binds it once the active region is known.
    mDistortTexture = EngineTextureManager::Register_TextureUnBound("Tarsk_DistortTexture", 1);
    mDistortMaterial = FxMaterial(mDistortTexture, kLayerRefraction, LayerManager::LT_TRANSPARENT,
                                  &mDistortMaterial, BLENDMODE_SRCALPHA, 0xFF000000u);
    mDistortDebugTexture = EngineTextureManager::Register_TextureUnBound("Tarsk_DistortDebugTexture", 1);
    mDistortDebugMaterial = FxMaterial(mDistortDebugTexture, kLayerRefraction, LayerManager::LT_TRANSPARENT,
                                       &mDistortDebugMaterial, BLENDMODE_COPYRGB, 0xFF000000u);
    // Both swaps use the same handle change texture and differ in layer and owner: one comes
    // before the distorting particles, the other after the refraction.
    mPSMSwapToRGBA = PsmMaterial(kLayerAlphaClear, LayerManager::LT_TRANSPARENT, &mPSMSwapToRGBA);
    mPSMSwapToRGB = PsmMaterial(kLayerBackToRGB, LayerManager::LT_TRANSPARENT, &mPSMSwapToRGB);
    mbDistortionReady = false;
}

void cParticleRenderSC::DeInit()
{
    // Materials that use the distort textures go before the textures themselves.
    TarskRender::Release(mAlphaClearMaterial);
    TarskRender::Release(mDistortMaterial);
    TarskRender::Release(mDistortDebugMaterial);
    TarskRender::Release(mDistortTexture);
    TarskRender::Release(mDistortDebugTexture);
    TarskRender::Release(mPSMSwapToRGBA);
    TarskRender::Release(mPSMSwapToRGB);
    mpView = nullptr;
}

void cParticleRenderSC::DistortUpdate()
{
    // Cleared ahead of the early returns, so the next distortion batch in Render queues the format
    // swaps again even when there is no active region now.
    mbDistortionReady = false;
    const long active = RenderRegionManager::active_RenderRegion;
    const RenderRegion* r = RenderRegionManager::GetRegion(active);
    if (r == nullptr)
        return;
    S_RECT whole;
    // The rectangle covers the full region while the texture is bound at half its width and
    // height: a 640 by 448 region gives a 320 by 224 texture.
    whole.width = static_cast<s16>(r->Width);
    whole.height = static_cast<s16>(r->Height);
    (void)EngineTextureManager::Bind_Texture(mDistortTexture, active, static_cast<u32>(r->Width / 2),
                                             static_cast<u32>(r->Height / 2), 6, &whole, 0);
    const f32 vw = static_cast<f32>(r->VirtualWidth), vh = static_cast<f32>(r->VirtualHeight);
    // Factors from virtual screen units to texture coordinates where 4096 is 1.0. With a virtual
    // width of 640 the factor is 6.4, so x = 320 gives 2048, the middle of the texture.
    mDistortScaleU = 4096.0f / vw;
    mDistortScaleV = 4096.0f / vh;
    if (mAlphaClearMaterial < 0)
        return;
    // Each row is x, y, u, v. The corners run round the edge of the screen, not in a zigzag.
    const f32 corners[4][4] = {{0, 0, 0, 0}, {0, vh, 0, kOne}, {vw, vh, kOne, kOne}, {vw, 0, kOne, 0}};
    PRIM_VERTEX v[4] = {};
    for (u32 i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(corners[i][0], corners[i][1], -1.0f);
        // Texturing is off for this material, so the zero colour is all that the quad brings.
        v[i].colour.rgba32 = 0;
        v[i].Set_UV_16(static_cast<s16>(corners[i][2]), static_cast<s16>(corners[i][3]), 0);
    }
    PRIMITIVE_BUILDER builder;
    // kFormat has to match the vertex contents of the AddQuad call below, coordinates included,
    // although this material does not sample a texture.
    builder.Begin(kFormat, 0, PBT_DYNAMIC);
    builder.AddQuad_XYZ32RGBA32UV16(v);
    // A null list means that there is nothing to queue.
    if (const unsigned long* list = builder.End())
        Scene::Add2DPrimitive(mAlphaClearMaterial, list, kFlagsScreen);
}

void cParticleRenderSC::TextureRegister(cParticleMaterial* material, const char* name)
{
    if (material == nullptr || name == nullptr)
        return;
    const u32 flags = material->mFlags;
    // The descriptor's own blend mode and layer are only defaults here; a distortion material
    // replaces both.
    auto blend = static_cast<eBlendMode>(cVranerRender_SC::BlendMode(material->mBlendMode));
    const char* group = LayerManager::GROUP_DEFAULT_FX;
    s32 layer = static_cast<s32>(material->mLayer);
    // Distortion wins over a named layer group: such a material stays in the default FX group,
    // where the shared refraction layers are. A named group is used only if it already exists,
    // otherwise the default group serves.
    if ((flags & cParticleMaterial::FLAG_DISTORTION) != 0)
    {
        layer = kLayerDistorting;
        blend = BLENDMODE_COPYALPHA;
    }
    else if ((flags & cParticleMaterial::FLAG_LAYERGROUP) != 0 && material->mpLayerGroupName != nullptr &&
             LayerManager::LayerGroupExists(material->mpLayerGroupName))
        group = material->mpLayerGroupName;
    const long texture = EngineTextureManager::Register_Texture(name, 0xC0000);
    LayerManager::LayerGroup* g = LayerManager::RegisterGroup(group, LayerManager::LT_NONE);
    // Stays invalid if the group can't be had. The settings are then skipped, but both handles are
    // still stored below, so the texture can be released later.
    short handle = EMM::INVALID_MATERIAL_HANDLE;
    if (g != nullptr)
        handle = EMM::_Register_Material(
            static_cast<u32>(texture), g->RegisterLayer(static_cast<short>(layer), LayerManager::LT_PRIORITY),
            Owner(material), 0, nullptr);
    if (handle != EMM::INVALID_MATERIAL_HANDLE)
    {
        EMM::SetZWriteEnable(handle, (flags & cParticleMaterial::Z_WRITE_ENABLE) != 0);
        EMM::SetTest(handle, (flags & cParticleMaterial::ALPHA_TEST_ENABLE) != 0 ? 1u : 0u,
                     cVranerRender_SC::AlphaTestMode(material->mAlphaTestMode), material->mAlphaTestValue, 0,
                     0, 0, (flags & cParticleMaterial::Z_TEST_ENABLE) != 0 ? 1u : 0u,
                     cVranerRender_SC::ZTestMode(material->mZTestMode));
        EMM::SetAlphaMode(handle, blend);
        // Bit 0 wraps U and bit 1 wraps V. A ribbon stretch other than 1.0 turns on U wrapping
        // even without its flag: stretch 2.0 together with FLAG_WRAP_V gives 3.
        u16 wrap = 0;
        if ((flags & cParticleMaterial::FLAG_WRAP_U) != 0 || material->mRibbonStretch != 1.0f)
            wrap |= 1;
        if ((flags & cParticleMaterial::FLAG_WRAP_V) != 0)
            wrap |= 2;
        EMM::SetIsWrapping(handle, wrap, 0);
        if ((flags & cParticleMaterial::FLAG_FOG) != 0)
            EMM::SetPixelShaderHandle(handle,
                                      Scene::GetPixelShaderHandle(static_cast<Scene::SHADERTYPE>(1), 2));
        // Comes after every setting, since it works on the finished material. It may return
        // another handle, and that is the one to keep.
        handle = EMM::Reduce_Material(handle);
    }
    // Stored unsigned; TextureUnRegister casts it back to short, so a negative handle survives the
    // round trip (-1 becomes 0xFFFF and then -1 again).
    material->mMaterialHandle = static_cast<u16>(handle);
    material->mTextureHandle = static_cast<s32>(texture);
}

void cParticleRenderSC::TextureUnRegister(cParticleMaterial* material)
{
    if (material == nullptr)
        return;
    // The fields differ in type from the handles Release works on, so it gets locals, and what it
    // leaves in them is written back. The material goes before its texture.
    short handle = static_cast<short>(material->mMaterialHandle);
    TarskRender::Release(handle);
    long texture = material->mTextureHandle;
    TarskRender::Release(texture);
    material->mMaterialHandle = static_cast<u16>(handle);
    material->mTextureHandle = static_cast<s32>(texture);
}

void cParticleRenderSC::MeshRegister(cParticleMaterial* material, const char* name, u32 slot)
{
    if (material == nullptr || name == nullptr || slot >= cParticleMaterial::kMeshSlots)
        return;
    cModelInstanceManager* models = cModelInstanceManager::GetSingleton();
    cModelInstance* inst = models->CreateFromFileName(name, 0, cModelInstanceManager::eUNATTACHED);
    // A mesh that fails to load leaves the slot as it was.
    if (inst == nullptr)
        return;
    // All meshes registered here carry the same instance ID, 1, so the ID can't tell them apart;
    // the pointer in the slot does.
    models->SetInstanceID(inst, reinterpret_cast<void*>(std::uintptr_t{1}));
    models->SetFadeEnable(inst, true);
    models->SetFadeLevel(inst, 0.8f);
    models->SetHiddenFlag(inst, 1);
    models->SetLightingType(inst, cModelInstanceManager::eLIT);
    material->mMeshHandles[slot] = inst;
}

void cParticleRenderSC::MeshUnRegister(cParticleMaterial* material, u32 slot)
{
    if (material == nullptr || slot >= cParticleMaterial::kMeshSlots ||
        material->mMeshHandles[slot] == nullptr)
        return;
    cModelInstanceManager::GetSingleton()->Destroy(material->mMeshHandles[slot]);
    // An empty slot makes a second call for it do nothing.
    material->mMeshHandles[slot] = nullptr;
}

// Rebuilds both matrices from mpView, so it must run again whenever mpView changes, as Render does
// when it switches views. Without a view both are identity.
void cParticleRenderSC::ViewMatrices()
{
    mBackMat.BuildIdentity();
    mViewMat.BuildIdentity();
    if (mpView == nullptr)
        return;
    // For a pure rotation the transpose is the inverse, so this turns camera directions into world
    // directions. mViewMat is copied from it before the camera position is set, which leaves
    // mBackMat without that position.
    mBackMat = mpView->mCam.mView.Transpose3x3();
    mViewMat = mBackMat;
    mViewMat.SetTrans(mpView->mCam.mPos);
}

// Needs a non-null mpView, which its callers check first. It returns mpView itself when no other
// view applies, so Render can compare pointers to see whether anything has to be switched.
sRenderView* cParticleRenderSC::ViewForCell(u32 cell) const
{
    sRenderView* view = CVisibilityCull::GetTeleportalViewForCell(*mpView, static_cast<s32>(cell));
    // Entry 0 is the culled view's own copy: the view itself.
    return view == nullptr || view == &CVisibilityCull::GetTeleportalView(0) ? mpView : view;
}

void cParticleRenderSC::RenderGroupBegin(u32, cParticleEmitter*)
{
    // Render rebuilds the matrices only for a different view, so they must be current before the
    // group's first batch.
    ViewMatrices();
    // Ribbon state is reset here and not in Render, so it carries over between the batches of one
    // group.
    mPrevUCoord = 0.0f;
    mPrevEmitNumber = 0;
    mFirstRibbonPointFlag = 1;
}

void cParticleRenderSC::Render(sParticle* particles, const cMatrix* const* frames, u32 count, u32 ribbonIndex,
                               cParticleEmitter* emitter)
{
    // The count test also protects the read of frames[0] below.
    if (count == 0 || emitter == nullptr || emitter->mpDescriptor == nullptr || mpView == nullptr)
        return;
    const cParticleDescriptor* d = emitter->mpDescriptor;
    const cParticleMaterial* m = d->mpMaterial;
    if (m == nullptr || d->mpBehaviour == nullptr)
        return;
    u32 passes = 1;
    if ((m->mFlags & cParticleMaterial::FLAG_DISTORTION) != 0)
    {
        passes = 2;
        // One pair of swaps serves all distortion batches until DistortUpdate clears the flag. The
        // materials' layers, not the order of these calls, put the swaps on either side of the
        // particles.
        if (!mbDistortionReady)
        {
            const long active = RenderRegionManager::active_RenderRegion;
            Scene::AddChangeRegionPSMPrimitive(mPSMSwapToRGBA, active, 6, 3);
            Scene::AddChangeRegionPSMPrimitive(mPSMSwapToRGB, active, 7, 3);
            mbDistortionReady = true;
        }
    }
    cParticleLocator* locator = emitter->mpBindings != nullptr ? emitter->mpBindings->mpLocator : nullptr;
    // A placement that isn't dynamic uses the cell stored by OnUpdateLocator. Otherwise the first
    // particle's frame decides for the whole batch, even if other particles lie in another cell.
    const u32 cell = !d->HasFlag(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG) && locator != nullptr
                         ? locator->mRenderInfo
                         : VisibleCellOf(frames[0]->wa);
    sRenderView* view = ViewForCell(cell);
    // The builders read the view and matrices from members, so a switch is temporary and undone at
    // the end; later batches of the group rely on the original values.
    sRenderView* const saved = mpView;
    const cMatrix savedBack = mBackMat, savedView = mViewMat;
    if (view != mpView)
    {
        mpView = view;
        ViewMatrices();
    }
    // The builders may fade the particles they draw (end-on tilts): the
    // refraction pass draws a copy, so the normal pass starts from the batch
    // as given.
    static std::vector<sParticle> s_Refracted;
    // Counts down: two passes run as 1 and then 0, a single pass as 0 only. Pass 1 is thus the
    // refraction pass and happens only for distortion materials.
    for (u32 pass = passes; pass-- > 0;)
    {
        sParticle* batch = particles;
        if (pass == 1)
        {
            // The vector is static, so its storage is reused from call to call. Its contents last
            // only until the next refraction pass.
            s_Refracted.assign(particles, particles + count);
            batch = s_Refracted.data();
        }
        switch (d->mShape)
        {
        case cParticleDescriptor::SPRITE:
            RenderSprites(batch, frames, count, emitter, pass);
            break;
        case cParticleDescriptor::QUAD:
            RenderQuads(batch, frames, count, emitter, pass);
            break;
        case cParticleDescriptor::BOX:
            RenderBoxes(batch, frames, count, emitter, pass);
            break;
        case cParticleDescriptor::TILT:
        case cParticleDescriptor::AXIS:
            RenderTilts(batch, frames, count, emitter, pass);
            break;
        case cParticleDescriptor::RIBBON_QUAD:
            RenderRibbonQuads(batch, frames, count, emitter, pass, ribbonIndex);
            break;
        case cParticleDescriptor::RIBBON_TILT:
        case cParticleDescriptor::RIBBON_AXIS:
            RenderRibbonTilts(batch, frames, count, emitter, pass, ribbonIndex);
            break;
        case cParticleDescriptor::MESH:
        case cParticleDescriptor::MESH_SPRITES:
            RenderMeshes(batch, frames, count, emitter, pass);
            break;
        case cParticleDescriptor::TILT2:
            RenderTilt2s(batch, frames, count, emitter, pass);
            break;
        default:
            break;
        }
    }
    if (view != saved)
    {
        mpView = saved;
        mBackMat = savedBack;
        mViewMat = savedView;
    }
}

bool cParticleRenderSC::IsVisible(const cVector& position, f32 radius, u32 lodGroup,
                                  const cParticleLocator* locator, bool)
{
    if (mpView == nullptr)
        return false;
    // A locator's stored cell is used whenever there is one, so it must have been through
    // OnUpdateLocator since it last moved to another cell.
    const u32 cell = locator != nullptr ? locator->mRenderInfo : VisibleCellOf(position);
    const sRenderView* view = ViewForCell(cell);
    // Measures to the near side of the sphere: at distance 30 with radius 5 the value is 25, which
    // is rejected for a LOD distance of 25 or less.
    if (Distance(position, view->mCam.mPos) - radius >= cParticleRender::LodDistance(lodGroup))
        return false;
    // InView2 takes the radius squared, so a radius of 5 is passed as 25.
    return view->mCam.InView2(position, radius * radius);
}

void cParticleRenderSC::OnUpdateLocator(cParticleLocator* locator)
{
    if (locator == nullptr)
        return;
    // The visibility module keeps no resident cells beyond those it sees,
    // so a locator's cell is the cell its point lies in: where it was just
    // placed (its interpolated matrix is not brought up to the new sample
    // until it is next read).
    const s32 cell = VisibilityModule::CellFromPoint(locator->mCachePos[locator->mIndex ^ 1u]);
    locator->mRenderInfo = static_cast<u32>(cell);
}

cMatrix cParticleRenderSC::GetCameraMatrix()
{
    cMatrix m;
    m.BuildIdentity();
    if (mpView != nullptr)
    {
        // Keeps the axes of mView as they are, unlike ViewMatrices, which transposes them. The
        // result is therefore not interchangeable with mViewMat.
        m = mpView->mCam.mView;
        m.SetTrans(mpView->mCam.mPos);
    }
    return m;
}

// Sums the light at a placement into one colour. Without a view or a light manager the result is
// black with full alpha.
cColour8 cParticleRenderSC::GetLightingValue(const cMatrix& placement)
{
    cVector total(0.0f, 0.0f, 0.0f, 0.0f);
    cLights* lights = cLights::GetSingleton();
    if (mpView != nullptr && lights != nullptr)
    {
        cSceneLights found;
        found.Begin();
        found.m_AmbientColour = cVector(0.0f, 0.0f, 0.0f, 0.0f);
        // A box reaching one unit each way from the origin, passed along with the placement to be
        // lit.
        cBound bound;
        bound.min = cVector(-1.0f, -1.0f, -1.0f, 0.0f);
        bound.max = cVector(1.0f, 1.0f, 1.0f, 0.0f);
        // The call needs somewhere to put the direction and level; neither is read afterwards.
        cVector direction(0.0f, 0.0f, 0.0f, 0.0f);
        f32 level = 0.0f;
        (void)lights->FindLocalLights(
            *mpView, found, direction, level, bound, placement, cLights::eLIGHTSPACE_WORLD, 0, nullptr,
            nullptr, cLight::LIGHTSET_GLOBAL, cLights::LOCALLIGHT_DYNAMIC,
            cLight::eMASK_DIRECTIONAL | cLight::eMASK_AMBIENT | cLight::eMASK_POINT, nullptr, false);
        total = found.m_AmbientColour;
        // Limited by the array's capacity as well as by the reported count.
        for (u32 k = 0; k < found.m_NumDirectionalLights && k < cSceneLights::kMaxDirectionalLights; ++k)
        {
            const cSceneLights::sSceneDirectionalLight& l = found.m_DirectionalLight[k];
            // The y component of the direction is the weight, in place of a surface normal: a
            // diffuse value of 0.5 with y = 0.8 adds 0.4, and a negative y subtracts.
            const f32 y = l.direction.y;
            total = cVector(total.x + l.diffuse_colour.x * y, total.y + l.diffuse_colour.y * y,
                            total.z + l.diffuse_colour.z * y, total.w + l.diffuse_colour.w * y);
        }
    }
    // 128 stands for full strength, as in LightUpdate: a total of 0.5 gives 64, and 2.0 would give
    // 256, which saturates to 255. Alpha ignores the sum.
    return cColour8(FloatToByteSaturated(total.x * 128.0f), FloatToByteSaturated(total.y * 128.0f),
                    FloatToByteSaturated(total.z * 128.0f), 255);
}

u32 cParticleRenderSC::LightRegister(u32 type, const cTarskLightDescriptor* descriptor)
{
    cLights* lights = cLights::GetSingleton();
    // Types run from 1 to 3: ambient, directional, point. Anything else creates no light and
    // returns 0.
    if (lights == nullptr || type < 1 || type > 3)
        return 0;
    cLightSettings& fx = lights->fx_lights;
    const u32 id = fx.CreateLight();
    // A point light is set up through the settings object before its record is fetched; the other
    // two types are filled in directly below.
    if (type == 3)
        fx.SetPointLight(id, cVector(0.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0);
    cLight* light = fx.GetLight(id);
    // The light was created, so its id is still returned and LightUnRegister can destroy it.
    if (light == nullptr)
        return id;
    if (type == 1)
    {
        // Each type starts out black and gets its real colour from LightUpdate.
        light->type = cLight::eAMBIENT;
        light->colour = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    else if (type == 2)
    {
        light->type = cLight::eDIRECTIONAL;
        light->colour = cVector(0.0f, 0.0f, 0.0f, 0.0f);
        light->direction = cVector(0.0f, 0.0f, 0.0f, 0.0f);
        light->flags = 0;
    }
    // Without a descriptor the light joins the global set, the one GetLightingValue searches.
    light->lightset = descriptor != nullptr ? descriptor->mSet : cLight::LIGHTSET_GLOBAL;
    light->localmask_type = cLight::LOCALMASK_OFF;
    return id;
}

void cParticleRenderSC::LightUnRegister(u32 id, u32 type)
{
    cLights* lights = cLights::GetSingleton();
    // The same range as in LightRegister, so the 0 returned for a rejected type is never passed on
    // to be destroyed.
    if (lights != nullptr && type >= 1 && type <= 3)
        lights->fx_lights.DestroyLight(id);
}

void cParticleRenderSC::LightUpdate(u32 id, u32 type, cTarskLightBehaviour* behaviour,
                                    const cMatrix& placement, bool castShadows)
{
    cLights* lights = cLights::GetSingleton();
    if (behaviour == nullptr || lights == nullptr)
        return;
    cLight* light = lights->fx_lights.GetLight(id);
    if (light == nullptr)
        return;
    // 0x80 is full strength.
    const cColour8 rgba = behaviour->mRGBA;
    // 0x80 becomes 1.0, and 255 about 1.99, so a colour can go to nearly twice full strength.
    const cVector colour(rgba.GetR() / 128.0f, rgba.GetG() / 128.0f, rgba.GetB() / 128.0f,
                         rgba.GetA() / 128.0f);
    // The light's own type is not changed here, so the type passed in must be the one it was
    // registered with.
    switch (type)
    {
    case cTarskLightDescriptor::TYPE_AMBIENT:
        light->colour = colour;
        break;
    case cTarskLightDescriptor::TYPE_DIRECTIONAL:
        light->colour = colour;
        // Taken as given: the placement does not turn it, whereas a point light's position below
        // is transformed by it.
        light->direction = behaviour->mDir;
        light->flags = 0;
        break;
    case cTarskLightDescriptor::TYPE_POINT:
        light->colour = colour;
        light->size = behaviour->mSize;
        light->position = placement.Apply(behaviour->mPos);
        // Clears whatever the transform left in w.
        light->position.w = 0.0f;
        light->falloff_start = 0.0f;
        light->flags = castShadows ? 1u : 0u;
        break;
    default:
        break;
    }
}

void cParticleRenderSC::CameraShakeUpdate(cVector& position, cVector& rotation)
{
    // Overwrites the camera's shake instead of adding to it, so the last call counts and zero
    // vectors end the shake.
    CameraMan::mCameraShakePos = position;
    CameraMan::mCameraShakeRot = rotation;
}
