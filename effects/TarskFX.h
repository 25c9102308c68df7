// The effects runtime's one interface (cTarskFX), its loaded effect
// definitions, its live effect instances and the sources that tie an instance
// to the world: a locator (where), a scaler (how big) and a trigger (on or
// off), each from a fixed registry.
//
// A definition is a relocated effect file image (effects/TarskEffectImage.h)
// used in place; cTarskEffectDefinition is the runtime's record of one, made
// by BinLoad in the runtime's small-block heap. An instance plays one
// definition for one set of bindings until its owner destroys it.
//
// An instance's particle elements are played by the particle system
// (effects/ParticleSystem.h), which update passes advance, and drawn by the
// render driver (effects/ParticleRender.h) through the particle renderer
// given to Init (none: particles are neither seen nor drawn). Post-process
// elements go to the post-process system start-up installs
// (iTarskPostProSystem), which draws them in the render passes. Geometry
// elements are drawn by the geometry system (effects/TarskGeom.h) in the
// render passes, and light elements hand their lights to the particle
// renderer in those passes (effects/TarskLight.h). Force elements join the
// force manager (effects/TarskForceManager.h). Main thread only; no locks.
#pragma once

#include "effects/TarskEffectImage.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/memory/Allocator.h"
#include "foundation/memory/TarskBlockAlloc.h"
#include "platform/os/OSTypes.h"

class iParticleRender;

// Where an instance is: the two latest placements it was given, and its
// placement interpolated between them for the time effects are built at.
class cParticleLocator
{
public:
    enum : u32
    {
        FLAG_RESET = 0x1, // the next placement starts afresh (no velocity)
    };

    cParticleLocator() { Init(); }

    // Identity placement, no samples, reset.
    void Init();
    // A new placement at that time; the velocity follows from the two latest.
    void Update(const cMatrix& matrix, const cTime& time);
    // mMat := the placement interpolated to time t.
    void BridgeUpdate(const cTime& t);
    // The placement at the registry's time (cTarskFX::GetLocatorTime).
    const cMatrix& GetMat();
    cTime GetTime();

    cMatrix mMat;
    cVector mVel;
    cQuat mCacheQuat[2];
    cVector mCachePos[2];
    cTime mCacheTime[2];
    cTime mTime;    // of the last interpolation
    u32 mIndex = 0; // the slot the next sample goes to; the other is the newest
    u32 mFlags = 0;
    u32 mRenderInfo = 0; // the particle renderer's (a visibility cell)

private:
    // Tells the particle renderer that the locator was placed.
    void Report();
};

class cParticleScaler
{
public:
    f32 mScale = 0.0f;
    cTime mTime;
};

class cParticleTrigger
{
public:
    enum eStatus : u32
    {
        STATUS_OFF,
        STATUS_FADING_IN,
        STATUS_ON,
        STATUS_FADING_OUT,
    };

    // The status for a timed life (seconds) at time: 0 off, 1 fading in, 2 on,
    // 3 fading out, with the weight (0 to 1) and the seconds into the life
    // (after the pause, and within the loop when loop is not 0).
    [[nodiscard]] u32 GetStatus(const cTime& time, f32 fadeIn, f32 duration, f32 fadeOut, f32 pause, f32 loop,
                                bool infinite, f32& weight, f32& t) const;

    u32 mFlag = 0; // 0 off, else on
    cTime mTime;   // of the latest switch-on call
    cTime mTimeStart;
    cTime mTimeStop;
};

class cTarskEffectDefinition;

// What binds one instance to the world.
class cTarskBindings
{
public:
    u32 mLocatorCount = 0;
    cParticleLocator** mppLocators = nullptr; // freed by the instance's destruction
    u32 mFilterTag = 0;                       // (world index << 4) | timeline
    cParticleLocator* mpLocator = nullptr;    // borrowed, as are the next two
    cParticleScaler* mpScaler = nullptr;
    cParticleTrigger* mpTrigger = nullptr;
    cParticleRandomSeed mSeed;
    cColour8 mParticleTint{255, 255, 255, 255};
    cColour8 mPostProTint{255, 255, 255, 255};
    cTarskBindings* mpNext = nullptr; // next bindings of the same definition
};

class cTarskEffectDefinition
{
public:
    // The console address of the image, which the asset handlers store in its
    // first word once it has loaded.
    u32 GetAddress() const { return mImage.base(); }
    const Bytes::ConsoleImage& GetImage() const { return mImage; }
    u32 GetNameHash() const { return mNameHash; }
    // The console address of each element in the image, 0 for none.
    u32 GetParticles() const { return mParticles; }
    u32 GetPostPro() const { return mPostPro; }
    u32 GetGeom() const { return mGeom; }
    u32 GetForces() const { return mForces; }
    u32 GetLights() const { return mLights; }
    // The bindings of every live instance, newest first.
    cTarskBindings* GetBindings() const { return mpBindings; }

private:
    friend class cTarskFX;
    friend class cTarskForceManager;
    Bytes::ConsoleImage mImage;
    u32 mNameHash = 0;
    u32 mParticles = 0;
    u32 mPostPro = 0;
    u32 mGeom = 0;
    u32 mForces = 0;
    u32 mLights = 0;
    cTarskBindings* mpBindings = nullptr;
    cTarskEffectDefinition* mpNext = nullptr;       // the runtime's loaded definitions
    cTarskEffectDefinition* mpForcesNext = nullptr; // the force manager's list
};

