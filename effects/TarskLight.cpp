/*
 * Plays the light part of effects: it copies light descriptors and behaviours out of a
 * definition's image, keeps one emitter for each attached set of bindings, and drives the
 * renderer's lights from them. DefinitionAttach has to come before BindingsAttach, which finds the
 * effect by its definition. Render then updates each descriptor for each emitter with the wanted
 * filter tag, and registers, moves or unregisters the light by the status it gets. Effects,
 * emitters and their parts live in the manager's allocator, so AppInit comes first and AppDeInit
 * last.
 */
#include "effects/TarskLight.h"

#include <cstring>
#include <new>

#include "effects/ParticleRender.h"
#include "effects/TarskEffectImage.h"
#include "effects/TarskKeyTables.h"
#include "effects/TarskList.h"
#include "foundation/core/ElfHash.h"

cTarskLightEffectManager cTarskLightEffectManager::mSingleton;
cTarskLightParser cTarskLightParser::mSingleton;

namespace
{

constexpr const char* kEffectTag = "Tarsk::LightEffectManager::Effect::";
constexpr const char* kEmitterTag = "Tarsk::LightEffectManager::Emitter::";
constexpr const char* kContainersTag = "Tarsk::LightEffectManager::EmitContainers::";
constexpr const char* kDescriptorTag = "Tarsk::LightEffect::Description::";
constexpr const char* kBehaviourTag = "cTarskLightParser::BehaviourAdd:";

// Gives null when there is no allocator or no memory, so callers must test the result. What is
// made here goes back through Unmake, which runs the destructor before freeing the block.
template <class T> T* Make(const char* tag)
{
    void* block = cTarskLightEffectManager::mSingleton.Alloc(sizeof(T), alignof(T), tag);
    return block != nullptr ? new (block) T() : nullptr;
}

template <class T> void Unmake(T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    cTarskLightEffectManager::mSingleton.Free(record);
}

// Into [0, 1]; what is not a number gives 0.
f32 Clamp01(f32 v)
{
    return v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
}

cVector Mix(const cVector& a, const cVector& b, f32 f)
{
    return cVector(ParticleMix(a.x, b.x, f), ParticleMix(a.y, b.y, f), ParticleMix(a.z, b.z, f),
                   ParticleMix(a.w, b.w, f));
}

} // namespace

void cTarskLightBehaviour::Init()
{
    // Clears the whole record before the defaults that are not zero are set; done later, it would
    // wipe out what mRGBAWave.Init has put there.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    mDir.Set(0.0f, -1.0f, 0.0f, 0.0f);
    mRGBAWave.Init();
    mSize = 1.0f;
}

void cTarskLightBehaviour::Lerp(const cTarskLightBehaviour& a, const cTarskLightBehaviour& b, f32 f)
{
    // Works on copies so that either operand may be this object, as when Update fades
    // mBehaviourTemp from itself. mRGBA is not mixed: Update works it out afterwards from the two
    // mixed colours.
    const cTarskLightBehaviour from = a, to = b;
    mDir = Mix(from.mDir, to.mDir, f);
    mPos = Mix(from.mPos, to.mPos, f);
    mSize = ParticleMix(from.mSize, to.mSize, f);
    mConeAngle = ParticleMix(from.mConeAngle, to.mConeAngle, f);
    mRGBA0.Lerp(from.mRGBA0, to.mRGBA0, f);
    mRGBA1.Lerp(from.mRGBA1, to.mRGBA1, f);
    mRGBAWave.Lerp(from.mRGBAWave, to.mRGBAWave, f);
}

const cTarskTokenTable* cTarskLightBehaviour::GetpTokenTable()
{
    return &gTarskLightBehaviourTokenTable;
}

void cTarskLightDescriptor::Init()
{
    // The cast limits the reset to the part that is read from the file; the runtime members are
    // set one by one below.
    static_cast<sTarskLightDescriptorRecord&>(*this) = {};
    mFlags = DO_INFINITE;
    mSet = FLAG_LS_GLOBAL;
    mBehaviourTemp.Init();
    // Points into the descriptor itself, so a descriptor must not be copied or moved as plain
    // bytes: the copy would still refer to the old object's behaviour.
    mpBehaviour = &mBehaviourTemp;
    mppBehaviours = nullptr;
    mBehaviourCount = 0;
    mpDef = nullptr;
    mpNext = nullptr;
}

