/*
 * Drives particle drawing in two walks over the manager's list of used emitters, each limited to
 * one filter tag. Update flags each enabled emitter as seen or not, then advances the particle
 * system. Render later reads that flag and either draws the emitter or only removes its dead
 * particles. Drawing goes bucket by bucket: a batch is built, recoloured or wrapped, numbered for
 * ribbons and handed to the renderer, and the bucket iterator's static results must be used before
 * the next bucket is built. A separate list remembers registered materials so that shutdown can
 * release them while the renderer is still attached.
 */
#include "effects/ParticleRender.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "effects/ParticleBucket.h"
#include "effects/ParticleDescriptor.h"
#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"
#include "effects/TarskFog.h"
#include "foundation/core/FloatToInt.h"
#include "platform/os/OSTime.h"

Jx::Allocator::ITaggedAllocator* cParticleRender::mpAllocator = nullptr;
iParticleRender* cParticleRender::mpRenderer = nullptr;
u32 cParticleRender::mParticlesRenderedCount = 0;
cVector cParticleRender::mCamPos(0.0f, 0.0f, 0.0f, 0.0f);
cVector cParticleRender::mCamDir(0.0f, 0.0f, 1.0f, 0.0f);
f32 cParticleRender::mLodDistances[kLodGroups] = {};
iParticleRender* cParticleRenderMaterial::mpRenderer = nullptr;

