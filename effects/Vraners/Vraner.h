// The animated-material system: model textures drawn as animated multi-pass
// materials instead of their plain base material.
//
// Every model texture that the render framework prepares is registered here
// and gets a material slot (1 to 5631; 0 stands for no slot) holding the
// texture's base material and, with flag 1, a pre-pass material one layer
// lower. Animated materials (cVraner: named lists of passes with timelines,
// colour and alpha drives, UV animators and render settings) and binding
// groups (cVranerBindGroup: for one base texture, bindings that pick a state,
// and so an animated material, by a U32 render-data value of the model
// instance) arrive and leave in any order; a group is applied to every slot
// of its base texture as an instance, with one control per binding. The pass
// iterator (cVranerIterator) walks what an instance's controls select at a
// draw time, cross-fading between a binding's old and new state.
//
// The system draws nothing itself: every graphics-side action goes through
// the renderer interface (iVraner) the render framework installs. String
// members of the records hold the 32-bit console address of their text (0 for
// none): text loaded from a file lives in the small-block heap, text of a
// binary image in the image. Records live in the system's allocator; the
// records of a binary image are read out of it (the image is checked whole,
// then fixed up in place) and the image stays the asset system's.
//
// Main thread only.
#pragma once

#include "effects/Vraners/ParticleWaveForm.h"
#include "effects/Vraners/TarskTokenTable.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// The names of the blend modes, alpha-test modes and depth-test modes,
// shared with the effects runtime's records (constant data, ready before any
// table over it is built).
extern sKeyString gVranerBlendModeKeys[26];
extern sKeyString gVranerAlphaTestModeKeys[8];
extern sKeyString gVranerZTestModeKeys[6];

// The text of a string member: null for 0 or an address outside console
// memory.
const char* VranerString(u32 address);

// The render settings of one pass of an animated material.
class cVranerMaterialSettings
{
public:
    enum : u32
    {
        FLAG_ALPHATESTENABLE = 0x1,
        FLAG_ALPHAWRITEDISABLE = 0x2,
        FLAG_BIND = 0x4,
        FLAG_LAYERGROUP = 0x8,
        FLAG_RGBWRITEDISABLE = 0x10,
        FLAG_VERTEXMOD = 0x20,
        FLAG_WRAPU = 0x40,
        FLAG_WRAPV = 0x80,
        FLAG_ZWRITE = 0x100,
    };
    enum : u32
    {
        SURFACE_TEXTURE = 0,
        SURFACE_ENVMAP = 1,
    };
    static constexpr u16 BLENDMODE_COPYALPHA = 3;

    const char* GetpRenderRegionName() const { return VranerString(mpRenderRegionName); }
    const char* GetpLayerGroupName() const { return VranerString(mpLayerGroupName); }

    u32 mFlags = FLAG_ZWRITE;
    s32 mLayer = 0;
    f32 mMipMapBias = 0.0f;
    u32 mSurface = SURFACE_TEXTURE;
    s32 mZBias = 0;
    u32 mpRenderRegionName = 0;
    u32 mpLayerGroupName = 0;
    u16 mBlendMode = 1;
    u16 mRegion = 0;
    u16 mBindWidth = 256;
    u16 mBindHeight = 256;
    u8 mTextureMode = 4;
    u8 mAlphaTestMode = 1;
    u8 mAlphaTestValue = 0;
    u8 mZTestMode = 2;
};

// One UV animator of a pass.
class cVranerUV
{
public:
    enum : u32
    {
        TYPE_NONE = 0,
        TYPE_ROTATE = 1,
        TYPE_SCALE = 2,
        TYPE_SCROLL = 3,
        TYPE_STRETCH = 4,
        TYPE_TRANSFORM = 5,
        TYPE_PROJECTED = 6,
    };