void cTarskLightDescriptor::DeInit()
{
    for (u32 i = 0; i < mBehaviourCount; ++i)
        Unmake(mppBehaviours[i]);
    cTarskLightEffectManager::mSingleton.Free(mppBehaviours);
    // With the array pointer null and the count 0, a second DeInit finds nothing to free.
    mppBehaviours = nullptr;
    mBehaviourCount = 0;
    mpBehaviour = &mBehaviourTemp;
}

cTarskLightBehaviour* cTarskLightDescriptor::BehaviourAdd()
{
    cTarskLightEffectManager& manager = cTarskLightEffectManager::mSingleton;
    auto* behaviour = Make<cTarskLightBehaviour>(kBehaviourTag);
    // Both failures end in one branch: Unmake accepts the null of a failed Make, and frees the new
    // behaviour when the list could not take it.
    if (behaviour == nullptr ||
        !TarskAppend(
            mppBehaviours, mBehaviourCount, behaviour,
            [&](u32 bytes) { return manager.Alloc(bytes, alignof(cTarskLightBehaviour*), kBehaviourTag); },
            [&](void* old) { manager.Free(old); }))
    {
        Unmake(behaviour);
        return nullptr;
    }
    behaviour->Init();
    return behaviour;
}

void cTarskLightDescriptor::BehaviourRemove(cTarskLightBehaviour* behaviour)
{
    // The behaviour is freed only when TarskRemove reports success, so a pointer that is not in
    // this descriptor's list is left alone.
    if (TarskRemove(mppBehaviours, mBehaviourCount, behaviour))
        Unmake(behaviour);
}

// Works out the light's phase from the trigger's times. What t counts depends on the result:
// seconds since the start while fading in or on, seconds into the fade while fading out. With
// fade-in 1, duration 3 and fade-out 2, 0.5 s after the start is fading in, 4 s is still on, 5 s
// is fading out with t = 1, and 6 s is off.
u32 cTarskLightDescriptor::IsActive(const cTime& time, const cTarskBindings& bindings, f32& t) const
{
    t = 0.0f;
    const cParticleTrigger* trigger = bindings.mpTrigger;
    if (trigger == nullptr)
        return STATUS_OFF;
    const f32 now = time.GetTimeSeconds();
    const f32 start = trigger->mTimeStart.GetTimeSeconds();
    const bool infinite = (mFlags & DO_INFINITE) != 0;
    if (trigger->mFlag != 0)
    {
        t = now - start;
        if (t < mFadeInTime)
            return STATUS_FADING_IN;
        // An infinite light stays on here for as long as its trigger does; only switching the
        // trigger off leads it to the fade-out.
        if (infinite || t <= mDuration + mFadeInTime)
            return STATUS_ON;
        t -= mDuration + mFadeInTime;
        return t < mFadeOutTime ? STATUS_FADING_OUT : STATUS_OFF;
    }
    // Never switched on.
    if (trigger->mTime.m_Ticks <= 3)
        return STATUS_OFF;
    // A timed light that was switched off is still bound by its whole span from the start. With
    // the times 1, 3 and 2 that is 6 s: stopped at 5.5 s, it is off at 6.5 s although its fade-out
    // of 2 s has not run out. An infinite light passes with t = 0. Written as a negated test, it
    // also gives off when t is not a number.
    t = infinite ? 0.0f : now - start;
    if (!(t <= mFadeInTime + mDuration + mFadeOutTime))
        return STATUS_OFF;
    t = now - trigger->mTimeStop.GetTimeSeconds();
    return t < mFadeOutTime ? STATUS_FADING_OUT : STATUS_OFF;
}

