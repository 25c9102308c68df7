// The particle system: the emitters that play the particle elements of live
// effect instances.
//
// For each top-level descriptor of a definition's particle elements and each
// instance of it, the particle element manager registers one emitter (one in
// all for a shared "clone" descriptor). Every update an emitter asks its
// instance's trigger whether it is generating, picks or blends its
// descriptor's behaviours by the instance's scaler, emits particles at the
// behaviour's rate (or one counted burst) into buckets (ParticleBucket.h),
// makes a sub-emitter that follows each new particle for every child
// descriptor, and collects the force on its particles. Emitters never move
// particles: a particle is rebuilt from its seed and age whenever it is
// needed (ParticleBuild).
//
// An emitter generates only while it is visible or its descriptor simulates
// always; the render driver (ParticleRender.h) sets visibility and draws.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "effects/ParticleBucket.h"
#include "effects/ParticleDescriptor.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cParticleLocator;
class cTarskBindings;
class cTarskEffectDefinition;
class cTarskEffectInstance;

// The state of one particle, built from its seed and age.
struct sParticle
{
    cVector mPos;  // in the emitter frame; w 1, or a ribbon point's progress
    cVector mPos1; // second position; w the flip and release bits (0 to 7)
    f32 mRotX, mRotY, mRotZ;
    u32 mRGBA;
    f32 mSizeX, mSizeY, mSizeZ;
    f32 mFrame; // texture frame, or the mesh slot

    // p with positions and sizes times f (the flags word kept).
    static sParticle Scale(const sParticle& p, f32 f);
    // p with its alpha and sizes times f.
    static sParticle Shrink(const sParticle& p, f32 f);
};

using cParticleRandomSeedHW = cParticleRandomSeed;

class cParticleEmitter
{
public:
    enum : u32
    {
        FLAG_ENABLED = 0x1,
        FLAG_GENERATING = 0x4,
        FLAG_SUB_EMITTER = 0x8,
        FLAG_VISIBLE = 0x10,
    };
    // The most particles one update emits without a count clamp.
    static constexpr s32 kBacklogLimit = 256;

    // Everything zero; a fresh seed.
    void Init();
    // Frees its buckets, then Init.
    void DeInit();
    // One update; 0 when the emitter is finished (a sub-emitter whose parent
    // particle and own particles are gone).
    u32 Update(const cTime& now);
    void Generate(const cTime& now);
    [[nodiscard]] bool IsGenerating(cParticleRandomSeed& seed, const cTime& last, const cTime& now);
    void Emit(cParticleRandomSeed& seed, const cTime& time);
    // Selects the behaviour in effect by the instance's scaler.
    void Blend();
    // One sub-emitter per child descriptor for the particle in slot k - 1.
    void SpawnSubEmitter(cParticleBucket* bucket, u32 k);
    // The frame of the parent particle now (a sub-emitter's emission frame).
    void ParentMatrixCurrentBuild(cMatrix& out, const cTime& time);
    u32 GetParticleCount() const;
    void SetVisibleFlag(u32 visible);
    // Its buckets lose the particles older than the longest life; buckets
    // left empty go back to the pool.
    void RemoveDead(const cTime& now);
    // The instance's placement (identity without one).
    const cMatrix& LocatorMat() const;
    cVector LocatorVel() const;
    cTime LocatorTime() const;

    // Builds one particle at msNow; 0 when it is dead (out partly written).
    static u32 ParticleBuild(cParticleEmitter* emitter, sParticle* out, const cMatrix* frame,
                             cParticleRandomSeedHW& seed, const cTime& birth, const cParticleDescriptor* d,
                             u32 released);
    // pos += the motion over t with velocity v and half acceleration acc.
    static void CalculatePosition(cParticleEmitter* emitter, cVector& pos, f32 t, f32 tn,
                                  const cParticleBehaviour* b, const cVector& v, const cVector& acc);

    cMatrix mParentBaseMatrix;
    cVector mParentVel;
    cVector mForce;
    sParticleNucleus mParentEmitterNucleus;
    cParticleRandomSeed mParentRandomSeed;
    cTime mParentTime;
    cTime mLastTime;
    cTime mUpdateLastTime;
    s32 mNextEmissionTime = 0; // ms
    cParticleRandomSeed mEmitterSeed;
    u32 mFlags = 0;
    u32 mEmissionCount = 0;
    cParticleDescriptor* mpDescriptor = nullptr;
    cTarskBindings* mpBindings = nullptr;
    cParticleBucket* mpBucket = nullptr;
    cParticleEmitter* mpNext = nullptr;
    cParticleBucket* mpPrevRemovedBucket = nullptr;
    u32 mBucketsUsed = 0;

