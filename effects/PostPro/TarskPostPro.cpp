/*
 * Loads the post-process effects of attached definitions from their big-endian images, and on each
 * render blends those in play and draws them through their plugins. Attaching a definition copies
 * its descriptors and keys into host-order records; attaching bindings adds an emitter, without
 * which the effect is not visited. Render asks each descriptor's trigger for status and fade and
 * puts what is on into a render stack, which keeps one list per plugin. Mixable lists are weighted
 * by distance and blended up the priorities into one draw, others are drawn entry by entry.
 * Plugins must be registered before definitions are attached and must outlast them.
 */
#include "effects/PostPro/TarskPostPro.h"

#include <cmath>
#include <new>

#include "effects/TarskKeyTables.h"
#include "effects/TarskList.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ConsolePtr.h"

// cTarskPostProSystem::AppInit hands its allocator to the other two, so it has to run before any
// definition is attached.
cTarskPostProEffectManager cTarskPostProEffectManager::mSingleton;
cTarskPostProParser cTarskPostProParser::mSingleton;
cTarskPostProSystem cTarskPostProSystem::mSingleton;

namespace
{

// Passed to the allocator with each block to tell its kind. The array of key pointers goes under
// the descriptor tag too.
constexpr const char* kEffectTag = "Tarsk::PostProEffectManage::Effect::";
constexpr const char* kEmitterTag = "Tarsk::PostProEffectManager::Emitter::";
constexpr const char* kDescriptorTag = "Tarsk::TarskPostProEffect::Descriptor::";

// Maps authoring names to host fields. The three flag rows share the offset of mFlags and differ
// in their bit, while the value rows leave the bit at 0. The offsets come from offsetof, so moving
// a descriptor field needs no change here. Build below reads the image by the image's own offsets
// and is not tied to this table.
sTarskMemberToken sDescriptorTokens[] = {
    {TARSK_MEMBER_FLAG, cTarskPostProDescriptor::DO_DISABLED, offsetof(cTarskPostProDescriptor, mFlags),
     "DO_DISABLED"},
    {TARSK_MEMBER_FLAG, cTarskPostProDescriptor::DO_INFINITE, offsetof(cTarskPostProDescriptor, mFlags),
     "DO_INFINITE"},
    {TARSK_MEMBER_FLAG, cTarskPostProDescriptor::DO_LOOPING, offsetof(cTarskPostProDescriptor, mFlags),
     "DO_LOOPING"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskPostProDescriptor, mDuration), "DURATION"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskPostProDescriptor, mFadeInTime), "FADE_IN_TIME"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskPostProDescriptor, mFadeOutTime), "FADE_OUT_TIME"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskPostProDescriptor, mPauseTime), "PAUSE_TIME"},
    {TARSK_MEMBER_FP32, 0, offsetof(cTarskPostProDescriptor, mLoopTime), "LOOP_TIME"},
    {TARSK_MEMBER_S32, 0, offsetof(cTarskPostProDescriptor, mPriority), "PRIORITY"},
    {TARSK_MEMBER_U32, 0, offsetof(cTarskPostProDescriptor, mRenderGroup), "RENDER_GROUP"},
    {},
};
cTarskTokenTable sDescriptorTokenTable(sDescriptorTokens);

// Fields of the records of a loaded (checked and relocated) image; a field
// outside the image reads 0.
class ImageRecords
{
public:
    // Keeps a reference only, so the image has to outlive this object.
    explicit ImageRecords(const Bytes::ConsoleImage& image) : m_Image(image) {}

