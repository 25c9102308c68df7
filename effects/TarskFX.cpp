#include "effects/TarskFX.h"

#include <cmath>
#include <new>

#include "effects/ParticleRender.h"
#include "effects/ParticleSystem.h"
#include "effects/TarskEffectImage.h"
#include "effects/TarskForceManager.h"
#include "effects/TarskGeom.h"
#include "effects/TarskLight.h"
#include "foundation/memory/TarskSmallAlloc.h"

cTarskEffectManager cTarskEffectManager::mSingleton;
cTime cTarskFX::mLocatorTime;
u8 cTarskFX::mEnabledFlag = 0;
iTarskPostProSystem* cTarskFX::mpPostPro = nullptr;
iTarskPostProSystem* cTarskFX::mpPostProRunning = nullptr;
cTarskEffectDefinition* cTarskFX::mpDefinitions = nullptr;
const char* cTarskFX::mpLastLoadStatus = nullptr;

namespace
{

// One fixed registry of sources: a block pool of T, each made when taken.
template <class T> class Registry
{
public:
    bool Init(Jx::Allocator::ITaggedAllocator* allocator, u32 count)
    {
        return mPool.Init(allocator, sizeof(T), count);
    }
    void DeInit() { mPool.DeInit(); }
    T* Take()
    {
        void* block = mPool.GetBlockCount() != 0 ? mPool.Alloc() : nullptr;
        return block != nullptr ? new (block) T() : nullptr;
    }
    void Give(T* item)
    {
        if (item != nullptr && mPool.DeAlloc(item))
            item->~T();
    }
    u32 GetUsedCount() const { return mPool.GetUsedCount(); }

private:
    cTarskBlockAlloc mPool;
};

Registry<cParticleLocator> s_Locators;
Registry<cParticleScaler> s_Scalers;
Registry<cParticleTrigger> s_Triggers;

// Unlinks item from the list at head through T::mpNext; false when absent.
template <class T> bool Unlink(T*& head, const T* item)
{
    for (T** link = &head; *link != nullptr; link = &(*link)->mpNext)
        if (*link == item)
        {
            *link = item->mpNext;
            return true;
        }
    return false;
}

u32 ElementAddress(const Bytes::ConsoleImage& image, u32 field)
{
    return Bytes::ConsolePtr<u8>::ReadAt(image, field).address();
}

} // namespace

void cParticleLocator::Init()
{
    mMat.BuildIdentity();
    mVel = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    for (u32 i = 0; i < 2; ++i)
    {
        mCacheQuat[i].BuildIdentity();
        mCachePos[i] = cVector(0.0f, 0.0f, 0.0f, 1.0f);
        mCacheTime[i] = cTime();
    }
    mTime = cTime();
    mIndex = 0;
    mFlags = FLAG_RESET;
    mRenderInfo = 0;
}

void cParticleLocator::Update(const cMatrix& matrix, const cTime& time)
{
    mCachePos[mIndex] = matrix.wa;
    mCacheTime[mIndex] = time;
    mCacheQuat[mIndex].FromMatrix(matrix);
    mIndex ^= 1u;
    const u32 older = mIndex, newest = mIndex ^ 1u;
    if ((mFlags & FLAG_RESET) != 0 || mCacheTime[0].m_Ticks == 0 || mCacheTime[1].m_Ticks == 0)
    {
        mFlags &= ~u32{FLAG_RESET};
        mVel = cVector(0.0f, 0.0f, 0.0f, 0.0f);
        Report();
        return;
    }
    const f32 dt = mCacheTime[newest].GetTimeDiffSeconds(mCacheTime[older]);
    if (dt <= 0.0f)
        return;
    mVel = (mCachePos[newest] - mCachePos[older]) * (1.0f / dt);
    mVel.w = 0.0f;
    // The renderer hears of a locator that moves (its visibility cell).
    if (mVel.x * mVel.x + mVel.y * mVel.y + mVel.z * mVel.z > 1e-6f)
        Report();
}

void cParticleLocator::Report()
{
    if (iParticleRender* renderer = cParticleRender::GetRenderer())
        renderer->OnUpdateLocator(this);
}

namespace
{
// The rotation of q placed at pos.
cMatrix Placement(const cQuat& q, const cVector& pos)
{
    cMatrix m;
    q.ToMatrix(m);
    m.wa = cVector(pos.x, pos.y, pos.z, 1.0f);
    return m;
}
} // namespace

