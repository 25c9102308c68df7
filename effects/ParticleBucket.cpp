/*
 * Stores particles in buckets of a fixed number of slots, one bit per slot, and lends the buckets
 * out from pools allocated once. The manager moves buckets between a free and a used list and can
 * attach a block of matrices or vectors that holds a frame per slot. ParticleInsert fills slots,
 * and GetFirst and GetNext then build the live particles one by one and retire those that have
 * ended. The state of that walk is static, so only one bucket can be walked at a time. Vector
 * blocks are carved out of the matrix area, and one bit array tracks both.
 */
#include "effects/ParticleBucket.h"

#include <bit>
#include <new>

#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"

// VectorBucketAlloc hands out parts of the matrix area as vectors, and the block arithmetic relies
// on four vectors filling the room of one matrix.
static_assert(sizeof(cMatrix) == 4 * sizeof(cVector));

cParticleBucketManager cParticleBucketManager::Singleton;
cParticleStatsManager cParticleStatsManager::Singleton;

// GetNext adds to these two totals, and GetFirst does not clear them, so they run on across
// buckets.
u32 cParticleBucket::retiredCount = 0;
u32 cParticleBucket::stillActiveCount = 0;
// The walk state from here to mpsBucket is shared by all buckets: GetFirst of one bucket
// overwrites what another's walk was using.
u32 cParticleBucket::masSeeds[kSlots];
u8 cParticleBucket::masIterators[kSlots];
u32 cParticleBucket::msCount = 0;
u32 cParticleBucket::msCurrent = 0;
const cMatrix* cParticleBucket::mpsMat = nullptr;
cMatrix cParticleBucket::mParentMat;
cMatrix cParticleBucket::mBatchMats[kSlots];
const cMatrix* cParticleBucket::mapsMatrices[kSlots];
u32 cParticleBucket::msBuilt = 0;
cParticleBucket* cParticleBucket::mpsBucket = nullptr;

namespace
{

// Null for a bucket without an emitter, so the descriptor must be tested before use.
const cParticleDescriptor* OwnerDescriptor(const cParticleBucket& bucket)
{
    return bucket.mpEmitter != nullptr ? bucket.mpEmitter->mpDescriptor : nullptr;
}

cMatrix TranslationOnly(const cVector& v)
{
    cMatrix m;
    m.BuildTranslation(v);
    return m;
}

} // namespace

// Resets every member, list links included, but keeps the particle array, which belongs to the
// bucket for good. AppInit therefore sets mpParticles before this call and links the bucket after
// it.
void cParticleBucket::Init()
{
    sParticleNucleus* const particles = mpParticles;
    *this = cParticleBucket();
    mpParticles = particles;
    mRandomSeed.Init();
}

// Takes the lowest free slot and returns its number plus 1, so that 0 can mean no room.
// ReleaseParticle expects the same 1-based number.
u32 cParticleBucket::ParticleInsert(const cMatrix& frame, const cTime& birth, const cVector& u)
{
    const cParticleDescriptor* d = OwnerDescriptor(*this);
    const bool ribbon = d != nullptr && d->IsRibbon();
    if (mActiveBits == 0)
        mBlocked = 0;
    // A ribbon takes each slot once: its slots stay marked after their particles die.
    const u32 taken = mActiveBits | (ribbon ? mActiveRibbonBits : 0u);
    if (taken == ~0u || (ribbon && mBlocked != 0))
    {
        if (ribbon)
            mBlocked = 1;
        return 0;
    }
    // The count of trailing ones is the index of the lowest clear bit: taken = 0b0111 gives slot
    // 3, and the call returns 4. The test above rules out a full mask, for which the shift below
    // would be undefined.
    const u32 i = static_cast<u32>(std::countr_one(taken));
    mpParticles[i].mTime = birth;
    if (mpMatrices != nullptr)
    {
        cMatrix& m = mpMatrices[i];
        m = d != nullptr && d->HasFlag(cParticleDescriptor::DO_IGNORE_ROT) ? TranslationOnly(frame.wa)
                                                                           : frame;
        // The w of each axis row carries u measured along that axis. With DO_IGNORE_ROT the axes
        // are unrotated, so u is then taken along the world axes.
        m.xa.w = m.xa.Dot(u);
        m.ya.w = m.ya.Dot(u);
        m.za.w = m.za.Dot(u);
    }
    // A vector block keeps the position alone; u is not stored.
    if (mpVectors != nullptr)
        mpVectors[i] = cVector(frame.wa.x, frame.wa.y, frame.wa.z, 1.0f);
    mLatestBirthTime = birth;
    mActiveBits |= 1u << i;
    if (ribbon)
        mActiveRibbonBits |= 1u << i;
    return i + 1;
}