    u32 Word(u32 address, u32 field) const
    {
        // Addresses are those the image was relocated to, not host pointers. The 0 for a failed
        // read matters to the list walks in Build: a link outside the image ends the list as a
        // null link does.
        Bytes::ByteReader reader = m_Image.ReaderAt(address + field, 4);
        const u32 value = reader.be32();
        return reader.ok() ? value : 0;
    }
    f32 Float(u32 address, u32 field) const { return Bytes::BitsToFloat(Word(address, field)); }
    // The string the field leads to (the relocation checked it ends inside).
    const char* String(u32 address, u32 field) const
    {
        // The result points into the image's own bytes and is not a copy, so it lives only as long
        // as the image. An address turns into an index by taking off the base: base 0x1000 and
        // address 0x1040 give byte 0x40.
        const u32 at = Word(address, field);
        if (at == 0 || !m_Image.Contains(at, 1))
            return nullptr;
        return reinterpret_cast<const char*>(m_Image.bytes().data() + (at - m_Image.base()));
    }
    // Copies the big-endian words of size bytes at address into out in host
    // order; false when they are not inside.
    bool Words(u32 address, u32 size, void* out) const
    {
        // The size should be a multiple of four, since size / 4 drops a remainder: 10 bytes would
        // copy two words. Success is known only at the end, so out may already have been written
        // when this returns false.
        Bytes::ByteReader reader = m_Image.ReaderAt(address, size);
        auto* words = static_cast<u32*>(out);
        for (u32 i = 0; i < size / 4; ++i)
            words[i] = reader.be32();
        return reader.ok();
    }

private:
    const Bytes::ConsoleImage& m_Image;
};

// A behaviour of the plugin holding the image's record at address, its
// run-time fields cleared; null when there is no room.
cTarskPostProBehaviour* BehaviourFromImage(cTarskPostProPlugin& plugin, const ImageRecords& records,
                                           u32 address)
{
    // An address of 0 is not a failure: the caller then gets the behaviour just as BehaviourCreate
    // made it.
    cTarskPostProBehaviour* behaviour = plugin.BehaviourCreate();
    if (behaviour != nullptr && address != 0)
        (void)records.Words(address, plugin.GetBehaviourSize(), behaviour);
    // The word copied from the image is the image's link to the next key. Here the keys are
    // reached through mppBehaviours, so the link is dropped.
    if (behaviour != nullptr)
        behaviour->mpNext = 0;
    return behaviour;
}

} // namespace

u32 cTarskPostProDescriptor::IsActive(const cTime& time, const cTarskBindings& bindings, f32& fade,
                                      f32& t) const
{
    // Both outputs are set before the early return, so callers may pass uninitialised variables. A
    // descriptor without a trigger counts as off, even when it is infinite.
    fade = 0.0f;
    t = 0.0f;
    if ((mFlags & DO_DISABLED) != 0 || bindings.mpTrigger == nullptr)
        return STATUS_OFF;
    return bindings.mpTrigger->GetStatus(time, mFadeInTime, mDuration, mFadeOutTime, mPauseTime, mLoopTime,
                                         (mFlags & DO_INFINITE) != 0, fade, t);
}

// IsActive only reports; this also chooses mpBehaviour. Fully on means fade 1 and the first key,
// or the temporary behaviour if there are no keys. The descriptor is shared by all bindings of its
// definition, so mpBehaviour reflects the binding updated last.
u32 cTarskPostProDescriptor::Update(const cTime& time, const cTarskBindings& bindings, f32& fade, f32& t)
{
    const u32 status = IsActive(time, bindings, fade, t);
    if (status == STATUS_ON)
    {
        fade = 1.0f;
        mpBehaviour = mBehaviourCount != 0 ? mppBehaviours[0] : mpBehaviourTemp;
    }
    else
    {
        // Holds the trigger's fade within 0 to 1, as the mixer uses it as a weight. When off, the
        // fade is left alone because Render skips the entry.
        if (status != STATUS_OFF)
            fade = std::fmin(std::fmax(fade, 0.0f), 1.0f);
        mpBehaviour = mpBehaviourTemp;
    }
    return status;
}

