/*
 * Turns the geometry element of an effect definition into live records and draws them for each
 * playing instance. DefinitionAttach reads the image into an effect holding a list of descriptors;
 * BindingsAttach ties an instance to that effect through an emitter; Render walks the emitters,
 * evaluates each descriptor at the given time and passes the result to its plugin. Effects,
 * descriptors, materials and emitters come from the effect manager's allocator, so AppInit must
 * run first, while behaviours are created and freed by their plugin. Emitters keep plain pointers
 * to effect and bindings, so both must outlive them.
 */
#include "effects/TarskGeom.h"

#include <cstring>
#include <new>

#include "effects/TarskEffectImage.h"
#include "effects/TarskKeyTables.h"
#include "effects/TarskList.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"

cTarskGeomPluginManager cTarskGeomPluginManager::mSingleton;
cTarskGeomEffectManager cTarskGeomEffectManager::mSingleton;
cTarskGeomParser cTarskGeomParser::mSingleton;

namespace
{

constexpr const char* kEffectTag = "Tarsk::GeomEffectManager::Effect::";
constexpr const char* kEmitterTag = "Tarsk::GeomEffectManager::Emitter::";
constexpr const char* kDescriptorTag = "Tarsk::TarskGeomEffect::Descriptor::";
constexpr const char* kMaterialTag = "Tarsk::Material::";
constexpr const char* kBehaviourTag = "cTarskGeomPlugin::BehaviourCreate";
constexpr u32 kAlign = 16;

// Answers null when there is no allocator or no room, so callers have to test the result. The
// record is constructed in place and has to go back through Unmake.
template <class T> T* Make(const char* tag)
{
    void* block = cTarskGeomEffectManager::mSingleton.Alloc(sizeof(T), alignof(T), tag);
    return block != nullptr ? new (block) T() : nullptr;
}

// Ends one record only: the caller has to unlink it and release what it owns beforehand.
template <class T> void Unmake(T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    cTarskGeomEffectManager::mSingleton.Free(record);
}

} // namespace

void cTarskTrajectory::Init()
{
    for (cVector* v : {&mPosBase, &mPosVariance, &mVelBase, &mVelVariance, &mAccBase, &mAccVariance})
        v->Zero();
    for (cParticleWaveForm* w : {&mWaveFormX, &mWaveFormY, &mWaveFormZ})
    {
        // The type is set after Init so that it holds whatever Init chose.
        w->Init();
        w->mType = cParticleWaveForm::eNULL;
    }
    mPad[0] = mPad[1] = 0;
}

// Evaluates position, velocity and acceleration at t, then scales each axis, starting position
// included, by its wave form. All draws share the one seed by reference, so their order (position,
// velocity, acceleration, then z, y, x) is part of the result and must be kept.
void cTarskTrajectory::Update(cParticleRandomSeed& seed, f32 t, cVector& out) const
{
    cVector p, v, a;
    seed.Build(p, mPosBase, mPosVariance);
    seed.Build(v, mVelBase, mVelVariance);
    seed.Build(a, mAccBase, mAccVariance);
    // The acceleration term has no factor of one half: an acceleration of 2 at t = 3 adds 18.
    out = p + v * t + a * (t * t);
    const f32 z = mWaveFormZ.Evaluate(t, seed);
    const f32 y = mWaveFormY.Evaluate(t, seed);
    const f32 x = mWaveFormX.Evaluate(t, seed);
    out.Set(out.x * x, out.y * y, out.z * z);
}