// Leaves its result in mBehaviourTemp, which belongs to the descriptor and is shared by the
// emitters of the effect. It holds only until the next Update, so the caller must use mpBehaviour
// before it goes on to another emitter.
u32 cTarskLightDescriptor::Update(const cTime& time, cTarskBindings& bindings)
{
    f32 t;
    const u32 status = IsActive(time, bindings, t);
    mpBehaviour = &mBehaviourTemp;
    // Without behaviours the status is still returned, so such a light is shown with
    // mBehaviourTemp as it stands.
    if (mBehaviourCount == 0 || status == STATUS_OFF)
        return status;
    // A copy, so that the scaler's mix below does not change the behaviour read from the file.
    cTarskLightBehaviour key = *mppBehaviours[0];
    // A scaler that is not a number keeps the first behaviour.
    const f32 x = bindings.mpScaler != nullptr ? bindings.mpScaler->mScale : 0.0f;
    // Only the first two behaviours take part: the scaler is the mix factor between them, so 0.25
    // lies a quarter of the way to the second. The test x == x fails for a value that is not a
    // number.
    if (x != 0.0f && x == x && mBehaviourCount > 1)
        key.Lerp(*mppBehaviours[0], *mppBehaviours[1], x);
    if (status == STATUS_ON)
        mBehaviourTemp = key;
    else
    {
        // The factor rises while fading in and falls while fading out: t = 0.5 of a 2 s fade-out
        // gives 0.75. Clamp01 also takes care of a negative t, when the given time lies before the
        // trigger's start.
        const f32 f =
            status == STATUS_FADING_IN ? Clamp01(t / mFadeInTime) : Clamp01(1.0f - t / mFadeOutTime);
        // The fade runs between the defaults of Init, where both colours are zero, and the full
        // behaviour. Without this call it would start from whatever the previous Update had left.
        mBehaviourTemp.Init();
        mBehaviourTemp.Lerp(mBehaviourTemp, key, f);
    }
    // The trigger cannot be null here, since IsActive answers STATUS_OFF without one and that has
    // already returned. The wave counts from the start and not from t, which begins again at 0
    // with the fade-out and would make the wave jump.
    const f32 since = time.GetTimeSeconds() - bindings.mpTrigger->mTimeStart.GetTimeSeconds();
    const f32 w = mBehaviourTemp.mRGBAWave.Evaluate(since, bindings.mSeed);
    mBehaviourTemp.mRGBA.Lerp(mBehaviourTemp.mRGBA0, mBehaviourTemp.mRGBA1, w);
    return status;
}

// Meant for an effect that holds no descriptors: the assignment drops the list pointer without
// freeing the list. A null name gives hash 0, which Read replaces with the file's own.
void cTarskLightEffect::Init(const char* name)
{
    *this = cTarskLightEffect();
    mHash = name != nullptr ? ELFHASH::BuildHash(name, 0, 0) : 0;
}

void cTarskLightEffect::DeInit()
{
    while (cTarskLightDescriptor* d = mpDescriptors)
    {
        // The next pointer is taken before Unmake frees the record that holds it.
        mpDescriptors = d->mpNext;
        d->DeInit();
        Unmake(d);
    }
    mDescriptorCount = 0;
}

cTarskLightDescriptor* cTarskLightEffect::DescriptorAdd()
{
    // Walks to the end on each call, so adding many descriptors this way costs more with each one;
    // the overload that takes the tail avoids the walk.
    cTarskLightDescriptor** tail = &mpDescriptors;
    while (*tail != nullptr)
        tail = &(*tail)->mpNext;
    return DescriptorAdd(tail);
}

// The tail must be the null link that ends this effect's list, because it is overwritten. It moves
// on to the new record's link, ready for the next call, and stays where it was when no memory is
// left.
cTarskLightDescriptor* cTarskLightEffect::DescriptorAdd(cTarskLightDescriptor**& tail)
{
    auto* d = Make<cTarskLightDescriptor>(kDescriptorTag);
    if (d == nullptr)
        return nullptr;
    d->Init();
    *tail = d;
    tail = &d->mpNext;
    ++mDescriptorCount;
    return d;
}