// The whole part of blend picks a key and the fraction mixes in the next one. With three keys,
// 1.25 gives key 1 moved a quarter of the way to key 2. 2.5 gives key 2 alone, as there is no key
// 3, and 3.0 gives the BehaviourInit values. Without keys every blend ends in BehaviourInit.
void cTarskPostProDescriptor::BlendFadeBuild(cTarskPostProBehaviour* out, f32 blend, f32 fade) const
{
    if (mpPlugin == nullptr || out == nullptr)
        return;
    // Not a number, negative and beyond the keys all fall off the end.
    if (!(blend >= 0.0f) || blend >= static_cast<f32>(mBehaviourCount))
    {
        mpPlugin->BehaviourInit(out);
        return;
    }
    const u32 n = static_cast<u32>(blend);
    const f32 f = blend - static_cast<f32>(n);
    const cTarskPostProBehaviour& key = *mppBehaviours[n];
    if (f != 0.0f && n + 1 < mBehaviourCount)
    {
        // The keys are only read; the mix goes to out and is then faded in place, so the stored
        // keys stay unchanged for the next frame.
        mpPlugin->Lerp(out, key, *mppBehaviours[n + 1], f);
        mpPlugin->FadeOut(out, *out, fade);
    }
    else
        mpPlugin->FadeOut(out, key, fade);
}

// Prepares the temporary behaviour as well as the keys, since Update can select either. An inert
// descriptor, whose plugin name was not found, has nothing to prepare.
void cTarskPostProDescriptor::Build()
{
    if (mpPlugin == nullptr)
        return;
    if (mpBehaviourTemp != nullptr)
        mpPlugin->RenderInit(mpBehaviourTemp, this);
    for (u32 i = 0; i < mBehaviourCount; ++i)
        mpPlugin->RenderInit(mppBehaviours[i], this);
}

// Has to visit the same records as Build, so that each RenderInit is matched by one RenderDeInit.
void cTarskPostProDescriptor::UnBuild()
{
    if (mpPlugin == nullptr)
        return;
    if (mpBehaviourTemp != nullptr)
        mpPlugin->RenderDeInit(mpBehaviourTemp, this);
    for (u32 i = 0; i < mBehaviourCount; ++i)
        mpPlugin->RenderDeInit(mppBehaviours[i], this);
}

f32 cTarskPostProDescriptor::GetDurationMax() const
{
    // The negative value marks an endless descriptor and is not a length. Pause and loop times are
    // not counted: fades of 1 and 2 seconds around a duration of 5 give 8.
    return (mFlags & DO_INFINITE) != 0 ? -1.0f : mDuration + mFadeInTime + mFadeOutTime;
}

void cTarskPostProEffect::Build()
{
    for (cTarskPostProDescriptor* d = mpDescriptors; d != nullptr; d = d->mpNext)
        d->Build();
}

void cTarskPostProEffect::UnBuild()
{
    for (cTarskPostProDescriptor* d = mpDescriptors; d != nullptr; d = d->mpNext)
        d->UnBuild();
}

namespace
{

// The larger duration, an endless (negative) one winning outright.
template <class F> f32 LongestOf(const cTarskPostProDescriptor* d, F value)
{
    // The loop stops at the first negative value, so 2, 5, -1, 9 gives -1 and the 9 is never
    // looked at. An empty list gives 0.
    f32 longest = 0.0f;
    for (; d != nullptr && longest >= 0.0f; d = d->mpNext)
    {
        const f32 v = value(*d);
        longest = v < 0.0f || v > longest ? v : longest;
    }
    return longest;
}

} // namespace

f32 cTarskPostProEffect::GetDurationMax() const
{
    return LongestOf(mpDescriptors, [](const cTarskPostProDescriptor& d) { return d.GetDurationMax(); });
}

f32 cTarskPostProEffect::GetElementDurationMax() const
{
    // Only the fade-out times count here, so an infinite descriptor does not make the result
    // negative by its flag.
    return LongestOf(mpDescriptors, [](const cTarskPostProDescriptor& d) { return d.mFadeOutTime; });
}

// Must run before the first Add of a frame. Old entries stay in mStack, but with the lists cleared
// nothing reaches them and Add writes over them.
void cTarskPostProRenderStack::Init()
{
    mEntryCount = 0;
    for (sTarskPostProRenderStackEntry*& list : mpMixLists)
        list = nullptr;
}

