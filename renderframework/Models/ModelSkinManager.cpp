/*
 * Draws skinned and rigidly animated models from bone data published in Pruvo variables. Asset
 * callbacks build a skin's model and layout, name matching ties the model's bones and morph
 * targets to the variable's indices, and Render then works in passes: collect and cull, light, fit
 * shadow boxes, draw. Each pass leaves its results in the skin's mCurr fields for the next one, so
 * the passes have to keep their order. Subordinates are extra models that hang on a skin, share
 * its readers and pose through remaps of their own, and are drawn within the skin's draw. Skins
 * sit in one of two lists picked by their hidden flag, and Render collects from the shown list.
 */
#include "renderframework/Models/ModelSkinManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "foundation/modules/ModuleManager.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/ModelCommon.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/RenderRegionManager.h"
#include "streaming/PloskAssetManager.h"

// Both intervals go to ModelCommon::NextLightCount after a light search to give the next
// countdown, which UpdateLighting lowers by one per call.
u32 sModelSkinLightUpdateInterval = 100;
u32 sModelSkinFXLightUpdateInterval = 1;
// When true a subordinate picks its own level of detail; when false it takes the parent's, held to
// its last level, so parent level 3 on a model of two levels gives 1.
bool gUseSubordinateLOD = true;

cModelSkinManager cModelSkinManager::s_Singleton;