void cTarskLightEffect::DescriptorRemove(cTarskLightDescriptor* descriptor)
{
    TarskUnlinkEach(
        mpDescriptors, [&](const cTarskLightDescriptor& d) { return &d == descriptor; },
        [&](cTarskLightDescriptor* gone)
        {
            --mDescriptorCount;
            gone->DeInit();
            Unmake(gone);
        });
}

void* cTarskLightEffectManager::Alloc(u32 size, u32 align, const char* tag) const
{
    // Raises small alignments to 16, so a request for 4 or 8 gets 16 and one for 32 stays 32.
    return mpAllocator != nullptr ? mpAllocator->Alloc(size, tag, 0, align < 16 ? 16 : align, 0) : nullptr;
}

void cTarskLightEffectManager::Free(void* block) const
{
    if (block != nullptr && mpAllocator != nullptr)
        mpAllocator->Free(block, 0);
}

// Starts with empty lists and frees nothing, so a second call has to follow AppDeInit.
void cTarskLightEffectManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mpEffects = nullptr;
    mpEmitters = nullptr;
}

void cTarskLightEffectManager::AppDeInit()
{
    while (mpEffects != nullptr)
    {
        cTarskLightEffect* effect = mpEffects;
        // DefinitionRemove unlinks the head effect together with its emitters, which is what moves
        // this loop on. It matches nothing for a null definition, so an effect without one is
        // unlinked by hand below.
        if (effect->mpEffect != nullptr)
            DefinitionRemove(effect->mpEffect);
        else
        {
            mpEffects = effect->mpNext;
            EffectDestroy(effect);
        }
    }
    while (cTarskLightEmitter* emitter = mpEmitters)
    {
        mpEmitters = emitter->mpNext;
        Destroy(emitter);
    }
    // Cleared last, because Free does nothing without an allocator and the records above would not
    // be given back.
    mpAllocator = nullptr;
}

// The new effect is not in the manager's list yet; DefinitionAttach links it once it has been
// read.
cTarskLightEffect* cTarskLightEffectManager::EffectCreate(const char* name,
                                                          cTarskEffectDefinition* definition)
{
    auto* effect = Make<cTarskLightEffect>(kEffectTag);
    if (effect == nullptr)
        return nullptr;
    effect->Init(name);
    effect->mpEffect = definition;
    return effect;
}

void cTarskLightEffectManager::EffectDestroy(cTarskLightEffect* effect)
{
    if (effect == nullptr)
        return;
    effect->DeInit();
    Unmake(effect);
}

cTarskLightEffect* cTarskLightEffectManager::FindEffect(const cTarskEffectDefinition* definition) const
{
    // Null never matches, not even an effect whose own mpEffect is null.
    for (cTarskLightEffect* effect = mpEffects; effect != nullptr; effect = effect->mpNext)
        if (definition != nullptr && effect->mpEffect == definition)
            return effect;
    return nullptr;
}

// Follows the chains in the definition's image, where a link of 0 ends a list, and builds separate
// records from them. When memory runs out or a record cannot be read, it stops there and returns
// the effect with what it has so far.
cTarskLightEffect* cTarskLightEffectManager::Read(cTarskEffectDefinition& definition)
{
    using namespace TarskImage;
    const Bytes::ConsoleImage& image = definition.GetImage();
    const u32 element = definition.GetLights();
    cTarskLightEffect* effect = EffectCreate(nullptr, &definition);
    if (effect == nullptr)
        return nullptr;
    effect->mHash = ReadWord(image, element, 0);
    effect->mFlags = ReadWord(image, element, 4);
    // The list's end is kept, so that a long list is read in one pass.
    cTarskLightDescriptor** tail = &effect->mpDescriptors;
    for (u32 at = ReadWord(image, element, LightEffect::kDescriptors); at != 0;
         at = ReadWord(image, at, LightDescriptor::kNext))
    {
        cTarskLightDescriptor* d = effect->DescriptorAdd(tail);
        if (d == nullptr)
            break;
        // Fills only the record part of the descriptor, so the pointers and the count that Init
        // has set up survive the read.
        if (!ReadWords(image, at, sizeof(sTarskLightDescriptorRecord),
                       static_cast<sTarskLightDescriptorRecord*>(d)))
        {
            // The tail now points into the record just freed, so the loop has to end here and must
            // not add another descriptor.
            effect->DescriptorRemove(d);
            break;
        }
        d->mpDef = &definition;
        for (u32 b = ReadWord(image, at, LightDescriptor::kBehaviours); b != 0;
             b = ReadWord(image, b, LightBehaviour::kNext))
        {
            cTarskLightBehaviour* behaviour = d->BehaviourAdd();
            if (behaviour == nullptr)
                break;
            if (!ReadWords(image, b, sizeof(cTarskLightBehaviour), behaviour))
            {
                d->BehaviourRemove(behaviour);
                break;
            }
            // The read covered the whole behaviour, including words that mean nothing at run time:
            // mRGBA is computed by Update, and mpNext is the image's link, which the loop follows
            // in the image itself.
            behaviour->mRGBA.m_RGBA = 0;
            behaviour->mpNext = 0;
        }
    }
    return effect;
}

