/*
 * Turns the particle records of an effect image into linked host objects and computes the values
 * derived from them. Control starts at cTarskParticleEffect::Read, which lets a
 * ParticleRecordReader build the tree of descriptors with their behaviours, waveforms and
 * materials, and then calls Build on each descriptor. The effect owns every record in flat lists,
 * while the tree, sibling and behaviour links are plain pointers into them. Build has to run again
 * after a behaviour's or material's source fields change, as Lerp does for its own result. UnBuild
 * undoes the material registration that Build made.
 */
#include "effects/ParticleDescriptor.h"

#include <algorithm>
#include <utility>

#include "effects/ParticleRender.h"
#include "effects/TarskEffectImage.h"

namespace
{

// Channel 0 is the low byte of the packed word and channel 3 the high one: for 0x11223344, channel
// 0 is 0x44 and channel 3 is 0x11.
u8 Channel(const cColour8& c, u32 n)
{
    return static_cast<u8>(c.m_RGBA >> (8 * n));
}

cColour8 FromChannels(const f32 (&v)[4])
{
    cColour8 c{0, 0, 0, 0};
    for (u32 n = 0; n < 4; ++n)
    {
        // The clamp keeps a channel inside its byte, since a larger value would spill into the
        // next channel's bits when shifted. The conversion then drops the fraction, so 127.9
        // becomes 127.
        const f32 x = std::clamp(v[n], 0.0f, 255.0f);
        c.m_RGBA |= static_cast<u32>(x) << (8 * n);
    }
    return c;
}

// Channels are mixed one by one as floats, because mixing the packed words would carry between
// neighbouring bytes.
cColour8 BlendColour(const cColour8& a, const cColour8& b, f32 f)
{
    f32 v[4];
    for (u32 n = 0; n < 4; ++n)
        v[n] = ParticleMix(static_cast<f32>(Channel(a, n)), static_cast<f32>(Channel(b, n)), f);
    return FromChannels(v);
}

} // namespace

// The order here is the stored order: ReadBehaviour fills these fields straight from the front of
// the record, 16 bytes each, so moving an entry puts file data in the wrong field. Lerp walks the
// same table, where order does not matter.
cVector cParticleBehaviour::*const cParticleBehaviour::kVectors[kVectorCount] = {
    &cParticleBehaviour::mAccBase,
    &cParticleBehaviour::mAccVariance,
    &cParticleBehaviour::mAxisBase,
    &cParticleBehaviour::mOffsetRotXYZBase,
    &cParticleBehaviour::mOffsetRotXYZVariance,
    &cParticleBehaviour::mOffsetRotXYZVelBase,
    &cParticleBehaviour::mOffsetRotXYZVelVariance,
    &cParticleBehaviour::mOffsetRotXYZAccBase,
    &cParticleBehaviour::mOffsetRotXYZAccVariance,
    &cParticleBehaviour::mRotXYZBase,
    &cParticleBehaviour::mRotXYZVariance,
    &cParticleBehaviour::mRotXYZVelBase,
    &cParticleBehaviour::mRotXYZVelVariance,
    &cParticleBehaviour::mRotXYZAccBase,
    &cParticleBehaviour::mRotXYZAccVariance,
    &cParticleBehaviour::mPivotPoint,
    &cParticleBehaviour::mPosBase,
    &cParticleBehaviour::mPosVariance,
    &cParticleBehaviour::mRingRadius,
    &cParticleBehaviour::mSizeXYZBase,
    &cParticleBehaviour::mSizeXYZVariance,
    &cParticleBehaviour::mSizeXYZVelBase,
    &cParticleBehaviour::mSizeXYZVelVariance,
    &cParticleBehaviour::mSizeXYZAccBase,
    &cParticleBehaviour::mSizeXYZAccVariance,
    &cParticleBehaviour::mVelBase,
    &cParticleBehaviour::mVelVariance,
};