// Puts a fresh record into its default state: endless, unit scale, centred pivot, no material.
// Owned pointers are overwritten without being freed, so a descriptor already in use needs DeInit
// first.
void cTarskGeomDescriptor::Init(cTarskGeomPlugin* plugin)
{
    for (cTarskTrajectory* trajectory : {&mPos, &mScale, &mRot})
        trajectory->Init();
    // The trajectory's own default of zero would collapse the geometry to nothing, so the scale
    // starts from one.
    mScale.mPosBase.Set(1.0f, 1.0f, 1.0f, 0.0f);
    mPivot.Set(0.5f, 0.5f, 0.5f, 0.0f);
    mAxis.Zero();
    mBlendMode = 0;
    mDotProdBase = mDotProdAdd = 0.0f;
    mDotProdMax = mDotProdMin = mDotProdMul = 1.0f;
    mDuration = mDurationTotal = mFadeInTime = mFadeOutTime = 0.0f;
    mFrameLerpMode = 0;
    mFlags = FLAG_INFINITE;
    mLoopTime = mPauseTime = 0.0f;
    mRenderGroup = 0;
    mPriority = 0;
    mpMaterial = nullptr;
    mpBehaviour = nullptr;
    mppBehaviours = nullptr;
    mBehaviourCount = 0;
    mpDef = nullptr;
    mpNext = nullptr;
    mpPlugin = plugin;
    // This spare behaviour is kept apart from the mppBehaviours array and DeInit destroys it
    // separately. Without a plugin there is none.
    mpBehaviourTemp = plugin != nullptr ? plugin->BehaviourCreate() : nullptr;
}

void cTarskGeomDescriptor::DeInit()
{
    // Behaviours can be destroyed only through the plugin that made them, and before the array
    // that lists them is freed. Pointers and count are cleared afterwards, so a second call finds
    // nothing left to release.
    if (mpPlugin != nullptr)
    {
        mpPlugin->BehaviourDestroy(mpBehaviourTemp);
        for (u32 i = 0; i < mBehaviourCount; ++i)
            mpPlugin->BehaviourDestroy(mppBehaviours[i]);
    }
    mpBehaviourTemp = nullptr;
    cTarskGeomEffectManager::mSingleton.Free(mppBehaviours);
    mppBehaviours = nullptr;
    mBehaviourCount = 0;
    mpBehaviour = nullptr;
    MaterialRemove();
}

void cTarskGeomDescriptor::Build()
{
    if (mpMaterial != nullptr)
        mpMaterial->Build();
}

void cTarskGeomDescriptor::UnBuild()
{
    if (mpMaterial != nullptr)
        mpMaterial->UnBuild();
}

u32 cTarskGeomDescriptor::IsActive(const cTime& time, const cTarskBindings& bindings, f32& weight,
                                   f32& t) const
{
    // Both outputs are cleared first, so a caller gets defined values even when the answer is
    // STATUS_OFF.
    weight = 0.0f;
    t = 0.0f;
    if ((mFlags & FLAG_DISABLED) != 0 || bindings.mpTrigger == nullptr)
        return STATUS_OFF;
    return bindings.mpTrigger->GetStatus(time, mFadeInTime, mDuration, mFadeOutTime, mPauseTime, mLoopTime,
                                         (mFlags & FLAG_INFINITE) != 0, weight, t);
}

// Works out the transform at this moment and selects the behaviour to draw. When the status is off
// or no transform is wanted it returns early, leaving the transform and mpBehaviour as they were.
u32 cTarskGeomDescriptor::Update(const cTime& time, const cTarskBindings& bindings,
                                 sTarskGeomDesTransform* transform)
{
    f32 weight, t;
    const u32 status = IsActive(time, bindings, weight, t);
    if (status == STATUS_OFF || transform == nullptr)
        return status;
    // Working on a copy leaves the instance's seed unchanged, so every call starts from the same
    // state and an instance keeps its random values from frame to frame. Position, rotation and
    // scale then draw from this copy in turn, and a trajectory whose flag is off draws nothing.
    cParticleRandomSeed seed = bindings.mSeed;
    if ((mFlags & FLAG_TRAJ_POS) != 0)
        mPos.Update(seed, t, transform->mPos);
    else
        transform->mPos.Set(0.0f, 0.0f, 0.0f, 0.0f);
    if ((mFlags & FLAG_TRAJ_ROT) != 0)
        mRot.Update(seed, t, transform->mRot);
    else
        transform->mRot.Zero();
    if ((mFlags & FLAG_TRAJ_SCALE) != 0)
        mScale.Update(seed, t, transform->mScale);
    else
        transform->mScale.Set(1.0f, 1.0f, 1.0f, 0.0f);
    transform->mTimeDiff = t;
    // The first behaviour in the array is the one drawn; with none, null makes Render pass over
    // the descriptor.
    mpBehaviour = mBehaviourCount != 0 ? mppBehaviours[0] : nullptr;
    return status;
}

