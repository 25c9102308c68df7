/*
 * Hands streamed or added movies to the runtime and keeps their memory alive until its last load
 * lets go. LoadContainer and AddMovie both reserve a slot and pass it to Fill, which publishes it
 * as its last step; the load callback then finds it by name, and later callbacks find it by
 * handle. Two things decide a slot's end: canFree, set on unload, and m_RefCount, moved by the
 * load and free callbacks. Settle weighs them after each release, and SetUsageInfo does the actual
 * freeing. The slots are static and unlocked.
 */
#include "ui/KyvAnimationManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "streaming/PloskFileIdentifier.h"
#include "ui/UixLoader.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvLoader.h"

namespace Mirel::Kyv
{
namespace
{
// Eight bits hold index + 1 for all 128 slots, with 0 left over to mean no slot.
constexpr u32 kIndexBits = 8;
constexpr u32 kIndexMask = (1u << kIndexBits) - 1;
// Used as a mask (value - 1), so it must stay a power of two.
constexpr std::uintptr_t kMovieAlignment = 4;
const char* const kMemoryName = "KyvAnimationManager";

// What a refused load completes with: an image of no bytes, in console memory.
u8* s_pEmpty = nullptr;

// The four extra bytes keep the request above zero for an empty part, so callers can read null as
// out of memory. The size is narrowed to 32 bits, so bytes.size() + 4 must fit in them.
u8* Copy(std::span<const u8> bytes)
{
    u8* p = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes.size() + 4),
                                                                           kMemoryName, 0, 32, 0));
    if (p != nullptr && !bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

void Free(const u8* p)
{
    if (p != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(const_cast<u8*>(p), 0);
}

// The name a load asks by, without its folders.
const char* BaseName(const char* name)
{
    // A name ending in a separator, such as "ui/menu/", gives an empty string, which callers test
    // for to refuse it. The name must not be null.
    const char* base = name;
    for (const char* c = name; *c != 0; ++c)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    return base;
}

// The slot's movie and constants as its own copies; false, with the slot as it
// was, without memory for them.
bool OwnCopies(KyvAnimationInfo& slot)
{
    // The constants are tried only once the image has its copy, so the one null test below covers
    // both failures. The slot is changed after both succeed; pRawData keeps the container's
    // address, by which the unload still finds the slot.
    u8* image = Copy(slot.kyvData);
    u8* constants = image != nullptr ? Copy(slot.kyvConst) : nullptr;
    if (constants == nullptr)
    {
        Trace::Line(Trace::kUi, "movie \"%.63s\" waits: no memory for its copy", slot.kyvFileName);
        Free(image);
        return false;
    }
    slot.kyvData = {image, slot.kyvData.size()};
    slot.kyvConst = {constants, slot.kyvConst.size()};
    slot.ownsCopies = true;
    return true;
}

// The slot's loaded state from its references.
void Settle(KyvAnimationInfo& slot)
{
    // While loads hold the slot nothing changes; the last free comes through here again. A slot
    // not unloaded stays loaded at zero, ready for the next request.
    if (slot.m_RefCount == 0)
        slot.SetUsageInfo(slot.canFree ? NOT_USED : LOADED_NOT_USED);
}
} // namespace

KyvAnimationInfo AnimationManager::s_Slots[AnimationManager::kSlots];
bool AnimationManager::s_bRefuseUnknown = false;

void KyvAnimationInfo::SetUsageInfo(UsageInfo state)
{
    if (state == NOT_USED)
    {
        KyvRenderingUnits::Unregister(units);
        // Without this flag the spans point into the container's own memory, which is not the
        // slot's to free.
        if (ownsCopies)
        {
            Free(kyvData.data());
            Free(kyvConst.data());
        }
        // These three outlive the wipe. The higher generation makes handles already given out
        // stale. canFree must stay set because ReleaseContainer settles the slot once more after a
        // free callback may have emptied it; with the flag cleared, that second Settle would mark
        // an empty slot as loaded.
        const u32 id = kyvId;
        const u32 reuses = generation + 1;
        const bool freed = canFree;
        *this = KyvAnimationInfo{};
        kyvId = id;
        generation = reuses;
        canFree = freed;
    }
    m_IsUsed = state;
}

KyvHandle KyvAnimationInfo::Handle() const
{
    // Slot index 5 at generation 2 gives (2 << 8) | 6 = 518. Adding 1 to the index keeps a slot's
    // handle from being 0, the value a refused load carries.
    return (generation << kIndexBits) | (kyvId + 1);
}

KyvAnimationInfo* AnimationManager::GetUnusedAnimation()
{
    for (u32 i = 0; i < kSlots; ++i)
    {
        KyvAnimationInfo& slot = s_Slots[i];
        // The static slots all start with kyvId 0, so the index is written here before a handle
        // can be built from it.
        slot.kyvId = i;
        if (slot.m_IsUsed != NOT_USED)
            continue;
        // Reserved slots fail IsLoaded, so no lookup returns this one until Fill completes. A
        // caller that gives up must set NOT_USED, or the slot stays taken.
        slot.m_IsUsed = RESERVED_NOT_LOADED;
        return &slot;
    }
    return nullptr;
}

KyvAnimationInfo* AnimationManager::GetAnimation(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* base = BaseName(name);
    // Slots marked canFree are passed over, so a container loaded again under the same title is
    // found while the old one still waits for its last free. Between two live slots of one name
    // the lower index wins.
    for (KyvAnimationInfo& slot : s_Slots)
        if (slot.IsLoaded() && !slot.canFree && strcasecmp(slot.kyvFileName, base) == 0)
            return &slot;
    return nullptr;
}

KyvAnimationInfo* AnimationManager::GetAnimation(const void* data)
{
    for (KyvAnimationInfo& slot : s_Slots)
        if (slot.IsLoaded() && !slot.canFree && data != nullptr && slot.pRawData == data)
            return &slot;
    return nullptr;
}

KyvAnimationInfo* AnimationManager::OfHandle(KyvHandle handle)
{
    const u32 index = handle & kIndexMask;
    if (index == 0 || index > kSlots)
        return nullptr;
    KyvAnimationInfo& slot = s_Slots[index - 1];
    // Unlike the lookups by name and data, this accepts a slot with canFree set, since its
    // remaining loads must still be able to free it. Comparing the whole handle rejects old ones:
    // 518 no longer matches once the slot is at generation 3, where it is 774.
    return slot.IsLoaded() && slot.Handle() == handle ? &slot : nullptr;
}

bool AnimationManager::Fill(KyvAnimationInfo& slot, const char* name, std::span<const u8> image,
                            std::span<const u8> constants, std::span<const u8> units, bool hasUnits,
                            const void* rawData, bool copy)
{
    u8* imageCopy = nullptr;
    u8* constantCopy = nullptr;
    if (copy)
    {
        // The copies first: without memory for them nothing is registered.
        imageCopy = Copy(image);
        constantCopy = imageCopy != nullptr ? Copy(constants) : nullptr;
        if (constantCopy == nullptr)
        {
            Trace::Line(Trace::kUi, "movie \"%.63s\" refused: no memory for its copy", name);
            Free(imageCopy);
            return false;
        }
    }
    // Register's 0 means a refusal only when there were units to register; a container without any
    // keeps 0 as its set.
    const KyvUnitHandle set = hasUnits ? KyvRenderingUnits::Register(units, name) : 0;
    if (hasUnits && set == 0)
    {
        // The slot has not been written yet, so the copies are all there is to undo here; the
        // caller gives the slot back.
        Free(imageCopy);
        Free(constantCopy);
        return false;
    }
    // Found by the name after its folders, as loads ask.
    std::snprintf(slot.kyvFileName, sizeof slot.kyvFileName, "%s", BaseName(name));
    slot.kyvData = copy ? std::span<const u8>(imageCopy, image.size()) : image;
    slot.kyvConst = copy ? std::span<const u8>(constantCopy, constants.size()) : constants;
    slot.units = set;
    slot.ownsCopies = copy;
    // Clears the flag a previous container's release left on the slot; otherwise no lookup by name
    // or data would find the new movie.
    slot.canFree = false;
    // A movie added by name has no container, so its own image copy serves as the identity.
    slot.pRawData = rawData != nullptr ? rawData : slot.kyvData.data();
    slot.m_RefCount = 0;
    // Last, because this makes the slot visible to the lookups.
    slot.SetUsageInfo(LOADED_NOT_USED);
    return true;
}

KyvAnimationInfo* AnimationManager::LoadContainer(std::span<u8> image, const void* rawData, bool copy)
{
    // Taken before parsing, so each refusal below has to hand it back.
    KyvAnimationInfo* slot = GetUnusedAnimation();
    if (slot == nullptr)
    {
        Trace::Line(Trace::kUi, "UI container refused: all %u container slots are in use", kSlots);
        return nullptr;
    }
    UixContents contents;
    const UixStatus status = ParseUix(image, contents);
    // A title of folders only names nothing a load could ask for.
    if (status != UixStatus::Ok || *BaseName(contents.title) == 0)
    {
        Trace::Line(Trace::kUi, "UI container refused: %s",
                    status != UixStatus::Ok ? UixStatusText(status) : "it has no title");
        // A damaged container costs itself only: its slot is free again.
        slot->SetUsageInfo(NOT_USED);
        return nullptr;
    }
    // The runtime reads movies in console memory, on word boundaries: a movie
    // elsewhere is copied.
    const auto misaligned = [](std::span<const u8> part)
    { return (reinterpret_cast<std::uintptr_t>(part.data()) & (kMovieAlignment - 1)) != 0; };
    // A forced copy changes only where the movie lies: rawData is still recorded, so the unload
    // matches. A part at an address ending in binary 10 leaves 2 under the mask and is copied.
    copy = copy || !OSIsHostInConsoleMemory(image.data(), image.size()) || misaligned(contents.image) ||
           misaligned(contents.constants);
    if (!Fill(*slot, contents.title, contents.image, contents.constants, contents.units, contents.hasUnits,
              rawData, copy))
    {
        Trace::Line(Trace::kUi, "UI container \"%s\" refused: its movie was not taken", contents.title);
        slot->SetUsageInfo(NOT_USED);
        return nullptr;
    }
    return slot;
}

bool AnimationManager::AddMovie(const char* name, std::span<const u8> image, std::span<const u8> constants,
                                std::span<const u8> units)
{
    // The length limit counts folders too: 63 characters pass, 64 do not. The size limit leaves
    // room for Copy's four extra bytes within 32 bits.
    if (name == nullptr || *BaseName(name) == 0 || std::strlen(name) >= KyvAnimationInfo::kNameSize ||
        GetAnimation(name) != nullptr || image.size() > 0xFFFFFFF0u || constants.size() > 0xFFFFFFF0u)
        return false;
    KyvAnimationInfo* slot = GetUnusedAnimation();
    if (slot == nullptr)
        return false;
    // The copies let the caller drop its image and constants after the call. Units count as
    // present even when the span is empty, so Register decides on them.
    if (Fill(*slot, name, image, constants, units, true, nullptr, true))
        return true;
    slot->SetUsageInfo(NOT_USED);
    return false;
}

void AnimationManager::ReleaseContainer(KyvAnimationInfo* slot)
{
    if (slot == nullptr)
        return;
    // Must come first: ReleaseUnloadedMovies looks only at slots with this flag, and a free
    // callback arriving during it needs the flag to empty the slot.
    slot->canFree = true;
    ReleaseUnloadedMovies();
    // Frees the slot at once if no load holds it; otherwise KyvCallback_FreeAnimation does so when
    // the count reaches zero.
    Settle(*slot);
}

void AnimationManager::ReleaseUnloadedMovies()
{
    // The runtime keeps a movie on a level it was unloaded from until another
    // comes: it lets go of the unloaded containers' movies, so their copies
    // are freed with their last loads.
    for (KyvAnimationInfo& slot : s_Slots)
        if (slot.canFree && slot.m_RefCount > 0)
            KyvReleaseUnloadedAnimation(slot.Handle());
}

void AnimationManager::Reset()
{
    for (u32 i = 0; i < kSlots; ++i)
    {
        // The index goes in before SetUsageInfo, which carries it over, and canFree is cleared
        // after, as it would be carried over too. Counts are not waited for, so the runtime must
        // have finished with the movies. Generations keep rising, so handles from before the reset
        // stay stale.
        s_Slots[i].kyvId = i;
        s_Slots[i].SetUsageInfo(NOT_USED);
        s_Slots[i].canFree = false;
    }
    s_bRefuseUnknown = false;
}

void AnimationManager::KyvCallback_LoadAnimation(const char* name, KyvFile* file)
{
    KyvAnimationInfo* slot = GetAnimation(name);
    if (slot != nullptr)
    {
        // The runtime reads the movie until it frees it, and a streamed
        // container may be unloaded before then: it is given the slot's copy.
        if (!slot->ownsCopies && !OwnCopies(*slot))
            return; // the load waits
        // Counted before the hand-over, so a free arriving during the completion finds a load to
        // take back.
        ++slot->m_RefCount;
        (void)KyvCompleteAnimationAsyncLoad(
            file, const_cast<u8*>(slot->kyvData.data()), static_cast<u32>(slot->kyvData.size()),
            const_cast<u8*>(slot->kyvConst.data()), static_cast<u32>(slot->kyvConst.size()), slot->Handle());
        return;
    }
    if (!s_bRefuseUnknown)
        return; // the container may still come: the load waits
    Trace::Line(Trace::kUi, "movie \"%.63s\" is not registered", name != nullptr ? name : "");
    // Made once and shared by all refused loads. Their handle of 0 names no slot, so freeing them
    // later changes no count.
    if (s_pEmpty == nullptr)
        s_pEmpty = Copy({});
    (void)KyvCompleteAnimationAsyncLoad(file, s_pEmpty, 0, nullptr, 0, 0);
}

void AnimationManager::KyvCallback_FreeAnimation(KyvHandle userData)
{
    KyvAnimationInfo* slot = OfHandle(userData);
    // A stale handle or a surplus free ends here, so the count cannot fall below zero.
    if (slot == nullptr || slot->m_RefCount <= 0)
        return;
    --slot->m_RefCount;
    Settle(*slot);
}

KyvHandle AnimationManager::KyvCallback_LoadRenderingUnit(KyvHandle userData, s32 index)
{
    const KyvAnimationInfo* slot = OfHandle(userData);
    // The index counts within this slot's own unit set. An unloaded container still held by a load
    // keeps serving its units.
    return slot != nullptr ? KyvRenderingUnits::Load(slot->units, index) : 0;
}

bool KyvResourceHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (data == nullptr)
        return false;
    KyvAnimationInfo* slot = AnimationManager::LoadContainer({static_cast<u8*>(data), size}, data, false);
    if (slot == nullptr)
        return false;
    // The callback's result is ignored: the container stays loaded whatever it returns. Without a
    // file name it hears the container's title.
    if (m_pfnUixLoad != nullptr)
        static_cast<void>(m_pfnUixLoad(
            file != nullptr && file->mpFileName != nullptr ? file->mpFileName : slot->kyvFileName, slot));
    return true;
}

bool KyvResourceHandler::DeInit(void* data, u32, const cPloskFileIdentifier* file)
{
    KyvAnimationInfo* slot = AnimationManager::GetAnimation(static_cast<const void*>(data));
    // A container Init refused has no slot, so its unload has nothing to release and still
    // succeeds.
    if (slot == nullptr)
        return true;
    // Copied out first, because the release may wipe the slot and its name before the callback
    // needs it.
    char name[KyvAnimationInfo::kNameSize];
    std::memcpy(name, slot->kyvFileName, sizeof name);
    AnimationManager::ReleaseContainer(slot);
    if (m_pfnUixUnload != nullptr)
        static_cast<void>(
            m_pfnUixUnload(file != nullptr && file->mpFileName != nullptr ? file->mpFileName : name, data));
    return true;
}

KyvResourceHandler& KyvResourceHandler::Get()
{
    static KyvResourceHandler s_Handler;
    return s_Handler;
}

} // namespace Mirel::Kyv
