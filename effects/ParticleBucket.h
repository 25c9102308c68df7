// Particle storage. A bucket holds up to 32 particles of one emitter, each
// only its birth time (a nucleus) and, when its descriptor needs one, the
// frame it was born in: a full matrix (particles that keep their birth
// placement with rotation, and ribbons) or a position (rotation-free shapes).
// Every per-bucket set is one 32-bit word, bit i for slot i.
//
// The bucket manager owns every bucket, the nucleus area (128 bytes a
// bucket) and one frame area that is split into matrix blocks of 32 matrices
// from the bottom and vector blocks of 32 positions from the top (a matrix
// block is the memory of four vector blocks). When no bucket is free, the
// bucket whose newest particle is oldest is taken from its emitter.
//
// A bucket's particles are built (never stored) by an iteration: GetFirst,
// then GetNext until it answers 0; particles found dead are removed on the
// way. The iteration keeps static state, so one bucket is iterated at a time.
// Main thread only.
#pragma once

#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/core/ProfilerCounter.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cParticleEmitter;
struct sParticle;

struct sParticleNucleus
{
    cTime mTime; // birth, or for a released ribbon point its release
};

class cParticleBucket
{
public:
    static constexpr u32 kSlots = 32;

    // Empty and unowned; a fresh seed.
    void Init();
    // The 1-based slot of a new particle born at birth in frame, with the
    // emitter's velocity u; 0 when the bucket has no room.
    u32 ParticleInsert(const cMatrix& frame, const cTime& birth, const cVector& u);
    // Slot k - 1 (k 1-based) stops following the emitter from time t.
    void ReleaseParticle(u32 k, const cTime& t);
    // The particle seed of a slot: the bucket's seed advanced slot + 1 times,
    // plus the slot's birth time.
    void GetRandomSeed(u32 slot, cParticleRandomSeed& out) const;
    // The frame a slot's particle is placed in.
    void GetpMatrix(u32 slot, cMatrix* out) const;
    // Builds the first live particle at now; 0 when there is none.
    u32 GetFirst(sParticle* out, const cTime& now);
    // Builds the next live particle; 0 at the end.
    u32 GetNext(sParticle* out);
    // Drops every particle older than the longest particle life.
    void RemoveDead(const cTime& now);
    u32 GetParticleCount() const;
    u32 GetRibbonParticleCount() const;
    // The frame of each particle built by the current iteration, in order.
    static const cMatrix* GetBuiltMatrix(u32 n) { return n < kSlots ? mapsMatrices[n] : nullptr; }
    static const cMatrix* const* GetBuiltMatrices() { return mapsMatrices; }
    // The highest slot the current iteration set out to build (live when it
    // started), -1 for none.
    static s32 GetIteratedHighestSlot() { return msCount != 0 ? masIterators[msCount - 1] : -1; }

    u32 mActiveBits = 0;
    u32 mActiveRibbonBits = 0; // ribbon slots are used once, in order
    u32 mReleaseBits = 0;
    cTime mLatestBirthTime;
    cParticleRandomSeed mIteratorSeed;
    cParticleRandomSeed mRandomSeed;
    cParticleEmitter* mpEmitter = nullptr;
    sParticleNucleus* mpParticles = nullptr; // kSlots birth times
    cMatrix* mpMatrices = nullptr;           // kSlots frames, or null
    cVector* mpVectors = nullptr;            // kSlots positions, or null
    cParticleBucket* mpManagerNext = nullptr;
    cParticleBucket* mpEmitterNext = nullptr;
    u8 mBlocked = 0; // a ribbon bucket that takes no more points

    static u32 retiredCount;
    static u32 stillActiveCount;

private:
    static u32 masSeeds[kSlots];
    static u8 masIterators[kSlots];
    static u32 msCount, msCurrent;
    static const cMatrix* mpsMat;
    static cMatrix mParentMat;
    static cMatrix mBatchMats[kSlots];
    static const cMatrix* mapsMatrices[kSlots];
    static u32 msBuilt;
    static cParticleBucket* mpsBucket;
};

class cParticleBucketManager
{
public:
    static constexpr u32 kVectorsPerMatrixBlock = 4;
    enum Kind : u32
    {
        FRAMES_NONE = 0,
        FRAMES_VECTORS = 1,
        FRAMES_MATRICES = 2,
    };

    // False, with nothing kept, when the allocator cannot give the areas.
    [[nodiscard]] bool AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 buckets, u32 matrixBlocks);
    void AppDeInit();
    // A bucket with frames of that kind; null when no bucket or no block is
    // to be had. The level-of-detail group plays no part.
    [[nodiscard]] cParticleBucket* Alloc(u32 lodGroup, const cTime& now, u32 kind);
    [[nodiscard]] cParticleBucket* BucketAlloc(u32 lodGroup, const cTime& now);
    // Back to the free list, its frames released, unlinked from its emitter.
    void Free(cParticleBucket* bucket);
    [[nodiscard]] cMatrix* MatrixBucketAlloc();
    void MatrixBucketFree(cMatrix* block);
    [[nodiscard]] cVector* VectorBucketAlloc();
    void VectorBucketFree(cVector* block);

    u32 GetParticleCount() const;
    u32 GetDynamicParticleCount() const;
    u32 GetUsedCount() const;
    u32 GetDynamicUsedCount() const;
    u32 GetVecBucketUsedCount() const;
    u32 GetVecParticleCount() const;
    u32 GetMatBucketUsedCount() const;
    u32 GetMatParticleCount() const;
    u32 GetVectorBlocksInUse() const;
    u32 GetMatrixBlocksInUse() const;

    u32 mBucketCount = 0;
    u32 mMatrixBucketCount = 0;
    u32 mVectorBucketCount = 0;
    u32 mVectorChunkCount = 0;
    u32* mpVectorBucketActiveBits = nullptr;
    cParticleBucket* mpBuckets = nullptr;
    cParticleBucket* mpFree = nullptr;
    cParticleBucket* mpUsed = nullptr;
    sParticleNucleus* mpParticles = nullptr;
    cMatrix* mpMatrices = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cParticleBucketManager Singleton;

private:
    bool VectorBlockUsed(u32 j) const;
    void SetVectorBlock(u32 j, bool used);
};

// The particle system's counters. They are idle: nothing enables them.
class cParticleStatsManager
{
public:
    static constexpr u32 kCounters = 17;

    void Reset();
    void StatSetBudget(u32 i, u32 value);
    void StatUpdate(u32 i, u32 value);

    u32 mEnabledFlag = 0;
    sProfilerCounter mCounters[kCounters] = {};

    static cParticleStatsManager Singleton;
};