namespace
{
using SM = cModelSkinManager;

// Held against moved % moved in UpdateLighting, a squared length, so a move of about 0.003 units
// already counts.
constexpr f32 kMoved = 0.00001f;
constexpr u32 kFogEnableFlag = 0x01000000u;
constexpr u32 kMaxRigidSubModels = ModelFile::kMaxRigidSubModels;
// Margin around the box of animated bone positions, which holds joints and not the surface around
// them. Rigid models take their margin from g_ShadowReach instead.
constexpr f32 kBoneReach = 0.15f;

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

using ModelCommon::SetField;

// Gives an empty mapping when no model is built, so callers test the result before they read from
// it.
SBoneMapping BoneMap(const cModelRender& model)
{
    const FileGeomModelGroup group = model.GetModel();
    return group ? ModelFile::Resolve(model.GetImage(), group.pBoneMap()) : SBoneMapping();
}

// Gives 0 without a model, which Collect does not take for one of the kinds it rejects; its
// IsDrawable test covers that case.
u32 ModelKind(const cModelRender& model)
{
    const FileGeomModelGroup group = model.GetModel();
    return group ? group.type() : 0u;
}

const char* NodeName(const cModelRender& model, u32 address)
{
    return address != 0 ? ModelFile::ResolveText(model.GetImage(), address) : nullptr;
}

// The bone data of the frame and the bones it holds (its count held to the
// variable's size past the reader's offset); null when the value is too
// small for the record's head or not aligned as the record is (a variable of
// a size that is no multiple of 16 has its second sample so). The first
// unaligned variable refused is traced.
const cSkinBones* ReadBones(cPruvoReader* reader, const cTime& time, u32& count)
{
    count = 0;
    const void* data = PRUVO::ReaderUpdateGetpIdata(reader, time);
    // The reader is looked into only after it has returned data, since the update is what finds
    // its variable.
    const cPruvoVar* var = data != nullptr ? reader->mpVar : nullptr;
    // The offset is compared before the subtraction because both are unsigned: a size of 16 less
    // an offset of 32 would wrap to a huge value and pass the second test.
    if (var == nullptr || var->mSize < reader->mOffset ||
        var->mSize - reader->mOffset < cSkinBones::GetSize(0))
    {
        return nullptr;
    }
    if (reinterpret_cast<uintptr_t>(data) % alignof(cSkinBones) != 0)
    {
        static bool traced = false;
        if (!traced)
        {
            traced = true;
            PlatformTrace("cModelSkin - bone variable %s is not %u-byte aligned and is not read\n",
                          var->mpName != nullptr ? var->mpName : "(unnamed)",
                          static_cast<u32>(alignof(cSkinBones)));
        }
        return nullptr;
    }
    const cSkinBones* bones = static_cast<const cSkinBones*>(data);
    // The record's own count is not taken on trust of its size: 80 bones claimed in a variable
    // with room for 60 give 60.
    const u32 capacity = cSkinBones::GetCapacity(var->mSize - reader->mOffset);
    count = bones->mCount < capacity ? bones->mCount : capacity;
    return bones;
}

// Bone `index` of the bone data: bone 0 when the data does not hold it, the
// origin without bones.
const cMatrix& AnimatedBone(const cSkinBones& bones, u32 count, u32 index)
{
    // Remap entries are matched once and kept, while the count comes from this frame's data, so an
    // index can lie past it. With 40 bones held, index 55 gives bone 0.
    if (index < count)
    {
        return bones.mBones[index];
    }
    return count > 0 ? bones.mBones[0] : bones.mOrigin;
}

// Validity is cBound's own conversion to a pointer, which is null for a bound that holds nothing
// usable.
bool Valid(const cBound& b)
{
    return static_cast<void*>(b) != nullptr;
}

// Takes both corners of the box into the bounds after pushing them out by reach: a box from 0 to 1
// with reach 0.15 adds -0.15 and 1.15. An invalid box has to be turned away, because the inverted
// corners of an empty one would stretch the bounds to both extremes.
void GrowByPoints(cBound& bounds, const cBound& box, f32 reach)
{
    if (!Valid(box))
    {
        return;
    }
    const cVector grow(reach, reach, reach, 0.0f);
    bounds.update(box.min - grow);
    bounds.update(box.max + grow);
}

// The corners start inverted, min at the large positive value and max at the negative one, so the
// first point passed to update replaces both.
cBound EmptyBound()
{
    cBound b;
    b.min.Set(cModelRender::kBoundEmpty, cModelRender::kBoundEmpty, cModelRender::kBoundEmpty, 0.0f);
    b.max.Set(-cModelRender::kBoundEmpty, -cModelRender::kBoundEmpty, -cModelRender::kBoundEmpty, 0.0f);
    return b;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
void DestroyReader(cPruvoReader*& reader, const cTime& time)
{
    if (reader != nullptr)
    {
        PRUVO::ReaderDestroy(reader, time);
        reader = nullptr;
    }
}

// The clocks used here are 0 and 1; another timeline, say 5, reads clock 0 instead of indexing
// past them.
cTime RenderTime(u32 timeline)
{
    return KESTRA::Clocks::m_GameRenderClock[timeline < 2 ? timeline : 0u];
}

// The matrix a palette entry is carried by into its projected shadow's
// block: back out of the view, then through the shadow's projection.
cMatrix ToShadow(const sRenderView& view, const cMatrix& shadowProj)
{
    cMatrix projected;
    ShadowRender::GetSingleton()->GetProjectedXForm(&shadowProj, &projected);
    // Products apply from left to right. Palette entries already end in the view's render matrix,
    // so its inverse has to come first to cancel it.
    return view.mRenderMat.Invert4x3() * projected;
}

// The palette block a silhouette draws with: null unless the palette covers
// every bone list the silhouette draws (each sub-model's least detailed
// level, whatever level the palette was built for).
const cMatrix* SilhouettePalette(const cModelSkinBase& skin, const Scene::BonePalettes& palettes, u32 block)
{
    // Block 0 is the palette for the view, block 1 the one for the projected shadow that lies
    // right behind it. A null result makes the caller leave that silhouette out.
    return skin.mLayout.SilhouetteFits(palettes.mPaletteSize) ? cModelSkinBase::PaletteOf(palettes, block)
                                                              : nullptr;
}

// The skins collected for the view being drawn.
cModelSkin* s_Collected[SM::kMaxCollected];
// One buffer serves every rigid skin. DrawSkin refills it per skin, so a pointer to it stands for
// a given pose only until the next rigid skin is drawn.
cMatrix s_RigidBones[kMaxRigidSubModels];
} // namespace

// ---- the asset client --------------------------------------------------------------

bool cModelSkinAsset::OnLoad(void* apData, u32 aSize, const cPloskFileIdentifier* apID)
{
    cModelSkinBase* base = mpSkinBase;
    // An asset without an owner has nothing to build, and that counts as success.
    if (base == nullptr)
    {
        return true;
    }
    const char* name = apID != nullptr ? apID->mpFileName : nullptr;
    // Read through a pointer to the skin's member and not from a copy, so the reader that is
    // current at load time is used. For a subordinate this is the parent's reader.
    void* owner = mppPruvoBoneReader != nullptr ? static_cast<void*>(*mppPruvoBoneReader) : nullptr;
    base->mModel.BuildModel(apData, aSize, name, owner);
    // The remaps were matched against the bone names of the former data, so the next update has to
    // match them again.
    base->mResolvedFlag = 0;
    const FileGeomModelGroup group = base->mModel.GetModel();
    // The layout holds what the draw code checks later: the palette size and validity of each
    // level, the bone count and the sub-model count. It must be renewed whenever the model is
    // rebuilt.
    ModelSkin::Inspect(base->mModel.GetImage(), group, base->mModel.lods, base->mLayout);
    const ModelSkin::eFault fault = base->mLayout.firstFault;
    // A model without a bone map is passed over here without a trace; other faults are reported
    // with the level they concern.
    if (group && fault != ModelSkin::eFault::kNone && fault != ModelSkin::eFault::kNoBoneMap)
    {
        PlatformTrace("cModelSkin - %s: level %u is not drawn: %s\n", name != nullptr ? name : "(model)",
                      base->mLayout.faultLevel, ModelSkin::FaultText(fault));
    }
    // Null for subordinates, which have no lighting type or locators to settle. It comes after
    // BuildModel because the settings are read from the new model's group.
    if (mpSkin != nullptr)
    {
        mpSkin->ValidateModelSettings();
    }
    // The fade model is a second render object over the same data block, so it is rebuilt and
    // cleaned together with the main one.
    if (base->mpFadeModel != nullptr)
    {
        base->mpFadeModel->BuildModel(apData, aSize, name, owner);
    }
    return true;
}

// Takes down what OnLoad built, once the last draw has finished with the block. The asset stays
// usable for a later load.
bool cModelSkinAsset::OnUnLoad(void*, u32, const cPloskFileIdentifier*)
{
    cModelSkinBase* base = mpSkinBase;
    if (base == nullptr)
    {
        return true;
    }
    // A frame in flight may still read the block.
    ModelCommon::WaitForLastDraw(base->mModel);
    base->mModel.Clean();
    if (base->mpFadeModel != nullptr)
    {
        base->mpFadeModel->Clean();
    }
    // The remaps and the layout describe the block that is going away. Clearing both keeps later
    // code from applying old bone indices or palette sizes to the next model.
    base->mResolvedFlag = 0;
    base->mLayout = ModelSkin::sLayout{};
    return true;
}

// A moved block is handled as a fresh load: model and layout are built again from the new address,
// and the names are matched again at the next update.
bool cModelSkinAsset::OnRelocate(void* apData, u32 aSize, const cPloskFileIdentifier* apID)
{
    return OnLoad(apData, aSize, apID);
}

// ---- the base ----------------------------------------------------------------------

cModelSkinBase::cModelSkinBase()
{
    // The asset keeps a raw pointer back to its owner, so the object has to stay at the address
    // where it was built.
    mAsset.mpSkinBase = this;
}

cModelSkinBase::~cModelSkinBase()
{
    mModel.Clean();
}

void cModelSkinBase::InitBase()
{
    // The pointer is nulled without freeing what it held, so this is meant for a fresh object or
    // one whose fade model has been freed.
    mpFadeModel = nullptr;
    mAsset.mpSkinBase = this;
    mAsset.mpSkin = nullptr;
    mAsset.mppPruvoBoneReader = nullptr;
    mResolvedFlag = 0;
    mMismatchFlag = 0;
    // Until names are matched, a bone follows bone 0 and a morph target reads the kNoWeight slot,
    // which holds weight 0. The fill works by bytes, as the table entries are one byte wide.
    std::memset(mIdxRemap, 0, sizeof(mIdxRemap));
    std::memset(mIdxBlendRemap, kNoWeight, sizeof(mIdxBlendRemap));
    mHiddenFlag = 0;
    mLayout = ModelSkin::sLayout{};
}

// Cleans the fade model but does not free it; the manager does that through FreeFadeModel, and
// does so before the skin's DeInit.
void cModelSkinBase::DeInitBase()
{
    mModel.Clean();
    if (mpFadeModel != nullptr)
    {
        mpFadeModel->Clean();
    }
    mResolvedFlag = 0;
}

// Fills mIdxRemap so that model bone i is read from element mIdxRemap[i] of the bone variable,
// matched by name. False means that matching could not be tried yet; bones without a match still
// give true, and they raise mMismatchFlag unless the caller handles them.
bool cModelSkinBase::BuildBoneMappingTable(cPruvoReader* apPruvoBoneReader, bool handleMismatchedBones)
{
    const SBoneMapping map = BoneMap(mModel);
    if (!map || apPruvoBoneReader == nullptr || apPruvoBoneReader->mpVar == nullptr)
    {
        return false;
    }
    mMismatchFlag = 0;
    const Bytes::ConsoleImage& image = mModel.GetImage();
    const u32 bones = map.realBones() < ModelFile::kMaxBones ? map.realBones() : ModelFile::kMaxBones;
    for (u32 i = 0; i < bones; ++i)
    {
        char key[ModelSkin::kNameLength + 1];
        // The name table is an array of 4-byte big-endian addresses inside the model image: the
        // entry of bone 3 lies 12 bytes in. An entry that falls outside the image is read as
        // address 0.
        const u32 at = map.ppBoneNames() + 4 * i;
        const u32 text =
            image.Contains(at, 4) ? Bytes::LoadBE32(image.bytes().data() + (at - image.base())) : 0;
        ModelSkin::BoneKey(ModelFile::ResolveText(image, text), key);
        u32 index = 0;
        // An index past what the remap holds is no bone of the variable's.
        const bool found = PRUVO::ReaderGetArrayIndex(apPruvoBoneReader, "BONES", key, index) &&
                           index < cSkinBones::kMaxBones;
        // A bone without a match follows bone 0, so it moves with the model instead of being left
        // with an undefined index.
        mIdxRemap[i] = static_cast<u8>(found ? index : 0u);
        if (!found && !handleMismatchedBones)
        {
            mMismatchFlag = 1;
        }
    }
    return true;
}

// The same matching for morph targets. With no targets, no reader or no name table there is
// nothing to match, and that gives true, since false would keep the skin from ever being resolved
// and drawn.
bool cModelSkinBase::BuildBlendShapeMappingTable(cPruvoReader* apPruvoBlendShapeReader)
{
    const FileGeomModelGroup group = mModel.GetModel();
    const u32 targets = group ? group.morphTargets() : 0u;
    if (targets == 0 || apPruvoBlendShapeReader == nullptr || group.morphTargetName() == 0)
    {
        return true;
    }
    const Bytes::ConsoleImage& image = mModel.GetImage();
    const u32 count = targets < ModelFile::kMaxMorphTargets ? targets : ModelFile::kMaxMorphTargets;
    for (u32 i = 0; i < count; ++i)
    {
        const u32 at = group.morphTargetName() + 4 * i;
        const u32 text =
            image.Contains(at, 4) ? Bytes::LoadBE32(image.bytes().data() + (at - image.base())) : 0;
        const char* name = ModelFile::ResolveText(image, text);
        u32 index = 0;
        const bool found = name != nullptr &&
                           PRUVO::ReaderGetArrayIndex(apPruvoBlendShapeReader, "WEIGHTS", name, index) &&
                           index < cSkinBlendShapes::kMaxWeights;
        // Unlike a bone, a target without a match must not borrow element 0, or it would deform
        // with someone else's weight. It gets kNoWeight and stays at rest.
        mIdxBlendRemap[i] = static_cast<u8>(found ? index : kNoWeight);
    }
    return true;
}

// Reorders weights from the variable's order into the model's. With a remap of 4, 0 and variable
// weights of 0.2 at 0 and 0.7 at 4, the result starts 0.7, 0.2.
void cModelSkinBase::MapBlends(const cSkinBlendShapes& anim, cSkinBlendShapes& out) const
{
    const FileGeomModelGroup group = mModel.GetModel();
    const u32 targets = group ? group.morphTargets() : 0u;
    out.BuildZero();
    out.mCount = targets < cSkinBlendShapes::kMaxWeights ? targets : cSkinBlendShapes::kMaxWeights;
    // Weights past the count are left over from other data or never written, so a remap entry that
    // points there gives 0.
    const u32 held =
        anim.mCount < cSkinBlendShapes::kMaxWeights ? anim.mCount : cSkinBlendShapes::kMaxWeights;
    for (u32 i = 0; i < out.mCount; ++i)
    {
        const u32 k = mIdxBlendRemap[i];
        out.mWeights[i] = k < held ? anim.mWeights[k] : 0.0f;
    }
    // Written after the loop so that the slot for unmatched targets reads 0 whatever the loop
    // stored.
    out.mWeights[kNoWeight] = 0.0f;
}

// Gives the host address of a block, or null when no palette was allocated. With 40 entries block
// 1 starts 40 entries in; it exists only if the allocation asked for the shadow block, which the
// caller has to know.
const cMatrix* cModelSkinBase::PaletteOf(const Scene::BonePalettes& palettes, u32 block)
{
    if (palettes.mBonePaletteRef == 0 || palettes.mPaletteSize == 0)
    {
        return nullptr;
    }
    const u32 offset = block * palettes.mPaletteSize * ModelSkin::kEntryBytes;
    return static_cast<const cMatrix*>(OSConsoleToHost(palettes.mBonePaletteRef + offset));
}

// Builds the palette of one level for a pose, and behind it a second block for the projected
// shadow when shadowProj is given. False leaves out empty, which PaletteOf turns into null. The
// remap must have been built for the current model.
bool cModelSkinBase::BuildBoneMatrices(const cSkinBones& bones, u32 boneCount, const cMatrix& xform, u32 lod,
                                       Scene::BonePalettes& out, const sRenderView& view,
                                       const cMatrix* shadowProj)
{
    // Cleared before the first check so that a failure cannot leave the palette of an earlier
    // frame in place.
    out = Scene::BonePalettes{};
    const SBoneMapping map = BoneMap(mModel);
    if (!map || !mLayout.LevelOk(lod))
    {
        return false;
    }
    const u32 size = mLayout.paletteSize[lod];
    if (!Scene::Allocate_MatrixPalette(size, out, shadowProj != nullptr))
    {
        return false;
    }
    // The range covers the head and the bones held in the variable, as boneCount has already been
    // limited to its size. The flush changes no values, which is why const may be cast away.
    DCFlushRange(const_cast<cSkinBones*>(&bones), cSkinBones::GetSize(boneCount));
    // Model bone i carried by the model transform, its model-to-bone matrix,
    // its animated bone and the view.
    cMatrix matrices[ModelFile::kMaxBones];
    // Worked out once per bone and not per palette entry, since several entries can draw on the
    // same bone.
    for (u32 i = 0; i < mLayout.realBones; ++i)
    {
        matrices[i] =
            xform * map.aModel2Bone(i) * AnimatedBone(bones, boneCount, mIdxRemap[i]) * view.mRenderMat;
    }
    const cMatrix toShadow = shadowProj != nullptr ? ToShadow(view, *shadowProj) : cMatrix{};
    u8* palette = static_cast<u8*>(OSConsoleToHost(out.mBonePaletteRef));
    const Bytes::ConsoleImage& image = mModel.GetImage();
    for (u32 j = 0; j < size; ++j)
    {
        cMatrix entry;
        // An entry that cannot be resolved gets the view matrix alone, so that every slot of the
        // palette holds a defined transform.
        if (!ModelSkin::PaletteEntry(image, map, mLayout, lod, j, matrices, entry))
        {
            entry = view.mRenderMat;
        }
        ModelSkin::StoreEntry(palette + j * ModelSkin::kEntryBytes, entry);
        if (shadowProj != nullptr)
        {
            // The shadow block repeats the order of the first one: with 30 entries, entry 4 is
            // stored at 4 and again at 34.
            ModelSkin::StoreEntry(palette + (size + j) * ModelSkin::kEntryBytes, entry * toShadow);
        }
    }
    return true;
}

// One matrix per sub-model, where sub-model i uses bone i of the map. The view is not multiplied
// in as it is for palettes, because the rigid draw calls take the view matrix separately. apDest
// needs room for kMaxRigidSubModels and is left untouched when the layout does not allow rigid
// drawing.
void cModelSkinBase::BuildRigidMatrices(const cSkinBones& bones, u32 boneCount, cMatrix* apDest) const
{
    const SBoneMapping map = BoneMap(mModel);
    if (!map || !mLayout.rigidOk)
    {
        return;
    }
    for (u32 i = 0; i < mLayout.subModels && i < kMaxRigidSubModels; ++i)
    {
        apDest[i] = map.aModel2Bone(i) * AnimatedBone(bones, boneCount, mIdxRemap[i]);
    }
}

// ---- the skin ----------------------------------------------------------------------

cModelSkin::cModelSkin()
{
    mAsset.mpSkin = this;
    // The address of the member is handed over, not its value, so the asset keeps up when SetNode
    // replaces the reader.
    mAsset.mppPruvoBoneReader = &mpPruvoBoneReader;
    mSceneLights.Begin();
}

cModelSkin::~cModelSkin() = default;

// Puts a fresh skin into its default state. Reader pointers are nulled without being closed, so a
// skin that has been in use has to go through DeInit first.
void cModelSkin::Init()
{
    InitBase();
    mAsset.mpSkin = this;
    mAsset.mppPruvoBoneReader = &mpPruvoBoneReader;
    mpPruvoBoneReader = mpPruvoBlendShapeReader = nullptr;
    mpClipLocatorReader = mpLightLocatorReader = mpShadowLocatorReader = nullptr;
    mClipNodeIndex = 0;
    mAnimateFlag = true;
    mRigidAnimationFlag = false;
    mRGBA = 0x80808080u;
    mBaseLayer = 0;
    mFogEnable = true;
    mWorldIndex = 0;
    mFadeLevel = 0.0f;
    mClipScale = 1.0f;
    mShadowLevel = 1.0f;
    mLightSet = cLight::LIGHTSET_GLOBAL;
    mpGroupName = nullptr;
    mpNodeName = nullptr;
    mSpecularLevel = 0;
    mLightingType = SM::eLIT;
    mShadowType = SM::eNOSHADOW;
    mTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
    mSceneLights.Begin();
    mpCurrBones = nullptr;
    mCurrBoneCount = 0;
    mCurrClipLocation.BuildIdentity();
    mCurrClipBounds = EmptyBound();
    mCurrLightLocation.BuildIdentity();
    mCurrShadowLocation.BuildIdentity();
    mpCurrCullMat = nullptr;
    mpSceneLights = nullptr;
    mCurrShadowProj.BuildIdentity();
    mCurrBlends.mCount = 0;
    mCurrBlends.BuildZero();
    mCurrAnimBlends.mCount = 0;
    mCurrAnimBlends.BuildZero();
    mLastLightUpdatePosition.Set(0.0f, 0.0f, 0.0f, 0.0f);
    mLastShadowDir.Set(0.0f, -1.0f, 0.0f, 1.0f);
    mLastShadowLevel = 1.0f;
    // Light searches are spread over 100 frames.
    mLightUpdateCounter = static_cast<s32>(s_LightStagger);
    // The stagger runs from 0 to 100 and then starts over. Skins created in a row get 0, 1, 2 and
    // so on, so their countdowns run out in different frames.
    s_LightStagger = s_LightStagger + 1 > 100 ? 0 : s_LightStagger + 1;
    mCellIndex = -1;
    mLastKnownCellMask = Visibility::CellMask{};
    mLightCellMask.SetAll();
    mpNext = mpPrev = nullptr;
    mpSubordinates = nullptr;
    mShadowPrepass = false;
    mShadowPrepassMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    mShadowPrepassResolveMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    mShadowPrepassTexture = -1;
    mpCurrView = nullptr;
    mCurrShadowDir.Set(0.0f, -1.0f, 0.0f, 1.0f);
    mCurrShadowLevel = 0.0f;
}

void cModelSkin::DeInit()
{
    DeInitBase();
    const cTime now = RenderTime(mTimeline);
    // Going through the addresses of the members lets DestroyReader null each one, which keeps a
    // repeated DeInit from closing a reader twice.
    for (cPruvoReader** r : {&mpPruvoBoneReader, &mpPruvoBlendShapeReader, &mpClipLocatorReader,
                             &mpLightLocatorReader, &mpShadowLocatorReader})
    {
        DestroyReader(*r, now);
    }
    mClipNodeIndex = 0;
    mCurrBlends.BuildZero();
    mCurrAnimBlends.BuildZero();
    ModelCommon::ReleaseShadowPrepass(mShadowPrepass, mShadowPrepassResolveMaterial, mShadowPrepassMaterial,
                                      mShadowPrepassTexture);
}

// Returns 1 when the layer or group has changed and the asset was reloaded, and 0 when nothing was
// done, which includes a null or unknown group.
long cModelSkin::SetBaseLayer(const char* apGroupName, long aBaseLayer)
{
    if (apGroupName == nullptr || !LayerManager::LayerGroupExists(apGroupName))
    {
        return 0;
    }
    // Keeps the low 27 bits and extends their sign: 0x08000005 becomes 5 and 0x07FFFFFF becomes
    // -1. The comparison below needs this form because mBaseLayer is stored that way.
    const s32 layer = static_cast<s32>(static_cast<u32>(aBaseLayer) << 5) >> 5;
    const bool sameGroup = mpGroupName != nullptr && std::strcmp(mpGroupName, apGroupName) == 0;
    if (sameGroup && mBaseLayer == layer)
    {
        return 0;
    }
    // The pointer itself is kept and compared by its text on later calls, so the string has to
    // outlive the skin.
    mpGroupName = apGroupName;
    mBaseLayer = layer;
    mModel.pContextName = apGroupName;
    mModel.base_layer = layer;
    if (mpFadeModel != nullptr)
    {
        // The fade model shares the layer number but sits in the default fade group, whatever
        // group the skin is in.
        mpFadeModel->pContextName = LayerManager::GROUP_DEFAULT_FADE;
        mpFadeModel->base_layer = layer;
    }
    // The reload comes after the new group and layer have been written, so that a rebuild of the
    // model picks them up.
    gPloskAssetManager.AssetClientReload(&mAsset);
    return 1;
}

// Ties the skin to the node that publishes its bones and weights. A null name leaves that reader
// closed, and a skin without a bone reader has no pose to draw.
void cModelSkin::SetNode(const char* apNodeName, const char* apBonesVarName, const char* apBlendsVarName,
                         const cTime& aTime)
{
    // Kept as a pointer, because ValidateModelSettings opens the locators again from this name
    // after each load.
    mpNodeName = apNodeName;
    DestroyReader(mpPruvoBoneReader, aTime);
    DestroyReader(mpPruvoBlendShapeReader, aTime);
    if (apNodeName != nullptr && apBonesVarName != nullptr)
    {
        mpPruvoBoneReader = PRUVO::ReaderCreate(nullptr, apNodeName, apBonesVarName, "cSkinBones", aTime, 0);
    }
    if (apNodeName != nullptr && apBlendsVarName != nullptr)
    {
        mpPruvoBlendShapeReader =
            PRUVO::ReaderCreate(nullptr, apNodeName, apBlendsVarName, "cSkinBlendShapes", aTime, 0);
    }
    // The indices belong to the former variable, so they must be matched again even if the model
    // stays the same.
    mResolvedFlag = 0;
    gPloskAssetManager.AssetClientReload(&mAsset);
    // The node names of the locators come from the model, so this waits for one to be built. If
    // the model arrives later, ValidateModelSettings opens them from the load callback.
    if (mModel.IsDrawable())
    {
        const FileGeomModelGroup group = mModel.GetModel();
        if (group.clipnode() != 0 || group.litnode() != 0)
        {
            SetClipLocator(apNodeName, apBonesVarName, aTime);
            SetLightLocator(apNodeName, apBonesVarName, aTime);
        }
    }
    // Subordinates read the parent's variables through their own remaps, so those are out of date
    // as well.
    for (cModelSkinSubordinate* sub = mpSubordinates; sub != nullptr; sub = sub->mpNext)
    {
        sub->mResolvedFlag = 0;
        gPloskAssetManager.AssetClientReload(&sub->mAsset);
    }
}

namespace
{
// A locator reader of "BONESTACK.BONES.<name>" for the model's node name
// (the element as given when the model names none).
cPruvoReader* BoneLocator(const char* node, const char* element, const char* modelNode, const cTime& time)
{
    const char* name = modelNode != nullptr && modelNode[0] != '\0' ? modelNode : element;
    // A model node called "hip" gives the path "BONESTACK.BONES.hip".
    const std::string path = std::string("BONESTACK.BONES.") + name;
    return PRUVO::ReaderCreate(nullptr, node, path.c_str(), "cMatrix", time, 0);
}

bool Empty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}
} // namespace