// Marks the slot as released and restarts its time at t, so RemoveDead measures the lifetime from
// the release. A number outside 1 to kSlots is ignored.
void cParticleBucket::ReleaseParticle(u32 k, const cTime& t)
{
    if (k == 0 || k > kSlots)
        return;
    mReleaseBits |= 1u << (k - 1);
    mpParticles[k - 1].mTime = t;
}

// Reproduces the seed that GetFirst and GetNext give the slot: slot + 1 steps from the bucket's
// seed, then the slot's time added. Slot 2 takes three steps. The two calculations must stay
// alike.
void cParticleBucket::GetRandomSeed(u32 slot, cParticleRandomSeed& out) const
{
    out = mRandomSeed;
    for (u32 i = 0; i <= slot && i < kSlots; ++i)
        out.Step();
    if (slot < kSlots)
        out.mSeed += static_cast<u32>(mpParticles[slot].mTime.m_Ticks);
}

// Uses the slot's own matrix, then its vector, then the emitter's locator, and identity when there
// is none of them. Slot numbers past the end wrap round.
void cParticleBucket::GetpMatrix(u32 slot, cMatrix* out) const
{
    if (out == nullptr)
        return;
    slot %= kSlots;
    if (mpMatrices != nullptr)
        *out = mpMatrices[slot];
    else if (mpVectors != nullptr)
        *out = TranslationOnly(mpVectors[slot]);
    else if (mpEmitter != nullptr)
        *out = mpEmitter->LocatorMat();
    else
        out->BuildIdentity();
    // Rebuilding from the position drops the rotation and also the w parts that ParticleInsert
    // stored in the axis rows.
    if (const cParticleDescriptor* d = OwnerDescriptor(*this);
        d != nullptr && d->HasFlag(cParticleDescriptor::DO_IGNORE_ROT))
        *out = TranslationOnly(out->wa);
}

// Starts a walk: prepares the shared frame, lists the live slots with their seeds and returns the
// first particle through GetNext. A return of 0 means that there is nothing to build.
u32 cParticleBucket::GetFirst(sParticle* out, const cTime& now)
{
    msCount = msCurrent = msBuilt = 0;
    mpsBucket = nullptr;
    const cParticleDescriptor* d = OwnerDescriptor(*this);
    // An empty mask must leave here, because the highest-slot calculation below would wrap for it.
    // Ribbons need a matrix per slot.
    if (mActiveBits == 0 || d == nullptr || (d->IsRibbon() && mpMatrices == nullptr))
        return 0;
    cParticleEmitter* emitter = mpEmitter;
    // This frame is only the fallback: GetNext prefers the slot's own matrix or vector when the
    // bucket has them.
    if (d->HasFlag(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG))
        mpsMat = &mBatchMats[0];
    else
    {
        if ((emitter->mFlags & cParticleEmitter::FLAG_SUB_EMITTER) != 0)
            emitter->ParentMatrixCurrentBuild(mParentMat, now);
        else if (d->HasFlag(cParticleDescriptor::DO_IGNORE_ROT))
            mParentMat = TranslationOnly(emitter->LocatorMat().wa);
        else
            mParentMat = emitter->LocatorMat();
        const cVector vel = emitter->LocatorVel();
        // The velocity travels in the spare w of the axis rows, the same place ParticleInsert uses
        // for u.
        mParentMat.xa.w = vel.x;
        mParentMat.ya.w = vel.y;
        mParentMat.za.w = vel.z;
        mpsMat = &mParentMat;
    }
    mIteratorSeed = mRandomSeed;
    // Stops at the highest live slot: active bits 0b101 give highest = 2, and the lists hold slots
    // 0 and 2 with the seeds after one and three steps.
    const u32 highest = 31u - static_cast<u32>(std::countl_zero(mActiveBits));
    for (u32 slot = 0; slot <= highest; ++slot)
    {
        // The seed steps for free slots too, so a particle's seed does not change when its
        // neighbours die.
        mIteratorSeed.Step();
        if ((mActiveBits & (1u << slot)) != 0)
        {
            masSeeds[msCount] = mIteratorSeed.mSeed;
            masIterators[msCount] = static_cast<u8>(slot);
            ++msCount;
        }
    }
    cParticleEmitter::msNow = now;
    mpsBucket = this;
    return GetNext(out);
}

