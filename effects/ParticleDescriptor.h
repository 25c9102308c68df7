// The records of a particle element: descriptors (one emitter's timing and
// shape, a list of behaviours, a material, child descriptors emitted from
// every particle), behaviours (a particle's birth, motion, size, rotation and
// colour, each a base plus a variance added on top), materials and the
// behaviours' waveforms.
//
// The records are stored in an effect definition image (TarskEffectImage.h),
// which stays as it was loaded; cTarskParticleEffect::Read makes the host
// records of one particle element from a checked and relocated image, reading
// every field through the bounds-checked accessors (a field that cannot be
// read is its default, a link that cannot be followed ends its list), then
// Build derives the load-time values. The element owns every record it made.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class cModelInstance;
class cTarskEffectDefinition;
class cTarskTokenTable;

// The token tables that set the records' members from text, by their stored
// layout (a host-order copy of a record).
extern cTarskTokenTable gTarskParticleParserDesTokens;
extern cTarskTokenTable gTarskParticleParserBehTokens;
extern cTarskTokenTable gTarskParticleParserMatTokens;
extern cTarskTokenTable gTarskParticleParserWaveTokens;

class cParticleBehaviour
{
public:
    enum : u32
    {
        DO_ROTATE = 0x1,
        DO_REVERSE = 0x8,
        DO_RADIAL = 0x10,
        DO_OFFSETROT = 0x20,
        DO_ROTXYZ = 0x40,
        DO_SIZEXYZ = 0x80,
        DO_DRAG = 0x100,
        DO_BURST = 0x200,
        DO_INHERITVEL = 0x800,
        DO_CLONE = 0x1000,
        DO_WAVEALPHA = 0x2000,
        DO_WAVERGB = 0x4000,
        DO_WAVEX = 0x8000,
        DO_WAVEY = 0x10000,
        DO_WAVEZ = 0x20000,
        DO_COLOURSTEP0 = 0x40000,
        DO_ENDON_SPRITE = 0x400000,
        DO_ENDON_ACTIVE = 0x800000,
        DO_PROPORTIONAL = 0x1000000,
    };
    enum : u32
    {
        RGBA_VARIANCE_NONE = 0,
        RGBA_VARIANCE_INDEPENDENT = 1,
        RGBA_VARIANCE_LINEAR = 2,
    };
    static constexpr u32 kSize = 1184;
    static constexpr u32 kVectorCount = 27;
    static constexpr u32 kWaveFormCount = 5;
    static constexpr cColour8 kWhite{0xFF, 0xFF, 0xFF, 0xFF};

    // The defaults.
    void Init() { *this = cParticleBehaviour(); }
    // Derives the colour ranges and steps, the drag terms and the radius.
    void Build();
    // The longest life of a particle: base plus variance.
    f32 GetDurationMax() const { return mLifeBase + mLifeVariance; }
    // this := a blended towards b by f, then built; waveforms are shared.
    void Lerp(const cParticleBehaviour* a, const cParticleBehaviour* b, f32 f);

    // The 27 vector fields, in their stored order.
    static cVector cParticleBehaviour::*const kVectors[kVectorCount];