// Opens the reader for the matrix that places the bounds, and finds which model bone it belongs
// to. Update needs that index to shift the bounds. The name stored in the model wins over the
// element name passed in.
void cModelSkin::SetClipLocator(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    // The old reader is closed before the names are checked, so passing an empty name is the way
    // to switch the locator off. Update then uses bone 0.
    DestroyReader(mpClipLocatorReader, aTime);
    mClipNodeIndex = 0;
    if (Empty(apNodeName) || Empty(apElementName))
    {
        return;
    }
    const FileGeomModelGroup group = mModel.GetModel();
    const char* clip = group ? NodeName(mModel, group.clipnode()) : nullptr;
    const char* name = !Empty(clip) ? clip : apElementName;
    const SBoneMapping map = BoneMap(mModel);
    const Bytes::ConsoleImage& image = mModel.GetImage();
    // If no bone carries the name, the index stays 0. Testing the map in the loop condition means
    // a model without one makes no pass.
    for (u32 i = 0; map && i < map.realBones() && i < ModelFile::kMaxBones; ++i)
    {
        const u32 at = map.ppBoneNames() + 4 * i;
        const u32 text =
            image.Contains(at, 4) ? Bytes::LoadBE32(image.bytes().data() + (at - image.base())) : 0;
        const char* bone = ModelFile::ResolveText(image, text);
        if (bone != nullptr && std::strcmp(bone, name) == 0)
        {
            mClipNodeIndex = i;
            break;
        }
    }
    mpClipLocatorReader = BoneLocator(apNodeName, apElementName, clip, aTime);
}

// Works as the clip locator does, but needs no bone index. With no reader open, a lit skin takes
// its light position from the clip matrix.
void cModelSkin::SetLightLocator(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    DestroyReader(mpLightLocatorReader, aTime);
    if (Empty(apNodeName) || Empty(apElementName))
    {
        return;
    }
    const FileGeomModelGroup group = mModel.GetModel();
    mpLightLocatorReader =
        BoneLocator(apNodeName, apElementName, group ? NodeName(mModel, group.litnode()) : nullptr, aTime);
}