// Derives the colour range, the packed colour steps, the drag reciprocals and the radius from the
// source fields. It reads no earlier derived value apart from bytes it then replaces, so it can be
// run again after each change.
void cParticleBehaviour::Build()
{
    f32 diff[4];
    for (u32 n = 0; n < 4; ++n)
    {
        const u8 a = Channel(mRGBA0, n), b = Channel(mRGBA1, n);
        // The difference keeps its sign and the direction from mRGBA0 to mRGBA1, while base and
        // range are ordered low to high. With channel values 200 and 50 the difference is -150,
        // the base 50 and the range 150.
        diff[n] = static_cast<f32>(b) - static_cast<f32>(a);
        const u8 lo = std::min(a, b), hi = std::max(a, b);
        const u32 shift = 8 * n, mask = ~(0xFFu << shift);
        mRGBABase.m_RGBA = (mRGBABase.m_RGBA & mask) | (u32{lo} << shift);
        mRGBAVar.m_RGBA = (mRGBAVar.m_RGBA & mask) | (u32(hi - lo) << shift);
    }
    mRGBADiff = cVector(diff[0], diff[1], diff[2], diff[3]);

    // The enabled steps are packed to the front, so readers need only the count. With steps 0 and
    // 2 enabled, entry 1 takes mColour[2] and mColourTime[2] and the count is 2; entries past the
    // count keep what they held.
    mColourSteps = 0;
    for (u32 i = 0; i < 4; ++i)
        if ((mFlags & (DO_COLOURSTEP0 << i)) != 0)
        {
            mColourStepRGBA[mColourSteps] = mColour[i];
            mRGBATime[mColourSteps] = mColourTime[i];
            ++mColourSteps;
        }

    // At or below this threshold drag counts as none and both reciprocals are 0, which avoids a
    // division by zero or a huge quotient. A factor of 0.5 gives 2 and 4.
    if (mDragFactor > 0.0005f)
    {
        mOneOverDragFactor = 1.0f / mDragFactor;
        mOneOverDragFactor2 = 1.0f / (mDragFactor * mDragFactor);
    }
    else
        mOneOverDragFactor = mOneOverDragFactor2 = 0.0f;

    // The visibility radius: the farthest a particle's corner gets.
    const bool xyz = (mFlags & DO_SIZEXYZ) != 0;
    auto figure = [xyz](const cVector& v) { return xyz ? v.Length() : v.x; };
    const f32 sizes[6] = {figure(mSizeXYZBase),        figure(mSizeXYZVariance), figure(mSizeXYZVelBase),
                          figure(mSizeXYZVelVariance), figure(mSizeXYZAccBase),  figure(mSizeXYZAccVariance)};
    // The longest possible life is used, so the bounds cover a particle that lives to the end of
    // its variance.
    const f32 life = mLifeBase + mLifeVariance;
    cParticleRadiusBuilder position, size;
    position.Build(mPosBase, mPosVariance, mVelBase, mVelVariance, mAccBase, mAccVariance, life);
    size.Build(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], life);
    const cVector lo = cVector(size.mMin, size.mMin, size.mMin) + position.mVecMin;
    const cVector hi = cVector(size.mMax, size.mMax, size.mMax) + position.mVecMax;
    // This replaces the radius that ReadBehaviour took from the image. Both extreme corners are
    // measured because the one on the negative side can lie farther out.
    mRadius = std::max(hi.Length(), lo.Length()) * mScale;
}