void cTarskLightEffectManager::DefinitionAttach(cTarskEffectDefinition* definition)
{
    // Attaching the same definition again changes nothing, and a definition without a light
    // element gets no effect.
    if (definition == nullptr || definition->GetLights() == 0 || FindEffect(definition) != nullptr)
        return;
    cTarskLightEffect* effect = Read(*definition);
    if (effect == nullptr)
        return;
    effect->mpNext = mpEffects;
    mpEffects = effect;
}

void cTarskLightEffectManager::DefinitionRemove(cTarskEffectDefinition* definition)
{
    TarskUnlinkEach(
        mpEffects,
        [&](const cTarskLightEffect& e) { return definition != nullptr && e.mpEffect == definition; },
        [&](cTarskLightEffect* effect)
        {
            // Emitters of instances still alive go with it, and their lights.
            TarskUnlinkEach(
                mpEmitters, [&](const cTarskLightEmitter& e) { return e.mpEffect == effect; },
                [&](cTarskLightEmitter* gone) { Destroy(gone); });
            // Comes after the emitters, because Destroy still reads the effect's descriptors to
            // learn the type of each light.
            EffectDestroy(effect);
        });
}

void cTarskLightEffectManager::BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    cTarskLightEffect* effect = FindEffect(definition);
    if (effect == nullptr || bindings == nullptr || effect->mDescriptorCount == 0)
        return;
    auto* emitter = Make<cTarskLightEmitter>(kEmitterTag);
    auto* containers = emitter != nullptr ? static_cast<cTarskLightContainer*>(
                                                Alloc(effect->mDescriptorCount * sizeof(cTarskLightContainer),
                                                      alignof(cTarskLightContainer), kContainersTag))
                                          : nullptr;
    // Nothing has been linked yet, so a failure of either allocation only has to give back the
    // emitter, which may be null.
    if (containers == nullptr)
    {
        Unmake(emitter);
        return;
    }
    // Alloc returns raw memory. The containers must be constructed before the emitter is linked,
    // since Render and Destroy read their flags.
    for (u32 i = 0; i < effect->mDescriptorCount; ++i)
        new (&containers[i]) cTarskLightContainer();
    emitter->mpContainers = containers;
    // Container i belongs to the i-th descriptor of the effect, and Render and Destroy rely on
    // that order. Adding or removing descriptors while emitters exist would pair lights with the
    // wrong descriptors.
    emitter->mContainerCount = effect->mDescriptorCount;
    emitter->mpEffect = effect;
    emitter->mpBindings = bindings;
    emitter->mpNext = mpEmitters;
    mpEmitters = emitter;
}

void cTarskLightEffectManager::BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    const cTarskLightEffect* effect = FindEffect(definition);
    TarskUnlinkEach(
        mpEmitters,
        [&](const cTarskLightEmitter& e)
        { return effect != nullptr && e.mpEffect == effect && e.mpBindings == bindings; },
        [&](cTarskLightEmitter* gone) { Destroy(gone); });
}