// The element name is used whole here: no bone path is put in front and the model is not asked for
// a name, unlike the clip and light locators.
void cModelSkin::SetShadowLocator(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    DestroyReader(mpShadowLocatorReader, aTime);
    if (Empty(apNodeName) || Empty(apElementName))
    {
        return;
    }
    mpShadowLocatorReader = PRUVO::ReaderCreate(nullptr, apNodeName, apElementName, "cMatrix", aTime, 0);
}

void cModelSkin::SetShadowType(cModelSkinManager::eShadowType aType)
{
    // Must run before the type is stored, since it compares the old type with the new one to tell
    // whether prepass resources are to be taken or given back.
    ModelCommon::ChangeShadowPrepass(mShadowType == SM::ePROJECTED, aType == SM::ePROJECTED, mShadowPrepass,
                                     mShadowPrepassResolveMaterial, mShadowPrepassMaterial,
                                     mShadowPrepassTexture);
    mShadowType = aType;
}

// Settles what follows from the model after each load: lighting type, light set, rigid flag and
// locators.
void cModelSkin::ValidateModelSettings()
{
    if (!mModel.IsLoaded(true))
    {
        return;
    }
    const FileGeomModelGroup group = mModel.GetModel();
    // A flat skin was made so by request and keeps that over a reload; the other types follow from
    // the model.
    if (mLightingType != SM::eFLAT)
    {
        mLightingType = ModelCommon::GroupIsLit(group) ? SM::eLIT : SM::eNONE;
    }
    mLightSet = ModelCommon::LightSetOf(mLightSet, group.type());
    // Group type 3 is the rigidly animated one. A value set through SetRigidAnimationFlag holds
    // until the next load and is then replaced here.
    mRigidAnimationFlag = group.type() == 3;
    if (mpNodeName != nullptr && mpPruvoBoneReader != nullptr)
    {
        const cTime time = RenderTime(KESTRA::Clocks::m_ActiveTimeline);
        const char* clip = NodeName(mModel, group.clipnode());
        const char* lit = NodeName(mModel, group.litnode());
        if (!Empty(clip))
        {
            SetClipLocator(mpNodeName, clip, time);
        }
        if (!Empty(lit))
        {
            SetLightLocator(mpNodeName, lit, time);
        }
    }
}

// Reads this frame's pose, weights and locators and works out the clip bounds from them. False
// means there is no pose to draw. It has to run before culling and lighting, which use the
// locations and bounds it leaves in the skin.
bool cModelSkin::Update(cSkinBlendShapes& apBlends, cSkinBlendShapes& apAnimBlends, bool bLit, bool bShadow,
                        const cTime& aTime)
{
    const SBoneMapping map = BoneMap(mModel);
    mpCurrBones = nullptr;
    mCurrBoneCount = 0;
    if (!mAnimateFlag || !map)
    {
        // The static path: the pose is the bone data's origin.
        const cSkinBones* bones = ReadBones(mpPruvoBoneReader, aTime, mCurrBoneCount);
        // Without a bone map only a rigid model can be drawn here, as it needs no palette.
        if (!mAsset.IsLoaded() || bones == nullptr || (!mRigidAnimationFlag && !map))
        {
            return false;
        }
        mpCurrBones = bones;
        mCurrClipLocation = AnimatedBone(*bones, mCurrBoneCount, 0);
        mCurrClipLocation.wa.w = 1.0f;
        mCurrClipLocation.xa.w = mCurrClipLocation.ya.w = mCurrClipLocation.za.w = 0.0f;
        // The model's own bounds are taken as they are: no bones widen them and mClipScale is not
        // applied.
        mCurrClipBounds = mModel.bounds;
        mCurrLightLocation = mCurrShadowLocation = bones->mOrigin;
        return true;
    }
    // The read comes first: it finds the variable whose names are matched.
    const cSkinBones* bones = ReadBones(mpPruvoBoneReader, aTime, mCurrBoneCount);
    // The flag is set after both tables have been built, so a failed attempt is repeated on the
    // next call.
    if (mResolvedFlag == 0)
    {
        // Names are matched once the variable has been written: a variable
        // only read so far has no arrays yet.
        if (bones == nullptr || !BuildBoneMappingTable(mpPruvoBoneReader, false) ||
            !BuildBlendShapeMappingTable(mpPruvoBlendShapeReader))
        {
            return false;
        }
        mResolvedFlag = 1;
    }
    mpCurrBones = bones;
    if (PRUVO::ReaderUpdate(mpPruvoBlendShapeReader, &apAnimBlends, aTime))
    {
        // The read copies only the variable's weights: the count is held to
        // them, as the subordinates read it too.
        const cPruvoVar* var = mpPruvoBlendShapeReader->mpVar;
        // The size has to exceed the offset before the subtraction, which would wrap otherwise. No
        // room behind the offset gives a count of 0, hence no weights.
        const u32 held = var != nullptr && var->mSize > mpPruvoBlendShapeReader->mOffset
                             ? cSkinBlendShapes::GetCapacity(var->mSize - mpPruvoBlendShapeReader->mOffset)
                             : 0u;
        apAnimBlends.mCount = apAnimBlends.mCount < held ? apAnimBlends.mCount : held;
        // The weights in the variable's order are kept beside the mapped ones, because each
        // subordinate maps them again with its own table.
        MapBlends(apAnimBlends, apBlends);
    }
    else
    {
        apBlends.BuildZero();
        apBlends.mWeights[kNoWeight] = 0.0f;
    }
    // The clip matrix: its locator, else bone 0 (the origin without bones),
    // else the identity; the w column (0, 0, 0, 1).
    cMatrix clip;
    if (!PRUVO::ReaderUpdate(mpClipLocatorReader, &clip, aTime))
    {
        clip = bones != nullptr ? AnimatedBone(*bones, mCurrBoneCount, 0) : Identity();
    }
    // The inverse taken below is a 4x3 one, so the matrix must be a plain affine transform
    // whatever its source had in this column.
    clip.xa.w = clip.ya.w = clip.za.w = 0.0f;
    clip.wa.w = 1.0f;
    mCurrClipLocation = clip;
    // If the skin is not lit the reader is left alone and the former light location stays. The
    // shadow location below works the same way.
    if (bLit && !PRUVO::ReaderUpdate(mpLightLocatorReader, &mCurrLightLocation, aTime))
    {
        mCurrLightLocation = clip;
    }
    if (bShadow && !PRUVO::ReaderUpdate(mpShadowLocatorReader, &mCurrShadowLocation, aTime))
    {
        mCurrShadowLocation = clip;
    }
    // The model bounds and the shown subordinates', at the clip bone.
    cBound bounds = mModel.bounds;
    for (const cModelSkinSubordinate* sub = mpSubordinates; sub != nullptr; sub = sub->mpNext)
    {
        if (sub->mHiddenFlag == 0 && sub->mModel.IsDrawable() && Valid(sub->mModel.bounds))
        {
            bounds.update(sub->mModel.bounds);
        }
    }
    if (Valid(bounds) && mClipNodeIndex < mLayout.realBones)
    {
        // Moves the bounds from model space to the clip bone. Only the translation is used: with y
        // at -1.2, a box from 0 to 2 in height becomes -1.2 to 0.8.
        const cVector t = map.aModel2Bone(mClipNodeIndex).wa;
        const cVector move(t.x, t.y, t.z, 0.0f);
        bounds.min = bounds.min + move;
        bounds.max = bounds.max + move;
    }
    // The animated bones, in clip space.
    if (bones != nullptr)
    {
        const cMatrix toClip = clip.Invert4x3();
        cBound box = EmptyBound();
        // A rigid model poses sub-model i through remap entry i, so its sub-models are counted in
        // place of bones.
        const u32 n = mRigidAnimationFlag ? mLayout.subModels : mLayout.realBones;
        for (u32 i = 0; i < n && i < ModelFile::kMaxBones; ++i)
        {
            // The clip bone itself lands on the origin of this space, so the box holds the other
            // bones' distance from it and grows when limbs reach out.
            box.update(toClip.Apply(AnimatedBone(*bones, mCurrBoneCount, mIdxRemap[i]).wa));
        }
        const cVector size = box.size();
        // A box without extent means that the bones share a single point, and then the model
        // bounds are enough.
        if (size.x > 0.0f || size.y > 0.0f || size.z > 0.0f)
        {
            GrowByPoints(bounds, box, mRigidAnimationFlag ? g_ShadowReach / 10.0f : kBoneReach);
        }
    }
    // Scales about the centre: a side of 4 with a scale of 1.5 gets a half length of 3 and so
    // becomes 6.
    if (mClipScale != 1.0f && Valid(bounds))
    {
        const cVector c = bounds.center();
        const cVector half = bounds.size() * (0.5f * mClipScale);
        bounds.min = c - half;
        bounds.max = c + half;
    }
    mCurrClipBounds = bounds;
    return bones != nullptr;
}

// Returns the lights for this frame, or null when the skin needs none. A search costs more than
// the reuse of the last result, so a skin that stands still and casts no shadow repeats it until
// the countdown runs out.
const cSceneLights* cModelSkin::UpdateLighting(sRenderView& aView, cVector& shadowDir, f32& shadowLevel,
                                               bool updateLightCellMask)
{
    const bool target = (mLightSet & cLight::LIGHTSET_TARGET) != 0;
    // A skin without lighting is still searched for if its light set asks for target lights.
    if (mLightingType == SM::eNONE && !target)
    {
        return nullptr;
    }
    --mLightUpdateCounter;
    const cVector position = mCurrLightLocation.wa;
    const cVector moved = position - mLastLightUpdatePosition;
    // A counter of 2 drops to 1 and still reuses the result; a counter of 1 drops to 0 and
    // searches. Shadow casters and target sets search on each call, since their results must
    // follow the frame.
    if (mShadowType == SM::eNOSHADOW && mLightUpdateCounter >= 1 && !target && moved % moved <= kMoved)
    {
        shadowDir = mLastShadowDir;
        shadowLevel = mLastShadowLevel;
        return &mSceneLights;
    }
    if (updateLightCellMask)
    {
        // The cells are taken at the light position and not over the whole bounds, starting from
        // those the skin was last known to be in.
        mLightCellMask = Visibility::VisibilityModule::CellMaskFromPoint(mLastKnownCellMask, position);
    }
    u32 mask = cLight::eMASK_DIRECTIONAL | cLight::eMASK_AMBIENT | cLight::eMASK_POINT;
    if (mShadowType != SM::eNOSHADOW)
    {
        mask |= cLight::eMASK_RIM;
    }
    // Palettes have the view multiplied in, so their vertices end up in camera space and the
    // lights must match. Rigid matrices leave the view out, hence world space.
    const bool changed = cLights::GetSingleton()->FindLocalLights(
        aView, mSceneLights, shadowDir, shadowLevel, mCurrClipBounds, mCurrClipLocation,
        mRigidAnimationFlag ? cLights::eLIGHTSPACE_WORLD : cLights::eLIGHTSPACE_CAMERA, mSpecularLevel,
        updateLightCellMask ? &mLightCellMask : nullptr, &position, mLightSet,
        mLightingType != SM::eNONE ? cLights::LOCALLIGHT_DYNAMIC : cLights::LOCALLIGHT_PRELIT, mask, nullptr,
        SM::GetSingleton()->mpDebugTarget == this);
    mLightUpdateCounter =
        ModelCommon::NextLightCount(mLightUpdateCounter, changed || mShadowType == SM::ePROJECTED,
                                    sModelSkinFXLightUpdateInterval, sModelSkinLightUpdateInterval);
    // Position, direction and level are stored together because the reuse branch returns the last
    // two on the strength of the first.
    mLastLightUpdatePosition = position;
    mLastShadowDir = shadowDir;
    mLastShadowLevel = shadowLevel;
    return &mSceneLights;
}