cTarskGeomBehaviour* cTarskGeomDescriptor::BehaviourAdd()
{
    if (mpPlugin == nullptr)
        return nullptr;
    cTarskGeomEffectManager& manager = cTarskGeomEffectManager::mSingleton;
    cTarskGeomBehaviour* behaviour = mpPlugin->BehaviourCreate();
    // If creation failed, the append is not tried and BehaviourDestroy ignores the null. If the
    // append failed, the new behaviour is in no list and has to be destroyed here or it would
    // leak.
    if (behaviour == nullptr ||
        !TarskAppend(
            mppBehaviours, mBehaviourCount, behaviour,
            [&](u32 bytes) { return manager.Alloc(bytes, alignof(cTarskGeomBehaviour*), kDescriptorTag); },
            [&](void* old) { manager.Free(old); }))
    {
        mpPlugin->BehaviourDestroy(behaviour);
        return nullptr;
    }
    behaviour->mpNext = 0;
    return behaviour;
}

void cTarskGeomDescriptor::BehaviourRemove(cTarskGeomBehaviour* behaviour)
{
    // A behaviour that is not in this descriptor's array is left alone, so one belonging to
    // another descriptor is not destroyed by mistake.
    if (!TarskRemove(mppBehaviours, mBehaviourCount, behaviour))
        return;
    // The selected pointer must not outlive the behaviour, since Render follows it.
    if (mpBehaviour == behaviour)
        mpBehaviour = nullptr;
    mpPlugin->BehaviourDestroy(behaviour);
}

cParticleMaterial* cTarskGeomDescriptor::MaterialAdd()
{
    // A descriptor owns at most one material, so the previous one is released first, even if
    // making the new one then fails.
    MaterialRemove();
    mpMaterial = Make<cParticleMaterial>(kMaterialTag);
    if (mpMaterial != nullptr)
        mpMaterial->Init();
    return mpMaterial;
}

void cTarskGeomDescriptor::MaterialRemove()
{
    // UnBuild needs the material still alive, so it comes before the memory is given back.
    UnBuild();
    Unmake(mpMaterial);
    mpMaterial = nullptr;
}

void cTarskGeomDescriptor::MaterialRemove(cParticleMaterial* material)
{
    if (material == mpMaterial)
        MaterialRemove();
    else
        Unmake(material);
}

// Answers -1 for an endless descriptor, otherwise the sum of fades, duration and pause; mLoopTime
// is not counted. A duration of 2 with fades of 0.5 each and a pause of 1 gives 4.
f32 cTarskGeomDescriptor::GetDurationMax() const
{
    return (mFlags & FLAG_INFINITE) != 0 ? -1.0f : mDuration + mFadeInTime + mFadeOutTime + mPauseTime;
}

// Resets the whole record, dropping any descriptor list without freeing it, so it is meant for an
// effect that owns none. A null name gives hash 0, which Read replaces with the stored hash.
void cTarskGeomEffect::Init(const char* name)
{
    *this = cTarskGeomEffect();
    mHash = name != nullptr ? ELFHASH::BuildHash(name, 0, 0) : 0;
}

void cTarskGeomEffect::DeInit()
{
    while (cTarskGeomDescriptor* d = mpDescriptors)
    {
        // The head moves on before the record is freed, because the link is stored inside it.
        mpDescriptors = d->mpNext;
        d->DeInit();
        Unmake(d);
    }
    mDescriptorCount = 0;
}

void cTarskGeomEffect::Build()
{
    for (cTarskGeomDescriptor* d = mpDescriptors; d != nullptr; d = d->mpNext)
        d->Build();
}