    cVector mAccBase{0.0f}, mAccVariance{0.0f}, mAxisBase{0.0f};
    cVector mOffsetRotXYZBase{0.0f}, mOffsetRotXYZVariance{0.0f}, mOffsetRotXYZVelBase{0.0f},
        mOffsetRotXYZVelVariance{0.0f}, mOffsetRotXYZAccBase{0.0f}, mOffsetRotXYZAccVariance{0.0f};
    cVector mRotXYZBase{0.0f}, mRotXYZVariance{0.0f}, mRotXYZVelBase{0.0f}, mRotXYZVelVariance{0.0f},
        mRotXYZAccBase{0.0f}, mRotXYZAccVariance{0.0f};
    cVector mPivotPoint{0.5f, 0.5f, 0.5f, 0.0f}, mPosBase{0.0f}, mPosVariance{0.0f}, mRingRadius{0.0f};
    cVector mSizeXYZBase{0.5f, 0.5f, 0.0f, 0.0f}, mSizeXYZVariance{0.0f}, mSizeXYZVelBase{0.0f},
        mSizeXYZVelVariance{0.0f}, mSizeXYZAccBase{0.0f}, mSizeXYZAccVariance{0.0f};
    cVector mVelBase{0.0f, 1.0f, 0.0f, 0.0f}, mVelVariance{0.0f};
    cVector mRGBADiff{0.0f}; // red, green, blue, alpha of RGBA1 - RGBA0
    cColour8 mRGBA0{0x80, 0x80, 0x80, 0x80}, mRGBA1{0x80, 0x80, 0x80, 0x80}, mRGBABase{0, 0, 0, 0},
        mRGBAVar{0, 0, 0, 0};
    cColour8 mColour[4] = {kWhite, kWhite, kWhite, kWhite};
    f32 mColourTime[4] = {};
    cColour8 mColourStepRGBA[4] = {kWhite, kWhite, kWhite, kWhite};
    f32 mRGBATime[4] = {};
    u32 mColourSteps = 0;
    u32 mRGBAVarianceMode = RGBA_VARIANCE_NONE;
    f32 mAlphaFadeIn = 0.0f, mAlphaFadeOut = 0.0f;
    f32 mCellSize = 1.0f, mCloneScaleInTime = 0.0f, mDragFactor = 0.0f, mMass = 0.0f;
    f32 mSizeBase = 1.0f, mSizeVariance = 0.0f, mSizeVelBase = 0.0f, mSizeVelVariance = 0.0f,
        mSizeAccBase = 0.0f, mSizeAccVariance = 0.0f;
    f32 mEmissionRateBase = 7.0f, mEmissionRateVariance = 0.0f;
    f32 mLifeBase = 1.0f, mLifeVariance = 0.0f;
    f32 mRadius = 0.0f, mScale = 1.0f;
    u32 mEmissionCountClamp = 0;
    u32 mFlags = 0;
    cParticleWaveForm* mpWaveFormX = nullptr;
    cParticleWaveForm* mpWaveFormY = nullptr;
    cParticleWaveForm* mpWaveFormZ = nullptr;
    cParticleWaveForm* mpWaveFormAlpha = nullptr;
    cParticleWaveForm* mpWaveFormRGB = nullptr;
    cParticleBehaviour* mpNext = nullptr;
    u32 mEmissionCountClampVariance = 0;
    f32 mEndOnAlphaFade = 1.0f, mEndOnScale = 0.0f, mEndOnStartAngle = 0.0f, mEndOnEndAngle = 1.0f;
    f32 mTimeScale = 1.0f, mTimeScaleVariance = 0.0f;
    f32 mEmitterVelWeight = 1.0f, mParticleTintAmount = 0.0f;
    u32 mRibbonParticleCount = 0;
    f32 mOneOverDragFactor = 0.0f, mOneOverDragFactor2 = 0.0f;
};

class cParticleMaterial
{
public:
    enum : u32
    {
        FLAG_MULTIFRAME = 0x1,
        FLAG_INTERFRAMEBLEND = 0x2,
        ALPHA_TEST_ENABLE = 0x4,
        Z_TEST_ENABLE = 0x10,
        Z_WRITE_ENABLE = 0x20,
        FLAG_LAYERGROUP = 0x80,
        FLAG_WRAP_U = 0x100,
        FLAG_WRAP_V = 0x200,
        FLAG_DISTORTION = 0x400,
        DO_MESH0 = 0x800,
        FLAG_UVANIMNORMALISE = 0x10000,
        FLAG_PLAYONCE = 0x20000,
        FLAG_FOG = 0x40000,
    };
    static constexpr u32 kSize = 160;
    static constexpr u32 kMeshSlots = 5;

    void Init() { *this = cParticleMaterial(); }
    // The record at that console address of a checked image; false, with the
    // defaults, when it is not wholly inside.
    bool Read(const Bytes::ConsoleImage& image, u32 address);
    // Counts the meshes and their cumulative shares, the frames, and drops
    // the cross-fade of a single-frame texture; a material with a texture
    // has its texture and meshes registered with the particle renderer.
    void Build();
    // Its texture and meshes go from the particle renderer.
    void UnBuild();

    u32 mID = 0;
    s32 mTextureHandle = 0;  // the renderer's
    u32 mMaterialHandle = 0; // the renderer's (a 16-bit handle)
    u32 mFlags = ALPHA_TEST_ENABLE | Z_TEST_ENABLE;
    s32 mFrameBase = 0, mFrameVariance = 0, mFrameCount = 0;
    u8 mXFrames = 1, mYFrames = 1, mFPS = 15, mBlendMode = 1, mAlphaTestMode = 6, mAlphaTestValue = 0,
       mZTestMode = 2;
    u8 mUCoordOption = 0, mVCoordOption = 0;
    f32 mRibbonStretch = 1.0f, mDistortionFactor = 0.9f;
    u32 mMeshPercentages[kMeshSlots] = {};
    f32 mMeshIntervals[kMeshSlots] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    u32 mMeshCount = 0;
    u32 mLayer = 0;
    cModelInstance* mMeshHandles[kMeshSlots] = {}; // the renderer's
    // Its names, inside the image (which outlives the record), null for none.
    const char* mpTextureName = nullptr;
    const char* mpMeshName = nullptr;
    const char* mpLayerGroupName = nullptr;
    const char* mpMeshNames[kMeshSlots] = {};
};