// ---- the subordinate ---------------------------------------------------------------

void cModelSkinSubordinate::Init()
{
    InitBase();
    mpNext = mpPrev = nullptr;
    mpParent = nullptr;
    mBonePalettes = Scene::BonePalettes{};
    mCurrBlends.mCount = 0;
    mCurrBlends.BuildZero();
}

// Links the subordinate into the parent's list and points its asset at the parent's reader member.
// It therefore follows a reader that SetNode replaces, but the link must be undone before the
// parent goes away.
void cModelSkinSubordinate::AttachParent(cModelSkin& parent)
{
    mpParent = &parent;
    ModelCommon::LinkHead(parent.mpSubordinates, this);
    mAsset.mpSkinBase = this;
    mAsset.mpSkin = nullptr;
    mAsset.mppPruvoBoneReader = &parent.mpPruvoBoneReader;
}

// Cuts the links to the parent and cleans the model; a second call finds no parent and just cleans
// again. The object stays allocated and its asset client registered until the manager destroys it.
void cModelSkinSubordinate::DetachParent()
{
    if (mpParent != nullptr)
    {
        ModelCommon::Unlink(mpParent->mpSubordinates, this);
    }
    mpParent = nullptr;
    mAsset.mppPruvoBoneReader = nullptr;
    mResolvedFlag = 0;
    DeInitBase();
}

// Called while the parent is drawn, after the parent's own Update has filled mCurrAnimBlends. If
// the names cannot be matched yet, mResolvedFlag stays 0 and DrawSkin passes over this
// subordinate.
void cModelSkinSubordinate::Update()
{
    if (mpParent == nullptr)
    {
        return;
    }
    if (mResolvedFlag == 0)
    {
        // With true, bones that the variable does not have follow bone 0 without raising the
        // mismatch flag.
        if (!BuildBoneMappingTable(mpParent->mpPruvoBoneReader, true) ||
            !BuildBlendShapeMappingTable(mpParent->mpPruvoBlendShapeReader))
        {
            return;
        }
        mResolvedFlag = 1;
    }
    MapBlends(mpParent->mCurrAnimBlends, mCurrBlends);
}

// ---- the manager -------------------------------------------------------------------

cModelSkinManager* cModelSkinManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelSkinManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    // Skins come from the fixed pool set up below, while subordinates and fade models are taken
    // straight from this allocator.
    mpBaseAllocator = allocator;
    // A second start gives the first pool back.
    mAllocator.DeInit();
    (void)mAllocator.Init("ModelSkinManager", sizeof(cModelSkin), kSlots, allocator,
                          cSlotAllocator::SFB_HEAPALLOC);
    mpSkins = mpHiddenSkins = nullptr;
    // The draw code takes the low 24 bits of both shadow colours and puts the strength of the
    // shadow in the top byte.
    mBlobColour = 0x80808080u;
    mSilhouetteColour = 0x40000000u;
    mMipmapBias = 0.0f;
    mpDebugTarget = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cModelSkinManager::PostDeInit()
{
    mAllocator.DeInit();
    mpSkins = mpHiddenSkins = nullptr;
    return eCALL_SUCCESS;
}

// The hidden flag decides which list is meant, both here and in Unlink. It must therefore not
// change while the skin is linked; SetHiddenFlag shows the order to keep.
void cModelSkinManager::LinkHead(cModelSkin* apSkin)
{
    ModelCommon::LinkHead(apSkin->mHiddenFlag != 0 ? mpHiddenSkins : mpSkins, apSkin);
}

void cModelSkinManager::Unlink(cModelSkin* apSkin)
{
    ModelCommon::Unlink(apSkin->mHiddenFlag != 0 ? mpHiddenSkins : mpSkins, apSkin);
}

// Builds a skin in a pool slot and registers its asset. Gives null for a null name or when no slot
// is left.
cModelSkin* cModelSkinManager::Create(const char* apModelName, unsigned long aBaseLayer)
{
    if (apModelName == nullptr)
    {
        return nullptr;
    }
    void* slot = mAllocator.Alloc(sizeof(cModelSkin), "ModelSkinManager::Create", 0);
    if (slot == nullptr)
    {
        return nullptr;
    }
    cModelSkin* skin = new (slot) cModelSkin();
    skin->Init();
    (void)skin->SetBaseLayer(skin->mpGroupName, static_cast<long>(aBaseLayer));
    // Init leaves the group name null, so SetBaseLayer returns without storing anything and the
    // layer is set here directly, with the same 27-bit sign extension.
    skin->mBaseLayer = static_cast<s32>(static_cast<u32>(aBaseLayer) << 5) >> 5;
    skin->mModel.Init(apModelName, skin->mpGroupName, static_cast<long>(aBaseLayer),
                      cModelRender::eTYPE_NORMAL, false);
    // The resource identifier is data: its name hash is read big-endian.
    skin->mAsset.mFileId.SetFileName(Bytes::LoadBE32(reinterpret_cast<const u8*>(apModelName)), "Jx3");
    // The skin is complete and linked before its asset is added, so the load callback can come at
    // once or later.
    LinkHead(skin);
    (void)gPloskAssetManager.AssetClientAdd(&skin->mAsset, &skin->mAsset.mFileId);
    return skin;
}

// The file is looked up by apModelName while the model itself is named apHybridName; group and
// layer come from the parent. The result is in no list of the manager's and is reached through its
// parent.
cModelSkinSubordinate* cModelSkinManager::CreateSubordinate(const char* apModelName, cModelSkin& parent,
                                                            const char* apHybridName)
{
    if (apModelName == nullptr || mpBaseAllocator == nullptr)
    {
        return nullptr;
    }
    void* block = mpBaseAllocator->Alloc(sizeof(cModelSkinSubordinate), "ModelSkinManager::CreateSubordinate",
                                         0, 16, 0);
    if (block == nullptr)
    {
        return nullptr;
    }
    cModelSkinSubordinate* sub = new (block) cModelSkinSubordinate();
    sub->Init();
    sub->AttachParent(parent);
    sub->mModel.Init(apHybridName, parent.mpGroupName, parent.mBaseLayer, cModelRender::eTYPE_NORMAL, false);
    sub->mAsset.mFileId.SetFileName(Bytes::LoadBE32(reinterpret_cast<const u8*>(apModelName)), "Jx3");
    (void)gPloskAssetManager.AssetClientAdd(&sub->mAsset, &sub->mAsset.mFileId);
    return sub;
}

void cModelSkinManager::Destroy(cModelSkin* apSkin)
{
    if (apSkin == nullptr)
    {
        return;
    }
    // DetachParent takes the first entry off the list, which is what ends this loop. The
    // subordinates are cut loose but not freed; whoever created them still has to destroy them.
    while (apSkin->mpSubordinates != nullptr)
    {
        apSkin->mpSubordinates->DetachParent();
    }
    // The client is removed before anything is torn down, so that no load callback reaches a
    // half-cleared skin.
    gPloskAssetManager.AssetClientRemove(&apSkin->mAsset);
    Unlink(apSkin);
    // Freed ahead of DeInit, which would otherwise clean a fade model that is about to go anyway.
    ModelCommon::FreeFadeModel(mpBaseAllocator, apSkin->mpFadeModel);
    apSkin->DeInit();
    if (mpDebugTarget == apSkin)
    {
        mpDebugTarget = nullptr;
    }
    apSkin->~cModelSkin();
    mAllocator.Free(apSkin, sizeof(cModelSkin));
}

void cModelSkinManager::Destroy(cModelSkinSubordinate* apSub)
{
    if (apSub == nullptr)
    {
        return;
    }
    apSub->DetachParent();
    gPloskAssetManager.AssetClientRemove(&apSub->mAsset);
    // DetachParent has cleaned the model already; this pass covers whatever a load put there
    // before the client was removed.
    apSub->DeInitBase();
    apSub->~cModelSkinSubordinate();
    mpBaseAllocator->Free(apSub, sizeof(cModelSkinSubordinate));
}

// Unlinks under the old flag and links under the new one, because the flag picks the list. Any
// nonzero value hides the skin, and hidden skins are not collected by Render.
void cModelSkinManager::SetHiddenFlag(cModelSkin* apSkin, unsigned long aBits)
{
    if (apSkin == nullptr || static_cast<u32>(aBits) == apSkin->mHiddenFlag)
    {
        return;
    }
    Unlink(apSkin);
    apSkin->mHiddenFlag = static_cast<u32>(aBits);
    LinkHead(apSkin);
}

// Subordinates have one list whatever the flag says, so it is stored and then tested when bounds,
// draws and silhouettes are made.
void cModelSkinManager::SetHiddenFlag(cModelSkinSubordinate* apSub, unsigned long aBits)
{
    if (apSub != nullptr)
    {
        apSub->mHiddenFlag = static_cast<u32>(aBits);
    }
}

void cModelSkinManager::SetRigidAnimationFlag(cModelSkin* apSkin, unsigned long aBits)
{
    // Only the lowest bit counts: 3 turns the flag on and 2 turns it off.
    SetField(apSkin, &cModelSkin::mRigidAnimationFlag, (aBits & 1u) != 0);
}

void cModelSkinManager::SetModulatedColor(cModelSkin* apSkin, u32 aColour)
{
    if (apSkin != nullptr)
    {
        apSkin->mModel.mModulateColor = aColour;
    }
}