    void Init();
    void DeInit();
    void Build() {}
    // A new wave form with the defaults in place of the one it had.
    cParticleWaveForm* WaveFormAdd();
    void WaveFormRemove();
    // uv := uv x this animator's matrix at local time t.
    void Update(f32 t, cMatrix& uv, const cMatrix& instanceUV, cParticleRandomSeed& seed);

    cParticleWaveForm* mpWaveForm;
    cMatrix mMatrix;
    f32 mBaseU, mBaseV, mSpeedU, mSpeedV, mQuantiseU, mQuantiseV;
    u32 mType;
};

// One pass of an animated material.
class cVranerPass
{
public:
    static constexpr u32 kMaxTextures = 8;
    enum : u32
    {
        FLAG_DISABLED = 0x1,
        FLAG_ANIM_PINGPONG = 0x2,
        FLAG_INFINITE = 0x4,
        FLAG_INTERFRAMEBLEND = 0x8,
        FLAG_LOOPING = 0x10,
        FLAG_FOG = 0x20,
        FLAG_INTERFRAMECROSS = 0x40,
        FLAG_HOLD = 0x80,
    };
    enum : u32
    {
        WAVEFORM_ALPHA = 0,
        WAVEFORM_ALPHATEST = 1,
        WAVEFORM_MIPMAPBIAS = 2,
        WAVEFORM_RGB = 3,
        WAVEFORM_COUNT = 4,
    };
    enum : u8
    {
        VRANE_NONE = 0,
        VRANE_CONST = 1,
        VRANE_WAVE = 2,
    };

    void Init();
    void DeInit();
    // The colour vectors from the two colours; a texture count above 8 is
    // cut to 8.
    void Build();
    // A new wave form of a target below 4 in place of the one it had; null
    // for another target.
    cParticleWaveForm* WaveFormAdd(u32 target);
    void WaveFormRemove(u32 target);
    // n initialised animators in place of none; false when they cannot be had
    // (or n is above 255).
    bool UVsAlloc(u32 n);
    cVranerUV* UVAdd();
    void UVRemove(const cVranerUV* uv);

    // The timeline at t seconds: t becomes the pass's local time and weight
    // its weight; false when the pass shows nothing.
    bool BuildTime(f32& time, f32& weight) const;
    // The pass's UV matrix; false when it has no animators.
    bool BuildUVs(f32 time, cMatrix& uv, cParticleRandomSeed& seed, const cMatrix& instanceUV,
                  bool& projected, void* bone, void* boneParent, const cTime& renderTime,
                  const cMatrix& root);
    // The pass's colours; false when no colour drive is active.
    bool BuildRGBA(f32 time, u32& rgba, u32& rgba1, cParticleRandomSeed& seed) const;

    cVector mRGBAVec0;
    cVector mRGBAVar;
    u32 mpTextureNames[kMaxTextures];
    u32 mTextureHandles[kMaxTextures];
    u32 mFlags;
    u32 mBaseTextureFlags;
    f32 mDuration, mFadeInTime, mFadeOutTime, mLoopTime, mPauseTime, mAnimSpeed;
    cParticleWaveForm* mpWaveForms[WAVEFORM_COUNT];
    cVranerUV* mpUVs;
    cColour8 mRGBA0;
    cColour8 mRGBA1;
    u8 mCullType;
    u8 mShaderType;
    u8 mTextureCount;
    u8 mUVCount;
    u8 mRGBVrane;
    u8 mAlphaVrane;
    u8 mMipMapBiasVrane;
    u8 mAlphaTestVrane;
    cVranerMaterialSettings mMaterialSettings;
};

// An animated material.
class cVraner
{
public:
    static constexpr u32 kVersion = 0x00010002;

    void Init();
    void DeInit();
    // The name hash.
    void Build();
    u32 GetTextureCount() const;
    cVranerPass* PassAdd();
    void PassRemove(const cVranerPass* pass);