class cParticleDescriptor
{
public:
    enum : u32
    {
        DO_LIGHTING = 0x1,
        DO_REPEAT = 0x4,
        CELL_RENDER_FLAG = 0x8,
        DYNAMIC_PLACEMENT_FLAG = 0x10,
        DO_USE_MATRICES = 0x20,
        ORIENT_TO_CAMERA_FLAG = 0x40,
        DO_WORLD_ACC = 0x80,
        DO_IGNORE_ROT = 0x100,
        DO_PREFORM = 0x2000,
        DISABLED_FLAG = 0x4000,
        FLAG_RIBBON = 0x8000,
        FLAG_MESH = 0x10000,
        COLLIDE_WITH_WORLD_FLAG = 0x20000,
        DO_SIMULATE_ALWAYS = 0x40000,
    };
    enum Shape : u32
    {
        SPRITE = 0,
        QUAD = 1,
        BOX = 2,
        TILT = 3,
        AXIS = 4,
        RIBBON_QUAD = 5,
        RIBBON_TILT = 6,
        RIBBON_AXIS = 7,
        MESH = 8,
        MESH_SPRITES = 9,
        TILT2 = 10,
    };
    static constexpr u32 kSize = 92;
    // Visibility is tested with the renderer's hint (no token sets it).
    static constexpr u32 VISIBILITY_HINT_FLAG = 0x80000;

    // Sets the ribbon and mesh bits and builds the material and the
    // behaviours; the element builds every descriptor, children included.
    void Build();
    // The n-th behaviour (0 the first), null past the end.
    cParticleBehaviour* GetpBehaviour(u32 n) const;
    // True when d is an ancestor (not itself, not null).
    bool IsChildOf(const cParticleDescriptor* d) const;
    // Emitter and particle durations of it and its first children; negative
    // is endless.
    f32 GetDurationMax() const;
    f32 GetParticleDurationMax() const;
    bool IsRibbon() const { return (mFlags & FLAG_RIBBON) != 0; }
    bool HasFlag(u32 flag) const { return (mFlags & flag) != 0; }

    u32 mCycles = 0; // time its emitter took to draw in the latest pass
    f32 mPauseTime = 0.0f, mPauseTimeVariance = 0.0f;
    f32 mRepeatTime = 1.0f, mRepeatTimeVariance = 0.0f;
    f32 mEmitterLifeBase = 1.0f, mEmitterLifeVariance = 0.0f;
    u32 mEmitterLifeInfiniteFlag = 1;
    u32 mFlags = 0;
    u32 mLodGroup = 0, mRenderGroup = 0;
    u32 mShape = SPRITE;
    f32 mBlendLast = 0.0f;
    s32 mBehaviourCount = 0;
    cParticleBehaviour* mpBehaviours = nullptr;
    cParticleBehaviour* mpBehaviourTemp = nullptr; // with two or more behaviours
    cParticleBehaviour* mpBehaviour = nullptr;     // in effect
    cParticleMaterial* mpMaterial = nullptr;
    cTarskEffectDefinition* mpDef = nullptr;
    cParticleDescriptor* mpParent = nullptr;
    cParticleDescriptor* mpChild = nullptr;
    cParticleDescriptor* mpNext = nullptr;
};

// One particle element of a definition and every record read for it.
class cTarskParticleEffect
{
public:
    // The element at that console address of a checked and relocated image,
    // built; its descriptors are listed in the image's order. next := the
    // address of the element after it (0 for none).
    [[nodiscard]] static std::unique_ptr<cTarskParticleEffect>
    Read(const Bytes::ConsoleImage& image, u32 address, cTarskEffectDefinition* definition, u32& next);
    // Every material's texture and meshes go from the renderer.
    void UnBuild();

    cParticleDescriptor* mpDescriptors = nullptr;
    cTarskParticleEffect* mpNext = nullptr;

private:
    std::vector<std::unique_ptr<cParticleDescriptor>> m_Descriptors;
    std::vector<std::unique_ptr<cParticleBehaviour>> m_Behaviours;
    std::vector<std::unique_ptr<cParticleMaterial>> m_Materials;
    std::vector<std::unique_ptr<cParticleWaveForm>> m_WaveForms;
    friend class ParticleRecordReader;
};