void cTarskPostProRenderStack::Add(cTarskPostProDescriptor* descriptor, cTarskBindings* bindings, f32 time,
                                   f32 distance, f32 fade, f32 blend)
{
    // When the stack is full, further entries are dropped without notice, so what was added first
    // is kept.
    if (mEntryCount >= kEntries || descriptor == nullptr || descriptor->mpPlugin == nullptr)
        return;
    sTarskPostProRenderStackEntry& entry = mStack[mEntryCount++];
    // The lists link straight into the fixed mStack array, so an entry must not move once added.
    // New entries go to the front, which makes each list run from newest to oldest.
    entry = {descriptor, bindings, blend, fade, time, distance, nullptr};
    const u32 id = descriptor->mpPlugin->mID;
    if (id < kMixLists)
    {
        entry.mpNext = mpMixLists[id];
        mpMixLists[id] = &entry;
    }
}

// Turns the distances of one priority into weights that add up to 1, nearer entries getting more.
// At distances 1 and 3 with full fade the squares are 1 and 9, so the raw weights are 10 - 1 = 9
// and 10 - 9 = 1, giving 0.9 and 0.1. It overwrites mDist, so it may run only once per priority
// and frame.
void cTarskPostProRenderStack::WeightingsAssign(sTarskPostProRenderStackEntry* list, s32 priority)
{
    f32 least = 0.0f, most = 0.0f, sum = 0.0f;
    u32 count = 0;
    for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        if (e->mpDescriptor->mPriority == priority)
        {
            const f32 d2 = e->mDist * e->mDist;
            least = count == 0 ? d2 : std::fmin(least, d2);
            most = count == 0 ? d2 : std::fmax(most, d2);
            ++count;
        }
    for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        if (e->mpDescriptor->mPriority == priority)
        {
            e->mDist = e->mFade * (most + least - e->mDist * e->mDist);
            sum += e->mDist;
        }
    // The sum is 0 when every entry sits at the camera or has faded to nothing. They then share
    // evenly, two entries getting 0.5 each, instead of dividing by zero.
    for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        if (e->mpDescriptor->mPriority == priority)
            e->mDist = sum != 0.0f ? e->mDist / sum : 1.0f / static_cast<f32>(count);
}

void cTarskPostProRenderStack::Mix()
{
    for (sTarskPostProRenderStackEntry* list : mpMixLists)
        if (list != nullptr)
            MixList(list);
}

void cTarskPostProRenderStack::MixList(sTarskPostProRenderStackEntry* list)
{
    // Lists are kept by plugin id, so the plugin of the first entry stands for the whole list.
    cTarskPostProPlugin& plugin = *list->mpDescriptor->mpPlugin;
    if (!plugin.IsMixable())
    {
        for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        {
            // Each entry is built into the same scratch record, so it must be drawn before the
            // next one is built.
            e->mpDescriptor->BlendFadeBuild(plugin.mpBehTemp0, e->mBlend, e->mFade);
            plugin.Render(plugin.mpBehTemp0, e->mpDescriptor, e->mpBindings, e->mTime);
        }
        return;
    }
    const cTarskTokenTable* table = plugin.GetpTokenTable();
    // Two records take turns as the target: the first level goes to mpBehTemp2, the second to
    // mpBehTemp0, and so on. This keeps the result so far intact while the next level is built.
    // The third record holds one entry at a time.
    cTarskPostProBehaviour* accumulators[2] = {plugin.mpBehTemp2, plugin.mpBehTemp0};
    cTarskPostProBehaviour* scratch = plugin.mpBehTemp1;
    if (accumulators[0] == nullptr || accumulators[1] == nullptr || scratch == nullptr)
        return;
    sTarskPostProRenderStackEntry* last = list;
    for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        last = e;
    u32 levels = 0;
    u32 lastLevelCount = 0;
    cTarskPostProBehaviour* accumulator = nullptr;
    bool haveLevel = true;
    // Visits only priorities in use, after a first look at 0. Priorities 0, 5, 5 and 20 make three
    // rounds: 0, then both fives together, then 20.
    for (s32 level = 0; haveLevel;)
    {
        cTarskPostProBehaviour* current = accumulators[levels % 2];
        u32 count = 0;
        f32 levelFade = 0.0f;
        // After this call mDist of this level's entries is a weight and no longer a distance.
        WeightingsAssign(list, level);
        for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
            if (e->mpDescriptor->mPriority == level)
                ++count;
        const bool several = count > 1;
        u32 seen = 0;
        for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        {
            if (e->mpDescriptor->mPriority != level)
                continue;
            levelFade = seen == 0 ? e->mFade : std::fmax(levelFade, e->mFade);
            if (seen++ == 0)
            {
                // On the lowest level the entry's own fade is applied here. On a later level the
                // first entry is built at full strength, because levelFade weighs it when the
                // level is laid over those below. A lone entry needs no weight, as its share is 1.
                e->mpDescriptor->BlendFadeBuild(current, e->mBlend, levels != 0 ? 1.0f : e->mFade);
                if (several && table != nullptr)
                    table->Mul(current, current, e->mDist);
            }
            else if (table != nullptr)
            {
                // Further entries are built apart, scaled by their weight and added to the sum.
                // Without a token table there is no way to scale or add, so the first entry alone
                // stands for the level.
                e->mpDescriptor->BlendFadeBuild(scratch, e->mBlend, e->mFade);
                table->Mul(scratch, scratch, e->mDist);
                table->Add(current, scratch, current);
            }
        }
        if (count != 0)
        {
            // Lays this level over the ones below: a levelFade of 0.25 moves the result a quarter
            // of the way towards it, and 1 replaces what was below. The lowest level has nothing
            // under it and is taken as built.
            if (accumulator != nullptr)
                plugin.Lerp(current, *accumulator, *current, levelFade);
            accumulator = current;
            lastLevelCount = count;
            ++levels;
        }
        // The next level: the smallest priority above this one.
        haveLevel = false;
        // The value counts only once haveLevel is set; when it stays false the loop ends.
        s32 next = 0;
        for (sTarskPostProRenderStackEntry* e = list; e != nullptr; e = e->mpNext)
        {
            const s32 p = e->mpDescriptor->mPriority;
            if (p > level && (!haveLevel || p < next))
            {
                next = p;
                haveLevel = true;
            }
        }
        level = next;
    }
    // Happens when no entry has a priority of 0 or more, as the levels start at 0 and only go up.
    if (accumulator == nullptr)
        return;
    const sTarskPostProRenderStackEntry& by = lastLevelCount == 1 ? *list : *last;
    plugin.Render(accumulator, by.mpDescriptor, by.mpBindings, by.mTime);
}