// Expects an emitter already taken out of the list, with its effect still alive. Each light that
// is still registered is handed back to the renderer before the memory goes.
void cTarskLightEffectManager::Destroy(cTarskLightEmitter* emitter)
{
    iParticleRender* renderer = cParticleRender::GetRenderer();
    const cTarskLightDescriptor* d = emitter->mpEffect->mpDescriptors;
    for (u32 i = 0; i < emitter->mContainerCount && d != nullptr; ++i, d = d->mpNext)
    {
        cTarskLightContainer& c = emitter->mpContainers[i];
        if (renderer != nullptr && (c.mFlags & cTarskLightContainer::FLAG_REGISTERED) != 0)
            renderer->LightUnRegister(c.mHandle, d->mType);
        c.mFlags = 0;
    }
    Free(emitter->mpContainers);
    Unmake(emitter);
}

void cTarskLightEffectManager::Render(const cTime& time, u32, u32, u32 tag)
{
    iParticleRender* renderer = cParticleRender::GetRenderer();
    if (renderer == nullptr)
        return;
    for (cTarskLightEmitter* emitter = mpEmitters; emitter != nullptr; emitter = emitter->mpNext)
    {
        cTarskBindings* bindings = emitter->mpBindings;
        // The tag must be equal, so an emitter is drawn only in the pass made for its own tag.
        if (emitter->mpEffect == nullptr || bindings == nullptr || bindings->mFilterTag != tag)
            continue;
        cTarskLightDescriptor* d = emitter->mpEffect->mpDescriptors;
        for (u32 i = 0; i < emitter->mContainerCount && d != nullptr; ++i, d = d->mpNext)
        {
            cTarskLightContainer& c = emitter->mpContainers[i];
            const bool registered = (c.mFlags & cTarskLightContainer::FLAG_REGISTERED) != 0;
            // The status and the registered flag together decide the step: a light is registered
            // on its first step that is not off, updated on each such step, and unregistered on
            // the first step that is off.
            if (d->Update(time, *bindings) != cTarskLightDescriptor::STATUS_OFF)
            {
                if (!registered)
                {
                    c.mHandle = renderer->LightRegister(d->mType, d);
                    c.mFlags |= cTarskLightContainer::FLAG_REGISTERED;
                }
                cMatrix placement;
                placement.BuildIdentity();
                if (bindings->mpLocator != nullptr)
                {
                    // The locator is brought up to the given time before its matrix is read.
                    // Without a locator the light stays at the identity placement.
                    bindings->mpLocator->BridgeUpdate(time);
                    placement = bindings->mpLocator->mMat;
                }
                renderer->LightUpdate(c.mHandle, d->mType, d->mpBehaviour, placement,
                                      (d->mFlags & cTarskLightDescriptor::DO_CAST_SHADOWS) != 0);
            }
            else if (registered)
            {
                renderer->LightUnRegister(c.mHandle, d->mType);
                // Lets the light register anew when it comes on again, and keeps Destroy from
                // handing back a handle that is already gone.
                c.mFlags &= ~u32{cTarskLightContainer::FLAG_REGISTERED};
            }
        }
    }
}

const cTarskTokenTable* cTarskLightParser::GetpDescriptorTokenTable()
{
    return &gTarskLightParserDesTokenTable;
}

void cTarskLightSystem::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    cTarskLightParser::mSingleton.mpAllocator = allocator;
    cTarskLightEffectManager::mSingleton.AppInit(allocator);
}

void cTarskLightSystem::AppDeInit()
{
    // The manager frees its records first, while the allocator is still in use.
    cTarskLightEffectManager::mSingleton.AppDeInit();
    cTarskLightParser::mSingleton.mpAllocator = nullptr;
    mpAllocator = nullptr;
}

void cTarskLightSystem::Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag)
{
    cTarskLightEffectManager::mSingleton.Render(time, firstGroup, lastGroup, tag);
}