// Fills this behaviour with a mix of a and b at f. Numbers and colours are mixed, things that have
// no halfway value are taken from the nearer side, and Build then renews the derived fields. If
// either source is null, this behaviour stays as it was.
void cParticleBehaviour::Lerp(const cParticleBehaviour* a, const cParticleBehaviour* b, f32 f)
{
    if (a == nullptr || b == nullptr)
        return;
    for (cVector cParticleBehaviour::*field : kVectors)
    {
        const cVector &x = a->*field, &y = b->*field;
        this->*field = cVector(ParticleMix(x.x, y.x, f), ParticleMix(x.y, y.y, f), ParticleMix(x.z, y.z, f),
                               ParticleMix(x.w, y.w, f));
    }
    const cVector &dx = a->mRGBADiff, &dy = b->mRGBADiff;
    mRGBADiff = cVector(ParticleMix(dx.x, dy.x, f), ParticleMix(dx.y, dy.y, f), ParticleMix(dx.z, dy.z, f),
                        ParticleMix(dx.w, dy.w, f));
    f32 cParticleBehaviour::*const scalars[] = {
        &cParticleBehaviour::mEndOnAlphaFade,
        &cParticleBehaviour::mEndOnScale,
        &cParticleBehaviour::mEndOnStartAngle,
        &cParticleBehaviour::mEndOnEndAngle,
        &cParticleBehaviour::mAlphaFadeIn,
        &cParticleBehaviour::mAlphaFadeOut,
        &cParticleBehaviour::mCellSize,
        &cParticleBehaviour::mDragFactor,
        &cParticleBehaviour::mSizeBase,
        &cParticleBehaviour::mSizeVariance,
        &cParticleBehaviour::mSizeVelBase,
        &cParticleBehaviour::mSizeVelVariance,
        &cParticleBehaviour::mSizeAccBase,
        &cParticleBehaviour::mSizeAccVariance,
        &cParticleBehaviour::mEmissionRateBase,
        &cParticleBehaviour::mEmissionRateVariance,
        &cParticleBehaviour::mEmitterVelWeight,
        &cParticleBehaviour::mParticleTintAmount,
        &cParticleBehaviour::mLifeBase,
        &cParticleBehaviour::mLifeVariance,
        &cParticleBehaviour::mMass,
        &cParticleBehaviour::mScale,
        &cParticleBehaviour::mTimeScale,
        &cParticleBehaviour::mTimeScaleVariance,
    };
    for (f32 cParticleBehaviour::*field : scalars)
        this->*field = ParticleMix(a->*field, b->*field, f);
    for (u32 i = 0; i < 4; ++i)
    {
        mRGBATime[i] = ParticleMix(a->mRGBATime[i], b->mRGBATime[i], f);
        mColourTime[i] = ParticleMix(a->mColourTime[i], b->mColourTime[i], f);
        mColour[i] = BlendColour(a->mColour[i], b->mColour[i], f);
    }
    mRGBA0 = BlendColour(a->mRGBA0, b->mRGBA0, f);
    mRGBA1 = BlendColour(a->mRGBA1, b->mRGBA1, f);
    mRGBAVar = BlendColour(a->mRGBAVar, b->mRGBAVar, f);
    // Flags, counts, modes and waveform pointers switch over in one step: 0.49 takes them from a,
    // 0.5 already from b. The waveforms are shared with the source, not copied, so they must
    // outlive this behaviour.
    const cParticleBehaviour* near = f < 0.5f ? a : b;
    mRibbonParticleCount = near->mRibbonParticleCount;
    mColourSteps = near->mColourSteps;
    mEmissionCountClamp = near->mEmissionCountClamp;
    mFlags = near->mFlags;
    mRGBAVarianceMode = near->mRGBAVarianceMode;
    mpWaveFormX = near->mpWaveFormX;
    mpWaveFormY = near->mpWaveFormY;
    mpWaveFormZ = near->mpWaveFormZ;
    mpWaveFormAlpha = near->mpWaveFormAlpha;
    mpWaveFormRGB = near->mpWaveFormRGB;
    // Derived values have to come from the mixed sources, not from a mix of derived ones. Halfway
    // between drag factors 2 and 4 lies 3, whose reciprocal is 0.333, while the mean of their
    // reciprocals is 0.375.
    Build();
}

// Counts the enabled meshes, turns their weights into running thresholds, registers the material
// with the renderer and settles the frame count. The descriptor's Build depends on the mesh count
// made here.
void cParticleMaterial::Build()
{
    mMeshCount = 0;
    for (u32 i = 0; i < kMeshSlots; ++i)
        if ((mFlags & (DO_MESH0 << i)) != 0)
            ++mMeshCount;
    // A single mesh needs no weights: its threshold of 1 covers the whole range.
    if (mMeshCount < 2)
        mMeshIntervals[0] = 1.0f;
    else
    {
        u32 sum = 0;
        for (u32 j = 0; j < mMeshCount; ++j)
            sum += mMeshPercentages[j];
        // Weights need not add up to 100, since each is divided by their sum. Weights 1 and 3 give
        // thresholds 0.25 and 1.0, each adding its share to the one before. When all are zero the
        // divisor becomes 1, which avoids dividing by zero and leaves every threshold at 0.
        const f32 s = sum == 0 ? 1.0f : static_cast<f32>(sum);
        for (u32 j = 0; j < mMeshCount; ++j)
            mMeshIntervals[j] =
                static_cast<f32>(mMeshPercentages[j]) / s + (j > 0 ? mMeshIntervals[j - 1] : 0.0f);
    }
    if (mpTextureName != nullptr)
        cParticleRenderMaterial::Register(this);
    // A grid of 4 by 2 gives 8 frames. A zero in either direction still gives 1, so the count can
    // be used as a divisor or range.
    mFrameCount = std::max(1, s32{mXFrames} * s32{mYFrames});
    // Blending between frames makes sense only with several frames, so the flag is dropped when
    // the material is not multiframe.
    if ((mFlags & FLAG_MULTIFRAME) == 0)
        mFlags &= ~u32{FLAG_INTERFRAMEBLEND};
}