void cModelSkinManager::SetFogEnable(cModelSkin* apSkin, bool aOn)
{
    SetField(apSkin, &cModelSkin::mFogEnable, aOn);
}

void cModelSkinManager::SetSpecularLevel(cModelSkin* apSkin, s32 aLevel)
{
    SetField(apSkin, &cModelSkin::mSpecularLevel, aLevel);
}

void cModelSkinManager::SetWorldIndex(cModelSkin* apSkin, u32 aWorld)
{
    SetField(apSkin, &cModelSkin::mWorldIndex, aWorld);
}

// 0 is fully shown and 1 fully faded: the draw alpha is 128 * (1 - level), so 0.25 gives 96.
void cModelSkinManager::SetFadeLevel(cModelSkin* apSkin, f32 aLevel)
{
    SetField(apSkin, &cModelSkin::mFadeLevel, aLevel);
}

void cModelSkinManager::SetClipScale(cModelSkin* apSkin, f32 aScale)
{
    SetField(apSkin, &cModelSkin::mClipScale, aScale);
}

void cModelSkinManager::SetShadowLevel(cModelSkin* apSkin, f32 aLevel)
{
    SetField(apSkin, &cModelSkin::mShadowLevel, aLevel);
}

void cModelSkinManager::SetLightingType(cModelSkin* apSkin, eLightingType aType)
{
    // Flat is the one type that can be asked for. Lit and unlit follow from the model when it is
    // loaded, so requests for them are ignored.
    if (apSkin != nullptr && aType == eFLAT)
    {
        apSkin->mLightingType = eFLAT;
    }
}

void cModelSkinManager::SetShadowType(cModelSkin* apSkin, eShadowType aType)
{
    if (apSkin != nullptr)
    {
        apSkin->SetShadowType(aType);
    }
}

long cModelSkinManager::SetBaseLayer(cModelSkin* apSkin, const char* apGroupName, long aBaseLayer)
{
    return apSkin != nullptr ? apSkin->SetBaseLayer(apGroupName, aBaseLayer) : 0;
}

void cModelSkinManager::SetNode(cModelSkin* apSkin, const char* apNodeName, const char* apBonesVarName,
                                const char* apBlendsVarName, const cTime& aTime)
{
    if (apSkin != nullptr)
    {
        apSkin->SetNode(apNodeName, apBonesVarName, apBlendsVarName, aTime);
    }
}

void cModelSkinManager::SetClipLocator(cModelSkin* apSkin, const char* apNodeName, const char* apElementName,
                                       const cTime& aTime)
{
    if (apSkin != nullptr)
    {
        apSkin->SetClipLocator(apNodeName, apElementName, aTime);
    }
}

void cModelSkinManager::SetLightLocator(cModelSkin* apSkin, const char* apNodeName, const char* apElementName,
                                        const cTime& aTime)
{
    if (apSkin != nullptr)
    {
        apSkin->SetLightLocator(apNodeName, apElementName, aTime);
    }
}

void cModelSkinManager::SetShadowLocator(cModelSkin* apSkin, const char* apNodeName,
                                         const char* apElementName, const cTime& aTime)
{
    if (apSkin != nullptr)
    {
        apSkin->SetShadowLocator(apNodeName, apElementName, aTime);
    }
}

void cModelSkinManager::SetFadeEnable(cModelSkin* apSkin, bool aOn)
{
    if (apSkin == nullptr)
    {
        return;
    }
    // If the asset is loaded, the fade model is given its data at once; otherwise it gets null and
    // OnLoad builds it. Asking twice keeps the first one.
    if (aOn && apSkin->mpFadeModel == nullptr)
    {
        const cModelSkinAsset& asset = apSkin->mAsset;
        apSkin->mpFadeModel = ModelCommon::MakeFadeModel(
            mpBaseAllocator, "ModelSkinManager::FadeEnable", apSkin->mModel, 1,
            asset.IsLoaded() ? asset.mpData : nullptr, asset.mSize, apSkin->mpPruvoBoneReader);
    }
    else if (!aOn)
    {
        ModelCommon::FreeFadeModel(mpBaseAllocator, apSkin->mpFadeModel);
    }
}

// The index counts in the model's bone order, not in that of the bone variable. Null for an index
// past the model's bones.
const char* cModelSkinManager::GetBoneName(const cModelSkin* apSkin, u32 aIndex) const
{
    if (apSkin == nullptr)
    {
        return nullptr;
    }
    const SBoneMapping map = BoneMap(apSkin->mModel);
    if (!map || aIndex >= map.realBones())
    {
        return nullptr;
    }
    const Bytes::ConsoleImage& image = apSkin->mModel.GetImage();
    const u32 at = map.ppBoneNames() + 4 * aIndex;
    return image.Contains(at, 4)
               ? ModelFile::ResolveText(image, Bytes::LoadBE32(image.bytes().data() + (at - image.base())))
               : nullptr;
}

u32 cModelSkinManager::GetMorphTargets(const cModelSkin* apSkin) const
{
    const FileGeomModelGroup group = apSkin != nullptr ? apSkin->mModel.GetModel() : FileGeomModelGroup();
    return group ? group.morphTargets() : 0u;
}

const char* cModelSkinManager::GetModelName(const cModelSkin* apSkin) const
{
    return apSkin != nullptr ? apSkin->mModel.name : nullptr;
}

cModelRender* cModelSkinManager::GetpModel(cModelSkin* apSkin) const
{
    return apSkin != nullptr ? &apSkin->mModel : nullptr;
}

cModelRender* cModelSkinManager::GetpModel(cModelSkinSubordinate* apSub) const
{
    return apSub != nullptr ? &apSub->mModel : nullptr;
}

// True says that name matching has been done for the current model and node, not that every bone
// found a match.
bool cModelSkinManager::IsBoneRemapValid(const cModelSkin* apSkin) const
{
    return apSkin != nullptr && apSkin->mResolvedFlag != 0;
}

bool cModelSkinManager::IsBoneRemapValid(const cModelSkinSubordinate* apSub) const
{
    return apSub != nullptr && apSub->mResolvedFlag != 0;
}

// The mask is renewed in Collect while cell culling is on; without it the last value stays.
Visibility::CellMask cModelSkinManager::GetCellMask(const cModelSkin* apSkin) const
{
    return apSkin != nullptr ? apSkin->mLastKnownCellMask : Visibility::CellMask{};
}

// ---- drawing -----------------------------------------------------------------------

bool cModelSkinManager::Collect(sRenderView& view, cModelSkin& skin, bool cellCull,
                                const Visibility::CellMask* visible)
{
    cModelRender& model = skin.mModel;
    // Kinds 1 and 2 are turned away below together with skins that belong to another world than
    // the view's.
    const u32 kind = ModelKind(model);
    if (!skin.mAsset.IsLoaded() || skin.mWorldIndex != view.mWorldIndex || !model.IsDrawable() || kind == 1 ||
        kind == 2)
    {
        return false;
    }
    // These two types are placed at the shadow locator, so it is read for them alone.
    const bool shadow = skin.mShadowType == eQBLOB || skin.mShadowType == eQSQUARE;
    if (!skin.Update(skin.mCurrBlends, skin.mCurrAnimBlends, skin.mLightingType == eLIT, shadow,
                     RenderTime(skin.mTimeline)))
    {
        return false;
    }
    skin.mpCurrView = &view;
    skin.mpCurrCullMat = nullptr;
    const cBound& bounds = skin.mCurrClipBounds;
    if (cellCull)
    {
        // Turns the bounds into an oriented box: the clip matrix supplies the axes, and its origin
        // is moved to the centre of the bounds. Cell tests take the box as a matrix plus half
        // lengths.
        const cVector half = bounds.size() * 0.5f;
        cMatrix box = skin.mCurrClipLocation;
        box.wa = box.Apply(bounds.center());
        skin.mLastKnownCellMask =
            Visibility::VisibilityModule::CellMaskFromOBBox(box, half, skin.mLastKnownCellMask);
        // The visible mask may be null in general, but cellCull is set only when it is not.
        if ((skin.mLastKnownCellMask & *visible).IsEmpty())
        {
            return false;
        }
        skin.mCellIndex =
            Visibility::VisibilityModule::CellFromCellMaskContainingPoint(skin.mLastKnownCellMask, box.wa);
        // A cell seen through a teleportal is drawn with that portal's view. View 0 is treated as
        // no portal, and the caller's view stays.
        sRenderView* teleport = Visibility::CVisibilityCull::GetTeleportalViewForCell(view, skin.mCellIndex);
        if (teleport != nullptr && teleport != &Visibility::CVisibilityCull::GetTeleportalView(0))
        {
            skin.mpCurrView = teleport;
        }
        // Kept for DrawSkin, which sets the culling matrix again because other skins are tested in
        // between.
        skin.mpCurrCullMat = Visibility::CVisibilityCull::GetMatrixForCell(skin.mLastKnownCellMask);
    }
    Culling::Object_CalcVisibility_SetMat(skin.mCurrClipLocation);
    u32 clip = 0;
    f32 n = 0.0f;
    f32 f = 1.0f;
    if (!Valid(bounds) || Culling::Object_CalcVisibility_FromSetMat(bounds, clip, n, f) == 0)
    {
        return false;
    }
    // Uses the same formula as the draw alpha, so a skin that would get alpha 0 is dropped before
    // a palette is spent on it: level 1 gives 0 and goes, level 0.5 gives 64 and stays.
    if (skin.mFadeLevel != 0.0f && FloatToS32(128.0f * (1.0f - skin.mFadeLevel)) <= 0)
    {
        return false;
    }
    return true;
}