void* cTarskPostProEffectManager::Alloc(u32 size, u32 align, const char* tag) const
{
    return mpAllocator != nullptr ? mpAllocator->Alloc(size, tag, 0, align, 0) : nullptr;
}

void cTarskPostProEffectManager::Free(void* block) const
{
    if (block != nullptr && mpAllocator != nullptr)
        mpAllocator->Free(block, 0);
}

// The emitter was made by placement new in an allocator block, so its destructor is called by hand
// before the block goes back.
void cTarskPostProEffectManager::FreeEmitter(cTarskPostProEmitter* emitter) const
{
    emitter->~cTarskPostProEmitter();
    Free(emitter);
}

// Forgets the lists without freeing them, so it is meant for a new manager or one that AppDeInit
// has emptied.
void cTarskPostProEffectManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mpEffects = nullptr;
    mpEmitters = nullptr;
}

void cTarskPostProEffectManager::AppDeInit()
{
    // DefinitionRemove unlinks the head each time, which is what ends this loop. It relies on
    // every listed effect having a definition, as DefinitionAttach makes sure.
    while (mpEffects != nullptr)
        DefinitionRemove(mpEffects->mpDefinition);
    while (cTarskPostProEmitter* emitter = mpEmitters)
    {
        mpEmitters = emitter->mpNext;
        FreeEmitter(emitter);
    }
    // Cleared last, since Free does nothing without an allocator and the blocks above would be
    // lost.
    mpAllocator = nullptr;
}

cTarskPostProEffect* cTarskPostProEffectManager::FindEffect(const cTarskEffectDefinition* definition) const
{
    // The null test keeps a missing definition from matching anything.
    for (cTarskPostProEffect* effect = mpEffects; effect != nullptr; effect = effect->mpNext)
        if (definition != nullptr && effect->mpDefinition == definition)
            return effect;
    return nullptr;
}