// Builds the next live particle into out and returns 1, or returns 0 at the end of the walk.
// Particles that have ended are retired on the way, so one call may pass several slots.
u32 cParticleBucket::GetNext(sParticle* out)
{
    // Another bucket's GetFirst has taken over the static lists, or the walk is over.
    if (mpsBucket != this)
        return 0;
    const cParticleDescriptor* d = OwnerDescriptor(*this);
    while (msCurrent < msCount)
    {
        const u32 slot = masIterators[msCurrent];
        cParticleRandomSeedHW seed;
        seed.mSeed = masSeeds[msCurrent] + static_cast<u32>(mpParticles[slot].mTime.m_Ticks);
        // Moves on before the build, so that the continue below cannot meet the same slot again.
        ++msCurrent;
        const cMatrix* frame = mpsMat;
        if (mpMatrices != nullptr)
            frame = &mpMatrices[slot];
        else if (mpVectors != nullptr)
        {
            // The expanded matrix needs a place that outlives this call, because mapsMatrices
            // keeps a pointer to it.
            mBatchMats[slot] = TranslationOnly(mpVectors[slot]);
            frame = &mBatchMats[slot];
        }
        const u32 released = (mReleaseBits >> slot) & 1u;
        if (cParticleEmitter::ParticleBuild(mpEmitter, out, frame, seed, mpParticles[slot].mTime, d,
                                            released) == 0)
        {
            ++retiredCount;
            // The slot can now be reused, except in a ribbon, whose mark in mActiveRibbonBits
            // stays.
            mActiveBits &= ~(1u << slot);
            mReleaseBits &= ~(1u << slot);
            continue;
        }
        ++stillActiveCount;
        // Indexed by build order, not by slot: retired particles leave no gaps.
        mapsMatrices[msBuilt++] = frame;
        return 1;
    }
    mpsBucket = nullptr;
    return 0;
}

// Drops particles by age alone, without building them. Nothing happens when no behaviour gives a
// lifetime.
void cParticleBucket::RemoveDead(const cTime& now)
{
    const cParticleDescriptor* d = OwnerDescriptor(*this);
    if (d == nullptr || d->mpBehaviour == nullptr)
        return;
    // The longest life any particle may have, so none is cut short: a base of 2 with a variance of
    // 0.5 removes a slot from 2.5 seconds on.
    const f32 longest = d->mpBehaviour->mLifeBase + d->mpBehaviour->mLifeVariance;
    for (u32 slot = 0; slot < kSlots; ++slot)
        if ((mActiveBits & (1u << slot)) != 0 && longest <= now.GetTimeDiffSeconds(mpParticles[slot].mTime))
            mActiveBits &= ~(1u << slot);
}

u32 cParticleBucket::GetParticleCount() const
{
    return static_cast<u32>(std::popcount(mActiveBits));
}

// Includes slots whose particles have died, so it can exceed GetParticleCount.
u32 cParticleBucket::GetRibbonParticleCount() const
{
    return static_cast<u32>(std::popcount(mActiveRibbonBits));
}

