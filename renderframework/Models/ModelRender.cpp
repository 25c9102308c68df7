/*
 * Turns a loaded model block into engine resources and gives them back. BuildModel checks the
 * block, measures it, allocates one handle block and registers the textures; ContinuePrepare then
 * fills one material slot per call, driven either by Update through a shared queue or by
 * BuildModel itself in a loop. mPrepareState links the stages: it holds the index of the next
 * material while work remains and -1 otherwise, and drawing, culling set-up and Clean all depend
 * on it. AppInit has to come before any build, because the handle block is taken from its
 * allocator. The last functions answer per-draw questions about detail level, distance and
 * lighting space.
 */
#include "renderframework/Models/ModelRender.h"

#include <cmath>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/Screen.h"
#include "streaming/PlatformResource.h"
#include "streaming/Stream.h"

Jx::Allocator::ITaggedAllocator* cModelRender::pAllocator = nullptr;
short cModelRender::untex_image = -1;
short cModelRender::xray_image = -1;
cModelRender* cModelRender::first_preparing_model = nullptr;
bool cModelRender::gbShouldPrepareAsync = true;
bool cModelRender::modeltex_usecontext = true;

namespace
{
constexpr u32 kTextureFlags = 0x000C0000u;
constexpr u32 kContextFlag = 0x08000000u;
constexpr u32 kPrepareBudgetMs = 2;

// A texture handle (a console address, or -1) kept in a 32-bit slot.
long TextureOf(s32 stored)
{
    // The -1 test comes first because the cast through u32 would turn -1 into 0xFFFFFFFF. That
    // cast keeps an address with its top bit set positive where long has 64 bits: a stored
    // 0x80001000 comes back as 0x80001000 and not sign-extended.
    return stored == -1 ? EngineTextureManager::INVALID_TEXTURE_HANDLE
                        : static_cast<long>(static_cast<u32>(stored));
}

const char* GroupForKind(u32 kind)
{
    switch (kind)
    {
    case 1:
        return LayerManager::GROUP_DEFAULT_WORLD;
    case 2:
    case 3:
        return LayerManager::GROUP_DEFAULT_PROPS;
    case 4:
        return LayerManager::GROUP_DEFAULT_CHARS;
    default:
        return LayerManager::GROUP_DEFAULT_MISC;
    }
}

const char* Named(const char* name)
{
    return name != nullptr ? name : "?";
}
} // namespace

void cModelRender::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    pAllocator = allocator;
}

void cModelRender::AppDeInit()
{
    // Clean frees a handle block only while pAllocator is set, so models have to be cleaned before
    // this runs.
    pAllocator = nullptr;
}

void cModelRender::GameInit()
{
    // Both materials are registered under context 0 whatever the caller had current, and the
    // caller's context is put back at the end.
    const u32 saved = PlatformResource::GetCurrentContext();
    PlatformResource::SetCurrentContext(0);
    untex_image = LayerManager::_Register_Material(EngineTextureManager::INVALID_TEXTURE_HANDLE,
                                                   LayerManager::GROUP_DEFAULT_WORLD, 0, 0, 0,
                                                   LayerManager::LT_OPAQUE, nullptr);
    EngineMaterialManager::SetAlphaMode(untex_image, BLENDMODE_COPYRGB_KEEP);
    EngineMaterialManager::SetTexturingEnable(untex_image, true);
    xray_image = LayerManager::_Register_Material(EngineTextureManager::INVALID_TEXTURE_HANDLE,
                                                  LayerManager::GROUP_DEFAULT_GLASS, 0, 0, 0,
                                                  LayerManager::LT_TRANSPARENT, nullptr);
    EngineMaterialManager::SetAlphaMode(xray_image, BLENDMODE_SRCALPHA_ADD_KEEP);
    EngineMaterialManager::SetTexturingEnable(xray_image, false);
    // With no depth write and a depth test that always passes, this material shows through
    // whatever is in front of it and leaves the depth buffer as it was.
    EngineMaterialManager::SetZWriteEnable(xray_image, false);
    EngineMaterialManager::SetZTestMode(xray_image, ZDEPTHTEST_ALWAYS);
    PlatformResource::SetCurrentContext(saved);
}