// Makes the host copy of one post-process element but does not link it or prepare its materials;
// DefinitionAttach does both. The texture and layer group names still point into the image, and
// mpDef to the definition, so the effect must be removed before the definition goes away.
cTarskPostProEffect* cTarskPostProEffectManager::Build(const cTarskEffectDefinition& definition)
{
    using namespace TarskImage;
    const ImageRecords records(definition.GetImage());
    const u32 element = definition.GetPostPro();
    void* block = Alloc(sizeof(cTarskPostProEffect), alignof(cTarskPostProEffect), kEffectTag);
    if (block == nullptr)
        return nullptr;
    auto* effect = new (block) cTarskPostProEffect();
    effect->mHash = records.Word(element, 0);
    effect->mFlags = records.Word(element, 4);
    effect->mDescriptorCount = records.Word(element, 8);
    effect->mRenderGroup = records.Word(element, 12);
    // Appending through the address of the last link keeps the descriptors in the order of the
    // image.
    cTarskPostProDescriptor** tail = &effect->mpDescriptors;
    for (u32 at = records.Word(element, PostProEffect::kDescriptors); at != 0;
         at = records.Word(at, PostProDescriptor::kNext))
    {
        void* space =
            Alloc(sizeof(cTarskPostProDescriptor), alignof(cTarskPostProDescriptor), kDescriptorTag);
        // Out of memory is not fatal: the effect is returned with the descriptors made so far.
        if (space == nullptr)
            break;
        auto* d = new (space) cTarskPostProDescriptor();
        *tail = d;
        tail = &d->mpNext;
        d->mDuration = records.Float(at, PostProDescriptor::kDuration);
        d->mDurationTotal = records.Float(at, 4);
        d->mFadeInTime = records.Float(at, PostProDescriptor::kFadeInTime);
        d->mFadeOutTime = records.Float(at, PostProDescriptor::kFadeOutTime);
        d->mFlags = records.Word(at, PostProDescriptor::kFlags);
        d->mLoopTime = records.Float(at, 20);
        d->mPauseTime = records.Float(at, 24);
        d->mPriority = static_cast<s32>(records.Word(at, 28));
        d->mRenderGroup = records.Word(at, 32);
        d->mpTextureName = records.String(at, PostProDescriptor::kTextureName);
        d->mpLayerGroupName = records.String(at, PostProDescriptor::kLayerGroupName);
        d->mpDef = &definition;
        d->mpPlugin = cTarskPostProPluginManager::mSingleton.GetpPlugin(
            records.String(at, PostProDescriptor::kPluginName));
        if (d->mpPlugin == nullptr)
            continue; // inert: nothing is built or drawn for it
        // The keys are a linked list in the image, so they are counted first to size the pointer
        // array in one block.
        u32 keys = 0;
        for (u32 b = records.Word(at, PostProDescriptor::kBehaviours); b != 0;
             b = records.Word(b, PluginBehaviour::kNext))
            ++keys;
        if (keys != 0)
        {
            d->mppBehaviours = static_cast<cTarskPostProBehaviour**>(Alloc(
                keys * sizeof(cTarskPostProBehaviour*), alignof(cTarskPostProBehaviour*), kDescriptorTag));
            // With no array the limit becomes 0, so the loop below stops at once and the
            // descriptor stays without keys.
            if (d->mppBehaviours == nullptr)
                keys = 0;
        }
        for (u32 b = records.Word(at, PostProDescriptor::kBehaviours); b != 0 && d->mBehaviourCount < keys;
             b = records.Word(b, PluginBehaviour::kNext))
        {
            cTarskPostProBehaviour* key = BehaviourFromImage(*d->mpPlugin, records, b);
            if (key == nullptr)
                break;
            // The count rises only after a key was made, so each slot below mBehaviourCount is
            // filled. If a key fails, the slots after it stay unset and must not be read.
            d->mppBehaviours[d->mBehaviourCount++] = key;
        }
        d->mpBehaviourTemp =
            BehaviourFromImage(*d->mpPlugin, records, records.Word(at, PostProDescriptor::kBehaviourTemp));
        d->mpBehaviour = d->mBehaviourCount != 0 ? d->mppBehaviours[0] : nullptr;
    }
    return effect;
}