void cParticleLocator::BridgeUpdate(const cTime& t)
{
    if (t.m_Ticks == mTime.m_Ticks)
        return;
    const u32 i = mIndex, j = mIndex ^ 1u;
    const f32 span = mCacheTime[j].GetTimeDiffSeconds(mCacheTime[i]);
    if (span > 0.0f && mCacheTime[i].m_Ticks != 0)
    {
        f32 f = t.GetTimeDiffSeconds(mCacheTime[i]) / span;
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        const cMatrix a = Placement(mCacheQuat[i], mCachePos[i]);
        const cMatrix c = Placement(mCacheQuat[j], mCachePos[j]);
        for (int r = 0; r < 4; ++r)
            mMat[r] = a[r] * (1.0f - f) + c[r] * f;
        mMat.xa.w = mMat.ya.w = mMat.za.w = 0.0f;
        mMat.wa.w = 1.0f;
    }
    else
        mMat = Placement(mCacheQuat[j], mCachePos[j]);
    mTime = t;
}

const cMatrix& cParticleLocator::GetMat()
{
    BridgeUpdate(cTarskFX::GetLocatorTime());
    return mMat;
}

cTime cParticleLocator::GetTime()
{
    BridgeUpdate(cTarskFX::GetLocatorTime());
    return mTime;
}

u32 cParticleTrigger::GetStatus(const cTime& time, f32 fadeIn, f32 duration, f32 fadeOut, f32 pause, f32 loop,
                                bool infinite, f32& weight, f32& t) const
{
    u32 status = STATUS_OFF;
    weight = 0.0f;
    t = time.GetTimeSeconds() - mTimeStart.GetTimeSeconds() - pause;
    if (t >= 0.0f)
    {
        if (loop != 0.0f)
            t = std::fmod(t, loop);
        if (t < fadeIn)
        {
            status = STATUS_FADING_IN;
            weight = t / fadeIn;
        }
        else if (t - fadeIn < duration || infinite)
        {
            status = STATUS_ON;
            weight = 1.0f;
        }
        else if (t - fadeIn - duration < fadeOut)
        {
            status = STATUS_FADING_OUT;
            weight = 1.0f - (t - fadeIn - duration) / fadeOut;
        }
    }
    if (mFlag == 0)
    {
        const f32 s = time.GetTimeSeconds() - mTimeStop.GetTimeSeconds();
        if (s >= 0.0f)
        {
            if (s < fadeOut && status != STATUS_OFF)
            {
                weight = std::fmin(weight, 1.0f - s / fadeOut);
                status = STATUS_FADING_OUT;
            }
            else if (s >= fadeOut)
            {
                weight = 0.0f;
                status = STATUS_OFF;
            }
        }
    }
    return status;
}

bool cTarskEffectManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator, u32 count)
{
    mpAllocator = allocator;
    mEffectCount = 0;
    mpEffects = nullptr;
    return mAllocator.Init(allocator, sizeof(cTarskEffectInstance), count);
}

void cTarskEffectManager::AppDeInit()
{
    while (mpEffects != nullptr)
        cTarskFX::EffectDestroy(mpEffects);
    mAllocator.DeInit();
}

namespace
{
// The render driver with its renderer; it cannot fail.
bool StartRender(Jx::Allocator::ITaggedAllocator* allocator, iParticleRender* renderer)
{
    cParticleRender::AppInit(allocator, renderer);
    cParticleSystem::GameInit();
    cParticleRender::GameInit();
    return true;
}
} // namespace

bool cTarskFX::Init(Jx::Allocator::ITaggedAllocator* allocator, iParticleRender* renderer, u32 emitters,
                    u32 particles, u32 matrices)
{
    // The heap may be up already (the render-data bridge's tests set it up).
    if (!TarskSmallAlloc::IsInitialised() && !TarskSmallAlloc::Init(allocator, 65536, 4096))
        return false;
    const u32 sources = 2 * emitters;
    if (!cTarskEffectManager::mSingleton.AppInit(allocator, emitters) ||
        !s_Locators.Init(allocator, sources) || !s_Scalers.Init(allocator, sources) ||
        !s_Triggers.Init(allocator, sources) ||
        !cParticleSystem::AppInit(allocator, emitters, particles / cParticleBucket::kSlots,
                                  matrices / cParticleBucket::kSlots) ||
        !StartRender(allocator, renderer) || (mpPostPro != nullptr && !mpPostPro->AppInit(allocator)))
    {
        DeInit();
        return false;
    }
    cTarskGeomSystem::AppInit(allocator);
    cTarskLightSystem::AppInit(allocator);
    mpPostProRunning = mpPostPro;
    mEnabledFlag = 1;
    return true;
}