    u32 mVersion;
    u32 mpName;
    u32 mNameHash;
    u32 mPassCount;
    cVranerPass* mpPasses;
    cVraner* mpNext;
    // The binary image the material was read from; null for one made here.
    void* mpImage;
};

// One state of a binding: the animated material it shows.
class cVranerState
{
public:
    void Init();
    void DeInit();
    void Build();

    u32 mpVranerName;
    cVraner* mpVraner;
    u32 mVranerHash;
};

// One binding: the render-data variable that picks the state.
class cVranerBinding
{
public:
    enum : u32
    {
        FLAG_CROSSFADE = 0x1,
    };

    void Init();
    void DeInit();
    void Build();
    const char* GetpPruvoVarName() const { return VranerString(mpPruvoVarName); }
    // n initialised states in place of none; false when they cannot be had.
    bool StatesAlloc(u32 n);
    cVranerState* StateAdd();
    void StateRemove(const cVranerState* state);

    u32 mFlags;
    f32 mCrossFadeTime;
    u32 mpPruvoVarName;
    u32 mPruvoVarHash;
    u32 mStateCount;
    cVranerState* mpStates;
    void* mpAttachedBone;
    void* mpAttachedBoneParent;
};

class cVranerInstance;

// A binding group: for one base texture, its bindings.
class cVranerBindGroup
{
public:
    static constexpr u32 kVersion = 0x00010000;
    enum : u32
    {
        FLAG_GLOBAL = 0x1,
        FLAG_INSTANCING = 0x2,
        FLAG_BASEMATERIAL = 0x4,
    };

    void Init();
    void DeInit();
    // The name hashes and, with a renderer, the instance template.
    void Build();
    const char* GetpBaseTextureName() const { return VranerString(mpBaseTextureName); }
    const char* GetpPruvoNodeName() const { return VranerString(mpPruvoNodeName); }
    // n initialised bindings in place of none; false when they cannot be had.
    bool BindingsAlloc(u32 n);
    cVranerBinding* BindAdd();
    void BindRemove(const cVranerBinding* binding);

    u32 mVersion;
    u32 mpBaseTextureName;
    u32 mpPruvoNodeName;
    u32 mBaseTextureHash;
    u32 mPruvoNodeHash;
    u32 mFlags;
    u32 mBindingCount;
    cVranerBinding* mpBindings;
    void* mpInstanceTemplate;
    cVranerInstance* mpInstances;
    cVranerBindGroup* mpNext;
    // The binary image the group was read from; null for one made here.
    void* mpImage;
};

// The per-instance state of one binding.
class cVranerControl
{
public:
    // Every field zero and the next seed of the sequence all controls share.
    void Init();

    u32 mValue;
    u32 mValueOld;
    f32 mBlendTime;
    cTime mValueChangeTime;
    cTime mValueOldTime;
    cVranerBinding* mpBinding;
    void* mpInstanceHandle;
    void* mpLocatorHandle;
    void* mpUVMatrixHandle;
    void* mpProjectionHandle;
    void* mpAttachedBone;
    void* mpRGBHandle;
    void* mpUseRGBHandle;
    void* mpAttachedBoneParent;
    cParticleRandomSeed mSeed;
    u32** mppMaterialHandles;
};

struct cVranerMaterial;

// A binding group applied to one slot.
class cVranerInstance
{
public:
    cVranerMaterial* mpMaterial;
    cVranerControl* mpControls;
    cVranerBindGroup* mpBindGroup;
    cVranerInstance* mpNext;
    // Bytes of the block that holds the instance, its controls and their
    // handle-array tables.
    u32 mBlockSize;
};

// One material slot.
struct cVranerMaterial
{
    s32 mRefCount;
    u32 mTextureNameHash;
    const char* mpGroupName;
    void* mpInstanceID;
    u32 mFlags;
    s32 mLayer;
    s32 mType;
    u32 mBaseMaterialHandle;
    u32 mBaseTextureHandle;
    u32 mPrePassMaterialHandle;
    s32 mZBias;
    f32 mMipMapBias;
    cVranerInstance* mpVranerInstance;
};