void cModelSkinManager::DrawLitShadow(sRenderView& view, cModelSkin& skin,
                                      const Scene::BonePalettes& palettes, const cMatrix* rigid, u32 lod)
{
    // The light's shadow level, already faded by distance, times the skin's own. At 0.5 the alpha
    // is 64, and a blob colour of 0x80808080 becomes 0x40808080.
    const f32 level = skin.mCurrShadowLevel * skin.mShadowLevel;
    const u32 alpha = FloatToByteSaturated(128.0f * level);
    const cBound& bounds = skin.mCurrClipBounds;
    const cVector size = bounds.size();
    const cMatrix& clip = skin.mCurrClipLocation;
    ShadowRender* shadows = ShadowRender::GetSingleton();
    const u32 colour = (mBlobColour & 0x00FFFFFFu) | (alpha << 24);
    const short image = skin.mShadowType == eQSQUARE || skin.mShadowType == eSQUARE
                            ? shadows->GetSquareShadowImage()
                            : shadows->GetBlobShadowImage();
    switch (skin.mShadowType)
    {
    case eQBLOB:
    case eQSQUARE:
        if (skin.mShadowLevel != 0.0f)
        {
            // The diagonal of the footprint, so the quad covers the model at any turn: sides of 3
            // and 4 give 5.
            const f32 s = std::sqrt(size.x * size.x + size.z * size.z);
            shadows->RenderQShadow(view, skin.mCurrShadowLocation, cVector(s, 0.0f, s, 0.0f),
                                   cVector(0.0f, 0.0f, 0.0f, 0.0f), image, colour, true);
        }
        break;
    case eBLOB:
    case eSQUARE:
        if (skin.mShadowLevel != 0.0f && !shadows->IsModuleDisabled())
        {
            // Half the mean of the two footprint sides: with 2 and 4 the half width is 1.5 and the
            // full width 3. The heights are fixed and do not follow the model.
            const f32 w = 0.25f * (size.x + size.z);
            const cVector half(w, 1.1f, w, 0.0f);
            const cVector full(2.0f * w, 2.2f, 2.0f * w, 0.0f);
            cMatrix proj;
            if (shadows->CalcShadowProj(clip, half, full, cVector(0.0f, -1.0f, 0.0f, 0.0f), proj))
            {
                cModelInstanceManager::GetSingleton()->RenderVerticalShadow(&view, clip, full, proj, image,
                                                                            colour);
            }
        }
        break;
    case ePROJECTED:
    {
        if (!(level > 0.0f))
        {
            break;
        }
        // If the prepass texture cannot be set, the skin falls back to the shared dynamic shadow
        // image, and the material chosen below follows this same flag.
        const bool prepass =
            skin.mShadowPrepass && shadows->SetPrepassTextureMemory(skin.mShadowPrepassTexture);
        if (prepass)
        {
            shadows->SetDynamicShadowPrepassImage(skin.mShadowPrepassResolveMaterial);
        }
        // Opens the silhouette image. From here on Destroy has to close it before the result is
        // used as a material, and Next comes after the shadow has been drawn.
        if (!shadows->Create(true, prepass))
        {
            break;
        }
        // Block 1 holds the entries carried through the shadow projection. DrawSkin allocates it
        // for this shadow type, which is why it can be asked for here.
        const cMatrix* silhouette = SilhouettePalette(skin, palettes, 1);
        if (rigid != nullptr || silhouette != nullptr)
        {
            shadows->RenderObjectShadow(view, skin.mModel, clip, bounds, rigid, silhouette,
                                        skin.mCurrBlends.mWeights, lod, skin.mCurrShadowProj,
                                        skin.mRigidAnimationFlag);
        }
        // Their palettes were built while the skin was drawn, and those not drawn this frame have
        // an empty one, so they cast nothing.
        for (cModelSkinSubordinate* sub = skin.mpSubordinates; sub != nullptr; sub = sub->mpNext)
        {
            const cMatrix* subPalette = SilhouettePalette(*sub, sub->mBonePalettes, 1);
            if (sub->mHiddenFlag == 0 && subPalette != nullptr)
            {
                shadows->RenderObjectShadow(view, sub->mModel, clip, bounds, nullptr, subPalette,
                                            sub->mCurrBlends.mWeights, lod, skin.mCurrShadowProj, false);
            }
        }
        (void)shadows->Destroy();
        const short material = prepass ? skin.mShadowPrepassMaterial : shadows->GetDynamicShadowImage();
        cBound caster;
        // The area that receives the shadow reaches past the model along the light direction, so
        // the caster's bounds are drawn out by g_ShadowReach.
        CalcShadowCasterBounds(bounds, clip, skin.mCurrShadowDir, g_ShadowReach, caster);
        cModelInstanceManager::GetSingleton()->RenderShadow(
            &view, skin.mCurrShadowProj, material, skin.mCellIndex, caster,
            (mSilhouetteColour & 0x00FFFFFFu) | (alpha << 24));
        (void)shadows->Next();
        break;
    }
    case ePROJECTEDGEOM:
        // The level decides here whether the shadow is drawn at all; its strength is the fixed
        // colour passed below. The geometry is drawn in the view, hence block 0.
        if (level > 0.0f)
        {
            const cMatrix* silhouette = SilhouettePalette(skin, palettes, 0);
            if (rigid != nullptr || silhouette != nullptr)
            {
                shadows->RenderProjectedSkinnedGeometryShadow(
                    view, skin.mCurrShadowDir, skin.mModel, clip, bounds, rigid, silhouette,
                    skin.mCurrBlends.mWeights, lod, 0x40000000u, skin.mRigidAnimationFlag);
            }
            for (cModelSkinSubordinate* sub = skin.mpSubordinates; sub != nullptr; sub = sub->mpNext)
            {
                const cMatrix* subPalette = SilhouettePalette(*sub, sub->mBonePalettes, 0);
                if (sub->mHiddenFlag == 0 && subPalette != nullptr)
                {
                    shadows->RenderProjectedSkinnedGeometryShadow(
                        view, skin.mCurrShadowDir, sub->mModel, clip, bounds, nullptr, subPalette,
                        sub->mCurrBlends.mWeights, lod, 0x40000000u, false);
                }
            }
        }
        break;
    default:
        break;
    }
}