void cModelRender::GameDeInit()
{
    (void)LayerManager::UnRegister_Material(untex_image);
    (void)LayerManager::UnRegister_Material(xray_image);
    untex_image = xray_image = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
}

cModelRender::cModelRender()
{
    // The minimum starts above the maximum on each axis, which marks a box that holds nothing yet;
    // BuildModel replaces it with the block's own bounds.
    bounds.min.Set(kBoundEmpty, kBoundEmpty, kBoundEmpty, 0.0f);
    bounds.max.Set(-kBoundEmpty, -kBoundEmpty, -kBoundEmpty, 0.0f);
    center.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

cModelRender::~cModelRender()
{
    Clean();
}

void cModelRender::Init(const char* aName, const char* group, long aBaseLayer, eTYPE aType, bool)
{
    name = aName;
    texpath = "";
    pContextName = group;
    // Keeps the low 27 bits as a signed number: the left shift drops the top five bits and the
    // right shift copies bit 26 back down. 0x07FFFFFF becomes 0xFFFFFFE0 and then -1, so the range
    // is -67108864 to 67108863.
    base_layer = static_cast<s32>(static_cast<u32>(aBaseLayer) << 5) >> 5;
    type = aType;
    // The pointers and the prepare state are overwritten without releasing anything, so a model
    // that has been built needs Clean before it is initialised again.
    loaded = loaded_ok = mDrawEnableFlag = false;
    mShadowMappable = false;
    header = nullptr;
    vraner = nullptr;
    texture = nullptr;
    mPrepareState = -1;
    shaderVariantSet = 0xFFFF;
    shaderVariantNext = 0;
    SetLODMax(0.5f);
}

FileGeomModelGroup cModelRender::GetModel() const
{
    // After a failed build or a Clean the header is null, and the empty group returned here makes
    // GetSubmodels answer 0.
    if (header == nullptr)
    {
        return FileGeomModelGroup();
    }
    const FileGeomModelHeader h(static_cast<const u8*>(header));
    return ModelFile::Resolve(mImage, h.model());
}

u32 cModelRender::GetSubmodels() const
{
    const FileGeomModelGroup g = GetModel();
    return g ? g.submodels() : 0;
}

void cModelRender::BuildModel(void* data, unsigned long size, const char* aName, void* instance_id)
{
    // Set even when the build fails: loaded says that a block was handed over, loaded_ok that it
    // could be used.
    loaded = true;
    header = data;
    name = aName;
    mapInstanceID = instance_id;
    mImage = ModelFile::Image(data, static_cast<u32>(size));
    FileGeomModelGroup group;
    // The order of the tests matters: the size is compared with the header size before the header
    // is read below.
    bool ok = data != nullptr && cFileGeomRelocator::Singleton.IsType(data, static_cast<long>(size)) &&
              mImage.valid() && size >= FileGeomModelHeader::kSize;
    if (ok)
    {
        const FileGeomModelHeader h(static_cast<const u8*>(data));
        group = ModelFile::Resolve(mImage, h.model());
        // Only the last entry of each table is resolved, to show that the table fits: 5 materials
        // test index 4. The counts are tested for zero first because 0 - 1 would wrap to
        // 0xFFFFFFFF. A model without textures is accepted; one without sub-models or materials is
        // not.
        ok = !h.model().IsNull() && group && group.submodels() != 0 && !group.submodel().IsNull() &&
             group.materials() != 0 && !group.material().IsNull() && h.primitive() != 0 &&
             ModelFile::Resolve(mImage, group.submodel(), group.submodels() - 1) &&
             ModelFile::Resolve(mImage, group.material(), group.materials() - 1) &&
             (group.textures() == 0 || ModelFile::Resolve(mImage, group.texture(), group.textures() - 1));
    }
    loaded_ok = mDrawEnableFlag = ok;
    if (!ok)
    {
        header = nullptr;
        mImage = Bytes::ConsoleImage();
        Trace::Line(Trace::kWorld, "model \"%s\" not built: its block lacks a model (%u bytes)", Named(aName),
                    static_cast<u32>(size));
        return;
    }

    mContext = PlatformResource::GetCurrentContext();
    const VOQ::Stream* stream = VOQ::Stream::GetSingleton();
    const VOQ::StreamBufferId id =
        stream != nullptr ? stream->FindStreamBufferId(data) : VOQ::StreamBufferId{};
    // The index of the stream buffer holding the block doubles as its resource context. It is
    // stored because ContinuePrepare may run much later from Update, when some other context is
    // current. A block outside the stream's buffers is reported but still built, with the context
    // current now.
    if (id.mStreamIndex >= 0)
    {
        mContext = static_cast<u32>(id.mStreamIndex);
    }
    else
    {
        PlatformTrace("BuildModel: ERROR model %s data 0%08X invalid stream -- "
                      "PlatformResource::GetCurrentContext(%d)\n",
                      aName != nullptr ? aName : "", mImage.base(), static_cast<int>(mContext));
    }

    bounds = group.bounds();
    if (static_cast<void*>(bounds) != nullptr)
    {
        center = bounds.center();
        const cVector extent = bounds.max - bounds.min;
        // radius is half the box diagonal, while lod_radius is the sum of the two smaller extents.
        // A box of 2 by 3 by 6 has a diagonal of 7, so radius is 3.5 and lod_radius is 11 - 6 = 5.
        radius = std::sqrt(extent % extent) * 0.5f;
        const f32 largest = std::fmax(extent.x, std::fmax(extent.y, extent.z));
        lod_radius = extent.x + extent.y + extent.z - largest;
    }
    else
    {
        center.Set(0.0f, 0.0f, 0.0f, 0.0f);
        radius = lod_radius = 0.0f;
    }

    mHasSoftDiffuse = false;
    bounds_xyz16 = nullptr;
    lods = 0;
    bool firstLevelSeen = false;
    for (u32 i = 0; i < group.submodels(); ++i)
    {
        const FileGeomLODGroup g = ModelFile::Resolve(mImage, group.submodel(), i);
        lods = g.lods() > lods ? g.lods() : lods;
        // The walk over primitives can stop once the first one has been seen and a soft diffuse
        // material found. The test sits after the lods update so that the highest level count
        // still covers each group.
        if (firstLevelSeen && mHasSoftDiffuse)
        {
            continue;
        }
        for (u32 l = 0; l < g.lods(); ++l)
        {
            const FileGeom level = ModelFile::Resolve(mImage, g.lod(), l);
            for (u32 p = 0; level && p < level.prims(); ++p)
            {
                const FilePrim prim = ModelFile::Resolve(mImage, level.prim(), p);
                // The first primitive met decides the vertex format for the whole model; later
                // ones are looked at for soft diffuse only.
                if (!firstLevelSeen)
                {
                    firstLevelSeen = true;
                    u32 format = 0;
                    // The format is a big-endian word 8 bytes into the primitive, so a primitive
                    // at base + 0x200 is read at image offset 0x208. If its 32 bytes do not lie in
                    // the image, format stays 0 and bounds_xyz16 stays null.
                    if (mImage.Contains(prim.primitive(), 32))
                    {
                        format =
                            Bytes::LoadBE32(mImage.bytes().data() + (prim.primitive() - mImage.base()) + 8);
                    }
                    if ((format & 1u) != 0)
                    {
                        // Points into this very object, so it would dangle in a moved or copied
                        // model; the class forbids copying.
                        bounds_xyz16 = &bounds;
                    }
                }
                mHasSoftDiffuse = mHasSoftDiffuse || prim.material().soft_diffuse();
            }
        }
    }

    mTextures = group.textures();
    mMaterials = group.materials();
    // One allocation holds both tables, 4 bytes per texture handle followed by 2 per material
    // slot. With 3 textures and 5 materials that is 12 + 10 = 22 bytes, and vraner starts at
    // offset 12. Putting the wider entries first keeps both aligned. The size is kept because Free
    // needs it.
    mHandleBlockBytes = mTextures * 4 + mMaterials * 2;
    void* block = pAllocator != nullptr
                      ? pAllocator->Alloc(mHandleBlockBytes, "RFW::ModelRender::TextureVraner::Handle", 0)
                      : nullptr;
    if (block == nullptr)
    {
        // No handle block: the model stays unloaded instead of writing
        // through a null block.
        loaded_ok = mDrawEnableFlag = false;
        header = nullptr;
        mImage = Bytes::ConsoleImage();
        Trace::Line(Trace::kWorld, "model \"%s\" not built: no memory for its %u-byte handle block",
                    Named(aName), mHandleBlockBytes);
        return;
    }
    texture = static_cast<s32*>(block);
    vraner = reinterpret_cast<u16*>(static_cast<u8*>(block) + mTextures * 4);
    const u32 flags = kTextureFlags | (modeltex_usecontext ? kContextFlag : 0u);
    for (u32 t = 0; t < mTextures; ++t)
    {
        const FileTexture tex = ModelFile::Resolve(mImage, group.texture(), t);
        const char* texName = ModelFile::ResolveText(mImage, tex.name());
        texture[t] = static_cast<s32>(
            EngineTextureManager::Register_Texture(texName != nullptr ? texName : "", flags));
    }
    // Zero means no slot, so a material whose turn has not come yet reads as not drawn.
    for (u32 m = 0; m < mMaterials; ++m)
    {
        vraner[m] = 0;
    }
    // From here until the state returns to -1 the model counts as loaded but not drawable.
    mPrepareState = 0;
    // The block's own type picks the layer group only when Init was given none.
    if (pContextName == nullptr)
    {
        pContextName = GroupForKind(group.type());
    }
    if (gbShouldPrepareAsync)
    {
        // Appends at the tail, so models are prepared in the order they were built. The search
        // also stops at this model: linking one that is already queued a second time would close
        // the list into a loop.
        cModelRender** at = &first_preparing_model;
        while (*at != nullptr && *at != this)
        {
            at = &(*at)->mNextPreparing;
        }
        if (*at == nullptr)
        {
            *at = this;
            mNextPreparing = nullptr;
        }
    }
    else
    {
        while (!ContinuePrepare())
        {
        }
    }
}

// Prepares the material numbered mPrepareState. The last material reports completion in the same
// call, so a model with 3 materials returns false, false, true. Further calls do nothing and
// return true.
bool cModelRender::ContinuePrepare()
{
    if (mPrepareState == -1)
    {
        return true;
    }
    if (static_cast<u32>(mPrepareState) >= mMaterials)
    {
        mPrepareState = -1;
        return true;
    }
    const u32 saved = PlatformResource::GetCurrentContext();
    PlatformResource::SetCurrentContext(mContext);

    const FileGeomModelGroup group = GetModel();
    const u32 m = static_cast<u32>(mPrepareState);
    const FileMaterial material = ModelFile::Resolve(mImage, group.material(), m);
    // Texture entry 0 is the base texture. Its name identifies the slot to register, and its flags
    // supply most of the render state set below.
    const FileMaterialTexture t0 = ModelFile::Resolve(mImage, material.texture(), 0);
    const FileTexture tex = ModelFile::Resolve(mImage, group.texture(), t0.texture());
    const char* texName = ModelFile::ResolveText(mImage, tex.name());
    const u16 t0flags = t0.flags();
    const s32 layer = base_layer + material.priority();
    s32 materialType = (t0flags & 0x8u) != 0 ? 1 : 0;
    const char* group_name = pContextName;
    // The low four bits choose the layer group: 1 is bloom, 2 is glass, and other values keep the
    // model's own group. Bloom also switches fading off. The material type can be overruled twice:
    // flags of 0x12 select glass and type 1, but in a fade model whose group type is 4 the type
    // ends as 2.
    const u32 layerGroup = material.flags() & 0xFu;
    const bool bloom = layerGroup == 1;
    const bool fade = type == eTYPE_FADE && !bloom;
    if (bloom)
    {
        group_name = LayerManager::GROUP_DEFAULT_BLOOM;
    }
    else if (layerGroup == 2)
    {
        group_name = LayerManager::GROUP_DEFAULT_GLASS;
        materialType = 1;
    }
    u32 registerFlags = 0;
    if (fade)
    {
        if (material.priority() == 0)
        {
            registerFlags |= 1u;
        }
        if (group.type() == 4)
        {
            materialType = 2;
        }
    }
    u16 slot = VRANERS::TextureRegister(texName != nullptr ? texName : "", group_name, layer, materialType,
                                        registerFlags, mapInstanceID, 0.0f, modeltex_usecontext, nullptr);
    const short base = slot != 0 ? EngineHandle(VRANERS::GetBaseMaterial(slot))
                                 : EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    if (slot != 0 && base != EngineMaterialManager::INVALID_MATERIAL_HANDLE &&
        EngineMaterialManager::GetMaterial(base) != nullptr)
    {
        // Starts at 1 because entry 0 already went in by name when the slot was registered. The
        // file names the sampler for each further texture, and entry.texture() indexes the handles
        // BuildModel stored.
        for (u32 i = 1; i < material.textures(); ++i)
        {
            const FileMaterialTexture entry = ModelFile::Resolve(mImage, material.texture(), i);
            const u32 sampler = entry.platform_specific();
            EngineMaterialManager::RegisterPassTexture(
                base, static_cast<u32>(TextureOf(texture[entry.texture()])), sampler);
            EngineMaterialManager::SetIsWrapping(base, static_cast<u16>(entry.flags() & 3u), sampler);
        }
        // A fade model needs source-alpha blending for its fade level to show, so the blend mode
        // in the file is ignored for it.
        EngineMaterialManager::SetAlphaMode(base, fade ? BLENDMODE_SRCALPHA_KEEP
                                                       : static_cast<eBlendMode>(material.blend_mode()));
        // Bit 0x20 turns depth writing off, the low two bits give the wrapping, bit 0x4 enables
        // the alpha test and the high byte is its reference value. Flags of 0x8024 mean no depth
        // write, alpha test on, reference 128. A high byte of zero leaves the material's present
        // reference alone.
        EngineMaterialManager::SetZWriteEnable(base, (t0flags & 0x20u) == 0);
        EngineMaterialManager::SetIsWrapping(base, static_cast<u16>(t0flags & 3u), 0);
        EngineMaterialManager::SetAlphaTest(base, (t0flags & 0x4u) != 0);
        if ((t0flags >> 8) != 0)
        {
            EngineMaterialManager::SetAlphaTest_Value(base, static_cast<u8>(t0flags >> 8));
        }
        EngineMaterialManager::SetDestAlphaTestEnable(base, false);
        EngineMaterialManager::SetTextureColourComponent(base, static_cast<TextureColorComponent>(1));
        if ((t0flags & 0x10u) != 0)
        {
            EngineMaterialManager::SetTextureMode(base, static_cast<TextureMode>(4));
        }
        if ((t0flags & 0x80u) != 0)
        {
            EngineMaterialManager::SetZTestMode(base, static_cast<ZDepthTestMethod>(1));
        }
        EngineMaterialManager::SetTextureMode(base, static_cast<TextureMode>(6));
        u8 shader = material.shader();
        if (shader == 0)
        {
            // quirk: a material without a shader is given shader 1 in the
            // block itself, so it is reported the first time only.
            PlatformTrace("WARNING: shader for material %s is set to NONE!\n",
                          texName != nullptr ? texName : "");
            Trace::Line(Trace::kWorld, "WARNING: shader for material %s is set to NONE (%u)", Named(texName),
                        m);
            material.SetShader(1);
            // The local copy was read before the block was changed, so it has to be updated too
            // for the shader lookup below.
            shader = 1;
        }
        // Bit 1 of the variant is forced on: stored variants 0 and 2 both ask for 2, and 1 asks
        // for 3.
        EngineMaterialManager::SetPixelShaderHandle(
            base, Scene::GetPixelShaderHandle(static_cast<Scene::SHADERTYPE>(shader),
                                              static_cast<unsigned long>(material.shader_variant()) | 2u));
        if (bloom)
        {
            EngineMaterialManager::SetZBias(base, 1310);
        }
        VRANERS::TexturePostRegister(slot);
    }
    else
    {
        // No slot, or no base material for it: settings would land on
        // another's material, so none are made and the material is not drawn.
        Trace::Line(Trace::kWorld, "model \"%s\": material %u has no animated-material slot and is not drawn",
                    Named(name), m);
        if (slot != 0 && base == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        {
            VRANERS::TextureUnRegister(slot);
            slot = 0;
        }
    }
    // The slot is stored before the state advances, since Clean takes mPrepareState as the number
    // of entries that may hold slots to release.
    vraner[m] = slot;
    PlatformResource::SetCurrentContext(saved);
    ++mPrepareState;
    if (static_cast<u32>(mPrepareState) >= mMaterials)
    {
        mPrepareState = -1;
        return true;
    }
    return false;
}

void cModelRender::Update()
{
    if (first_preparing_model == nullptr)
    {
        return;
    }
    const u32 start = KESTRA::Clocks::Time::GetTime();
    do
    {
        cModelRender* head = first_preparing_model;
        if (head == nullptr)
        {
            break;
        }
        // The head stays in place until its last material is done, so models are finished one
        // after another. The unsigned subtraction in the loop test survives a clock wrap: from
        // 0xFFFFFFFF to 1 counts as 2 ms and ends the loop.
        if (head->ContinuePrepare())
        {
            first_preparing_model = head->mNextPreparing;
            head->mNextPreparing = nullptr;
        }
    } while (KESTRA::Clocks::Time::GetTime() - start < kPrepareBudgetMs);
}

void cModelRender::Unqueue()
{
    // Walks the links themselves, so removing the head needs no special case. Without this, a
    // model cleaned while still preparing would leave its pointer in the shared queue for the next
    // Update to follow.
    for (cModelRender** at = &first_preparing_model; *at != nullptr; at = &(*at)->mNextPreparing)
    {
        if (*at == this)
        {
            *at = mNextPreparing;
            break;
        }
    }
    mNextPreparing = nullptr;
}

void cModelRender::Clean()
{
    if (loaded_ok)
    {
        // Must be worked out before the state is reset below. A model stopped at state 3 of 5
        // materials releases slots 0 to 2; a finished one, at -1, releases all 5.
        const u32 prepared = mPrepareState == -1 ? mMaterials : static_cast<u32>(mPrepareState);
        for (u32 m = 0; vraner != nullptr && m < prepared && m < mMaterials; ++m)
        {
            if (vraner[m] != 0)
            {
                VRANERS::TextureUnRegister(vraner[m]);
            }
        }
        for (u32 t = 0; texture != nullptr && t < mTextures; ++t)
        {
            long handle = TextureOf(texture[t]);
            if (handle != EngineTextureManager::INVALID_TEXTURE_HANDLE)
            {
                (void)EngineTextureManager::UnRegister_Texture(handle);
            }
        }
    }
    // Freeing texture also frees the slots, which live in the same block. The size passed has to
    // be the one allocated, so it is cleared only afterwards.
    if (texture != nullptr && pAllocator != nullptr)
    {
        pAllocator->Free(texture, mHandleBlockBytes);
    }
    // With pointers, counts and flags reset, a second Clean, such as the destructor's after an
    // explicit one, finds nothing to release.
    vraner = nullptr;
    texture = nullptr;
    loaded = loaded_ok = mDrawEnableFlag = false;
    header = nullptr;
    mImage = Bytes::ConsoleImage();
    mapInstanceID = nullptr;
    mPrepareState = -1;
    mTextures = mMaterials = mHandleBlockBytes = 0;
    Unqueue();
}

unsigned long cModelRender::FindLOD(const cMatrix& aInstMat, const cCamera& aLodCam, const cBound& b,
                                    const cVector* centre) const
{
    if (lods <= 1)
    {
        return 0;
    }
    // A centre passed in is used as it stands, so it must already be in the camera's space; only
    // the box centre goes through the instance matrix.
    const cVector c = centre != nullptr ? *centre : aInstMat.Apply(b.center());
    // quirk: the level-of-detail radius goes where the search expects the
    // radius squared, as the renderer always passed it.
    return aLodCam.FindLODIndex(c, lod_radius, lod_max2, lods);
}

bool cModelRender::DistanceCull(const cMatrix& aInstMat, const cCamera& aLodCam) const
{
    // A culling distance of zero switches the test off.
    if (g_CullingDistance == 0.0f)
    {
        return false;
    }
    // The radius is raised to 3 for this test only: the level-of-detail
    // choice keeps the model's own radius.
    const f32 r = lod_radius < 3.0f ? 3.0f : lod_radius;
    const cVector c = aInstMat.Apply(center);
    const cVector d = c - aLodCam.mPos;
    const f32 d2 = d % d;
    // Compares the squared ratio of radius to distance, which avoids a square root. With a limit
    // of 0.001, a radius of 2 counts as 3: at distance 100 the ratio is 9 / 10000 = 0.0009 and the
    // model is culled, at 90 it is 9 / 8100 = 0.0011 and it stays. A camera exactly at the centre
    // divides by zero, giving infinity, which is not culled.
    return r * r / d2 < g_CullingDistance;
}

u32 cModelRender::SetFrameMask(unsigned long frame_mask)
{
    if (!IsDrawable())
    {
        return 0;
    }
    for (u32 m = 0; m < mMaterials; ++m)
    {
        if (vraner[m] != 0)
        {
            EngineMaterialManager::SetFramemask(EngineHandle(VRANERS::GetBaseMaterial(vraner[m])),
                                                static_cast<u32>(frame_mask));
        }
    }
    // The count includes materials without a slot, which were skipped above; 0 means the model is
    // not drawable.
    return mMaterials;
}

cMatrix cModelRender::InvertLightingTransform(const cMatrix& m)
{
    // For a pure rotation the transpose is the inverse, so nothing more is needed in the usual
    // case.
    cMatrix r = m.Transpose3x3();
    // The length of the first axis alone decides whether the matrix is treated as scaled. With a
    // uniform scale of 2, each transposed axis has length 2 and is brought back to 1, so light
    // directions are turned but not stretched.
    const f32 len = std::sqrt(m.xa % m.xa);
    if (std::fabs(len - 1.0f) > 0.00001f)
    {
        for (cVector* axis : {&r.xa, &r.ya, &r.za})
        {
            const f32 l = std::sqrt(*axis % *axis);
            // An axis of zero length stays zero instead of dividing by zero.
            const f32 s = l != 0.0f ? 1.0f / l : 0.0f;
            axis->Set(axis->x * s, axis->y * s, axis->z * s, 0.0f);
        }
        r.wa.w = 1.0f;
    }
    return r;
}