void cTarskFX::DeInit()
{
    cTarskEffectManager::mSingleton.AppDeInit();
    s_Triggers.DeInit();
    s_Scalers.DeInit();
    s_Locators.DeInit();
    while (mpDefinitions != nullptr)
        BinUnLoad(mpDefinitions);
    if (mpPostProRunning != nullptr)
        mpPostProRunning->AppDeInit();
    mpPostProRunning = nullptr;
    cTarskGeomSystem::AppDeInit();
    cTarskLightSystem::AppDeInit();
    cParticleRender::GameDeInit();
    cParticleSystem::AppDeInit();
    cParticleRender::AppDeInit();
    if (TarskSmallAlloc::IsInitialised())
        TarskSmallAlloc::DeInitWhenFree();
}

void cTarskFX::Update(const cTime& time, u32 filterTag)
{
    if (mEnabledFlag == 0)
        return;
    mLocatorTime = time;
    cParticleRender::Update(time, filterTag);
}

void cTarskFX::Render(const cTime& time, u32 filterTag, u32 firstGroup, u32 lastGroup)
{
    if (mEnabledFlag == 0)
        return;
    cParticleRender::Render(time, filterTag);
    cTarskGeomSystem::Render(time, firstGroup, lastGroup, filterTag);
    cTarskLightSystem::Render(time, firstGroup, lastGroup, filterTag);
    if (mpPostProRunning != nullptr)
        mpPostProRunning->Render(time, firstGroup, lastGroup, filterTag);
}

cParticleLocator* cTarskFX::LocatorRegister(const char*)
{
    return s_Locators.Take();
}

void cTarskFX::LocatorUnRegister(cParticleLocator* locator)
{
    s_Locators.Give(locator);
}

void cTarskFX::LocatorUpdate(cParticleLocator* locator, const cMatrix& matrix, const cTime& time)
{
    if (locator != nullptr)
        locator->Update(matrix, time);
}

cParticleScaler* cTarskFX::ScalerRegister(const char*)
{
    return s_Scalers.Take();
}

void cTarskFX::ScalerUnRegister(cParticleScaler* scaler)
{
    s_Scalers.Give(scaler);
}

void cTarskFX::ScalerUpdate(cParticleScaler* scaler, f32 scale, const cTime& time)
{
    if (scaler == nullptr)
        return;
    scaler->mScale = scale;
    scaler->mTime = time;
}

cParticleTrigger* cTarskFX::TriggerRegister(const char*)
{
    return s_Triggers.Take();
}

void cTarskFX::TriggerUnRegister(cParticleTrigger* trigger)
{
    s_Triggers.Give(trigger);
}

void cTarskFX::TriggerUpdate(cParticleTrigger* trigger, u32 on, const cTime& time)
{
    if (trigger == nullptr)
        return;
    if (on != 0)
    {
        if (trigger->mFlag == 0 || time.m_Ticks < trigger->mTimeStart.m_Ticks)
            trigger->mTimeStart = time;
        trigger->mTime = time;
    }
    else if (trigger->mFlag != 0)
        trigger->mTimeStop = time;
    trigger->mFlag = on;
}