namespace
{

// The materials registered with the renderer, once a registration.
std::vector<cParticleMaterial*>& RegisteredMaterials()
{
    // Being local, the list is constructed on first use, whatever the order of static
    // initialisation. It does not own the materials, so each must be unregistered before it is
    // destroyed.
    static std::vector<cParticleMaterial*> s_Registered;
    return s_Registered;
}

f32 Distance(const cVector& a, const cVector& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The colour word with that alpha byte.
u32 WithAlpha(u32 rgba, u32 alpha)
{
    return (rgba & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

// x wrapped into [c - s, c + s] (fmod of a zero period is x).
f32 Wrap(f32 x, f32 c, f32 s)
{
    // The remainder keeps the overshoot within one period, so a point several cells away still
    // lands inside in one step. With c = 10 and s = 5 the range is 5 to 15: x = 17 gives 5 + 2 =
    // 7, x = 38 gives 5 + 3 = 8, and x = 3 gives 15 - 2 = 13.
    auto mod = [](f32 v, f32 m) { return m == 0.0f ? v : v - std::trunc(v / m) * m; };
    if (x < c - s)
        return (c + s) - mod((c - s) - x, 2.0f * s);
    if (x > c + s)
        return (c - s) + mod(x - (c + s), 2.0f * s);
    return x;
}

// Measures a piece of the driver's work in a statistics counter while the
// counters run.
class StatTimer
{
public:
    explicit StatTimer(u32 counter) : m_Counter(counter)
    {
        if (cParticleStatsManager::Singleton.mEnabledFlag != 0)
            cParticleStatsManager::Singleton.mCounters[m_Counter].Start(static_cast<u32>(OSGetTick()));
    }
    ~StatTimer()
    {
        if (cParticleStatsManager::Singleton.mEnabledFlag != 0)
            cParticleStatsManager::Singleton.mCounters[m_Counter].Stop(static_cast<u32>(OSGetTick()));
    }
    // A copy would stop the counter a second time for a single start.
    StatTimer(const StatTimer&) = delete;
    StatTimer& operator=(const StatTimer&) = delete;

private:
    u32 m_Counter;
};

// One bucket's particles, built into a batch.
struct sBatch
{
    sParticle particles[cParticleRender::kBatch];
    u32 count = 0;
};

// Leaves count at 0 for an empty bucket; entries from count onwards are stale. GetNext takes no
// time and continues what GetFirst began.
void Build(cParticleBucket* bucket, const cTime& now, sBatch& batch)
{
    batch.count = 0;
    if (bucket->GetFirst(&batch.particles[0], now) == 0)
        return;
    batch.count = 1;
    // The count is tested first, so a full batch never hands GetNext an address past the array.
    while (batch.count < cParticleRender::kBatch && bucket->GetNext(&batch.particles[batch.count]) != 0)
        ++batch.count;
}

// The ribbon numbering of a bucket: a ribbon bucket left empty counts as a
// whole bucket used up. The answer is the bucket's lowest live slot.
u32 RibbonLow(cParticleEmitter* e, cParticleBucket* bucket, u32& base)
{
    // The lowest set bit is the lowest live slot: bits 1100 give 2.
    if (bucket->mActiveBits != 0)
        return static_cast<u32>(std::countr_zero(bucket->mActiveBits));
    // Remembering the bucket stops one that is found empty again in the next pass from being
    // counted twice.
    if (e->mpDescriptor->IsRibbon() && bucket != e->mpPrevRemovedBucket)
    {
        e->mpPrevRemovedBucket = bucket;
        ++e->mBucketsUsed;
        // Numbering restarts at a whole multiple of 32: when mBucketsUsed goes from 2 to 3, base
        // becomes 96.
        base = cParticleRender::kBatch * e->mBucketsUsed;
    }
    return 0;
}

// base past the highest slot this bucket's iteration set out to build.
void Advance(u32& base)
{
    // The slot belongs to the latest iteration of any bucket, so this must run before the next
    // Build. A highest slot of 5 moves base on by 6.
    base += static_cast<u32>(cParticleBucket::GetIteratedHighestSlot() + 1);
}

// Draws the batch again at every other instance of a shared emitter, scaled
// in after its trigger goes on and shrunk away after it goes off. The
// renderer may change what it is handed (an end-on fade), so every clone is
// drawn from its own copy of the batch as built.
void CloneRender(cParticleEmitter* e, const sBatch& batch, u32 ribbonIndex, const cTime& now)
{
    iParticleRender* renderer = cParticleRender::mpRenderer;
    const cParticleDescriptor* d = e->mpDescriptor;
    const cParticleBehaviour* b = d->mpBehaviour;
    const f32 scaleIn = b->mCloneScaleInTime;
    // Starts at the second bindings, because EmitterRender has already drawn the first.
    for (cTarskBindings* other = e->mpBindings->mpNext; other != nullptr; other = other->mpNext)
    {
        cParticleLocator* locator = other->mpLocator;
        const cParticleTrigger* trigger = other->mpTrigger;
        if (locator == nullptr || trigger == nullptr)
            continue;
        // Uses the time Render stored at the start of the pass, and comes before mMat is read for
        // the visibility test and the frames.
        locator->BridgeUpdate(cTarskFX::GetLocatorTime());
        if (!renderer->IsVisible(locator->mMat.wa, b->mRadius, d->mLodGroup, nullptr, true))
            continue;
        // Never switched on: nothing to show.
        if (trigger->mFlag == 0 && trigger->mTime.m_Ticks == 0)
            continue;
        enum class eMode
        {
            FULL,
            SCALE,
            SHRINK,
        } mode = eMode::FULL;
        f32 f = 1.0f;
        if (trigger->mFlag != 0)
        {
            // With a scale-in time of 2 s and an age of 0.5 s, f is 0.25. A zero scale-in time
            // fails the test, which keeps full size and avoids dividing by zero.
            const f32 age = now.GetTimeDiffSeconds(trigger->mTimeStart);
            if (age >= 0.0f && age < scaleIn)
            {
                mode = eMode::SCALE;
                f = age / scaleIn;
            }
        }
        else
        {
            // With a scale-in time of 2 s, 0.5 s after going off leaves 1.5 and f = 0.75. Once the
            // whole time has passed, left is negative and the instance is skipped.
            const f32 left = scaleIn - now.GetTimeDiffSeconds(trigger->mTime);
            if (scaleIn == 0.0f || left < 0.0f || left >= scaleIn)
                continue;
            mode = eMode::SHRINK;
            f = left / scaleIn;
        }
        const cMatrix* frames[cParticleRender::kBatch];
        sBatch changed;
        for (u32 i = 0; i < batch.count; ++i)
        {
            // Every particle takes this instance's own matrix in place of the frames built with
            // the bucket.
            frames[i] = &locator->mMat;
            if (mode == eMode::SCALE)
                changed.particles[i] = sParticle::Scale(batch.particles[i], f);
            else if (mode == eMode::SHRINK)
                changed.particles[i] = sParticle::Shrink(batch.particles[i], f);
            else
                changed.particles[i] = batch.particles[i];
        }
        renderer->Render(changed.particles, frames, batch.count, ribbonIndex, e);
    }
}

} // namespace

// Group 3 has a distance of 70 after AppInit, so a radius of 5 is seen at 74 (69 < 70) but not at
// 75. The camera comes from the virtual call, so a renderer that overrides only GetCameraMatrix
// still gets a matching test.
bool iParticleRender::IsVisible(const cVector& position, f32 radius, u32 lodGroup, const cParticleLocator*,
                                bool)
{
    const cMatrix camera = GetCameraMatrix();
    return Distance(position, camera.wa) - radius < cParticleRender::LodDistance(lodGroup);
}

cMatrix iParticleRender::GetCameraMatrix()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

void cParticleRender::AppInit(Jx::Allocator::ITaggedAllocator* allocator, iParticleRender* renderer)
{
    mpAllocator = allocator;
    mpRenderer = renderer;
    cParticleRenderMaterial::mpRenderer = renderer;
    // Gives 100 for group 0, 90 for group 1 and so on down to 30 for group 7, which also serves
    // larger group numbers.
    for (u32 i = 0; i < kLodGroups; ++i)
        mLodDistances[i] = 100.0f - 10.0f * static_cast<f32>(i);
    // Group 6 is never too far away.
    mLodDistances[6] = 100000.0f;
}

void cParticleRender::AppDeInit()
{
    // Must come before the pointers are cleared: UnRegister returns at once without a renderer, so
    // the list would never empty.
    cParticleRenderMaterial::UnRegisterAll();
    mpRenderer = nullptr;
    cParticleRenderMaterial::mpRenderer = nullptr;
    mpAllocator = nullptr;
}

void cParticleRender::Update(const cTime& now, u32 filterTag)
{
    {
        // The inner block ends the timing before the particle system is advanced, so counter 0
        // covers only the visibility pass.
        StatTimer timer(0);
        for (cParticleEmitter* e = cParticleEmitterManager::Singleton.mpUsed; e != nullptr; e = e->mpNext)
        {
            const cParticleDescriptor* d = e->mpDescriptor;
            if ((e->mFlags & cParticleEmitter::FLAG_ENABLED) == 0 || d == nullptr ||
                e->mpBindings == nullptr || e->mpBindings->mFilterTag != filterTag)
                continue;
            const cParticleBehaviour* b = d->mpBehaviour;
            const bool hint = d->HasFlag(cParticleDescriptor::VISIBILITY_HINT_FLAG);
            bool visible = false;
            // The order matters: without a renderer or a behaviour nothing is seen, and b is
            // dereferenced only after that test. Cell emitters are placed around the camera, and
            // clone emitters have their other instances tested one by one in CloneRender, so both
            // skip the distance test.
            if (mpRenderer == nullptr || b == nullptr)
                visible = false;
            else if (d->HasFlag(cParticleDescriptor::CELL_RENDER_FLAG) ||
                     (b->mFlags & cParticleBehaviour::DO_CLONE) != 0)
                visible = true;
            else if ((e->mFlags & cParticleEmitter::FLAG_SUB_EMITTER) != 0)
                visible =
                    mpRenderer->IsVisible(e->mParentBaseMatrix.wa, b->mRadius, d->mLodGroup, nullptr, hint);
            else
            {
                // A missing locator is taken as the world origin.
                cParticleLocator* locator = e->mpBindings->mpLocator;
                const cVector at =
                    locator != nullptr ? locator->GetMat().wa : cVector(0.0f, 0.0f, 0.0f, 1.0f);
                visible = mpRenderer->IsVisible(at, b->mRadius, d->mLodGroup, locator, hint);
            }
            e->SetVisibleFlag(visible ? 1u : 0u);
        }
    }
    // Runs after the flags are set, so that the system advances with this update's visibility.
    cParticleSystem::Update(now, filterTag);
}

void cParticleRender::Render(const cTime& now, u32 filterTag)
{
    StatTimer timer(1);
    // CloneRender reads this time back when it updates the locators.
    cTarskFX::SetLocatorTime(now);
    mParticlesRenderedCount = 0;
    if (mpRenderer != nullptr)
    {
        // Sampled once per pass; EmitterCubeRender centres its cube on these two values.
        const cMatrix camera = mpRenderer->GetCameraMatrix();
        mCamPos = camera.wa;
        mCamDir = camera.za;
    }
    for (cParticleEmitter* e = cParticleEmitterManager::Singleton.mpUsed; e != nullptr; e = e->mpNext)
    {
        cParticleDescriptor* d = e->mpDescriptor;
        if (d == nullptr || e->mpBindings == nullptr || e->mpBindings->mFilterTag != filterTag)
            continue;
        // Only the low 32 bits are kept. Unsigned subtraction still gives the right span across a
        // wrap: from FFFFFFF0 to 10 hex is 20 hex.
        const u32 start = static_cast<u32>(OSGetTick());
        // Each branch either draws or calls RemoveDead, so expired particles go in both cases. The
        // cell test precedes the visible flag, and DO_SIMULATE_ALWAYS takes the drawing path even
        // when the emitter is not seen.
        if (mpRenderer == nullptr)
            e->RemoveDead(now);
        else if (d->HasFlag(cParticleDescriptor::CELL_RENDER_FLAG))
            EmitterCubeRender(e, now);
        else if ((e->mFlags & cParticleEmitter::FLAG_VISIBLE) != 0 ||
                 d->HasFlag(cParticleDescriptor::DO_SIMULATE_ALWAYS))
            EmitterRender(e, now);
        else
            e->RemoveDead(now);
        d->mCycles = static_cast<u32>(OSGetTick()) - start;
    }
}

void cParticleRender::EmitterRender(cParticleEmitter* e, const cTime& now)
{
    // Begin and end are called as a pair even when there is no behaviour or no bucket.
    mpRenderer->RenderGroupBegin(0, e);
    const cParticleDescriptor* d = e->mpDescriptor;
    const cParticleBehaviour* b = d->mpBehaviour;
    if (b != nullptr)
    {
        if (e->mpBucket != nullptr)
        {
            // Blend can change which behaviour is in effect, so b is read again afterwards.
            e->Blend();
            b = d->mpBehaviour;
        }
        u32 base = kBatch * e->mBucketsUsed;
        sBatch batch, built;
        for (cParticleBucket* bucket = e->mpBucket; bucket != nullptr; bucket = bucket->mpEmitterNext)
        {
            Build(bucket, now, batch);
            // Called before the empty test, since an empty ribbon bucket must still be counted as
            // used.
            const u32 low = RibbonLow(e, bucket, base);
            if (batch.count == 0)
                continue;
            // Belongs to the iteration Build has just run, so it must be fetched again for each
            // bucket.
            const cMatrix* const* frames = cParticleBucket::GetBuiltMatrices();
            if (d->HasFlag(cParticleDescriptor::DO_LIGHTING))
            {
                // One light value, taken at the emitter's locator, serves the whole bucket.
                const cColour8 light = mpRenderer->GetLightingValue(e->LocatorMat());
                for (u32 i = 0; i < batch.count; ++i)
                {
                    cColour8 c;
                    c.m_RGBA = batch.particles[i].mRGBA;
                    batch.particles[i].mRGBA = (c * light).m_RGBA;
                }
            }
            // Fog follows lighting, so the light does not tint the fog colour.
            if (cTarskFog::mSingleton.mEnabledFlag != 0)
                FogApply(batch.particles, frames, batch.count);
            const bool clones = (b->mFlags & cParticleBehaviour::DO_CLONE) != 0;
            // Copied after light and fog but before Render, so clones carry the first instance's
            // colours without the renderer's changes.
            if (clones)
                built = batch;
            mpRenderer->Render(batch.particles, frames, batch.count, low + base, e);
            mParticlesRenderedCount += batch.count;
            if (clones)
                CloneRender(e, built, low + base, now);
            Advance(base);
        }
    }
    mpRenderer->RenderGroupEnd(0, e);
}

// Blending, lighting, fog and clones play no part on this path.
void cParticleRender::EmitterCubeRender(cParticleEmitter* e, const cTime& now)
{
    mpRenderer->RenderGroupBegin(0, e);
    const cParticleBehaviour* b = e->mpDescriptor->mpBehaviour;
    if (b != nullptr)
    {
        const f32 s = b->mCellSize;
        // The centre lies one cell size ahead of the camera and the cube reaches s to each side of
        // it, so the volume lies mostly in view.
        const cVector c = mCamPos + mCamDir * s;
        // Alpha is untouched within 0.64 s of the centre and reaches zero at s. With s = 10, a
        // particle 8 away has f = (64 - 40.96) / 59.04 = 0.39, so an alpha of 200 falls to about
        // 122.
        const f32 r0 = 0.64f * s;
        const f32 r02 = r0 * r0;
        const f32 k = 1.0f / (s * s - r02);
        u32 base = kBatch * e->mBucketsUsed;
        sBatch batch;
        for (cParticleBucket* bucket = e->mpBucket; bucket != nullptr; bucket = bucket->mpEmitterNext)
        {
            Build(bucket, now, batch);
            for (u32 i = 0; i < batch.count; ++i)
            {
                sParticle& p = batch.particles[i];
                const cVector was = p.mPos;
                p.mPos.x = Wrap(p.mPos.x, c.x, s);
                p.mPos.y = Wrap(p.mPos.y, c.y, s);
                p.mPos.z = Wrap(p.mPos.z, c.z, s);
                // The second point moves by the same offset, which keeps its distance from the
                // first; otherwise a wrapped particle would stretch across the cube.
                p.mPos1.x += p.mPos.x - was.x;
                p.mPos1.y += p.mPos.y - was.y;
                p.mPos1.z += p.mPos.z - was.z;
                const f32 dx = p.mPos.x - c.x, dy = p.mPos.y - c.y, dz = p.mPos.z - c.z;
                const f32 d2 = dx * dx + dy * dy + dz * dz;
                // Each face of the cube is at least s from the centre, so f is 1 there and a
                // particle jumps to the opposite side while fully transparent. The cap holds f at
                // 1 in the corners.
                const f32 f = d2 <= r02 ? 0.0f : std::fmin((d2 - r02) * k, 1.0f);
                const f32 alpha = static_cast<f32>(p.mRGBA >> 24);
                p.mRGBA = WithAlpha(p.mRGBA, static_cast<u32>(FloatToS32(alpha - f * alpha)));
            }
            const u32 low = RibbonLow(e, bucket, base);
            if (batch.count == 0)
                continue;
            mpRenderer->Render(batch.particles, cParticleBucket::GetBuiltMatrices(), batch.count, low + base,
                               e);
            mParticlesRenderedCount += batch.count;
            Advance(base);
        }
    }
    mpRenderer->RenderGroupEnd(0, e);
}

// Needs a renderer. Particles that share a frame get the same fog distance, wherever they lie
// within it.
void cParticleRender::FogApply(sParticle* particles, const cMatrix* const* frames, u32 count)
{
    const cMatrix camera = mpRenderer->GetCameraMatrix();
    for (u32 i = 0; i < count; ++i)
        particles[i].mRGBA =
            cTarskFog::mSingleton.GetFoggedRGBA(Distance(frames[i]->wa, camera.wa), particles[i].mRGBA);
}

void cParticleRenderMaterial::Register(cParticleMaterial* material)
{
    if (mpRenderer == nullptr || material == nullptr)
        return;
    // Each call adds an entry, so a material registered twice must be unregistered twice.
    RegisteredMaterials().push_back(material);
    if (material->mpTextureName != nullptr)
        mpRenderer->TextureRegister(material, material->mpTextureName);
    // mMeshCount must be set before this runs. An empty name is skipped but keeps its slot number,
    // so later meshes stay in their own slots.
    for (u32 i = 0; i < material->mMeshCount && i < cParticleMaterial::kMeshSlots; ++i)
        if (material->mpMeshNames[i] != nullptr)
            mpRenderer->MeshRegister(material, material->mpMeshNames[i], i);
}

void cParticleRenderMaterial::UnRegister(cParticleMaterial* material)
{
    if (mpRenderer == nullptr || material == nullptr)
        return;
    std::vector<cParticleMaterial*>& registered = RegisteredMaterials();
    // Removes one entry only, leaving any further registrations of the same material in the list.
    if (const auto it = std::find(registered.begin(), registered.end(), material); it != registered.end())
        registered.erase(it);
    if (material->mpTextureName != nullptr)
        mpRenderer->TextureUnRegister(material);
    // Repeats Register's conditions, so the mesh count and names must stay unchanged between the
    // two calls.
    for (u32 i = 0; i < material->mMeshCount && i < cParticleMaterial::kMeshSlots; ++i)
        if (material->mpMeshNames[i] != nullptr)
            mpRenderer->MeshUnRegister(material, i);
}

void cParticleRenderMaterial::UnRegisterAll()
{
    std::vector<cParticleMaterial*>& registered = RegisteredMaterials();
    // Each call shortens the list by one, even when a material is listed twice, and that is what
    // ends the loop.
    while (!registered.empty())
        UnRegister(registered.back());
}