// Allocates the pools and puts all buckets on the free list. Earlier pools are released first, and
// a failed allocation leaves the manager empty. Zero counts are valid and allocate nothing.
bool cParticleBucketManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 buckets,
                                     u32 matrixBlocks)
{
    AppDeInit();
    if (allocator == nullptr)
        return false;
    mpAllocator = allocator;
    mBucketCount = buckets;
    mMatrixBucketCount = matrixBlocks;
    mVectorBucketCount = kVectorsPerMatrixBlock * matrixBlocks;
    // Rounded up to whole 32-bit words: 10 matrix blocks make 40 vector blocks, which need 2
    // words.
    mVectorChunkCount = (mVectorBucketCount + 31) / 32;
    void* array = buckets != 0 ? allocator->Alloc(buckets * sizeof(cParticleBucket), "Tarsk::Buckets::", 0,
                                                  alignof(cParticleBucket), 0)
                               : nullptr;
    mpParticles = buckets != 0 ? static_cast<sParticleNucleus*>(allocator->Alloc(
                                     buckets * cParticleBucket::kSlots * sizeof(sParticleNucleus),
                                     "Tarsk::Particles::", 0, 16, 0))
                               : nullptr;
    mpMatrices =
        matrixBlocks != 0
            ? static_cast<cMatrix*>(allocator->Alloc(matrixBlocks * cParticleBucket::kSlots * sizeof(cMatrix),
                                                     "Tarsk::Matrices::", 0, 16, 0))
            : nullptr;
    mpVectorBucketActiveBits =
        mVectorChunkCount != 0
            ? static_cast<u32*>(allocator->Alloc(mVectorChunkCount * sizeof(u32),
                                                 "Tarsk::VectorBucketActiveBits::", 0, 4, 0))
            : nullptr;
    mpBuckets = static_cast<cParticleBucket*>(array);
    if ((buckets != 0 && (array == nullptr || mpParticles == nullptr)) ||
        (matrixBlocks != 0 && (mpMatrices == nullptr || mpVectorBucketActiveBits == nullptr)))
    {
        // Nothing was constructed yet: free the raw areas, each once.
        mBucketCount = 0;
        AppDeInit();
        return false;
    }
    for (u32 w = 0; w < mVectorChunkCount; ++w)
        mpVectorBucketActiveBits[w] = 0;
    // Appending through the address of the last link keeps the free list in array order without a
    // special case for the head.
    cParticleBucket** link = &mpFree;
    for (u32 i = 0; i < buckets; ++i)
    {
        cParticleBucket* bucket = new (&mpBuckets[i]) cParticleBucket();
        bucket->mpParticles = mpParticles + i * cParticleBucket::kSlots;
        bucket->Init();
        *link = bucket;
        link = &bucket->mpManagerNext;
    }
    return true;
}

// Destroys the buckets, frees the areas and returns to the default state, so a repeated call frees
// nothing twice. Without an allocator only the reset happens.
void cParticleBucketManager::AppDeInit()
{
    if (mpAllocator != nullptr)
    {
        if (mpBuckets != nullptr)
        {
            for (u32 i = 0; i < mBucketCount; ++i)
                mpBuckets[i].~cParticleBucket();
            mpAllocator->Free(mpBuckets, 0);
        }
        for (void* area : {static_cast<void*>(mpParticles), static_cast<void*>(mpMatrices),
                           static_cast<void*>(mpVectorBucketActiveBits)})
            if (area != nullptr)
                mpAllocator->Free(area, 0);
    }
    *this = cParticleBucketManager();
}

// Moves a bucket from the free to the used list. When none is free it takes one back: the first
// used bucket without live particles, otherwise the one whose latest birth lies furthest from now.
cParticleBucket* cParticleBucketManager::BucketAlloc(u32, const cTime& now)
{
    if (mpFree == nullptr)
    {
        cParticleBucket* chosen = nullptr;
        s32 oldest = 0;
        for (cParticleBucket* b = mpUsed; b != nullptr; b = b->mpManagerNext)
        {
            if (b->mActiveBits == 0)
            {
                chosen = b;
                break;
            }
            // Unsigned subtraction keeps the difference right when the tick count wraps. After the
            // division by 4 the negation below cannot overflow, and a birth less than 4 ticks away
            // counts as 0, which never beats oldest. If all are that recent, the result is null.
            const s32 age = static_cast<s32>(static_cast<u32>(now.m_Ticks) -
                                             static_cast<u32>(b->mLatestBirthTime.m_Ticks)) /
                            4;
            const s32 magnitude = age < 0 ? -age : age;
            if (magnitude > oldest)
            {
                oldest = magnitude;
                chosen = b;
            }
        }
        if (chosen == nullptr)
            return nullptr;
        // Free detaches the bucket from its emitter and puts it at the head of the free list,
        // where the next lines pick it up.
        Free(chosen);
    }
    cParticleBucket* bucket = mpFree;
    mpFree = bucket->mpManagerNext;
    bucket->mpManagerNext = mpUsed;
    mpUsed = bucket;
    return bucket;
}