class cTarskEffectInstance
{
public:
    cTarskEffectDefinition* mpDefinition = nullptr;
    cTarskBindings mBindings;
    cTarskEffectInstance* mpNext = nullptr;
};

class cTarskEffectManager
{
public:
    bool AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 count);
    void AppDeInit();

    u32 mEffectCount = 0;
    cTarskEffectInstance* mpEffects = nullptr; // newest first
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cTarskBlockAlloc mAllocator;

    static cTarskEffectManager mSingleton;
};

// The post-process system the runtime drives (installed by start-up): it is
// started and stopped with the runtime, sizes the behaviours of its plugins
// while images are checked, takes each loaded definition's post-process
// element and each instance's bindings, and draws in every render pass.
class iTarskPostProSystem : public TarskImage::iPostProBehaviourSizes
{
public:
    [[nodiscard]] virtual bool AppInit(Jx::Allocator::ITaggedAllocator* allocator) = 0;
    virtual void AppDeInit() = 0;
    virtual void DefinitionAttach(cTarskEffectDefinition* definition) = 0;
    virtual void DefinitionRemove(cTarskEffectDefinition* definition) = 0;
    virtual void BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings) = 0;
    virtual void BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings) = 0;
    virtual void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 filterTag) = 0;

protected:
    ~iTarskPostProSystem() = default;
};

class cTarskFX
{
public:
    // The post-process system of the next Init (null: none); set while the
    // runtime is stopped.
    static void SetPostProSystem(iTarskPostProSystem* system) { mpPostPro = system; }

    // Starts the runtime: the small-block heap (a first page of 65536 bytes,
    // growth pages of 4096), a pool of emitters instances and registries of
    // twice as many locators, scalers and triggers, and the particle system:
    // that many emitters, particles in buckets of 32 and frames in blocks of
    // 32 matrices. False, with nothing kept, when the allocator cannot give
    // them.
    [[nodiscard]] static bool Init(Jx::Allocator::ITaggedAllocator* allocator, iParticleRender* renderer,
                                   u32 emitters, u32 particles, u32 matrices);
    // Stops it; every instance and source is gone, loaded definitions are
    // forgotten (their images belong to their owners).
    static void DeInit();
    static bool IsEnabled() { return mEnabledFlag != 0; }

    static void Update(const cTime& time, u32 filterTag);
    static void Render(const cTime& time, u32 filterTag, u32 firstGroup, u32 lastGroup);

    // Null when the registry is exhausted (or the runtime is not started).
    [[nodiscard]] static cParticleLocator* LocatorRegister(const char* name);
    static void LocatorUnRegister(cParticleLocator* locator);
    // A new placement at that time; null is ignored.
    static void LocatorUpdate(cParticleLocator* locator, const cMatrix& matrix, const cTime& time);
    // The time locators are interpolated to: that of the latest update pass.
    static const cTime& GetLocatorTime() { return mLocatorTime; }
    static void SetLocatorTime(const cTime& time) { mLocatorTime = time; }
    [[nodiscard]] static cParticleScaler* ScalerRegister(const char* name);
    static void ScalerUnRegister(cParticleScaler* scaler);
    static void ScalerUpdate(cParticleScaler* scaler, f32 scale, const cTime& time);
    [[nodiscard]] static cParticleTrigger* TriggerRegister(const char* name);
    static void TriggerUnRegister(cParticleTrigger* trigger);
    // Switching on keeps the start of an on-period; only the on-to-off edge
    // stamps the stop.
    static void TriggerUpdate(cParticleTrigger* trigger, u32 on, const cTime& time);

    // Checks and relocates the image of size bytes in place and makes its
    // definition; null, with the image untouched, when it is refused (the
    // reason from GetLastLoadStatus) or no record can be made.
    [[nodiscard]] static cTarskEffectDefinition* BinLoad(void* image, u32 size);
    static void BinUnLoad(cTarskEffectDefinition* definition);
    // The loaded definition whose image is at that console address, or null.
    [[nodiscard]] static cTarskEffectDefinition* FindDefinition(u32 address);
    static const char* GetLastLoadStatus() { return mpLastLoadStatus; }

    // Null when any argument is missing or the pool is full.
    [[nodiscard]] static cTarskEffectInstance* EffectCreate(cTarskEffectDefinition* definition,
                                                            cParticleLocator* locator,
                                                            cParticleScaler* scaler,
                                                            cParticleTrigger* trigger, u32 filterTag);
    static void EffectDestroy(cTarskEffectInstance* instance);
    static void EffectSetParticleTint(cTarskEffectInstance* instance, const cColour8& tint);
    static u32 GetEffectCount() { return cTarskEffectManager::mSingleton.mEffectCount; }

    // The longest time an instance emits (particles, geometry, post-process)
    // and the longest its emitted particles and fade-outs then last, in
    // seconds; 0 for null, negative for endless.
    static f32 DefinitionGetEmitterDuration(const cTarskEffectDefinition* definition);
    static f32 DefinitionGetElementDuration(const cTarskEffectDefinition* definition);

private:
    static iTarskPostProSystem* mpPostPro;
    static iTarskPostProSystem* mpPostProRunning; // the one Init started
    static u8 mEnabledFlag;
    static cTime mLocatorTime;
    static cTarskEffectDefinition* mpDefinitions;
    static const char* mpLastLoadStatus;
};