// The renderer interface, in its fixed slot order. Material and texture
// handles travel in 32-bit words; readers are the renderer's untyped handles.
// Every operation takes a null handle where the system may pass one.
class iVraner
{
public:
    virtual u32 MaterialRegister(u32 aTextureHandle, const cVranerMaterialSettings* apSet,
                                 const char* apGroupName, s32 aLayer, s32 aType, u32 aFlags, f32 aMipMapBias,
                                 u32 aUniqueId, const char* apName) = 0;
    virtual void MaterialUnRegister(u32 aHandle) = 0;
    virtual void MaterialPostRegister(u32& aBaseMaterialHandle, u32& aChildMaterialHandle,
                                      u8 aShaderType) = 0;
    virtual bool FogBuild(void* apReader, u32& aRGBA) = 0;
    virtual void SetMipMapBias(u32 aHandle, f32 aBias) = 0;
    virtual void SetAlphaTestValue(u32 aHandle, u8 aValue) = 0;
    virtual u32 TextureRegister(const char* apName, const cVranerMaterialSettings* apSet,
                                bool aUnboundWithoutSettings) = 0;
    virtual void TextureUnRegister(u32 aTexture) = 0;
    virtual void TextureBind(u32 aTexture, const cVranerMaterialSettings* apSet) = 0;
    virtual bool IsInstance(void* apReader, const cVranerBindGroup* apGroup) = 0;
    virtual u32 InstanceGetValue(void* apReader, const cTime& aTime) = 0;
    virtual bool InstanceGetValue(void* apReader, const cTime& aTime, void* apDest) = 0;
    virtual void* UVMatrixRegister(void* apReader, const cVranerBindGroup* apGroup,
                                   const cVranerBinding* apBinding) = 0;
    virtual void UVMatrixUnRegister(void* apReader) = 0;
    virtual void GetUVMatrix(void* apReader, cMatrix& aMatrix) = 0;
    virtual void* LocatorRegister(void* apReader, const cVranerBindGroup* apGroup,
                                  const cVranerBinding* apBinding) = 0;
    virtual void LocatorUnRegister(void* apReader) = 0;
    virtual void* InstanceRegister(void* apReader, const char* apElementName, const char* apTypeName) = 0;
    virtual void InstanceUnRegister(void* apReader) = 0;
    virtual void* InstanceTemplateRegister(const cVranerBindGroup* apGroup) = 0;
    virtual void InstanceTemplateUnRegister(void* apReader) = 0;

protected:
    ~iVraner() = default;
};

// The passes one draw of a slot shows, one at a time: Init once, then
// PassBuild until it answers false, drawing after every true answer with the
// material, colours, UV matrix and switches the iterator then holds.
class cVranerIterator
{
public:
    enum : u32
    {
        FLAG_ITER_RGBA = 0x1,       // the pass has colours
        FLAG_ITER_UVMATRIX = 0x2,   // the pass has a UV matrix
        FLAG_ITER_VERTEXMOD = 0x4,  // the pass's settings modify vertices
        FLAG_ITER_PREPASS = 0x8,    // the slot's pre-pass material
        FLAG_ITER_PROJECTED = 0x10, // a projecting animator was applied
    };

    // False when there is nothing but the base material to draw (the
    // material handle is then the slot's base material).
    bool Init(u16 aSlot, const cTime& aTime, const cMatrix* apMatrix);
    // True while it produced another pass (its fields set).
    bool PassBuild();
    // Prepares the control at mControlIndex; true when it shows something.
    bool ControlInit();