// Adds the frame storage that kind asks for; other kinds get none. The bucket is returned complete
// or not at all.
cParticleBucket* cParticleBucketManager::Alloc(u32 lodGroup, const cTime& now, u32 kind)
{
    cParticleBucket* bucket = BucketAlloc(lodGroup, now);
    if (bucket == nullptr)
        return nullptr;
    bucket->mpMatrices = kind == FRAMES_MATRICES ? MatrixBucketAlloc() : nullptr;
    bucket->mpVectors = kind == FRAMES_VECTORS ? VectorBucketAlloc() : nullptr;
    if ((kind == FRAMES_MATRICES && bucket->mpMatrices == nullptr) ||
        (kind == FRAMES_VECTORS && bucket->mpVectors == nullptr))
    {
        // The bucket is already on the used list, so it must go back through Free.
        Free(bucket);
        return nullptr;
    }
    return bucket;
}

// Returns the frame block, unhooks the bucket from its emitter's list and moves it to the free
// list. The blocks go first, while the pointers that identify them are still set.
void cParticleBucketManager::Free(cParticleBucket* bucket)
{
    if (bucket == nullptr)
        return;
    MatrixBucketFree(bucket->mpMatrices);
    VectorBucketFree(bucket->mpVectors);
    bucket->mpMatrices = nullptr;
    bucket->mpVectors = nullptr;
    if (cParticleEmitter* owner = bucket->mpEmitter)
    {
        // Walking the address of each link lets the first bucket be removed like any other.
        for (cParticleBucket** link = &owner->mpBucket; *link != nullptr; link = &(*link)->mpEmitterNext)
            if (*link == bucket)
            {
                *link = bucket->mpEmitterNext;
                break;
            }
        bucket->mpEmitter = nullptr;
    }
    bucket->mpEmitterNext = nullptr;
    // Only a bucket found on the used list is moved, so freeing one twice cannot enter it twice in
    // the free list.
    for (cParticleBucket** link = &mpUsed; *link != nullptr; link = &(*link)->mpManagerNext)
        if (*link == bucket)
        {
            *link = bucket->mpManagerNext;
            bucket->mpManagerNext = mpFree;
            mpFree = bucket;
            return;
        }
}

// Blocks count from the top bit of each word: block 0 is 0x80000000 of word 0 and block 33 is
// 0x40000000 of word 1.
bool cParticleBucketManager::VectorBlockUsed(u32 j) const
{
    return (mpVectorBucketActiveBits[j / 32] & (0x80000000u >> (j % 32))) != 0;
}

void cParticleBucketManager::SetVectorBlock(u32 j, bool used)
{
    const u32 bit = 0x80000000u >> (j % 32);
    mpVectorBucketActiveBits[j / 32] =
        used ? mpVectorBucketActiveBits[j / 32] | bit : mpVectorBucketActiveBits[j / 32] & ~bit;
}

// Takes the first matrix block, searching from the bottom, whose vector blocks are all free, and
// marks every one of them. Null when there is none.
cMatrix* cParticleBucketManager::MatrixBucketAlloc()
{
    for (u32 i = 0; i < mMatrixBucketCount; ++i)
    {
        const u32 first = kVectorsPerMatrixBlock * i;
        bool free = true;
        for (u32 j = first; j < first + kVectorsPerMatrixBlock; ++j)
            free = free && !VectorBlockUsed(j);
        if (!free)
            continue;
        for (u32 j = first; j < first + kVectorsPerMatrixBlock; ++j)
            SetVectorBlock(j, true);
        return mpMatrices + cParticleBucket::kSlots * i;
    }
    return nullptr;
}

// Turns the address back into a block number and clears its bits; the third block clears bits 8 to
// 11. An address before the area, past its end or inside a block is ignored.
void cParticleBucketManager::MatrixBucketFree(cMatrix* block)
{
    if (block == nullptr || mpMatrices == nullptr || block < mpMatrices)
        return;
    const std::size_t at = static_cast<std::size_t>(block - mpMatrices);
    if (at % cParticleBucket::kSlots != 0 || at / cParticleBucket::kSlots >= mMatrixBucketCount)
        return;
    const u32 first = kVectorsPerMatrixBlock * static_cast<u32>(at / cParticleBucket::kSlots);
    for (u32 j = first; j < first + kVectorsPerMatrixBlock; ++j)
        SetVectorBlock(j, false);
}

// Searches from the top down, opposite to MatrixBucketAlloc, so vectors gather at the far end and
// whole matrix blocks stay free at the bottom.
cVector* cParticleBucketManager::VectorBucketAlloc()
{
    for (u32 j = mVectorBucketCount; j-- > 0;)
        if (!VectorBlockUsed(j))
        {
            SetVectorBlock(j, true);
            return reinterpret_cast<cVector*>(mpMatrices) + cParticleBucket::kSlots * j;
        }
    return nullptr;
}