// Chooses one of three poses for the skin (bone palette, rigid matrices, or a palette that repeats
// the origin) and then the draw call for its lighting type, fog and fade. It relies on the lights,
// bounds and shadow projection that Render prepared.
void cModelSkinManager::DrawSkin(sRenderView& aView, cModelSkin& skin)
{
    sRenderView& view = skin.mpCurrView != nullptr ? *skin.mpCurrView : aView;
    // Set for each skin because its view can be a teleportal's; Render puts the caller's view back
    // after the last one.
    RenderRegionManager::SetCulling_Params(view.mRegionHandle, view.mRenderMat, view.mCullMat,
                                           view.mCullScisMat, view.mCullTileMatrices);
    const cMatrix& clip = skin.mCurrClipLocation;
    if (skin.mpCurrCullMat != nullptr)
    {
        Culling::Object_CalcVisibility_SetMat(clip, *skin.mpCurrCullMat);
    }
    else
    {
        Culling::Object_CalcVisibility_SetMat(clip);
    }
    // A subordinate casts a silhouette only with a palette built this frame.
    for (cModelSkinSubordinate* sub = skin.mpSubordinates; sub != nullptr; sub = sub->mpNext)
    {
        sub->mBonePalettes = Scene::BonePalettes{};
    }
    cModelRender& model = skin.mModel;
    const FileGeomModelGroup group = model.GetModel();
    const cBound& bounds = skin.mCurrClipBounds;
    const cVector centre = clip.Apply(bounds.center());
    u32 lod = static_cast<u32>(model.FindLOD(clip, view.mCam, bounds, &centre));
    const bool rigid = skin.mRigidAnimationFlag;
    const bool animated = skin.mAnimateFlag && BoneMap(model);
    const cSkinBones* bones = skin.mpCurrBones;
    Scene::BonePalettes palettes{};
    const cMatrix* rigidBones = nullptr;
    // If the palette cannot be built it stays empty, and the null test further down ends the draw.
    if (bones != nullptr && animated && !rigid)
    {
        (void)skin.BuildBoneMatrices(*bones, skin.BoneCount(), group.model_xform(), lod, palettes, view,
                                     skin.mShadowType == ePROJECTED ? &skin.mCurrShadowProj : nullptr);
    }
    else if (bones != nullptr && rigid && skin.mLayout.rigidOk)
    {
        if (animated)
        {
            skin.BuildRigidMatrices(*bones, skin.BoneCount(), s_RigidBones);
        }
        else
        {
            for (u32 i = 0; i < skin.mLayout.subModels && i < kMaxRigidSubModels; ++i)
            {
                // A rigid model that is not animated stands as a whole at the origin of the bone
                // data.
                s_RigidBones[i] = bones->mOrigin;
            }
        }
        rigidBones = s_RigidBones;
    }
    else if (bones != nullptr && !rigid && skin.mLayout.LevelOk(0))
    {
        // Not animated: every palette entry is the bone data's origin, drawn
        // at the level the palette is sized for, with the projected shadow's
        // block when it casts one.
        lod = 0;
        const bool shadowBlock = skin.mShadowType == ePROJECTED;
        if (Scene::Allocate_MatrixPalette(skin.mLayout.paletteSize[0], palettes, shadowBlock))
        {
            u8* out = static_cast<u8*>(OSConsoleToHost(palettes.mBonePaletteRef));
            const u32 size = palettes.mPaletteSize;
            const cMatrix entry = bones->mOrigin * view.mRenderMat;
            // entry already contains the view, which ToShadow takes out again first.
            const cMatrix shadowEntry = shadowBlock ? entry * ToShadow(view, skin.mCurrShadowProj) : entry;
            for (u32 j = 0; j < size; ++j)
            {
                ModelSkin::StoreEntry(out + j * ModelSkin::kEntryBytes, entry);
                if (shadowBlock)
                {
                    ModelSkin::StoreEntry(out + (size + j) * ModelSkin::kEntryBytes, shadowEntry);
                }
            }
        }
        // Update does not read weights for a skin that is not animated, so old ones are cleared
        // here.
        skin.mCurrBlends.BuildZero();
    }
    const cMatrix* palette = cModelSkinBase::PaletteOf(palettes);
    if (palette == nullptr && rigidBones == nullptr)
    {
        return;
    }
    const u32 flags = skin.mFogEnable ? kFogEnableFlag : 0u;
    const bool fading = skin.IsFading();
    // 0x80 is full alpha. A level of 0.25 gives 96 and the colour 0x60808080; the limit of 255
    // catches negative levels, where -1.5 would give 320.
    const u32 alpha = fading ? static_cast<u32>(FloatToS32(128.0f * (1.0f - skin.mFadeLevel))) : 0x80u;
    const u32 colour = 0x00808080u | ((alpha > 255 ? 255 : alpha) << 24);
    // The fade model takes the place of the normal one, so IsFading must be true only while a fade
    // model exists.
    cModelRender& drawn = fading ? *skin.mpFadeModel : model;
    if (skin.mWorldIndex != 0)
    {
        (void)drawn.SetFrameMask(0);
    }
    Fogmap fog;
    // A skin that has a fade model is not fogged this way, even while it is fully shown, so the
    // fading and fogged branches below do not meet.
    const bool fogged =
        skin.mpFadeModel == nullptr && view.mWorldIndex == 0 &&
        cFogMapRender::GetSingleton()->InFog(view.mCam, clip, bounds, model.pContextName, fog, true);
    cVranerModule::SetVranerTime(RenderTime(skin.mTimeline));
    const float* weights = skin.mCurrBlends.mWeights;
    const cSceneLights* lights = skin.mpSceneLights;
    switch (skin.mLightingType)
    {
    case eNONE:
    {
        // Unlit skins get their quad shadow here, since DrawLitShadow runs for lit ones alone. It
        // is drawn before the model.
        if ((skin.mShadowType == eQBLOB || skin.mShadowType == eQSQUARE) && skin.mShadowLevel != 0.0f)
        {
            ShadowRender* shadows = ShadowRender::GetSingleton();
            const cVector size = bounds.size();
            // The blob takes the mean footprint side and the square about a third more: sides of 2
            // and 4 give 3 and 4.02.
            const f32 k = skin.mShadowType == eQBLOB ? 0.5f : 0.67f;
            const f32 s = k * (size.x + size.z);
            const u32 a = FloatToByteSaturated(128.0f * skin.mCurrShadowLevel * skin.mShadowLevel);
            shadows->RenderQShadow(
                view, skin.mCurrShadowLocation, cVector(s, 0.0f, s, 0.0f), cVector(0.5f, 0.5f, 0.5f, 0.0f),
                skin.mShadowType == eQBLOB ? shadows->GetBlobShadowImage() : shadows->GetSquareShadowImage(),
                (mBlobColour & 0x00FFFFFFu) | (a << 24));
        }
        if (rigidBones != nullptr)
        {
            if (fogged)
            {
                (void)drawn.RenderFogRigidAnimation(view.mRenderMat, rigidBones, view.mCam, lights, colour,
                                                    fog, flags);
            }
            else
            {
                (void)drawn.RenderRigidAnimation(view.mRenderMat, rigidBones, view.mCam, lights, colour,
                                                 flags);
            }
        }
        else if (fogged)
        {
            (void)drawn.RenderFogSkin(view.mRenderMat, lod, lights, colour, fog, palette, weights, bounds,
                                      flags);
        }
        else
        {
            (void)drawn.RenderSkin(view.mRenderMat, clip, lod, lights, colour, palette, weights, bounds,
                                   flags);
        }
        break;
    }
    case eFLAT:
        // Rigid models have no flat draw. The colour comes from mRGBA and the alpha from the fade
        // level.
        if (rigidBones == nullptr)
        {
            (void)drawn.RenderFlatSkin(view.mRenderMat, clip, lod,
                                       (skin.mRGBA & 0x00FFFFFFu) | (colour & 0xFF000000u), palette, weights,
                                       bounds, flags);
        }
        break;
    case eLIT:
    {
        // Without lights neither the skin nor its shadow is drawn, as the calls below need a light
        // record.
        if (lights == nullptr)
        {
            break;
        }
        if (rigidBones != nullptr)
        {
            if (fogged)
            {
                (void)drawn.RenderFogLitRigidAnimation(view.mRenderMat, rigidBones, view.mCam, *lights, fog,
                                                       flags);
            }
            else
            {
                (void)drawn.RenderLitRigidAnimation(view.mRenderMat, rigidBones, view.mCam, *lights, flags);
            }
        }
        else if (fading)
        {
            // A copy, because the skin's own lights are reused over several frames and must not
            // keep the opacity written into the ambient w.
            cSceneLights faded = *lights;
            faded.m_AmbientColour.w = 1.0f - skin.mFadeLevel;
            (void)skin.mpFadeModel->RenderLitFadeSkin(view.mRenderMat, clip, lod, faded, colour, palette,
                                                      weights, bounds, flags);
        }
        else
        {
            if (fogged)
            {
                (void)model.RenderFogSkin(view.mRenderMat, lod, lights, 0x80808080u, fog, palette, weights,
                                          bounds, flags);
            }
            else
            {
                (void)model.RenderLitSkin(view.mRenderMat, clip, lod, *lights, palette, weights, bounds,
                                          flags);
            }
            // Subordinates are drawn in this branch only, so they do not appear with a rigid or
            // fading parent. A palette of theirs built here is used again for the shadow below.
            for (cModelSkinSubordinate* sub = skin.mpSubordinates; sub != nullptr; sub = sub->mpNext)
            {
                if (sub->mHiddenFlag != 0 || !sub->mModel.IsDrawable() || bones == nullptr)
                {
                    continue;
                }
                sub->Update();
                if (sub->mResolvedFlag == 0)
                {
                    continue;
                }
                u32 subLod = lod;
                if (gUseSubordinateLOD)
                {
                    // The parent's clip matrix, bounds and centre are used, so the distance is the
                    // same and only the model's own levels make a difference.
                    subLod = static_cast<u32>(sub->mModel.FindLOD(clip, view.mCam, bounds, &centre));
                }
                else if (sub->mModel.lods > 0 && subLod >= sub->mModel.lods)
                {
                    subLod = sub->mModel.lods - 1;
                }
                const FileGeomModelGroup subGroup = sub->mModel.GetModel();
                // The parent's bones go through the subordinate's remap. The shadow block follows
                // the parent's shadow type, because the parent casts for both.
                if (!sub->BuildBoneMatrices(*bones, skin.BoneCount(), subGroup.model_xform(), subLod,
                                            sub->mBonePalettes, view,
                                            skin.mShadowType == ePROJECTED ? &skin.mCurrShadowProj : nullptr))
                {
                    continue;
                }
                const cMatrix* subPalette = cModelSkinBase::PaletteOf(sub->mBonePalettes);
                if (fogged)
                {
                    (void)sub->mModel.RenderFogSkin(view.mRenderMat, subLod, lights, 0x80808080u, fog,
                                                    subPalette, sub->mCurrBlends.mWeights, bounds, 0);
                }
                else
                {
                    (void)sub->mModel.RenderLitSkin(view.mRenderMat, clip, subLod, *lights, subPalette,
                                                    sub->mCurrBlends.mWeights, bounds, 0);
                }
            }
        }
        // Comes after the subordinates' loop, which fills the palettes their silhouettes need.
        DrawLitShadow(view, skin, palettes, rigidBones, lod);
        break;
    }
    default:
        break;
    }
}

// Runs collection, lighting, shadow boxes and drawing as separate passes over the collected skins.
// It asks to be deferred until the fog and instance modules are ready.
eCallResult cModelSkinManager::Render(sRenderView& aView, const cTime&)
{
    if (!CheckPrerequisite("FogMapRender") || !CheckPrerequisite("ModelInstanceManager"))
    {
        return eCALL_DEFER;
    }
    const Visibility::CellMask* visible = Visibility::VisibilityModule::GetVisibleCellMask();
    // An empty mask would reject every skin, so it turns cell culling off instead.
    const bool cellCull = gDoVisibilityCull && visible != nullptr && !visible->IsEmpty();
    // Pushes running countdowns below 1 so that the next UpdateLighting searches again: 60 becomes
    // -40. Hidden skins are included, so one that is shown later does not come up with old lights.
    if (cLights::has_changed)
    {
        for (cModelSkin* list : {mpSkins, mpHiddenSkins})
        {
            for (cModelSkin* skin = list; skin != nullptr; skin = skin->mpNext)
            {
                if (skin->mLightUpdateCounter > 0)
                {
                    skin->mLightUpdateCounter -= 100;
                }
            }
        }
    }
    // Collection: culling comes before any palette is built.
    u32 count = 0;
    // Skins past kMaxCollected are not drawn this frame. New skins are linked at the head, so the
    // oldest ones are left out first.
    for (cModelSkin* skin = mpSkins; skin != nullptr && count < kMaxCollected; skin = skin->mpNext)
    {
        if (Collect(aView, *skin, cellCull, visible))
        {
            s_Collected[count++] = skin;
        }
    }
    mCollected = count;
    // Lights, and the shadow level faded out with the distance.
    const f32 far = g_ShadowCullDistance;
    const f32 near = 0.9f * g_ShadowCullDistance;
    for (u32 i = 0; i < count; ++i)
    {
        cModelSkin& skin = *s_Collected[i];
        // Set before the search because a flat skin gets none and UpdateLighting may return
        // without writing direction or level. The defaults are a shadow straight down at full
        // strength.
        skin.mpSceneLights = nullptr;
        skin.mCurrShadowDir.Set(0.0f, -1.0f, 0.0f, 1.0f);
        skin.mCurrShadowLevel = 1.0f;
        if (skin.mLightingType == eLIT || skin.mLightingType == eNONE)
        {
            skin.mpSceneLights =
                skin.UpdateLighting(*skin.mpCurrView, skin.mCurrShadowDir, skin.mCurrShadowLevel, cellCull);
        }
        const f32 d = (skin.mpCurrView->mCam.mPos - skin.mCurrClipLocation.wa).Length();
        if (!(d < far))
        {
            skin.mCurrShadowLevel = 0.0f;
        }
        else if (d > near)
        {
            // Fades over the last tenth of the distance, measured in squares: with far 100, near
            // 90 and d 95 the factor is 1 - 925 / 1900, about 0.51. It scales the level that
            // lighting gave.
            skin.mCurrShadowLevel *= 1.0f - (d * d - near * near) / (far * far - near * near);
        }
    }
    // The projected shadows' boxes.
    ShadowRender* shadows = ShadowRender::GetSingleton();
    for (u32 i = 0; i < count; ++i)
    {
        cModelSkin& skin = *s_Collected[i];
        skin.mCurrShadowProj.BuildIdentity();
        // Done before any drawing, because DrawSkin multiplies this projection into the palette's
        // second block. A shadow faded to 0 keeps the identity.
        if (skin.mShadowType == ePROJECTED && skin.mCurrShadowLevel != 0.0f)
        {
            u32 axis = 0;
            (void)shadows->FindBoxShadow(skin.mCurrShadowDir, skin.mCurrClipBounds, skin.mCurrClipLocation,
                                         ShadowRender::AXIS_ALL_MASK, skin.mCurrShadowProj, axis);
        }
    }
    // The locked cache is switched on just around the draws. LCDisable has to be reached on each
    // way out, so the loop must not return early.
    LCEnable();
    for (u32 i = 0; i < count; ++i)
    {
        DrawSkin(aView, *s_Collected[i]);
    }
    LCDisable();
    // The last skin may have been drawn through another view, and what renders next expects the
    // culling of this one.
    RenderRegionManager::SetCulling_Params(aView.mRegionHandle, aView.mRenderMat, aView.mCullMat,
                                           aView.mCullScisMat, aView.mCullTileMatrices);
    return eCALL_SUCCESS;
}