namespace
{

// The wave form is embedded in the behaviour, so adding this to an offset within the wave form
// gives the offset from the behaviour's start.
constexpr u32 kWave = offsetof(cTarskLightBehaviour, mRGBAWave);

// Flag entries share one word and differ in their bit: three lie in mFlags and five in mSet.
// Offsets count from the sTarskLightDescriptorRecord part, not from the whole descriptor. Only the
// address of the light type table is taken, so it does not matter which file's tables are built
// first.
sTarskMemberToken sDesTokens[] = {
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::DO_INFINITE, offsetof(sTarskLightDescriptorRecord, mFlags),
     "DO_INFINITE"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::DO_REPEAT, offsetof(sTarskLightDescriptorRecord, mFlags),
     "DO_REPEAT"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::DO_CAST_SHADOWS, offsetof(sTarskLightDescriptorRecord, mFlags),
     "DO_CAST_SHADOWS"},
    {TARSK_MEMBER_FP32, 0, offsetof(sTarskLightDescriptorRecord, mDuration), "DURATION"},
    {TARSK_MEMBER_FP32, 0, offsetof(sTarskLightDescriptorRecord, mFadeInTime), "FADE_IN_TIME"},
    {TARSK_MEMBER_FP32, 0, offsetof(sTarskLightDescriptorRecord, mFadeOutTime), "FADE_OUT_TIME"},
    {TARSK_MEMBER_S32, 0, offsetof(sTarskLightDescriptorRecord, mPriority), "PRIORITY"},
    {TARSK_MEMBER_U32, 0, offsetof(sTarskLightDescriptorRecord, mType), "TYPE", 0, &gTarskLightTypeTokenKeys},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::FLAG_LS_GLOBAL, offsetof(sTarskLightDescriptorRecord, mSet),
     "FLAG_LS_GLOBAL"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::FLAG_LS_PEOPLE, offsetof(sTarskLightDescriptorRecord, mSet),
     "FLAG_LS_PEOPLE"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::FLAG_LS_CREATURE, offsetof(sTarskLightDescriptorRecord, mSet),
     "FLAG_LS_CREATURE"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::FLAG_LS_PROP, offsetof(sTarskLightDescriptorRecord, mSet),
     "FLAG_LS_PROP"},
    {TARSK_MEMBER_FLAG, cTarskLightDescriptor::FLAG_LS_TARGET, offsetof(sTarskLightDescriptorRecord, mSet),
     "FLAG_LS_TARGET"},
    {},
};

// "TYPE" is the wave's type here, with the light wave names, while in the descriptor list above it
// is the kind of light. mRGBA has no entry, as it is computed and not described.
sTarskMemberToken sBehTokens[] = {
    {TARSK_MEMBER_VECTOR, 0, offsetof(cTarskLightBehaviour, mDir), "DIR"},
    {TARSK_MEMBER_VECTOR, 0, offsetof(cTarskLightBehaviour, mPos), "POS"},
    {TARSK_MEMBER_RGBA, 0, offsetof(cTarskLightBehaviour, mRGBA0), "RGBA0"},
    {TARSK_MEMBER_RGBA, 0, offsetof(cTarskLightBehaviour, mRGBA1), "RGBA1"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskLightBehaviour, mSize), "SIZE"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskLightBehaviour, mConeAngle), "CONEANGLE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mAmp), "AMP"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mBase), "BASE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mClampMin), "CLAMP_MIN"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mClampMax), "CLAMP_MAX"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mFreq), "FREQ"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mPhase), "PHASE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mAmpVariance), "AMP_VARIANCE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mBaseVariance), "BASE_VARIANCE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mClampMinVariance), "CLAMPMIN_VARIANCE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mClampMaxVariance), "CLAMPMAX_VARIANCE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mFreqVariance), "FREQ_VARIANCE"},
    {TARSK_MEMBER_FP32, 0, kWave + offsetof(cParticleWaveForm, mPhaseVariance), "PHASE_VARIANCE"},
    {TARSK_MEMBER_U32, 0, kWave + offsetof(cParticleWaveForm, mType), "TYPE", 0,
     &gTarskLightBehaviourWaveTypeStrings},
    {},
};

} // namespace

cTarskTokenTable gTarskLightParserDesTokenTable(sDesTokens);
cTarskTokenTable gTarskLightBehaviourTokenTable(sBehTokens);