void cParticleBucketManager::VectorBucketFree(cVector* block)
{
    cVector* const base = reinterpret_cast<cVector*>(mpMatrices);
    if (block == nullptr || base == nullptr || block < base)
        return;
    // Measured in vectors here, so the quotient is the vector block's own bit number.
    const std::size_t at = static_cast<std::size_t>(block - base);
    if (at % cParticleBucket::kSlots == 0 && at / cParticleBucket::kSlots < mVectorBucketCount)
        SetVectorBlock(static_cast<u32>(at / cParticleBucket::kSlots), false);
}

namespace
{

// Sums a bucket measure over the used list for the buckets that pass.
template <class Pass, class Measure> u32 SumUsed(const cParticleBucket* used, Pass pass, Measure measure)
{
    u32 sum = 0;
    for (const cParticleBucket* b = used; b != nullptr; b = b->mpManagerNext)
        if (pass(*b))
            sum += measure(*b);
    return sum;
}

bool Dynamic(const cParticleBucket& b)
{
    const cParticleDescriptor* d = OwnerDescriptor(b);
    return d != nullptr && d->HasFlag(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG);
}

bool OwnedWithParticles(const cParticleBucket& b)
{
    return b.mpEmitter != nullptr && b.mActiveBits != 0;
}

u32 Particles(const cParticleBucket& b)
{
    return b.GetParticleCount();
}

// Serves as a measure that counts buckets and, being non-zero, as a test that every bucket passes.
u32 One(const cParticleBucket&)
{
    return 1;
}

} // namespace

u32 cParticleBucketManager::GetParticleCount() const
{
    return SumUsed(mpUsed, One, Particles);
}

u32 cParticleBucketManager::GetDynamicParticleCount() const
{
    return SumUsed(mpUsed, Dynamic, Particles);
}

// Buckets on the used list without live particles are left out.
u32 cParticleBucketManager::GetUsedCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return b.mActiveBits != 0; }, One);
}

u32 cParticleBucketManager::GetDynamicUsedCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return b.mActiveBits != 0 && Dynamic(b); }, One);
}

// Counts every used bucket that holds a vector block, even without live particles; the matrix
// count below also asks for an emitter and a live particle.
u32 cParticleBucketManager::GetVecBucketUsedCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return b.mpVectors != nullptr; }, One);
}

u32 cParticleBucketManager::GetVecParticleCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return OwnedWithParticles(b) && b.mpVectors != nullptr; },
        Particles);
}

u32 cParticleBucketManager::GetMatBucketUsedCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return OwnedWithParticles(b) && b.mpMatrices != nullptr; },
        One);
}

u32 cParticleBucketManager::GetMatParticleCount() const
{
    return SumUsed(
        mpUsed, [](const cParticleBucket& b) { return OwnedWithParticles(b) && b.mpMatrices != nullptr; },
        Particles);
}

// Counts bits, so a block lent out as matrices adds four.
u32 cParticleBucketManager::GetVectorBlocksInUse() const
{
    u32 n = 0;
    for (u32 w = 0; w < mVectorChunkCount; ++w)
        n += static_cast<u32>(std::popcount(mpVectorBucketActiveBits[w]));
    return n;
}

u32 cParticleBucketManager::GetMatrixBlocksInUse() const
{
    u32 n = 0;
    // Four bits stand for one matrix block, and any of them set makes it count, so a single vector
    // block is enough. Block 9 is tested in word 1 with 0x0F000000.
    for (u32 i = 0; i < mMatrixBucketCount; ++i)
        n += (mpVectorBucketActiveBits[i / 8] & (0xF0000000u >> (4 * (i % 8)))) != 0 ? 1 : 0;
    return n;
}

// Replaces the counters whole, budgets included, so budgets must be set after this.
void cParticleStatsManager::Reset()
{
    for (sProfilerCounter& c : mCounters)
    {
        c = sProfilerCounter{};
        c.Init();
    }
}

// Works whether or not the statistics are enabled, unlike StatUpdate; both ignore an index out of
// range.
void cParticleStatsManager::StatSetBudget(u32 i, u32 value)
{
    if (i < kCounters)
        mCounters[i].mBudget = value;
}

void cParticleStatsManager::StatUpdate(u32 i, u32 value)
{
    if (mEnabledFlag != 0 && i < kCounters)
        mCounters[i].mValue = value;
}