// UnBuild comes first because RenderDeInit needs the behaviours and the plugin still in place.
// Behaviours go back through the plugin that created them, everything else through Free.
void cTarskPostProEffectManager::Destroy(cTarskPostProEffect* effect)
{
    effect->UnBuild();
    while (cTarskPostProDescriptor* d = effect->mpDescriptors)
    {
        effect->mpDescriptors = d->mpNext;
        if (d->mpPlugin != nullptr)
        {
            d->mpPlugin->BehaviourDestroy(d->mpBehaviourTemp);
            for (u32 i = 0; i < d->mBehaviourCount; ++i)
                d->mpPlugin->BehaviourDestroy(d->mppBehaviours[i]);
        }
        Free(d->mppBehaviours);
        d->~cTarskPostProDescriptor();
        Free(d);
    }
    effect->~cTarskPostProEffect();
    Free(effect);
}

// Attaching the same definition again does nothing, so there is at most one effect per definition.
// FindEffect and the removal both count on that.
void cTarskPostProEffectManager::DefinitionAttach(cTarskEffectDefinition* definition)
{
    if (definition == nullptr || definition->GetPostPro() == 0 || FindEffect(definition) != nullptr)
        return;
    cTarskPostProEffect* effect = Build(*definition);
    if (effect == nullptr)
        return;
    effect->mpDefinition = definition;
    effect->mpNext = mpEffects;
    mpEffects = effect;
    effect->Build();
}

void cTarskPostProEffectManager::DefinitionRemove(cTarskEffectDefinition* definition)
{
    // Walking the links rather than the effects lets the head and a middle entry be unlinked by
    // the same assignment.
    cTarskPostProEffect** link = &mpEffects;
    while (*link != nullptr && (*link)->mpDefinition != definition)
        link = &(*link)->mpNext;
    if (definition == nullptr || *link == nullptr)
        return;
    cTarskPostProEffect* effect = *link;
    *link = effect->mpNext;
    // Emitters of instances still alive go with it.
    TarskUnlinkEach(
        mpEmitters, [&](const cTarskPostProEmitter& e) { return e.mpEffect == effect; },
        [&](cTarskPostProEmitter* gone) { FreeEmitter(gone); });
    // Only now may the effect go: an emitter left behind would still point to it, and the next
    // Render would follow that pointer.
    Destroy(effect);
}

void cTarskPostProEffectManager::BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    // The definition has to be attached first; without its effect the bindings are ignored.
    cTarskPostProEffect* effect = FindEffect(definition);
    // An element with no descriptors plays nothing.
    if (effect == nullptr || bindings == nullptr || effect->mDescriptorCount == 0 ||
        effect->mpDescriptors == nullptr)
        return;
    void* block = Alloc(sizeof(cTarskPostProEmitter), alignof(cTarskPostProEmitter), kEmitterTag);
    if (block == nullptr)
        return;
    auto* emitter = new (block) cTarskPostProEmitter();
    emitter->mpEffect = effect;
    emitter->mpBindings = bindings;
    emitter->mpNext = mpEmitters;
    mpEmitters = emitter;
}

void cTarskPostProEffectManager::BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    // If the definition was removed before its bindings, its emitters went with it, so a missing
    // effect means there is nothing to do. All emitters of the same pair are removed, not just
    // one.
    const cTarskPostProEffect* effect = FindEffect(definition);
    TarskUnlinkEach(
        mpEmitters,
        [&](const cTarskPostProEmitter& e)
        { return effect != nullptr && e.mpEffect == effect && e.mpBindings == bindings; },
        [&](cTarskPostProEmitter* gone) { FreeEmitter(gone); });
}

