/*
 * Runs particle emitters taken from a fixed pool and works out how a particle looks at a given
 * moment. Each update pass walks the used emitters, which decide from trigger, rate and budget how
 * many particles are due and insert them into buckets. Only a seed, birth time and frame need
 * keeping per particle, because ParticleBuild recomputes position, size, colour and frame number
 * from them in closed form. That replay depends on drawing random values in a fixed order and on
 * msNow holding the wanted time. Emitters borrow buckets, descriptors and bindings, so they must
 * be given back before any of those go.
 */
#include "effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effects/TarskEffectImage.h"
#include "effects/TarskFX.h"
#include "effects/TarskForceManager.h"
#include "platform/os/OSFloatToInt.h"

// ParticleBuild measures age against this shared clock instead of taking the time as an argument,
// so it has to be set beforehand. ParentBuild changes it and does not put it back.
cTime cParticleEmitter::msNow;
cParticleEmitterManager cParticleEmitterManager::Singleton;
cTarskParticleEffectManager cTarskParticleEffectManager::Singleton;

namespace
{

// A static object, because LocatorMat and ParticleBuild hand out or hold references to it that
// outlive the call.
const cMatrix& Identity()
{
    static const cMatrix s_Identity(cVector(1.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 1.0f, 0.0f, 0.0f),
                                    cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    return s_Identity;
}

cVector Zero()
{
    return cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

cVector Scaled(const cVector& a, const cVector& b)
{
    return cVector(a.x * b.x, a.y * b.y, a.z * b.z, 0.0f);
}

// Channel 0 is the low byte and channel 3 is alpha: for 0x80402010, n = 3 gives 0x80.
u32 Channel(u32 rgba, u32 n)
{
    return (rgba >> (8 * n)) & 0xFFu;
}

// Converts first and clamps after, so 300.0 gives 255 and -5.0 gives 0 instead of spilling into
// neighbouring channels.
u32 ChannelByte(f32 value)
{
    return static_cast<u32>(std::clamp(FloatToS32(value), 0, 255));
}

// Channel products >> 8; the alpha of a, or the product's with alpha.
u32 Modulate(u32 a, u32 b, bool alpha)
{
    u32 out = 0;
    for (u32 n = 0; n < 4; ++n)
    {
        // Shifting by 8 divides by 256, not 255, so full times full is 255 * 255 >> 8 = 254; each
        // pass darkens slightly.
        const u32 c = n == 3 && !alpha ? Channel(a, n) : (Channel(a, n) * Channel(b, n)) >> 8;
        out |= c << (8 * n);
    }
    return out;
}

u32 WithAlpha(u32 rgba, u32 alpha)
{
    // Without the cap, an alpha of 256 would lose its top bit in the shift and come out fully
    // transparent.
    return (rgba & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24);
}

u32 ScaledAlpha(u32 rgba, f32 factor)
{
    return WithAlpha(rgba, ChannelByte(factor * static_cast<f32>(Channel(rgba, 3))));
}

s32 Milliseconds(const cTime& t)
{
    // A tick is a quarter of a millisecond: 4000 ticks are 1000 ms. Emission times are kept in
    // milliseconds and shifted back by 2 when a cTime is needed.
    return t.m_Ticks >> 2;
}

} // namespace

// Overwrites every field, the mpNext and mpBucket links included, so callers must read or release
// those first.
void cParticleEmitter::Init()
{
    *this = cParticleEmitter();
    mParentBaseMatrix = Identity();
    mParentVel = mForce = Zero();
    mEmitterSeed.Init();
}

void cParticleEmitter::DeInit()
{
    // The loop counts on Free unlinking the bucket and moving mpBucket on. It has to finish before
    // Init, which would forget the list and strand the buckets.
    while (mpBucket != nullptr)
        cParticleBucketManager::Singleton.Free(mpBucket);
    Init();
}

cParticleLocator* cParticleEmitter::Locator() const
{
    return mpBindings != nullptr ? mpBindings->mpLocator : nullptr;
}

const cMatrix& cParticleEmitter::LocatorMat() const
{
    cParticleLocator* locator = Locator();
    return locator != nullptr ? locator->GetMat() : Identity();
}

cVector cParticleEmitter::LocatorVel() const
{
    cParticleLocator* locator = Locator();
    return locator != nullptr ? locator->mVel : Zero();
}

// Without a locator the shared clock stands in, so a caller measuring against it still gets a
// usable time.
cTime cParticleEmitter::LocatorTime() const
{
    cParticleLocator* locator = Locator();
    return locator != nullptr ? locator->GetTime() : msNow;
}

// Samples the force at the locator's position for the behaviour's mass and leaves it in mForce,
// which CalculatePosition later applies. A null behaviour leaves mForce as it was.
void cParticleEmitter::CollectForce(const cParticleBehaviour* b)
{
    if (b != nullptr)
        (void)cTarskForceManager::mSingleton.CollectForces(LocatorMat().wa, b->mMass, mForce);
}

// Refreshes the frame in which the parent particle lives. mpDescriptor must not be null; Update
// checks that before calling.
void cParticleEmitter::UpdateParentBase()
{
    const cParticleDescriptor* parent = mpDescriptor->mpParent;
    // Such a parent particle keeps the frame it was born with, which SubEmitterCreate copied from
    // the bucket, so following the locator here would drag it along.
    if (parent != nullptr && parent->HasFlag(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG))
        return;
    if (parent != nullptr && parent->HasFlag(cParticleDescriptor::DO_IGNORE_ROT))
        mParentBaseMatrix.BuildTranslation(LocatorMat().wa);
    else
        mParentBaseMatrix = LocatorMat();
}

// Replays the parent particle at the given time from its saved seed and birth time. False means
// that it is not alive then, or that there is no parent descriptor.
bool cParticleEmitter::ParentBuild(sParticle& out, const cTime& time)
{
    const cParticleDescriptor* parent = mpDescriptor->mpParent;
    CollectForce(parent != nullptr ? parent->mpBehaviour : nullptr);
    msNow = time;
    // ParticleBuild advances the seed it is given, so it works on a copy; drawing from the stored
    // one would give a different parent on every call.
    cParticleRandomSeedHW seed = mParentRandomSeed;
    // Cleared first because a failed build may leave the output unwritten, and
    // ParentMatrixCurrentBuild uses it regardless of the result.
    out = sParticle{Zero(), Zero(), 0.0f, 0.0f, 0.0f, 0u, 0.0f, 0.0f, 0.0f, 0.0f};
    return ParticleBuild(this, &out, &mParentBaseMatrix, seed, mParentEmitterNucleus.mTime, parent, 0) != 0;
}

cParticleBucket* cParticleEmitter::LastBucket() const
{
    cParticleBucket* last = mpBucket;
    while (last != nullptr && last->mpEmitterNext != nullptr)
        last = last->mpEmitterNext;
    return last;
}

void cParticleEmitter::StopGenerating(const cTime& now)
{
    // The newest ribbon particle is held at age 0 until released, so it must be let go when
    // emission ends. Testing the flag first makes this happen once per stop. Particles are
    // numbered from 1 here, so the count names the newest.
    if ((mFlags & FLAG_GENERATING) != 0 && mpDescriptor->IsRibbon())
        if (cParticleBucket* last = LastBucket())
            last->ReleaseParticle(last->GetRibbonParticleCount(), now);
    mFlags &= ~u32{FLAG_GENERATING};
}

// A result of 0 makes the manager give the emitter back.
u32 cParticleEmitter::Update(const cTime& now)
{
    if ((mFlags & FLAG_SUB_EMITTER) != 0 && mpDescriptor != nullptr)
    {
        UpdateParentBase();
        sParticle parent;
        if (!ParentBuild(parent, now))
        {
            StopGenerating(now);
            // With its parent gone, a sub-emitter lives on only for its particles: while 3 remain
            // it returns 3 and stays registered, and at 0 it is removed.
            return GetParticleCount();
        }
        // The parent's motion is already part of its rebuilt position, so Emit must add no
        // velocity of its own.
        mParentVel = Zero();
        mParentTime = now;
    }
    if (mpDescriptor != nullptr)
        CollectForce(mpDescriptor->mpBehaviour);
    // A hidden emitter stops emitting unless its descriptor asks for constant simulation. Clearing
    // the flag sends the next Generate through its starting branch again, which limits the backlog
    // built up meanwhile.
    if ((mFlags & FLAG_ENABLED) != 0 &&
        ((mFlags & FLAG_VISIBLE) != 0 ||
         (mpDescriptor != nullptr && mpDescriptor->HasFlag(cParticleDescriptor::DO_SIMULATE_ALWAYS))))
        Generate(now);
    else
        mFlags &= ~u32{FLAG_GENERATING};
    mUpdateLastTime = now;
    return 1;
}

// Emits whatever fell due since the last pass, either as one burst or at a steady rate.
void cParticleEmitter::Generate(const cTime& now)
{
    const cParticleBehaviour* b = mpDescriptor != nullptr ? mpDescriptor->mpBehaviour : nullptr;
    if (b == nullptr)
        return;
    // Rate, pause, life and count are drawn from a copy, so a pass that emits nothing leaves the
    // emitter's own seed unchanged and the next pass draws the same values.
    cParticleRandomSeed s = mEmitterSeed;
    f32 rate = s.Build(b->mEmissionRateBase, b->mEmissionRateVariance);
    rate = rate > 0.1f ? rate : 0.1f; // a rate that is not a number is the slowest too
    // Milliseconds between particles: a rate of 50 gives 20 ms, and the floor of 0.1 limits the
    // gap to 10 seconds.
    const f32 interval = 1000.0f / rate;
    const s32 nowMs = Milliseconds(now);
    // Untrusted counts: one update pass of all emitters together never emits
    // more than the pool can hold.
    s32& budget = cParticleEmitterManager::Singleton.mEmissionBudget;
    if (!IsGenerating(s, mUpdateLastTime, now))
    {
        StopGenerating(now);
        // Moving the next emission to now keeps the idle time from turning into a backlog, and the
        // zeroed count gives the next run its full allowance.
        mNextEmissionTime = nowMs;
        mEmissionCount = 0;
        return;
    }
    Blend();
    // Blend may have pointed the descriptor at another behaviour, so the pointer read earlier is
    // out of date.
    b = mpDescriptor->mpBehaviour;
    // What the drawn count still allows, capped by the shared budget: drawn 10 with 7 already
    // emitted leaves 3. The result can be zero or negative, which callers treat as nothing to
    // emit.
    auto remaining = [&]()
    {
        const s32 drawn = s.Build(static_cast<s32>(b->mEmissionCountClamp),
                                  static_cast<s32>(b->mEmissionCountClampVariance));
        return std::min(static_cast<s32>(static_cast<u32>(drawn) - mEmissionCount), budget);
    };
    if ((b->mFlags & cParticleBehaviour::DO_BURST) != 0)
    {
        // The flag stays set after the burst, so it does not fire again on each later pass of the
        // same run.
        if ((mFlags & FLAG_GENERATING) == 0)
        {
            for (s32 n = remaining(); n > 0; --n, --budget)
                Emit(mEmitterSeed, now);
            mFlags |= FLAG_GENERATING;
        }
        mNextEmissionTime = nowMs;
        return;
    }
    if ((mFlags & FLAG_GENERATING) == 0)
    {
        // On starting, the first emission is placed relative to one particle lifetime ago. With
        // now at 10000 ms and a life of 2 s that is 8000 ms: preforming starts there so the effect
        // appears already filled, while otherwise it only limits how far back a stale time may
        // reach, since older particles would be dead by now.
        const s32 lifeMs = FloatToS32(1000.0f * (b->mLifeBase + b->mLifeVariance));
        const s32 preformed = static_cast<s32>(static_cast<u32>(nowMs) - static_cast<u32>(lifeMs));
        if (mpDescriptor->HasFlag(cParticleDescriptor::DO_PREFORM))
            mNextEmissionTime = preformed;
        else
            mNextEmissionTime = std::max(mNextEmissionTime, preformed);
    }
    s32 n = std::min(kBacklogLimit, budget);
    if (b->mEmissionCountClamp != 0)
    {
        // A set count replaces the backlog limit; the budget still applies through the lambda.
        n = remaining();
        if (n <= 0)
            return;
    }
    const s32 start = mNextEmissionTime;
    f32 sum = 0.0f;
    while (mNextEmissionTime < nowMs && n > 0)
    {
        // Stamped with the moment it was due, not with now, so particles emitted in one pass
        // differ in age and spread out evenly.
        Emit(mEmitterSeed, cTime(static_cast<u32>(mNextEmissionTime) << 2));
        sum += interval;
        // Recomputed from the start and the running sum, so rounding does not pile up: at 2.5 ms
        // apart, the fourth step lands exactly 10 ms after the start.
        mNextEmissionTime = static_cast<s32>(static_cast<u32>(start) + static_cast<u32>(FloatToS32(sum)));
        --n;
        --budget;
    }
    // The allowance ran out, so whatever is still overdue is dropped rather than carried into the
    // next pass.
    if (n == 0)
        mNextEmissionTime = nowMs;
    mFlags |= FLAG_GENERATING;
}

// Decides whether the emitter is inside its active window, given the previous and current update
// times. The draws from the seed come in a fixed order: pause, life, then the repeat time if
// needed.
bool cParticleEmitter::IsGenerating(cParticleRandomSeed& seed, const cTime& last, const cTime& now)
{
    const cParticleDescriptor* d = mpDescriptor;
    const cParticleTrigger* trigger = mpBindings != nullptr ? mpBindings->mpTrigger : nullptr;
    // A trigger with both its flag and its time at zero counts as not fired.
    if ((mFlags & FLAG_ENABLED) == 0 || d == nullptr || trigger == nullptr ||
        (trigger->mFlag == 0 && trigger->mTime.m_Ticks == 0))
        return false;
    f32 a = last.GetTimeDiffSeconds(trigger->mTimeStart);
    f32 b = now.GetTimeDiffSeconds(trigger->mTimeStart);
    const f32 pause = seed.Build(d->mPauseTime, d->mPauseTimeVariance);
    const f32 life = seed.Build(d->mEmitterLifeBase, d->mEmitterLifeVariance);
    a -= pause;
    b -= pause;
    // The pause must have run out by the previous update. With a pause of 2 s and a life of 3 s, a
    // previous update 1.9 s after the trigger gives -0.1 and no emission, 2.1 s gives 0.1 and
    // emits, and 5.2 s gives 3.2, past the life.
    if (a < 0.0f)
        return false;
    if ((d->mFlags & cParticleDescriptor::DO_REPEAT) != 0)
    {
        if (trigger->mFlag == 0)
            return false;
        const f32 repeat = seed.Build(d->mRepeatTime, d->mRepeatTimeVariance);
        // mLastTime marks the start of the current cycle, and zero ticks means that none is set
        // yet.
        if (mLastTime.m_Ticks == 0)
            mLastTime = cTime(static_cast<u32>(FloatToS32(4000.0f * pause)));
        // Once the repeat time has passed, a new cycle starts now. Within a cycle, emission lasts
        // for the emitter life: a repeat of 5 s with a life of 1 s emits for about the first
        // second of each cycle.
        if (now.GetTimeDiffSeconds(mLastTime) > repeat)
        {
            mLastTime = now;
            return true;
        }
        return last.GetTimeDiffSeconds(mLastTime) < life;
    }
    // An endless emitter follows the trigger flag alone, whereas a finite one runs out its life
    // even after the flag is cleared.
    if (d->mEmitterLifeInfiniteFlag != 0)
        return trigger->mFlag != 0;
    return a <= life || (a <= 0.0f && b >= 0.0f);
}

// Places one particle born at the given time, which may lie before the current update.
void cParticleEmitter::Emit(cParticleRandomSeed& seed, const cTime& time)
{
    // Counted before anything can fail, so a particle that finds no bucket still uses up part of
    // the emission count.
    ++mEmissionCount;
    const cParticleDescriptor* d = mpDescriptor;
    const cParticleBehaviour* b = d != nullptr ? d->mpBehaviour : nullptr;
    if (b == nullptr)
        return;
    cMatrix frame;
    cVector u;
    if ((mFlags & FLAG_SUB_EMITTER) != 0)
    {
        ParentMatrixCurrentBuild(frame, time);
        u = mParentVel;
        frame.wa += mParentVel * time.GetTimeDiffSeconds(mParentTime);
    }
    else
    {
        frame = LocatorMat();
        u = LocatorVel();
        // Moves the frame back along the path to where it was at the birth time: at 10 units per
        // second and 50 ms before the locator's time, it shifts by -0.5.
        frame.wa += u * time.GetTimeDiffSeconds(LocatorTime());
    }
    frame.wa.w = 1.0f;
    cVector unused;
    // The position is thrown away; the draw is made to step the emitter's seed on, so successive
    // particles do not start from the same one.
    seed.Build(unused, b->mPosBase, b->mPosVariance);
    const bool ribbon = d->IsRibbon();
    // An emptied first bucket could take the newest particle ahead of older ones further down the
    // list, breaking the ribbon's order.
    if (ribbon && mpBucket != nullptr && mpBucket->GetParticleCount() == 0)
        cParticleBucketManager::Singleton.Free(mpBucket);
    // ParticleInsert answers with the slot number plus one, and 0 when the bucket took nothing, in
    // which case the next bucket is tried.
    for (cParticleBucket* bucket = mpBucket; bucket != nullptr; bucket = bucket->mpEmitterNext)
        if (const u32 k = bucket->ParticleInsert(frame, time, u); k != 0)
        {
            // The new particle becomes the ribbon's held end, so the one before it starts ageing.
            // If k is 5, the new particle is in slot 4 and number 4, in slot 3, is released.
            if (ribbon && k > 1)
                bucket->ReleaseParticle(k - 1, time);
            SpawnSubEmitter(bucket, k);
            return;
        }
    u32 kind = cParticleBucketManager::FRAMES_NONE;
    if (d->HasFlag(cParticleDescriptor::DYNAMIC_PLACEMENT_FLAG))
    {
        // These shapes can do with a stored position per particle, so they get vector storage
        // unless the descriptor insists on matrices; other shapes need the whole matrix.
        const bool positionOnly = d->mShape == cParticleDescriptor::SPRITE ||
                                  d->mShape == cParticleDescriptor::TILT ||
                                  d->mShape == cParticleDescriptor::AXIS;
        kind = d->HasFlag(cParticleDescriptor::DO_USE_MATRICES) || !positionOnly
                   ? cParticleBucketManager::FRAMES_MATRICES
                   : cParticleBucketManager::FRAMES_VECTORS;
    }
    cParticleBucket* bucket = cParticleBucketManager::Singleton.Alloc(d->mLodGroup, time, kind);
    // With no bucket to be had, the particle is simply lost.
    if (bucket == nullptr)
        return;
    // Must be looked up before the new bucket is linked in, or it would find the new one.
    cParticleBucket* previousLast = ribbon ? LastBucket() : nullptr;
    // Ribbon buckets go at the tail so the list runs from oldest to newest. Others go at the head,
    // where the search for a free slot meets the newest bucket first.
    if (ribbon)
    {
        cParticleBucket** link = &mpBucket;
        while (*link != nullptr)
            link = &(*link)->mpEmitterNext;
        *link = bucket;
        bucket->mpEmitterNext = nullptr;
    }
    else
    {
        bucket->mpEmitterNext = mpBucket;
        mpBucket = bucket;
    }
    bucket->mpEmitter = this;
    bucket->mActiveBits = bucket->mActiveRibbonBits = bucket->mReleaseBits = 0;
    bucket->mBlocked = 0;
    const u32 k = bucket->ParticleInsert(frame, time, u);
    // The held end of the ribbon sat in the last slot of the previous bucket, and the new bucket
    // has just taken over that role.
    if (previousLast != nullptr)
        previousLast->ReleaseParticle(cParticleBucket::kSlots, time);
    SpawnSubEmitter(bucket, k);
}

// Picks the behaviour from the bound scale: the whole part selects one and the fraction mixes it
// with the next. With 3 behaviours, 1.25 mixes numbers 1 and 2 by 0.25, 2.0 takes number 2, and
// 3.0 or a negative scale leaves the first. The choice is written to the descriptor, which other
// emitters may share.
void cParticleEmitter::Blend()
{
    cParticleDescriptor* d = mpDescriptor;
    d->mpBehaviour = d->mpBehaviours;
    const cParticleScaler* scaler = mpBindings != nullptr ? mpBindings->mpScaler : nullptr;
    if (scaler == nullptr)
        return;
    const f32 x = scaler->mScale;
    if (d->mpBehaviourTemp != nullptr && std::isfinite(x))
    {
        const s32 i = FloatToS32(x);
        const s32 n = d->mBehaviourCount;
        if (i >= 0 && i + 1 < n)
        {
            const f32 f = x - static_cast<f32>(i);
            if (f == 0.0f)
                d->mpBehaviour = d->GetpBehaviour(static_cast<u32>(i));
            else
            {
                // The mix is kept in the descriptor's temporary behaviour and redone only when the
                // scale changes.
                if (x != d->mBlendLast)
                {
                    const cParticleBehaviour* a = d->GetpBehaviour(static_cast<u32>(i));
                    d->mpBehaviourTemp->Lerp(a, a->mpNext, f);
                }
                d->mpBehaviour = d->mpBehaviourTemp;
            }
        }
        else if (i >= 0 && i < n)
            d->mpBehaviour = d->GetpBehaviour(static_cast<u32>(i));
    }
    d->mBlendLast = x;
}

// Here k is the slot plus one, as ParticleInsert returns it. One sub-emitter is requested per
// child descriptor, each starting from this emitter's next emission time.
void cParticleEmitter::SpawnSubEmitter(cParticleBucket* bucket, u32 k)
{
    if (k == 0)
        return;
    for (cParticleDescriptor* child = mpDescriptor->mpChild; child != nullptr; child = child->mpNext)
        cParticleEmitterManager::Singleton.SubEmitterCreate(child, bucket, k - 1, mpBindings,
                                                            mNextEmissionTime);
}

void cParticleEmitter::ParentMatrixCurrentBuild(cMatrix& out, const cTime& time)
{
    sParticle parent;
    (void)ParentBuild(parent, time);
    cMatrix local;
    local.BuildRotate(cVector(parent.mRotX, parent.mRotY, parent.mRotZ, 0.0f));
    local.SetTrans(parent.mPos);
    out = local * mParentBaseMatrix;
}

u32 cParticleEmitter::GetParticleCount() const
{
    u32 n = 0;
    for (const cParticleBucket* b = mpBucket; b != nullptr; b = b->mpEmitterNext)
        n += b->GetParticleCount();
    return n;
}

void cParticleEmitter::RemoveDead(const cTime& now)
{
    for (cParticleBucket* b = mpBucket; b != nullptr;)
    {
        // Read beforehand, since Free takes the bucket out of the list.
        cParticleBucket* following = b->mpEmitterNext;
        b->RemoveDead(now);
        if (b->mActiveBits == 0)
            cParticleBucketManager::Singleton.Free(b);
        b = following;
    }
}

// Rotation, colour and frame pass through unchanged, while the first position's w, the ribbon
// weight from ParticleBuild, is scaled along with the rest.
sParticle sParticle::Scale(const sParticle& p, f32 f)
{
    sParticle out = p;
    out.mPos = cVector(p.mPos.x * f, p.mPos.y * f, p.mPos.z * f, p.mPos.w * f);
    // The second position's w holds the flip and release bits, kept whole.
    out.mPos1 = cVector(p.mPos1.x * f, p.mPos1.y * f, p.mPos1.z * f, p.mPos1.w);
    out.mSizeX *= f;
    out.mSizeY *= f;
    out.mSizeZ *= f;
    return out;
}

// Fades and shrinks together: alpha 200 with f = 0.5 gives 100. Keep f within 0 to 1, because
// alpha is masked, not clamped.
sParticle sParticle::Shrink(const sParticle& p, f32 f)
{
    sParticle out = p;
    const u32 alpha = static_cast<u32>(FloatToS32(f * static_cast<f32>(p.mRGBA >> 24)));
    out.mRGBA = (p.mRGBA & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
    out.mSizeX *= f;
    out.mSizeY *= f;
    out.mSizeZ *= f;
    return out;
}

void cParticleEmitter::SetVisibleFlag(u32 visible)
{
    mFlags = (visible & 1u) != 0 ? mFlags | FLAG_VISIBLE : mFlags & ~u32{FLAG_VISIBLE};
}

// Gives the position after t seconds directly, without stepping, so any moment can be asked for.
// The incoming pos is the start position. Acceleration is multiplied by t squared with no half, so
// it holds half the physical value: v = 10, acc = -1 and t = 2 give 20 - 4 = 16.
void cParticleEmitter::CalculatePosition(cParticleEmitter* emitter, cVector& pos, f32 t, f32,
                                         const cParticleBehaviour* b, const cVector& v, const cVector& acc)
{
    const f32 k = b->mDragFactor;
    // Solves motion slowed in proportion to speed. A very small factor would divide nearly nothing
    // by nearly nothing, so it takes the plain formula instead.
    if ((b->mFlags & cParticleBehaviour::DO_DRAG) != 0 && k > 0.005f)
        pos += (v * k - acc * 2.0f) * (b->mOneOverDragFactor2 * (1.0f - std::exp(-k * t))) +
               acc * (2.0f * t * b->mOneOverDragFactor);
    else
        pos += v * t + acc * (t * t);
    // Scaling covers the start offset as well as the path; the outside force is added afterwards
    // and is not scaled.
    pos *= b->mScale;
    if (emitter != nullptr)
        pos += emitter->mForce * (t * t);
    pos.w = 1.0f;
}

// Rebuilds one particle as it is at msNow and returns 0 if it is not to be shown. The random draws
// below must keep their order and conditions: adding, removing or moving one shifts every later
// draw, so existing effects would change their look. The seed passed in is advanced.
u32 cParticleEmitter::ParticleBuild(cParticleEmitter* emitter, sParticle* out, const cMatrix* frame,
                                    cParticleRandomSeedHW& seed, const cTime& birth,
                                    const cParticleDescriptor* d, u32 released)
{
    if (out == nullptr || d == nullptr || d->mpBehaviour == nullptr)
        return 0;
    const cParticleBehaviour* b = d->mpBehaviour;
    const cMatrix& m = frame != nullptr ? *frame : Identity();
    const u32 shape = d->mShape;
    const bool tilt = shape == cParticleDescriptor::TILT || shape == cParticleDescriptor::RIBBON_TILT ||
                      shape == cParticleDescriptor::TILT2;
    const bool collide = d->HasFlag(cParticleDescriptor::COLLIDE_WITH_WORLD_FLAG);
    f32 a = msNow.GetTimeDiffSeconds(birth);
    // The age 120 ticks, or 30 ms, earlier, used as the start of the collision segment.
    f32 ap = (msNow - cTime(120u)).GetTimeDiffSeconds(birth);
    const f32 life = seed.Build(b->mLifeBase, b->mLifeVariance);
    f32 w = 1.0f;
    if (d->IsRibbon())
    {
        // A ribbon particle outlasts its life by one emission interval at the highest rate: a life
        // of 2 s at 20 per second lasts 2.05 s.
        const f32 rmax = b->mEmissionRateBase + b->mEmissionRateVariance;
        if (a > life + 1.0f / rmax || a < 0.0f)
            return 0;
        if (released == 0)
        {
            // The unreleased end stays at age 0 while its weight grows with the time since birth:
            // 0.025 s at 20 per second gives 0.5.
            w = a * rmax;
            a = ap = 0.0f;
        }
    }
    else if (life < a || a < 0.0f)
        return 0;

    const f32 ts = seed.Build(b->mTimeScale, b->mTimeScaleVariance);
    f32 t = a * ts;
    const f32 tp = ap * ts;
    // Plays the motion backwards: with a life of 2, t = 0.5 becomes 1.5. Death was tested above on
    // the unscaled age, so it still comes at the usual time.
    if ((b->mFlags & cParticleBehaviour::DO_REVERSE) != 0)
        t = life - t;
    f32 tn = t / life;
    const f32 t2 = t * t;

    // Packs two random flip bits and, as 4, the released state. Values up to 7 survive exactly as
    // a float in mPos1.w.
    const u32 bits = static_cast<u32>(seed.Build(s32{0}, s32{1})) |
                     static_cast<u32>(seed.Build(s32{0}, s32{1})) << 1 | (released != 0 ? 4u : 0u);
    cVector p, v, acc;
    seed.Build(p, b->mPosBase, b->mPosVariance);
    seed.Build(v, b->mVelBase, b->mVelVariance);
    seed.Build(acc, b->mAccBase, b->mAccVariance);
    // The dot products with the frame's axes turn a world acceleration into the particle's local
    // space, since the frame is applied to the result later.
    if (d->HasFlag(cParticleDescriptor::DO_WORLD_ACC))
        acc = cVector(acc.Dot(m.xa), acc.Dot(m.ya), acc.Dot(m.za), 0.0f);
    // The w parts of the frame's three axis rows carry the emitter's velocity, which is why the
    // identity frame adds none.
    if ((b->mFlags & cParticleBehaviour::DO_INHERITVEL) != 0)
        v += cVector(m.xa.w, m.ya.w, m.za.w, 0.0f) * b->mEmitterVelWeight;
    if ((b->mFlags & cParticleBehaviour::DO_RADIAL) != 0)
    {
        // Each is in -1 to 1. Multiplying by the velocity before normalising flattens the
        // direction: a velocity of (1, 0, 1) spreads particles only in the XZ plane.
        const f32 z = seed.Build(-1.0f, 2.0f);
        const f32 y = seed.Build(-1.0f, 2.0f);
        const f32 x = seed.Build(-1.0f, 2.0f);
        const cVector dir = Scaled(cVector(x, y, z, 0.0f), v).NormalisedOrZero();
        p += Scaled(dir, b->mRingRadius);
        v = Scaled(v, dir);
        acc = Scaled(acc, dir);
    }

    cVector q = p;
    out->mPos1 = p;
    CalculatePosition(emitter, p, t, tn, b, v, acc);
    if (collide)
        CalculatePosition(emitter, q, tp, tn, b, v, acc);
    // A second point 0.05 s further along the path, which gives tilted shapes a direction to line
    // up with.
    if (tilt)
        CalculatePosition(emitter, out->mPos1, t + 0.05f, tn, b, v, acc);

    if ((b->mFlags & cParticleBehaviour::DO_OFFSETROT) != 0)
    {
        cVector o0, o1, o2;
        seed.Build(o0, b->mOffsetRotXYZBase, b->mOffsetRotXYZVariance);
        seed.Build(o1, b->mOffsetRotXYZVelBase, b->mOffsetRotXYZVelVariance);
        seed.Build(o2, b->mOffsetRotXYZAccBase, b->mOffsetRotXYZAccVariance);
        cMatrix r;
        r.BuildRotate(o0 + o1 * t + o2 * t2);
        // Turns the finished position about the frame's origin, so it has to follow the motion;
        // the second point and the collision start turn with it to stay consistent.
        p = r.Apply3x3(p);
        p.w = 0.0f;
        if (collide)
        {
            q = r.Apply3x3(q);
            q.w = 0.0f;
        }
        if (tilt)
        {
            out->mPos1 = r.Apply3x3(out->mPos1);
            out->mPos1.w = 0.0f;
        }
    }
    const struct
    {
        u32 flag;
        const cParticleWaveForm* wave;
    } waves[3] = {{cParticleBehaviour::DO_WAVEX, b->mpWaveFormX},
                  {cParticleBehaviour::DO_WAVEY, b->mpWaveFormY},
                  {cParticleBehaviour::DO_WAVEZ, b->mpWaveFormZ}};
    for (int axis = 0; axis < 3; ++axis)
        if ((b->mFlags & waves[axis].flag) != 0 && waves[axis].wave != nullptr)
        {
            // The wave multiplies the whole coordinate on its axis instead of adding to it, so a
            // value of 0 flattens the particle onto the origin of that axis.
            const f32 k = waves[axis].wave->Evaluate(t);
            p[axis] *= k;
            out->mPos1[axis] *= k;
            q[axis] *= k;
        }
    if (collide)
    {
        cVector n, r;
        // Tested in world space between the earlier and the current position; a hit means that the
        // particle is not built.
        if (cTarskParticleEffectManager::Singleton.DoCollideViaCallBack(m.Apply(q), m.Apply(p), n, r))
            return 0;
    }
    // Derived from p only now, after rotation and waves, so the axis keeps its own length and
    // direction.
    if (shape == cParticleDescriptor::AXIS || shape == cParticleDescriptor::RIBBON_AXIS)
        out->mPos1 = p + b->mAxisBase;
    out->mPos = p;

    out->mRotX = out->mRotY = out->mRotZ = 0.0f;
    // Rotation about z alone takes precedence when both rotation flags are set.
    if ((b->mFlags & cParticleBehaviour::DO_ROTATE) != 0)
    {
        const f32 r0 = seed.Build(b->mRotXYZBase.z, b->mRotXYZVariance.z);
        const f32 r1 = seed.Build(b->mRotXYZVelBase.z, b->mRotXYZVelVariance.z);
        const f32 r2 = seed.Build(b->mRotXYZAccBase.z, b->mRotXYZAccVariance.z);
        out->mRotZ = r0 + r1 * t + r2 * t2;
    }
    else if ((b->mFlags & cParticleBehaviour::DO_ROTXYZ) != 0)
    {
        cVector r0, r1, r2;
        seed.Build(r0, b->mRotXYZBase, b->mRotXYZVariance);
        seed.Build(r1, b->mRotXYZVelBase, b->mRotXYZVelVariance);
        seed.Build(r2, b->mRotXYZAccBase, b->mRotXYZAccVariance);
        const cVector r = r0 + r1 * t + r2 * t2;
        out->mRotX = r.x;
        out->mRotY = r.y;
        out->mRotZ = r.z;
    }

    if ((b->mFlags & cParticleBehaviour::DO_SIZEXYZ) != 0)
    {
        cVector s0, s1, s2;
        seed.Build(s0, b->mSizeXYZBase, b->mSizeXYZVariance);
        seed.Build(s1, b->mSizeXYZVelBase, b->mSizeXYZVelVariance);
        seed.Build(s2, b->mSizeXYZAccBase, b->mSizeXYZAccVariance);
        const cVector s = (s0 + s1 * t + s2 * t2) * b->mScale;
        out->mSizeX = s.x;
        out->mSizeY = s.y;
        out->mSizeZ = s.z;
    }
    else
    {
        const f32 s0 = seed.Build(b->mSizeXYZBase.x, b->mSizeXYZVariance.x);
        const f32 s1 = seed.Build(b->mSizeXYZVelBase.x, b->mSizeXYZVelVariance.x);
        const f32 s2 = seed.Build(b->mSizeXYZAccBase.x, b->mSizeXYZAccVariance.x);
        const f32 s = (s0 + s1 * t + s2 * t2) * b->mScale;
        out->mSizeX = out->mSizeY = out->mSizeZ = s;
        // Keeps the proportions of the base size: with a base of (2, 4, 1) and s = 3, height is 6
        // and depth is 1.5.
        if ((b->mFlags & cParticleBehaviour::DO_PROPORTIONAL) != 0)
        {
            out->mSizeY = s * b->mSizeXYZBase.y / b->mSizeXYZBase.x;
            out->mSizeZ = s * b->mSizeXYZBase.z / b->mSizeXYZBase.x;
        }
    }
    // Written last because the position steps above reset w to 1 or 0. From here on it holds the
    // ribbon weight, which is 1 for other shapes.
    out->mPos.w = w;
    out->mPos1.w = static_cast<f32>(bits);

    u32 c = b->mRGBA0.m_RGBA;
    if (b->mRGBAVarianceMode == cParticleBehaviour::RGBA_VARIANCE_LINEAR)
    {
        // One draw serves all four channels, so they vary together: a channel of 100 with a
        // difference of 50 at f = 0.5 becomes 125.
        const f32 f = seed.Build(0.0f, 1.0f);
        const f32 diff[4] = {b->mRGBADiff.x, b->mRGBADiff.y, b->mRGBADiff.z, b->mRGBADiff.w};
        c = 0;
        for (u32 n = 0; n < 4; ++n)
            c |= ChannelByte(static_cast<f32>(Channel(b->mRGBA0.m_RGBA, n)) + diff[n] * f) << (8 * n);
    }
    else if (b->mRGBAVarianceMode == cParticleBehaviour::RGBA_VARIANCE_INDEPENDENT)
    {
        // Uses the four bytes of the current seed as separate random numbers: a byte of 128 with a
        // variance of 64 gives 32, and a base of 100 makes it 132.
        const u32 ranged = Modulate(seed.mSeed, b->mRGBAVar.m_RGBA, true);
        c = 0;
        for (u32 n = 0; n < 4; ++n)
            c |= std::min(Channel(ranged, n) + Channel(b->mRGBABase.m_RGBA, n), 255u) << (8 * n);
    }
    const u32 tint = emitter != nullptr && emitter->mpBindings != nullptr
                         ? emitter->mpBindings->mParticleTint.m_RGBA
                         : 0xFFFFFFFFu;
    // The tint recolours but does not fade, as alpha is taken from the particle alone.
    out->mRGBA = Modulate(c, tint, false);

    if (const u32 steps = std::min(b->mColourSteps, 4u); steps > 0)
    {
        u32 i = 0;
        // Stops at the first key time not below tn; before the first key or beyond the last, the
        // end colours are held.
        while (i < steps && b->mRGBATime[i] < tn)
            ++i;
        u32 step;
        if (i == 0)
            step = b->mColourStepRGBA[0].m_RGBA;
        else if (i == steps)
            step = b->mColourStepRGBA[steps - 1].m_RGBA;
        else
        {
            // The loop has placed tn above the lower key and not above the upper, so equal key
            // times do not lead to a zero divisor here. With keys at 0, 0.5 and 1, tn = 0.6 gives
            // i = 2 and f = 0.2.
            const f32 f = (tn - b->mRGBATime[i - 1]) / (b->mRGBATime[i] - b->mRGBATime[i - 1]);
            step = 0;
            for (u32 n = 0; n < 4; ++n)
            {
                const f32 x = static_cast<f32>(Channel(b->mColourStepRGBA[i - 1].m_RGBA, n));
                const f32 y = static_cast<f32>(Channel(b->mColourStepRGBA[i].m_RGBA, n));
                step |= ChannelByte(ParticleMix(x, y, f)) << (8 * n);
            }
        }
        out->mRGBA = Modulate(step, out->mRGBA, true);
    }
    // Starts again from mRGBA0, so this replaces the variance, tint and colour steps worked out
    // above; the alpha wave and fades still apply.
    if ((b->mFlags & cParticleBehaviour::DO_WAVERGB) != 0 && b->mpWaveFormRGB != nullptr)
    {
        const f32 k = b->mpWaveFormRGB->Evaluate(t);
        u32 rgb = 0;
        for (u32 n = 0; n < 3; ++n)
            rgb |= ChannelByte(static_cast<f32>(Channel(b->mRGBA0.m_RGBA, n)) * k) << (8 * n);
        out->mRGBA = WithAlpha(rgb, Channel(b->mRGBA0.m_RGBA, 3));
    }
    if ((b->mFlags & cParticleBehaviour::DO_WAVEALPHA) != 0 && b->mpWaveFormAlpha != nullptr)
        out->mRGBA = ScaledAlpha(out->mRGBA, b->mpWaveFormAlpha->Evaluate(t));
    // A ribbon particle is kept a little past its life, and holding tn at 1 keeps it at the end of
    // its fade instead of beyond it.
    if (d->IsRibbon() && t > life)
        tn = 1.0f;
    // Alpha ramps at both ends: with a fade-in at 0.2, tn = 0.1 halves it, and with a fade-out at
    // 0.8, tn = 0.9 halves it too.
    if (tn < b->mAlphaFadeIn)
        out->mRGBA = ScaledAlpha(out->mRGBA, tn / b->mAlphaFadeIn);
    else if (tn > b->mAlphaFadeOut)
        out->mRGBA = ScaledAlpha(out->mRGBA, 1.0f - (tn - b->mAlphaFadeOut) / (1.0f - b->mAlphaFadeOut));

    out->mFrame = 0.0f;
    const cParticleMaterial* material = d->mpMaterial;
    if (material != nullptr && (material->mFlags & cParticleMaterial::FLAG_MULTIFRAME) != 0)
    {
        const f32 f0 = static_cast<f32>(seed.Build(material->mFrameBase, material->mFrameVariance));
        const f32 count = static_cast<f32>(material->mFrameCount);
        if ((material->mFlags & cParticleMaterial::FLAG_UVANIMNORMALISE) != 0)
        {
            // Blending between frames needs a following one, so the strip ends one frame early: 8
            // frames from frame 0 at tn = 0.5 give 3.5.
            const f32 last = (material->mFlags & cParticleMaterial::FLAG_INTERFRAMEBLEND) != 0 ? 1.0f : 0.0f;
            out->mFrame = f0 + tn * (count - f0 - last);
        }
        else
        {
            f32 played = f0 + t * static_cast<f32>(material->mFPS);
            // Playing once holds the last frame; otherwise whole rounds are taken off, so 18.5
            // with 8 frames becomes 2.5.
            if ((material->mFlags & cParticleMaterial::FLAG_PLAYONCE) != 0 && material->mFrameCount != 0)
                played = played >= count ? count - 1.0f : played;
            else if (material->mFrameCount != 0)
                played -= std::trunc(played / count) * count;
            out->mFrame = played;
        }
    }
    else if (material != nullptr && (d->mFlags & cParticleDescriptor::FLAG_MESH) != 0)
    {
        const f32 r = seed.Build(0.0f, 1.0f);
        u32 i = std::min(material->mMeshCount, cParticleMaterial::kMeshSlots) - 1;
        // Walks down through ascending upper limits to pick a mesh by weight: with 3 meshes and
        // limits 0.5 and 0.8, r = 0.6 passes below 0.8 and stops at mesh 1.
        while (i > 0 && r < material->mMeshIntervals[i - 1])
            --i;
        out->mFrame = static_cast<f32>(i);
    }
    return 1;
}

bool cParticleEmitterManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 count)
{
    // Starting again first gives back the old pool. Members are set only once the allocation has
    // worked, so a failure leaves an empty manager.
    AppDeInit();
    if (allocator == nullptr)
        return false;
    void* array = count != 0 ? allocator->Alloc(count * static_cast<u32>(sizeof(cParticleEmitter)),
                                                "Tarsk::Emitter::", 0, alignof(cParticleEmitter), 0)
                             : nullptr;
    if (count != 0 && array == nullptr)
        return false;
    mpAllocator = allocator;
    mEmitterCount = count;
    mpEmitters = static_cast<cParticleEmitter*>(array);
    cParticleEmitter** link = &mpFree;
    for (u32 i = 0; i < count; ++i)
    {
        cParticleEmitter* e = new (&mpEmitters[i]) cParticleEmitter();
        // Init clears mpNext, so it must run before the next round links through that field.
        e->Init();
        *link = e;
        link = &e->mpNext;
    }
    return true;
}

void cParticleEmitterManager::AppDeInit()
{
    // Must happen while the bucket manager is still up, since giving an emitter back frees its
    // buckets.
    while (mpUsed != nullptr)
        UnRegister(mpUsed);
    if (mpEmitters != nullptr && mpAllocator != nullptr)
    {
        // The emitters were constructed in raw memory, so their destructors have to be called by
        // hand before it is released.
        for (u32 i = 0; i < mEmitterCount; ++i)
            mpEmitters[i].~cParticleEmitter();
        mpAllocator->Free(mpEmitters, 0);
    }
    *this = cParticleEmitterManager();
}

cParticleEmitter* cParticleEmitterManager::TakeFree(cParticleDescriptor* d)
{
    cParticleEmitter* e = mpFree;
    if (e == nullptr)
        return nullptr;
    // Read before Init, which clears the link and would lose the rest of the free list.
    mpFree = e->mpNext;
    e->Init();
    e->mpDescriptor = d;
    e->mFlags |= cParticleEmitter::FLAG_ENABLED;
    ++mUsedCount;
    return e;
}

cParticleEmitter* cParticleEmitterManager::Register(cParticleDescriptor* d)
{
    if (d == nullptr || d->mpBehaviours == nullptr || d->mpBehaviour == nullptr || d->mpMaterial == nullptr)
        return nullptr;
    // A descriptor marked this way has one emitter for all its instances, so an existing one is
    // returned instead of a second being taken.
    if ((d->mpBehaviour->mFlags & cParticleBehaviour::DO_CLONE) != 0)
        for (cParticleEmitter* e = mpUsed; e != nullptr; e = e->mpNext)
            if (e->mpDescriptor == d)
                return e;
    cParticleEmitter* e = TakeFree(d);
    if (e != nullptr)
    {
        e->mpNext = mpUsed;
        mpUsed = e;
    }
    return e;
}

cParticleEmitter* cParticleEmitterManager::Register(cParticleDescriptor* d, cTarskBindings* bindings)
{
    cParticleEmitter* e = Register(d);
    // For a shared emitter this moves it to the newest caller's bindings.
    if (e != nullptr)
        e->mpBindings = bindings;
    return e;
}

// Links the new emitter directly before the first used emitter whose descriptor is the parent.
// Returns null when no such emitter is in use or the pool is empty.
cParticleEmitter* cParticleEmitterManager::RegisterSubEmitter(cParticleDescriptor* d)
{
    if (d == nullptr)
        return nullptr;
    cParticleEmitter** link = &mpUsed;
    while (*link != nullptr && !d->IsChildOf((*link)->mpDescriptor))
        link = &(*link)->mpNext;
    if (*link == nullptr)
        return nullptr;
    cParticleEmitter* e = TakeFree(d);
    if (e != nullptr)
    {
        e->mpNext = *link;
        *link = e;
    }
    return e;
}

void cParticleEmitterManager::SubEmitterCreate(cParticleDescriptor* d, cParticleBucket* bucket, u32 slot,
                                               cTarskBindings* bindings, s32 next)
{
    if (bucket == nullptr || d == nullptr || slot >= cParticleBucket::kSlots)
        return;
    cParticleEmitter* e = RegisterSubEmitter(d);
    if (e == nullptr)
        return;
    e->mFlags |= cParticleEmitter::FLAG_SUB_EMITTER;
    // Seed, birth time and frame are taken over, so ParentBuild can replay the parent particle
    // without going back to its bucket.
    bucket->GetRandomSeed(slot, e->mParentRandomSeed);
    e->mParentEmitterNucleus.mTime = bucket->mpParticles[slot].mTime;
    bucket->GetpMatrix(slot, &e->mParentBaseMatrix);
    e->mpBindings = bindings;
    e->mNextEmissionTime = next;
}

void cParticleEmitterManager::UnRegister(cParticleEmitter* emitter)
{
    if (emitter == nullptr)
        return;
    // Searching the used list means that an emitter already given back is ignored and cannot enter
    // the free list twice.
    for (cParticleEmitter** link = &mpUsed; *link != nullptr; link = &(*link)->mpNext)
        if (*link == emitter)
        {
            *link = emitter->mpNext;
            // DeInit clears the links, so it comes after the removal from the used list and before
            // the free link is set.
            emitter->DeInit();
            emitter->mpNext = mpFree;
            mpFree = emitter;
            --mUsedCount;
            return;
        }
}

void cParticleEmitterManager::UnRegister(cParticleDescriptor* d, cTarskBindings* bindings,
                                         cTarskBindings* next)
{
    if (d == nullptr)
        return;
    const bool clone =
        d->mpBehaviour != nullptr && (d->mpBehaviour->mFlags & cParticleBehaviour::DO_CLONE) != 0;
    for (cParticleEmitter* e = mpUsed; e != nullptr;)
    {
        cParticleEmitter* following = e->mpNext;
        // Sub-emitters of the descriptor go with it, since they depend on it as their parent.
        if (e->mpDescriptor == d || (e->mpDescriptor != nullptr && e->mpDescriptor->IsChildOf(d)))
        {
            // A shared emitter bound to another live instance stays as it is.
            if (e->mpBindings == bindings)
            {
                // A shared emitter is handed to the next instance's bindings if there is one and
                // the descriptor is enabled; otherwise it ends here.
                if (!clone || next == nullptr || (d->mFlags & cParticleDescriptor::DISABLED_FLAG) != 0)
                    UnRegister(e);
                else
                    e->mpBindings = next;
            }
        }
        e = following;
    }
}

void cParticleEmitterManager::UnRegisterDefinition(const cTarskEffectDefinition* definition)
{
    for (cParticleEmitter* e = mpUsed; e != nullptr;)
    {
        // Saved because UnRegister reuses mpNext for the free list, and the walk would otherwise
        // wander off into it.
        cParticleEmitter* following = e->mpNext;
        if (e->mpDescriptor != nullptr && e->mpDescriptor->mpDef == definition)
            UnRegister(e);
        e = following;
    }
}

void cParticleEmitterManager::Update(const cTime& now, u32 filterTag)
{
    // Refilled on each call, so every filter tag's pass gets its own full budget.
    mEmissionBudget = static_cast<s32>(
        std::min<u32>(cParticleBucketManager::Singleton.mBucketCount * cParticleBucket::kSlots, 0x7FFFFFFFu));
    for (cParticleEmitter* e = mpUsed; e != nullptr;)
    {
        // Sub-emitters made by this update go before their parent: they are
        // first updated by the next pass.
        cParticleEmitter* following = e->mpNext;
        // Emitters without bindings, or with another tag, are left for other passes and keep their
        // last update time.
        if (e->mpBindings != nullptr && e->mpBindings->mFilterTag == filterTag && e->Update(now) == 0)
            UnRegister(e);
        e = following;
    }
}

void cTarskParticleEffectManager::DefinitionAttach(cTarskEffectDefinition* definition)
{
    if (definition == nullptr || definition->GetParticles() == 0)
        return;
    // Attaching a definition again replaces its earlier elements instead of adding duplicates.
    DefinitionRemove(definition);
    Elements loaded{definition, {}};
    // The image is checked: its element list ends; the bound is a second guard.
    const u32 most = definition->GetImage().size() / TarskImage::ParticleEffect::kSize;
    for (u32 at = definition->GetParticles(), n = 0; at != 0 && n < most; ++n)
    {
        u32 next = 0;
        loaded.effects.push_back(cTarskParticleEffect::Read(definition->GetImage(), at, definition, next));
        // The links point at the elements themselves, not at the vector's entries, so they stay
        // valid when the vector grows or is moved.
        if (loaded.effects.size() > 1)
            loaded.effects[loaded.effects.size() - 2]->mpNext = loaded.effects.back().get();
        at = next;
    }
    m_Loaded.push_back(std::move(loaded));
}

void cTarskParticleEffectManager::DefinitionRemove(cTarskEffectDefinition* definition)
{
    // Emitters go first because they point at the descriptors that UnBuild and the erase take
    // away.
    cParticleEmitterManager::Singleton.UnRegisterDefinition(definition);
    for (Elements& e : m_Loaded)
        if (e.definition == definition)
            for (const auto& effect : e.effects)
                effect->UnBuild();
    std::erase_if(m_Loaded, [definition](const Elements& e) { return e.definition == definition; });
}

const cTarskParticleEffect*
cTarskParticleEffectManager::GetElements(const cTarskEffectDefinition* definition) const
{
    for (const Elements& e : m_Loaded)
        if (e.definition == definition)
            return e.effects.empty() ? nullptr : e.effects.front().get();
    return nullptr;
}

namespace
{
// Visits the top descriptors of a definition's particle elements, from its first.
template <class Visit> void ForEachTopDescriptor(const cTarskParticleEffect* first, Visit visit)
{
    // Child descriptors are not visited: their emitters are made by SpawnSubEmitter when a parent
    // particle is born.
    for (const cTarskParticleEffect* effect = first; effect != nullptr; effect = effect->mpNext)
        for (cParticleDescriptor* d = effect->mpDescriptors; d != nullptr; d = d->mpNext)
            visit(d);
}
} // namespace

void cTarskParticleEffectManager::InstanceAttach(cTarskEffectInstance* instance)
{
    if (instance == nullptr)
        return;
    // The emitters keep the address of the instance's bindings, so InstanceRemove has to run
    // before the instance goes away. A failed registration is ignored, and the instance then plays
    // without that emitter.
    ForEachTopDescriptor(GetElements(instance->mpDefinition), [instance](cParticleDescriptor* d)
                         { (void)cParticleEmitterManager::Singleton.Register(d, &instance->mBindings); });
}

void cTarskParticleEffectManager::InstanceRemove(cTarskEffectInstance* instance, cTarskBindings* next)
{
    if (instance == nullptr)
        return;
    // The next bindings take over emitters shared between instances, so the effect continues for
    // those that remain.
    ForEachTopDescriptor(GetElements(instance->mpDefinition), [instance, next](cParticleDescriptor* d)
                         { cParticleEmitterManager::Singleton.UnRegister(d, &instance->mBindings, next); });
}

bool cParticleSystem::AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 emitters, u32 buckets,
                              u32 matrixBuckets)
{
    // Started again: the emitters go before the buckets they hold.
    AppDeInit();
    if (!cParticleBucketManager::Singleton.AppInit(allocator, buckets, matrixBuckets) ||
        !cParticleEmitterManager::Singleton.AppInit(allocator, emitters))
    {
        // Takes down whichever half did start, so a failed start leaves neither pool allocated.
        AppDeInit();
        return false;
    }
    cParticleStatsManager::Singleton.Reset();
    cParticleStatsManager::Singleton.mEnabledFlag = 0;
    return true;
}

void cParticleSystem::AppDeInit()
{
    // Emitters first: giving them back frees their buckets.
    cParticleEmitterManager::Singleton.AppDeInit();
    cParticleBucketManager::Singleton.AppDeInit();
}

// Copies the pool sizes into the statistics as budgets, so it must run after AppInit has set them.
void cParticleSystem::GameInit()
{
    const cParticleBucketManager& buckets = cParticleBucketManager::Singleton;
    const u32 emitters = cParticleEmitterManager::Singleton.mEmitterCount;
    cParticleStatsManager& stats = cParticleStatsManager::Singleton;
    stats.StatSetBudget(2, 0x180000);
    for (u32 i : {4u, 5u, 6u, 8u})
        stats.StatSetBudget(i, emitters);
    stats.StatSetBudget(7, cTarskEffectManager::mSingleton.mAllocator.GetBlockCount());
    stats.StatSetBudget(9, buckets.mBucketCount);
    stats.StatSetBudget(10, buckets.mMatrixBucketCount);
    // Allows 32 particles per bucket, so 100 buckets give a budget of 3200. The indices match
    // those that Update reports under.
    stats.StatSetBudget(11, 32 * buckets.mBucketCount);
    stats.StatSetBudget(12, 32 * buckets.mMatrixBucketCount);
    stats.StatSetBudget(13, buckets.mVectorBucketCount);
    stats.StatSetBudget(14, 32 * buckets.mVectorBucketCount);
    stats.StatSetBudget(15, buckets.mMatrixBucketCount);
    stats.StatSetBudget(16, 32 * buckets.mMatrixBucketCount);
}

void cParticleSystem::Update(const cTime& now, u32 filterTag)
{
    cParticleEmitterManager::Singleton.Update(now, filterTag);
    cParticleStatsManager& stats = cParticleStatsManager::Singleton;
    // Counting is skipped unless switched on, and AppInit leaves it off.
    if (stats.mEnabledFlag == 0)
        return;
    const cParticleBucketManager& buckets = cParticleBucketManager::Singleton;
    stats.StatUpdate(7, cTarskEffectManager::mSingleton.mEffectCount);
    stats.StatUpdate(8, cParticleEmitterManager::Singleton.mUsedCount);
    stats.StatUpdate(9, buckets.GetUsedCount());
    stats.StatUpdate(10, buckets.GetDynamicUsedCount());
    stats.StatUpdate(11, buckets.GetParticleCount());
    stats.StatUpdate(12, buckets.GetDynamicParticleCount());
    stats.StatUpdate(13, buckets.GetVectorBlocksInUse());
    stats.StatUpdate(14, buckets.GetVecParticleCount());
    stats.StatUpdate(15, buckets.GetMatrixBlocksInUse());
    stats.StatUpdate(16, buckets.GetMatParticleCount());
}