void cTarskGeomEffect::UnBuild()
{
    for (cTarskGeomDescriptor* d = mpDescriptors; d != nullptr; d = d->mpNext)
        d->UnBuild();
}

cTarskGeomDescriptor* cTarskGeomEffect::DescriptorAdd(const char* pluginName)
{
    // Walks to the null link at the end, so descriptors keep the order in which they were added.
    // Callers adding many should hold the tail themselves and use the other overload.
    cTarskGeomDescriptor** tail = &mpDescriptors;
    while (*tail != nullptr)
        tail = &(*tail)->mpNext;
    return DescriptorAdd(pluginName, tail);
}

// The tail must refer to the null link that ends this effect's list. On success it advances to the
// new record's own link, ready for the next call; on failure neither it nor the list changes. A
// name that yields no plugin still produces a descriptor, which Render skips.
cTarskGeomDescriptor* cTarskGeomEffect::DescriptorAdd(const char* pluginName, cTarskGeomDescriptor**& tail)
{
    auto* d = Make<cTarskGeomDescriptor>(kDescriptorTag);
    if (d == nullptr)
        return nullptr;
    d->Init(cTarskGeomPluginManager::mSingleton.GetpPlugin(pluginName));
    *tail = d;
    tail = &d->mpNext;
    ++mDescriptorCount;
    return d;
}

void cTarskGeomEffect::DescriptorRemove(cTarskGeomDescriptor* descriptor)
{
    TarskUnlinkEach(
        mpDescriptors, [&](const cTarskGeomDescriptor& d) { return &d == descriptor; },
        [&](cTarskGeomDescriptor* gone)
        {
            --mDescriptorCount;
            gone->DeInit();
            Unmake(gone);
        });
}

f32 cTarskGeomEffect::GetDurationMax() const
{
    f32 longest = 0.0f;
    for (const cTarskGeomDescriptor* d = mpDescriptors; d != nullptr; d = d->mpNext)
    {
        const f32 own = d->GetDurationMax();
        // One endless descriptor makes the whole effect endless, so its negative value is returned
        // at once instead of losing to a longer finite one. Durations 2 and 4 give 4, and an empty
        // effect gives 0.
        if (own < 0.0f)
            return own;
        longest = own > longest ? own : longest;
    }
    return longest;
}

// Converts a behaviour's stored byte order in place, guided by the plugin's token table; without a
// table the bytes stay as they are. Running it twice on the same data would undo the swap.
void cTarskGeomPlugin::Delocate(cTarskGeomBehaviour* behaviour, u32 swap)
{
    if (swap != 0 && behaviour != nullptr)
        if (const cTarskTokenTable* table = GetpTokenTable())
            table->EndianTwiddle(behaviour);
}

void cTarskGeomPlugin::Lerp(cTarskGeomBehaviour* out, const cTarskGeomBehaviour& a,
                            const cTarskGeomBehaviour& b, f32 t)
{
    if (const cTarskTokenTable* table = GetpTokenTable())
        table->Lerp(&a, &b, t, out);
}

cTarskGeomBehaviour* cTarskGeomPlugin::BehaviourCreate()
{
    const u32 size = GetBehaviourSize();
    // The size comes from the plugin and must at least hold the common base, because callers write
    // its fields.
    if (size < sizeof(cTarskGeomBehaviour) || mpAllocator == nullptr)
        return nullptr;
    void* block = mpAllocator->Alloc(size, kBehaviourTag, 0, kAlign, 0);
    if (block == nullptr)
        return nullptr;
    // Clearing the full size gives the plugin's fields beyond the base a known value before
    // BehaviourInit runs.
    std::memset(block, 0, size);
    auto* behaviour = static_cast<cTarskGeomBehaviour*>(block);
    BehaviourInit(behaviour);
    return behaviour;
}

void cTarskGeomPlugin::BehaviourDestroy(cTarskGeomBehaviour* behaviour)
{
    if (behaviour == nullptr)
        return;
    BehaviourDeInit(behaviour);
    if (mpAllocator != nullptr)
        mpAllocator->Free(behaviour, 0);
}