    cMatrix mMatUV;
    cMatrix mMatRoot;
    cTime mRenderTime;
    cVranerInstance* mpIns = nullptr;
    u32 mRGBA = 0x80808080u;
    u32 mRGBA1 = 0x80808080u;
    u32 mRGBATint = 0;
    u32 mUseRGBATint = 0;
    u32 mMaterialIndex = 0;
    u32 mMaterialHandle = 0;
    u32 mBaseMaterialHandle = 0;
    u32 mPrePassMaterialHandle = 0;
    u32 mFlags = 0;
    u32 mBaseMaterialDone = 0;
    u32 mPrePassDone = 0;
    u32 mCullType = 0;
    u32 mSurface = 0;
    u32 mControlIndex = 0;
    u32 mCrossCount = 0;
    u32 mCrossIndex = 0;
    u32 mPassIndex = 0;
    u32 mInterFrameIndex = 0;
    f32 mWeights[2] = {};
    f32 mTimes[2] = {};
    u32 mCrossValues[2] = {};
    f32 mCrossWeights[2] = {};
    cVraner* mpVraners[2] = {};

private:
    // Whether some pass of the material shows at t with weight w.
    static bool AnyPassVisible(const cVraner* material, f32 t, f32 w);
    // The texture frame of the current emission of a pass of n > 1 textures
    // (sets mWeights).
    u32 Frame(const cVranerPass& pass, f32 t);
};

class VRANERS
{
public:
    static constexpr u32 kMaxMaterials = 5632;
    static constexpr u32 kActiveFlagWords = kMaxMaterials / 32;

    // Every slot free, no renderer, no materials, no groups.
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Every slot marked free; nothing is released through the renderer.
    static void AppDeInit();
    static void SetpRenderer(iVraner* renderer) { mpRenderer = renderer; }
    static iVraner* GetpRenderer() { return mpRenderer; }
    static Jx::Allocator::ITaggedAllocator* GetpAllocator() { return mpAllocator; }

    // A new slot for a model texture: its texture, base material and (flags
    // bit 0) pre-pass material on layer - 1, made through the renderer, with
    // a use count of 1, and the instance of the newest binding group of its
    // texture. 0 when every slot is taken or no renderer is set.
    static u16 TextureRegister(const char* apTextureName, const char* apGroupName, long aLayer, long aType,
                               unsigned long aFlags, void* apInstanceID, float aMipMapBias, bool useContext,
                               const char* apShaderAsset);
    // Completes the slot's animated materials against its final base
    // material.
    static void TexturePostRegister(u16 aSlot);
    // Drops one use; at none releases the instance, the texture and the
    // materials. Slot 0 and slots from kMaxMaterials are ignored.
    static void TextureUnRegister(u16 aSlot);
    // 0 for a slot from kMaxMaterials.
    static u32 GetBaseMaterial(u16 aSlot);
    static u32 GetPrePassMaterial(u16 aSlot);
    static u32 GetBaseTexture(u16 aSlot);
    static s32 GetRefCount(u16 aSlot);
    // The slot's record; null from kMaxMaterials.
    static cVranerMaterial* GetpMaterial(u16 aSlot);
    static bool GetMaterialActiveFlag(u16 aSlot);
    static void SetMaterialActiveFlag(u16 aSlot);
    static void ClearMaterialActiveFlag(u16 aSlot);
    // Slots in use.
    static u32 GetActiveCount();
    // While non-zero the iterator shows no animated passes (never set by the
    // system itself).
    static u32 GetDisabledFlag() { return mDisabledFlag; }

    // Animated-material ("GPR") and binding-group ("GBS") images: checked
    // whole before a byte changes, fixed up in place, read into records and
    // attached. Null, with one report line naming the check, for an image
    // that is refused (it is left as it was).
    static cVraner* VranerBinLoad(void* apImage, u32 aSize);
    static void VranerBinUnLoad(void* apImage);
    static cVranerBindGroup* BindGroupBinLoad(void* apImage, u32 aSize);
    static void BindGroupBinUnLoad(void* apImage);
    // The text forms: the last chunk of its kind in the text, attached; null
    // without one. position moves past the lines read.
    static cVraner* VranerTextLoad(const char* apText, u32 aSize, u32& aPosition);
    static void VranerUnLoad(cVraner* apVraner);
    static cVranerBindGroup* BindGroupTextLoad(const char* apText, u32 aSize);
    static void BindGroupUnLoad(cVranerBindGroup* apGroup);