// The two group arguments are unnamed and play no part; filterTag alone decides which bindings are
// drawn in this pass.
void cTarskPostProEffectManager::Render(const cTime& time, u32, u32, u32 filterTag)
{
    cVector camera(0.0f, 0.0f, 0.0f, 1.0f);
    // The callback may have written to camera before it reported failure, so the origin is set
    // again.
    if (msCameraPosition != nullptr && !msCameraPosition(camera))
        camera = cVector(0.0f, 0.0f, 0.0f, 1.0f);
    mRenderStack.Init();
    for (cTarskPostProEmitter* emitter = mpEmitters; emitter != nullptr; emitter = emitter->mpNext)
        for (cTarskPostProDescriptor* d = emitter->mpEffect->mpDescriptors; d != nullptr; d = d->mpNext)
        {
            if (d->mpDef == nullptr || d->mpPlugin == nullptr)
                continue;
            for (cTarskBindings* b = d->mpDef->GetBindings(); b != nullptr; b = b->mpNext)
            {
                f32 fade, t;
                // The tag is tested first, so bindings of another pass do not reach Update and
                // leave mpBehaviour as it was.
                if (b->mFilterTag != filterTag ||
                    d->Update(time, *b, fade, t) == cTarskPostProDescriptor::STATUS_OFF)
                    continue;
                // Without a locator or a scaler the entry is at the camera,
                // on its first key.
                f32 distance = 0.0f;
                if (b->mpLocator != nullptr)
                {
                    // The locator has to be brought up to date before its matrix is read, or the
                    // distance would be that of an earlier position.
                    b->mpLocator->BridgeUpdate(cTarskFX::GetLocatorTime());
                    const cVector& at = b->mpLocator->mMat.wa;
                    const f32 dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
                    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                }
                // The scaler's value becomes the blend between keys, so 1.5 lies halfway between
                // the second and third key.
                mRenderStack.Add(d, b, t, distance, fade,
                                 b->mpScaler != nullptr ? b->mpScaler->mScale : 0.0f);
            }
        }
    mRenderStack.Render();
}

const cTarskTokenTable* cTarskPostProParser::GetpDescriptorTokenTable()
{
    return &sDescriptorTokenTable;
}

const cTarskTokenTable* cTarskPostProParser::GetpEffectTokenTable()
{
    return &gTarskPostProParserEffectTokens;
}

// The plugin manager has to be set up before the plugins are registered with it. The plugin list
// itself, mppPlugins and mPluginCount, must already be filled in by then.
bool cTarskPostProSystem::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    cTarskPostProEffectManager::mSingleton.AppInit(allocator);
    cTarskPostProParser::mSingleton.mpAllocator = allocator;
    cTarskPostProPluginManager::mSingleton.AppInit(allocator);
    for (u32 i = 0; i < mPluginCount; ++i)
        cTarskPostProPluginManager::mSingleton.PluginRegister(mppPlugins[i]);
    return true;
}

void cTarskPostProSystem::AppDeInit()
{
    // Effects go first, while their plugins are still registered, because destroying them calls
    // back into those plugins.
    cTarskPostProEffectManager::mSingleton.AppDeInit();
    for (u32 i = 0; i < mPluginCount; ++i)
        cTarskPostProPluginManager::mSingleton.PluginUnRegister(mppPlugins[i]);
    cTarskPostProPluginManager::mSingleton.AppDeInit();
    mpAllocator = nullptr;
}

u32 cTarskPostProSystem::GetBehaviourSize(const char* pluginName) const
{
    const cTarskPostProPlugin* plugin = cTarskPostProPluginManager::mSingleton.GetpPlugin(pluginName);
    // An unknown name gives 0, so a caller can tell it from a known plugin, whose record holds at
    // least the link word.
    return plugin != nullptr ? plugin->GetBehaviourSize() : 0;
}

void cTarskPostProSystem::DefinitionAttach(cTarskEffectDefinition* definition)
{
    cTarskPostProEffectManager::mSingleton.DefinitionAttach(definition);
}

void cTarskPostProSystem::DefinitionRemove(cTarskEffectDefinition* definition)
{
    cTarskPostProEffectManager::mSingleton.DefinitionRemove(definition);
}

void cTarskPostProSystem::BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    cTarskPostProEffectManager::mSingleton.BindingsAttach(definition, bindings);
}

void cTarskPostProSystem::BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings)
{
    cTarskPostProEffectManager::mSingleton.BindingsRemove(definition, bindings);
}

// Passes the group range on, though the effect manager does not use it to select anything.
void cTarskPostProSystem::Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 filterTag)
{
    cTarskPostProEffectManager::mSingleton.Render(time, firstGroup, lastGroup, filterTag);
}