void* cTarskGeomEffectManager::Alloc(u32 size, u32 align, const char* tag) const
{
    // Alignment is raised to at least 16 bytes: a request for 4 becomes 16, while 64 stays 64.
    return mpAllocator != nullptr ? mpAllocator->Alloc(size, tag, 0, align < kAlign ? kAlign : align, 0)
                                  : nullptr;
}

void cTarskGeomEffectManager::Free(void* block) const
{
    if (block != nullptr && mpAllocator != nullptr)
        mpAllocator->Free(block, 0);
}

// The lists are emptied without freeing their records, so calling this again with effects attached
// would leak them; AppDeInit has to come in between.
void cTarskGeomEffectManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mpEffects = nullptr;
    mpEmitters = nullptr;
}

void cTarskGeomEffectManager::AppDeInit()
{
    while (mpEffects != nullptr)
    {
        // DefinitionRemove unlinks the head along with its emitters, which is what moves this loop
        // forward. An effect without a definition cannot be found that way and is unlinked by
        // hand.
        if (mpEffects->mpDefinition != nullptr)
            DefinitionRemove(mpEffects->mpDefinition);
        else
        {
            cTarskGeomEffect* effect = mpEffects;
            mpEffects = effect->mpNext;
            EffectDestroy(effect);
        }
    }
    while (cTarskGeomEmitter* emitter = mpEmitters)
    {
        mpEmitters = emitter->mpNext;
        Unmake(emitter);
    }
    // This comes last because Free does nothing without an allocator, so clearing it earlier would
    // leak every record above.
    mpAllocator = nullptr;
}

// The new effect is in no list yet: the caller links it or hands it to EffectDestroy.
cTarskGeomEffect* cTarskGeomEffectManager::EffectCreate(const char* name)
{
    auto* effect = Make<cTarskGeomEffect>(kEffectTag);
    if (effect != nullptr)
        effect->Init(name);
    return effect;
}

void cTarskGeomEffectManager::EffectDestroy(cTarskGeomEffect* effect)
{
    if (effect == nullptr)
        return;
    effect->DeInit();
    Unmake(effect);
}

cTarskGeomEffect* cTarskGeomEffectManager::FindEffect(const cTarskEffectDefinition* definition) const
{
    // A null definition never matches, not even an effect whose own mpDefinition is null.
    for (cTarskGeomEffect* effect = mpEffects; effect != nullptr; effect = effect->mpNext)
        if (definition != nullptr && effect->mpDefinition == definition)
            return effect;
    return nullptr;
}

namespace
{

// Reads the records of a checked, relocated image; what lies outside reads 0
// or fails.
class GeomRecordReader
{
public:
    explicit GeomRecordReader(const Bytes::ConsoleImage& image) : m_Image(image) {}

    u32 Word(u32 address, u32 field) const { return TarskImage::ReadWord(m_Image, address, field); }
    // The string the field leads to; null unless it ends inside.
    const char* String(u32 address, u32 field) const { return m_Image.StringAt(Word(address, field)); }
    bool Words(u32 address, u32 size, void* out) const
    {
        return TarskImage::ReadWords(m_Image, address, size, out);
    }
    // The behaviour of size bytes at address as stored (big-endian).
    bool Raw(u32 address, u32 size, void* out) const
    {
        Bytes::ByteReader reader = m_Image.ReaderAt(address, size);
        // The reader's state is tested before copying, so a behaviour that runs past the image
        // leaves the destination untouched.
        const std::span<const u8> bytes = reader.bytes(size);
        if (!reader.ok())
            return false;
        std::memcpy(out, bytes.data(), size);
        return true;
    }

private:
    const Bytes::ConsoleImage& m_Image;
};

} // namespace