cTarskEffectDefinition* cTarskFX::BinLoad(void* image, u32 size)
{
    const Bytes::ConsoleImage bytes(image, size);
    const TarskImage::eStatus status = TarskImage::Relocate(bytes, mpPostProRunning);
    mpLastLoadStatus = TarskImage::StatusName(status);
    if (status != TarskImage::eStatus::OK)
        return nullptr;
    static_assert(sizeof(cTarskEffectDefinition) + alignof(cTarskEffectDefinition) <
                  TarskSmallAlloc::kMaxRequest);
    void* block =
        TarskSmallAlloc::AlignedAlloc(sizeof(cTarskEffectDefinition), alignof(cTarskEffectDefinition));
    if (block == nullptr)
    {
        // The image stays relocated; its owner throws it away.
        mpLastLoadStatus = "no room for the definition";
        return nullptr;
    }
    auto* definition = new (block) cTarskEffectDefinition();
    using namespace TarskImage::Header;
    definition->mImage = bytes;
    definition->mNameHash = Bytes::LoadBE32(bytes.bytes().data() + kNameHash);
    definition->mParticles = ElementAddress(bytes, kParticles);
    definition->mPostPro = ElementAddress(bytes, kPostPro);
    definition->mGeom = ElementAddress(bytes, kGeom);
    definition->mForces = ElementAddress(bytes, kForces);
    definition->mLights = ElementAddress(bytes, kLights);
    definition->mpNext = mpDefinitions;
    mpDefinitions = definition;
    cTarskForceManager::mSingleton.DefinitionAttach(definition);
    cTarskGeomEffectManager::mSingleton.DefinitionAttach(definition);
    cTarskLightEffectManager::mSingleton.DefinitionAttach(definition);
    if (mpPostProRunning != nullptr)
        mpPostProRunning->DefinitionAttach(definition);
    cTarskParticleEffectManager::Singleton.DefinitionAttach(definition);
    return definition;
}

void cTarskFX::BinUnLoad(cTarskEffectDefinition* definition)
{
    cTarskEffectDefinition** link = &mpDefinitions;
    while (*link != nullptr && *link != definition)
        link = &(*link)->mpNext;
    if (definition == nullptr || *link == nullptr)
        return;
    *link = definition->mpNext;
    cTarskForceManager::mSingleton.DefinitionRemove(definition);
    cTarskGeomEffectManager::mSingleton.DefinitionRemove(definition);
    cTarskLightEffectManager::mSingleton.DefinitionRemove(definition);
    if (mpPostProRunning != nullptr)
        mpPostProRunning->DefinitionRemove(definition);
    cTarskParticleEffectManager::Singleton.DefinitionRemove(definition);
    // Instances still alive (their owners should have destroyed them) lose
    // their definition and play nothing; their owners may still destroy them.
    for (cTarskEffectInstance* instance = cTarskEffectManager::mSingleton.mpEffects; instance != nullptr;
         instance = instance->mpNext)
        if (instance->mpDefinition == definition)
            instance->mpDefinition = nullptr;
    definition->~cTarskEffectDefinition();
    TarskSmallAlloc::AlignedDeAlloc(definition);
}

cTarskEffectDefinition* cTarskFX::FindDefinition(u32 address)
{
    for (cTarskEffectDefinition* definition = mpDefinitions; definition != nullptr;
         definition = definition->mpNext)
        if (address != 0 && definition->GetAddress() == address)
            return definition;
    return nullptr;
}

cTarskEffectInstance* cTarskFX::EffectCreate(cTarskEffectDefinition* definition, cParticleLocator* locator,
                                             cParticleScaler* scaler, cParticleTrigger* trigger,
                                             u32 filterTag)
{
    cTarskEffectManager& manager = cTarskEffectManager::mSingleton;
    if (definition == nullptr || locator == nullptr || scaler == nullptr || trigger == nullptr ||
        manager.mAllocator.GetBlockCount() == 0)
        return nullptr;
    void* block = manager.mAllocator.Alloc();
    if (block == nullptr)
        return nullptr;
    auto* instance = new (block) cTarskEffectInstance();
    cTarskBindings& bindings = instance->mBindings;
    bindings.mFilterTag = filterTag;
    bindings.mpLocator = locator;
    bindings.mpScaler = scaler;
    bindings.mpTrigger = trigger;
    bindings.mSeed.Init();
    instance->mpDefinition = definition;
    ++manager.mEffectCount;
    bindings.mpNext = definition->mpBindings;
    definition->mpBindings = &bindings;
    if (mpPostProRunning != nullptr)
        mpPostProRunning->BindingsAttach(definition, &bindings);
    cTarskGeomEffectManager::mSingleton.BindingsAttach(definition, &bindings);
    cTarskLightEffectManager::mSingleton.BindingsAttach(definition, &bindings);
    instance->mpNext = manager.mpEffects;
    manager.mpEffects = instance;
    cTarskParticleEffectManager::Singleton.InstanceAttach(instance);
    return instance;
}