    // A material of count initialised passes; null when it cannot be had.
    static cVraner* VranerCreate(u32 aPassCount);
    static void VranerDestroy(cVraner* apVraner);
    static void VranerAttach(cVraner* apVraner);
    static void VranerDetach(cVraner* apVraner);
    static cVraner* VranerFind(u32 aNameHash);
    static cVraner* GetpVraners() { return mpVraners; }

    static cVranerBindGroup* BindGroupCreate();
    static void BindGroupDestroy(cVranerBindGroup* apGroup);
    static void BindGroupAttach(cVranerBindGroup* apGroup);
    static void BindGroupDetach(cVranerBindGroup* apGroup);
    static cVranerBindGroup* BindGroupFind(u16 aSlot);
    static cVranerBindGroup* GetpBindGroups() { return mpBindGroups; }

    static cVranerInstance* InstanceCreate(u16 aSlot, cVranerBindGroup* apGroup, void* apInstanceID,
                                           bool aPostRegister);
    static void InstanceDestroy(cVranerInstance* apInstance);

    static cTarskTokenTable* GetpVranerTokenTable();
    static cTarskTokenTable* GetpVranerBindGroupTokenTable();
    static cTarskTokenTable* GetpVranerBindingTokenTable();
    static cTarskTokenTable* GetpVranerPassTokenTable();
    static cTarskTokenTable* GetpVranerStateTokenTable();
    static cTarskTokenTable* GetpVranerUVTokenTable();
    static cTarskTokenTable* GetpWaveFormTokenTable();

    static cKeyStringTable gVranerBlendModeTokenTable;
    static cKeyStringTable gVranerAlphaTestModeTokenTable;
    static cKeyStringTable gVranerZTestModeTokenTable;
    static cKeyStringTable gVranerTextureModeTokenTable;
    static cKeyStringTable gVranerCullTypeTokenTable;
    static cKeyStringTable gVranerShaderTypeTokenTable;
    static cKeyStringTable gVranerSurfaceTokenTable;
    static cKeyStringTable gVranerVraneTokenTable;
    static cKeyStringTable gVranerWaveFormTargetTokenTable;
    static cKeyStringTable gVranerUVTypeTokenTable;
    static cKeyStringTable gVranerWaveTypeTokenTable;

    // Handle arrays of a material for a slot's settings.
    static u32* VranerMaterialsLoad(cVraner* apVraner, const char* apGroupName, s32 aLayer, s32 aType,
                                    u32 aFlags, u32 aBaseTexture, f32 aMipMapBias);
    static void VranerMaterialsPostRegister(cVraner* apVraner, u32* apHandles, u32& aBaseMaterial);
    static void VranerMaterialsUnLoad(cVraner* apVraner, u32* apHandles);

    // Blocks of the system's allocator under a tag; null without one.
    static void* Alloc(u32 aSize, const char* apTag);
    static void Free(void* apBlock, u32 aSize);

private:
    static u16 TextureGetFree();
    static void VranerTexturesLoad(cVraner* apVraner);
    static void VranerTexturesUnLoad(cVraner* apVraner);

    static cVranerMaterial mMaterials[kMaxMaterials];
    static u32 mMaterialActiveFlags[kActiveFlagWords];
    static u32 mMaterialIndexLast;
    static u32 mDisabledFlag;
    static Jx::Allocator::ITaggedAllocator* mpAllocator;
    static iVraner* mpRenderer;
    static cVraner* mpVraners;
    static cVranerBindGroup* mpBindGroups;
};