// Builds an unlinked effect from the definition's element. A failure further in does not discard
// the effect: the list ends there and what was read so far is returned, so null means only that
// the effect itself could not be allocated.
cTarskGeomEffect* cTarskGeomEffectManager::Read(cTarskEffectDefinition& definition)
{
    using namespace TarskImage;
    const Bytes::ConsoleImage& image = definition.GetImage();
    const GeomRecordReader records(image);
    const u32 element = definition.GetGeom();
    cTarskGeomEffect* effect = EffectCreate(nullptr);
    if (effect == nullptr)
        return nullptr;
    effect->mHash = records.Word(element, 0);
    effect->mFlags = records.Word(element, 4);
    effect->mRenderGroup = records.Word(element, 12);
    effect->mpDefinition = &definition;
    // The list's end is kept, so that a long list is read in one pass.
    cTarskGeomDescriptor** tail = &effect->mpDescriptors;
    for (u32 at = records.Word(element, GeomEffect::kDescriptors); at != 0;
         at = records.Word(at, GeomDescriptor::kNext))
    {
        cTarskGeomDescriptor* d =
            effect->DescriptorAdd(records.String(at, GeomDescriptor::kPluginName), tail);
        if (d == nullptr)
            break;
        cTarskGeomPlugin* plugin = d->mpPlugin;
        // Only the stored base part of the descriptor is filled from the image, replacing the
        // defaults that Init set there.
        if (!records.Words(at, sizeof(sTarskGeomDescriptorRecord),
                           static_cast<sTarskGeomDescriptorRecord*>(d)))
        {
            // The tail now refers to a link inside the freed descriptor, so the loop has to end
            // here rather than add another.
            effect->DescriptorRemove(d);
            break;
        }
        d->mpDef = &definition;
        // A behaviour shorter than its plugin's ends the list.
        for (u32 b = records.Word(at, GeomDescriptor::kBehaviours); plugin != nullptr && b != 0;
             b = records.Word(b, PluginBehaviour::kNext))
        {
            // Behaviours are appended in image order, so the first one stored becomes the one
            // Update selects.
            cTarskGeomBehaviour* behaviour = d->BehaviourAdd();
            if (behaviour == nullptr)
                break;
            if (!records.Raw(b, plugin->GetBehaviourSize(), behaviour))
            {
                d->BehaviourRemove(behaviour);
                break;
            }
            // The raw copy is still big-endian and becomes usable only after this swap. The link
            // copied with it is an image address, not a live pointer, so it is cleared; the loop
            // reads the next address from the image instead.
            plugin->Delocate(behaviour, 1);
            behaviour->mpNext = 0;
        }
        const u32 material = records.Word(at, GeomDescriptor::kMaterial);
        // A material that cannot be read is dropped, but its descriptor stays in the effect
        // without one.
        if (material != 0 && d->MaterialAdd() != nullptr && !d->mpMaterial->Read(image, material))
            d->MaterialRemove();
    }
    return effect;
}

void cTarskGeomEffectManager::DefinitionAttach(cTarskEffectDefinition* definition)
{
    // A definition already attached is ignored, so it has at most one effect here and FindEffect
    // is unambiguous.
    if (definition == nullptr || definition->GetGeom() == 0 || FindEffect(definition) != nullptr)
        return;
    cTarskGeomEffect* effect = Read(*definition);
    if (effect == nullptr)
        return;
    effect->mpNext = mpEffects;
    mpEffects = effect;
    effect->Build();
}

void cTarskGeomEffectManager::DefinitionRemove(cTarskEffectDefinition* definition)
{
    // Emitters are removed before their effect is destroyed because Render follows their mpEffect
    // without checking it.
    TarskUnlinkEach(
        mpEffects,
        [&](const cTarskGeomEffect& e) { return definition != nullptr && e.mpDefinition == definition; },
        [&](cTarskGeomEffect* effect)
        {
            // Emitters of instances still alive go with it.
            TarskUnlinkEach(
                mpEmitters, [&](const cTarskGeomEmitter& e) { return e.mpEffect == effect; },
                Unmake<cTarskGeomEmitter>);
            // Destroying gives each material's registration back.
            EffectDestroy(effect);
        });
}