    static cTime msNow;

private:
    // The instance's locator, null without one.
    cParticleLocator* Locator() const;
    void CollectForce(const cParticleBehaviour* b);
    // Rebuilds the parent particle at time; false when it is dead.
    bool ParentBuild(sParticle& out, const cTime& time);
    void UpdateParentBase();
    cParticleBucket* LastBucket() const;
    // Ends generation; a generating ribbon's last particle is let go.
    void StopGenerating(const cTime& now);
};

class cParticleEmitterManager
{
public:
    [[nodiscard]] bool AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 count);
    void AppDeInit();
    // Null when the descriptor cannot play (no behaviour or material) or no
    // emitter is free.
    [[nodiscard]] cParticleEmitter* Register(cParticleDescriptor* d);
    [[nodiscard]] cParticleEmitter* Register(cParticleDescriptor* d, cTarskBindings* bindings);
    [[nodiscard]] cParticleEmitter* RegisterSubEmitter(cParticleDescriptor* d);
    void SubEmitterCreate(cParticleDescriptor* d, cParticleBucket* bucket, u32 slot, cTarskBindings* bindings,
                          s32 next);
    void UnRegister(cParticleEmitter* emitter);
    // The emitters of d (and its descendants) for bindings go; a shared
    // clone emitter bound to them passes to next instead (when there is one
    // and the descriptor is not disabled).
    void UnRegister(cParticleDescriptor* d, cTarskBindings* bindings, cTarskBindings* next);
    // Every emitter of a definition's descriptors goes.
    void UnRegisterDefinition(const cTarskEffectDefinition* definition);
    void Update(const cTime& now, u32 filterTag);

    u32 mEmitterCount = 0;
    u32 mUsedCount = 0;
    // Particles the rest of this update pass may emit (the pool's size at its start).
    s32 mEmissionBudget = 0;
    cParticleEmitter* mpEmitters = nullptr;
    cParticleEmitter* mpFree = nullptr;
    cParticleEmitter* mpUsed = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cParticleEmitterManager Singleton;

private:
    cParticleEmitter* TakeFree(cParticleDescriptor* d);
};

// The particle elements of loaded definitions and their instances' emitters.
class cTarskParticleEffectManager
{
public:
    // Answers true when the segment from a to b meets the world; normal and
    // contact point are written to n and r.
    using CollideCallback = bool (*)(void* user, const cVector& a, const cVector& b, cVector& n, cVector& r);

    // Reads and builds the definition's particle elements.
    void DefinitionAttach(cTarskEffectDefinition* definition);
    // Their emitters go, then the records.
    void DefinitionRemove(cTarskEffectDefinition* definition);
    // One emitter per top-level descriptor for the instance.
    void InstanceAttach(cTarskEffectInstance* instance);
    // The instance's emitters go (shared ones pass to next).
    void InstanceRemove(cTarskEffectInstance* instance, cTarskBindings* next);
    // The first of the particle elements read for a definition (the rest
    // through mpNext), null for none.
    const cTarskParticleEffect* GetElements(const cTarskEffectDefinition* definition) const;

    void SetCollideCallback(CollideCallback callback, void* user)
    {
        mpCollide = callback;
        mpCollideUser = user;
    }
    bool DoCollideViaCallBack(const cVector& a, const cVector& b, cVector& n, cVector& r) const
    {
        return mpCollide != nullptr && mpCollide(mpCollideUser, a, b, n, r);
    }

    CollideCallback mpCollide = nullptr;
    void* mpCollideUser = nullptr;

    static cTarskParticleEffectManager Singleton;

private:
    struct Elements
    {
        cTarskEffectDefinition* definition;
        std::vector<std::unique_ptr<cTarskParticleEffect>> effects;
    };
    std::vector<Elements> m_Loaded;
};

class cParticleSystem
{
public:
    // Buckets of 32 particles and blocks of 32 matrices; false, with nothing
    // kept, when the allocator cannot give them.
    [[nodiscard]] static bool AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 emitters, u32 buckets,
                                      u32 matrixBuckets);
    static void AppDeInit();
    static void GameInit();
    static void Update(const cTime& now, u32 filterTag);
};