// Reads the fields in stored order, so every skip must match the bytes it passes over. Derived
// values are left to Build. An address outside the image returns false before any field is
// touched.
bool cParticleMaterial::Read(const Bytes::ConsoleImage& image, u32 address)
{
    Bytes::ByteReader r = image.ReaderAt(address, kSize);
    if (!r.ok())
        return false;
    mID = r.be32();
    (void)r.skip(12); // the renderer's handles
    mpTextureName = image.StringAt(r.be32());
    mpMeshName = image.StringAt(r.be32());
    mpLayerGroupName = image.StringAt(r.be32());
    mFlags = r.be32();
    (void)r.skip(4); // frame mask
    mFrameBase = static_cast<s32>(r.be32());
    mFrameVariance = static_cast<s32>(r.be32());
    (void)r.skip(4); // derived frame count
    for (u8* f : {&mXFrames, &mYFrames, &mFPS, &mBlendMode, &mAlphaTestMode, &mAlphaTestValue, &mZTestMode})
        *f = r.u8v();
    (void)r.skip(1);
    mUCoordOption = r.u8v();
    mVCoordOption = r.u8v();
    (void)r.skip(2); // padding
    mLayer = r.be32();
    mRibbonStretch = r.befloat();
    mDistortionFactor = r.befloat();
    (void)r.skip(4 + 20); // normal map name, mesh handles
    for (const char*& name : mpMeshNames)
        name = image.StringAt(r.be32());
    for (u32& p : mMeshPercentages)
        p = r.be32();
    // The reads above are not checked one by one; a failure among them shows here, and Init then
    // clears the half-filled fields so that no mix of data and defaults remains.
    if (r.ok())
        return true;
    Init();
    return false;
}

void cParticleMaterial::UnBuild()
{
    cParticleRenderMaterial::UnRegister(this);
}

// Sets or clears the ribbon and mesh flags from the shape and material, overriding what the image
// stored for them, then builds the behaviours.
void cParticleDescriptor::Build()
{
    if (mShape == RIBBON_QUAD || mShape == RIBBON_TILT || mShape == RIBBON_AXIS)
        mFlags |= FLAG_RIBBON;
    else
        mFlags &= ~u32{FLAG_RIBBON};
    // The material goes first because the mesh test below reads the mMeshCount that its Build
    // computes.
    if (mpMaterial != nullptr)
        mpMaterial->Build();
    if (mpMaterial != nullptr && mpMaterial->mMeshCount != 0 && (mShape == MESH || mShape == MESH_SPRITES))
        mFlags |= FLAG_MESH;
    else
        mFlags &= ~u32{FLAG_MESH};
    for (cParticleBehaviour* b = mpBehaviours; b != nullptr; b = b->mpNext)
        b->Build();
    if (mpBehaviourTemp != nullptr)
        mpBehaviourTemp->Build();
}

// Counts from 0 along the list; an index past the end gives null.
cParticleBehaviour* cParticleDescriptor::GetpBehaviour(u32 n) const
{
    cParticleBehaviour* b = mpBehaviours;
    for (; b != nullptr && n > 0; --n)
        b = b->mpNext;
    return b;
}

// Climbs the parent links, so a grandparent counts as well. A descriptor is not its own child, and
// a null argument gives false.
bool cParticleDescriptor::IsChildOf(const cParticleDescriptor* d) const
{
    for (const cParticleDescriptor* p = mpParent; p != nullptr && d != nullptr; p = p->mpParent)
        if (p == d)
            return true;
    return false;
}