// Adds one emitter per call, so attaching the same bindings twice draws them twice. The bindings
// are kept by pointer and must stay alive until BindingsRemove or DefinitionRemove takes the
// emitter out. An effect without descriptors gets no emitter, as it has nothing to draw.
void cTarskGeomEffectManager::BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    cTarskGeomEffect* effect = FindEffect(definition);
    if (effect == nullptr || bindings == nullptr || effect->mpDescriptors == nullptr)
        return;
    // Without room the element is not played for this instance.
    auto* emitter = Make<cTarskGeomEmitter>(kEmitterTag);
    if (emitter == nullptr)
        return;
    emitter->mpEffect = effect;
    emitter->mpBindings = bindings;
    emitter->mpNext = mpEmitters;
    mpEmitters = emitter;
}

// Calling this after DefinitionRemove does no harm: the effect is no longer found, nothing
// matches, and its emitters went with it.
void cTarskGeomEffectManager::BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    const cTarskGeomEffect* effect = FindEffect(definition);
    TarskUnlinkEach(
        mpEmitters,
        [&](const cTarskGeomEmitter& e)
        { return effect != nullptr && e.mpEffect == effect && e.mpBindings == bindings; },
        Unmake<cTarskGeomEmitter>);
}

void cTarskGeomEffectManager::Render(const cTime& time, u32, u32, u32 tag)
{
    iTarskGeomPrimitiveOut& out = cTarskGeomSystem::GetPrimitiveOut();
    for (cTarskGeomEmitter* emitter = mpEmitters; emitter != nullptr; emitter = emitter->mpNext)
    {
        // Each emitter draws its own instance (once, however many instances
        // of the definition live).
        cTarskBindings& bindings = *emitter->mpBindings;
        if (bindings.mFilterTag != tag)
            continue;
        for (cTarskGeomDescriptor* d = emitter->mpEffect->mpDescriptors; d != nullptr; d = d->mpNext)
        {
            sTarskGeomDesTransform transform;
            // Update must run before mpBehaviour is read below, since it selects the behaviour and
            // fills the transform. Descriptors without a definition, such as those added by hand,
            // are not drawn.
            if (d->mpDef == nullptr ||
                d->Update(time, bindings, &transform) == cTarskGeomDescriptor::STATUS_OFF)
                continue;
            if (d->mpPlugin != nullptr && d->mpBehaviour != nullptr)
                d->mpPlugin->Render(*d->mpBehaviour, *d, transform, bindings, out);
        }
    }
}

const cTarskTokenTable* cTarskGeomParser::GetpDescriptorTokenTable()
{
    return &gTarskGeomParserDesTokenTable;
}

const cTarskTokenTable* cTarskGeomParser::GetpEffectTokenTable()
{
    return &gTarskGeomParserEffectTokens;
}

void cTarskGeomSystem::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    cTarskGeomEffectManager::mSingleton.AppInit(allocator);
    cTarskGeomParser::mSingleton.mpAllocator = allocator;
    cTarskGeomPluginManager::mSingleton.AppInit(allocator);
    // Plugins are registered after their manager has its allocator, and before any definition is
    // attached, because Read looks them up by name.
    for (cTarskGeomPlugin* plugin : gTarskGeomPlugins)
        cTarskGeomPluginManager::mSingleton.PluginRegister(plugin);
}

void cTarskGeomSystem::AppDeInit()
{
    // Effects go first, while the plugins are still registered and able to destroy the behaviours
    // they created.
    cTarskGeomEffectManager::mSingleton.AppDeInit();
    for (cTarskGeomPlugin* plugin : gTarskGeomPlugins)
        cTarskGeomPluginManager::mSingleton.PluginUnRegister(plugin);
    cTarskGeomPluginManager::mSingleton.AppDeInit();
    cTarskGeomParser::mSingleton.mpAllocator = nullptr;
    mpAllocator = nullptr;
}

void cTarskGeomSystem::Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag)
{
    cTarskGeomEffectManager::mSingleton.Render(time, firstGroup, lastGroup, tag);
}