void cTarskFX::EffectDestroy(cTarskEffectInstance* instance)
{
    cTarskEffectManager& manager = cTarskEffectManager::mSingleton;
    if (instance == nullptr || !Unlink(manager.mpEffects, instance))
        return;
    cTarskBindings& bindings = instance->mBindings;
    if (bindings.mppLocators != nullptr && manager.mpAllocator != nullptr)
        manager.mpAllocator->Free(bindings.mppLocators, 0);
    bindings.mppLocators = nullptr;
    bindings.mLocatorCount = 0;
    if (instance->mpDefinition != nullptr)
    {
        if (mpPostProRunning != nullptr)
            mpPostProRunning->BindingsRemove(instance->mpDefinition, &bindings);
        cTarskGeomEffectManager::mSingleton.BindingsRemove(instance->mpDefinition, &bindings);
        cTarskLightEffectManager::mSingleton.BindingsRemove(instance->mpDefinition, &bindings);
        (void)Unlink(instance->mpDefinition->mpBindings, &bindings);
        // A shared emitter passes to another live instance of the definition.
        cTarskParticleEffectManager::Singleton.InstanceRemove(instance, instance->mpDefinition->mpBindings);
    }
    instance->~cTarskEffectInstance();
    (void)manager.mAllocator.DeAlloc(instance);
    --manager.mEffectCount;
}

void cTarskFX::EffectSetParticleTint(cTarskEffectInstance* instance, const cColour8& tint)
{
    if (instance != nullptr)
        instance->mBindings.mParticleTint = tint;
}

namespace
{

// Fields of the records of a loaded (checked and relocated) image.
class ImageRecords
{
public:
    explicit ImageRecords(const Bytes::ConsoleImage& image) : m_Image(image) {}

    u32 Word(u32 address, u32 field) const
    {
        Bytes::ByteReader reader = Bytes::ConsolePtr<u8>(address + field).Get(m_Image, 4);
        return reader.be32();
    }
    f32 Float(u32 address, u32 field) const { return Bytes::BitsToFloat(Word(address, field)); }

private:
    const Bytes::ConsoleImage& m_Image;
};

// The larger duration, an endless (negative) one winning outright.
f32 Longest(f32 sofar, f32 next)
{
    if (sofar < 0.0f)
        return sofar;
    return next < 0.0f || next > sofar ? next : sofar;
}

// The longest duration of the definition's particle descriptors (their
// emitters and particles, or their particles alone).
f32 ParticleDuration(const cTarskEffectDefinition* definition, bool emitterLife)
{
    f32 longest = 0.0f;
    for (const cTarskParticleEffect* effect = cTarskParticleEffectManager::Singleton.GetElements(definition);
         effect != nullptr; effect = effect->mpNext)
        for (const cParticleDescriptor* d = effect->mpDescriptors; d != nullptr && longest >= 0.0f;
             d = d->mpNext)
            longest = Longest(longest, emitterLife ? d->GetDurationMax() : d->GetParticleDurationMax());
    return longest;
}

f32 PostProDuration(const ImageRecords& r, u32 element, bool emitterLife)
{
    using namespace TarskImage::PostProDescriptor;
    f32 longest = 0.0f;
    if (element == 0)
        return longest;
    for (u32 d = r.Word(element, TarskImage::PostProEffect::kDescriptors); d != 0 && longest >= 0.0f;
         d = r.Word(d, kNext))
    {
        f32 own = r.Float(d, kFadeOutTime);
        if (emitterLife)
            own = (r.Word(d, kFlags) & kFlagInfinite) != 0
                      ? -1.0f
                      : r.Float(d, kDuration) + r.Float(d, kFadeInTime) + r.Float(d, kFadeOutTime);
        longest = Longest(longest, own);
    }
    return longest;
}

} // namespace

// Light elements never lengthen an effect.
f32 cTarskFX::DefinitionGetEmitterDuration(const cTarskEffectDefinition* definition)
{
    if (definition == nullptr)
        return 0.0f;
    const ImageRecords records(definition->mImage);
    f32 longest = ParticleDuration(definition, true);
    if (const cTarskGeomEffect* geom = cTarskGeomEffectManager::mSingleton.FindEffect(definition))
        longest = Longest(longest, geom->GetDurationMax());
    return Longest(longest, PostProDuration(records, definition->mPostPro, true));
}

f32 cTarskFX::DefinitionGetElementDuration(const cTarskEffectDefinition* definition)
{
    if (definition == nullptr)
        return 0.0f;
    const ImageRecords records(definition->mImage);
    return Longest(ParticleDuration(definition, false),
                   PostProDuration(records, definition->mPostPro, false));
}