namespace
{

f32 LongestLife(const cParticleDescriptor& d)
{
    // Starting from 0 means that a descriptor without behaviours has a longest life of 0 and the
    // result is never negative, so it cannot be mistaken for the endless mark.
    f32 longest = 0.0f;
    for (const cParticleBehaviour* b = d.mpBehaviours; b != nullptr; b = b->mpNext)
        longest = std::max(longest, b->GetDurationMax());
    return longest;
}

// Folds a descriptor's own duration with that of its chain of first
// children, from the deepest up (no recursion: chains may be long). An
// endless (negative) duration below makes the ones above endless; so does a
// descriptor that endless marks.
template <class Own, class Endless>
f32 FoldFirstChildren(const cParticleDescriptor* top, Own own, Endless endless)
{
    std::vector<const cParticleDescriptor*> chain;
    for (const cParticleDescriptor* d = top; d != nullptr; d = d->mpChild)
        chain.push_back(d);
    f32 below = 0.0f;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const f32 total = it == chain.rbegin() ? own(**it) : below < 0.0f ? below : own(**it) + below;
        below = endless(**it) ? -1.0f : total;
    }
    return below;
}

} // namespace

f32 cParticleDescriptor::GetDurationMax() const
{
    return FoldFirstChildren(
        this,
        [](const cParticleDescriptor& d)
        {
            // The longest particle life is added to the emitter's own time because a particle born
            // at the emitter's last moment still has its whole life ahead.
            return d.mEmitterLifeVariance + d.mEmitterLifeBase + d.mPauseTime + LongestLife(d) +
                   d.mPauseTimeVariance;
        },
        [](const cParticleDescriptor& d) { return d.mEmitterLifeInfiniteFlag != 0; });
}

f32 cParticleDescriptor::GetParticleDurationMax() const
{
    // Adds up particle lives alone along the chain. Emitter times and the infinite flag play no
    // part, so the answer stays finite even for an endless emitter.
    return FoldFirstChildren(this, LongestLife, [](const cParticleDescriptor&) { return false; });
}

// Makes the host records of one element from its image.
class ParticleRecordReader
{
public:
    ParticleRecordReader(const Bytes::ConsoleImage& image, cTarskParticleEffect& effect,
                         cTarskEffectDefinition* definition)
        : m_Image(image), m_Effect(effect), m_pDefinition(definition)
    {
    }

    // The element's next element, 0 for none.
    u32 ReadElement(u32 address)
    {
        Bytes::ByteReader r = m_Image.ReaderAt(address, TarskImage::ParticleEffect::kSize);
        (void)r.skip(TarskImage::ParticleEffect::kDescriptors);
        const u32 first = r.be32();
        const u32 following = r.be32();
        if (!r.ok())
            return 0;
        // Sibling lists still to read: their first record's address, the
        // parent and the link the list hangs from.
        struct Pending
        {
            u32 address;
            cParticleDescriptor* parent;
            cParticleDescriptor** link;
        };
        // For a first record A with child C and sibling B, A and B are linked from mpDescriptors
        // first. The list starting at C is then taken up and hung from A's mpChild.
        std::vector<Pending> pending{{first, nullptr, &m_Effect.mpDescriptors}};
        while (!pending.empty())
        {
            // Copied before the pop, because pushing children below may reallocate the vector and
            // would leave a reference dangling.
            Pending list = pending.back();
            pending.pop_back();
            for (u32 at = list.address; at != 0;)
            {
                u32 child = 0, next = 0;
                cParticleDescriptor* d = ReadDescriptor(at, child, next);
                // An unreadable record ends only its own sibling list; lists still pending are
                // read as usual.
                if (d == nullptr)
                    break;
                d->mpParent = list.parent;
                *list.link = d;
                // The link moves to the new descriptor's mpNext, so siblings keep their stored
                // order. It stays valid while m_Descriptors grows, since that vector holds owning
                // pointers and the objects themselves do not move.
                list.link = &d->mpNext;
                if (child != 0)
                    pending.push_back({child, d, &d->mpChild});
                at = next;
            }
        }
        // The flat list reaches every descriptor, children included, without walking the tree, and
        // builds each one once after all links are set.
        for (const auto& d : m_Effect.m_Descriptors)
            d->Build();
        return following;
    }

private:
    // The effect keeps ownership; the returned pointer stays good while the vector grows and for
    // as long as the owner keeps the record.
    template <class T> T* Make(std::vector<std::unique_ptr<T>>& owner)
    {
        owner.push_back(std::make_unique<T>());
        return owner.back().get();
    }

    // Makes one descriptor with its behaviours and material. The child and next addresses are
    // handed back for ReadElement to follow, and are left unwritten when the record does not lie
    // in the image.
    cParticleDescriptor* ReadDescriptor(u32 address, u32& child, u32& next)
    {
        Bytes::ByteReader r = m_Image.ReaderAt(address, cParticleDescriptor::kSize);
        if (!r.ok())
            return nullptr;
        cParticleDescriptor* d = Make(m_Effect.m_Descriptors);
        (void)r.skip(4); // run-time statistic
        d->mPauseTime = r.befloat();
        d->mPauseTimeVariance = r.befloat();
        d->mRepeatTime = r.befloat();
        d->mRepeatTimeVariance = r.befloat();
        d->mEmitterLifeBase = r.befloat();
        d->mEmitterLifeVariance = r.befloat();
        d->mEmitterLifeInfiniteFlag = r.be32();
        d->mFlags = r.be32();
        d->mLodGroup = r.be32();
        d->mRenderGroup = r.be32();
        d->mShape = r.be32();
        (void)r.skip(8); // blend value and count: the runtime's own
        const u32 behaviours = r.be32();
        (void)r.skip(8); // the work and current behaviours: the runtime's own
        const u32 material = r.be32();
        (void)r.skip(12); // name, definition, parent: the runtime's own
        child = r.be32();
        next = r.be32();
        d->mpDef = m_pDefinition;
        cParticleBehaviour** link = &d->mpBehaviours;
        for (u32 at = behaviours; at != 0;)
        {
            cParticleBehaviour* b = ReadBehaviour(at);
            if (b == nullptr)
                break;
            *link = b;
            link = &b->mpNext;
            ++d->mBehaviourCount;
            // ReadBehaviour leaves the following address in this member, so it must be fetched
            // before another behaviour is read.
            at = m_BehaviourNext;
        }
        d->mpBehaviour = d->mpBehaviours;
        // Blending takes at least two behaviours, so the work record exists only then. It is owned
        // with the others but is neither on the mpBehaviours list nor in the count.
        if (d->mBehaviourCount >= 2)
            d->mpBehaviourTemp = Make(m_Effect.m_Behaviours);
        if (material != 0)
            d->mpMaterial = ReadMaterial(material);
        return d;
    }

    static cVector Vector(Bytes::ByteReader& r)
    {
        // The four reads are separate declarations because the order in which function arguments
        // are evaluated is not fixed; reading inside the constructor call could swap components.
        const f32 x = r.befloat(), y = r.befloat(), z = r.befloat(), w = r.befloat();
        return cVector(x, y, z, w);
    }
    static cColour8 Colour(Bytes::ByteReader& r)
    {
        cColour8 c{0, 0, 0, 0};
        // The word is big-endian, so the first stored byte lands in the top bits, which is channel
        // 3 for Channel.
        c.m_RGBA = r.be32();
        return c;
    }

    // Reads one behaviour in stored order and skips the fields that Build derives again. The
    // address of the next behaviour goes to m_BehaviourNext, as the return value is the record
    // itself.
    cParticleBehaviour* ReadBehaviour(u32 address)
    {
        Bytes::ByteReader r = m_Image.ReaderAt(address, cParticleBehaviour::kSize);
        if (!r.ok())
            return nullptr;
        cParticleBehaviour* b = Make(m_Effect.m_Behaviours);
        for (cVector cParticleBehaviour::*field : cParticleBehaviour::kVectors)
            b->*field = Vector(r);
        (void)r.skip(16 + 64 + 16); // derived: colour range, step vectors, divisors
        b->mRGBA0 = Colour(r);
        b->mRGBA1 = Colour(r);
        (void)r.skip(8); // derived: colour base and range
        for (cColour8& c : b->mColour)
            c = Colour(r);
        for (f32& t : b->mColourTime)
            t = r.befloat();
        (void)r.skip(16 + 16 + 4); // derived: steps
        b->mRGBAVarianceMode = r.be32();
        (void)r.skip(16); // derived fade terms
        b->mAlphaFadeIn = r.befloat();
        b->mAlphaFadeOut = r.befloat();
        b->mCellSize = r.befloat();
        b->mCloneScaleInTime = r.befloat();
        b->mDragFactor = r.befloat();
        b->mMass = r.befloat();
        for (f32* f : {&b->mSizeBase, &b->mSizeVariance, &b->mSizeVelBase, &b->mSizeVelVariance,
                       &b->mSizeAccBase, &b->mSizeAccVariance, &b->mEmissionRateBase,
                       &b->mEmissionRateVariance, &b->mLifeBase, &b->mLifeVariance, &b->mRadius, &b->mScale})
            *f = r.befloat();
        b->mEmissionCountClamp = r.be32();
        b->mFlags = r.be32();
        // Stored order: x, y, z, alpha, colour.
        cParticleWaveForm** waves[] = {&b->mpWaveFormX, &b->mpWaveFormY, &b->mpWaveFormZ, &b->mpWaveFormAlpha,
                                       &b->mpWaveFormRGB};
        for (cParticleWaveForm** wave : waves)
            *wave = ReadWaveForm(r.be32());
        m_BehaviourNext = r.be32();
        (void)r.skip(384 + 4); // derived: compiled pairs, rate scaled
        b->mEmissionCountClampVariance = r.be32();
        for (f32* f :
             {&b->mEndOnAlphaFade, &b->mEndOnScale, &b->mEndOnStartAngle, &b->mEndOnEndAngle, &b->mTimeScale,
              &b->mTimeScaleVariance, &b->mEmitterVelWeight, &b->mParticleTintAmount})
            *f = r.befloat();
        b->mRibbonParticleCount = r.be32();
        if (!r.ok())
        {
            // The record lies inside, so this cannot happen; a short read
            // would leave defaults mixed with data, so start afresh.
            b->Init();
            // A next address of 0 ends the loop in ReadDescriptor, so the list stops after this
            // default behaviour.
            m_BehaviourNext = 0;
        }
        return b;
    }

    // Address 0 means that the behaviour has no such waveform, and a record outside the image is
    // treated alike. Each reference makes its own record, even when two behaviours name the same
    // address.
    cParticleWaveForm* ReadWaveForm(u32 address)
    {
        Bytes::ByteReader r = m_Image.ReaderAt(address, TarskImage::WaveForm::kSize);
        if (address == 0 || !r.ok())
            return nullptr;
        cParticleWaveForm* w = Make(m_Effect.m_WaveForms);
        w->mID = r.be32();
        w->mType = r.be32();
        for (f32* f : {&w->mBase, &w->mPhase, &w->mFreq, &w->mAmp, &w->mClampMin, &w->mClampMax,
                       &w->mBaseVariance, &w->mPhaseVariance, &w->mFreqVariance, &w->mAmpVariance,
                       &w->mClampMinVariance, &w->mClampMaxVariance})
            *f = r.befloat();
        return w;
    }

    cParticleMaterial* ReadMaterial(u32 address)
    {
        // The range is tested before Make, so an address outside the image leaves no empty
        // material in the effect's list.
        if (!m_Image.Contains(address, cParticleMaterial::kSize))
            return nullptr;
        cParticleMaterial* m = Make(m_Effect.m_Materials);
        (void)m->Read(m_Image, address);
        return m;
    }

    const Bytes::ConsoleImage& m_Image;
    cTarskParticleEffect& m_Effect;
    cTarskEffectDefinition* m_pDefinition;
    // Carries the next behaviour's address from ReadBehaviour to ReadDescriptor.
    u32 m_BehaviourNext = 0;
};

// The result is never null. If the element's header cannot be read, the effect is empty and next
// is 0, which also ends a caller's walk over the elements.
std::unique_ptr<cTarskParticleEffect> cTarskParticleEffect::Read(const Bytes::ConsoleImage& image,
                                                                 u32 address,
                                                                 cTarskEffectDefinition* definition,
                                                                 u32& next)
{
    auto effect = std::make_unique<cTarskParticleEffect>();
    next = ParticleRecordReader(image, *effect, definition).ReadElement(address);
    return effect;
}

// Covers every material the effect owns, including those without a texture name, which Build does
// not register. The records themselves stay in place.
void cTarskParticleEffect::UnBuild()
{
    for (const auto& m : m_Materials)
        m->UnBuild();
}
