// The table of loaded UI containers from which the movie runtime's movie loads
// are served, and the "uix" asset handler that fills it.
//
// 128 slots, each one container: its title (lower-cased, without any folder
// part; the name the runtime asks by), its movie image and constant table (where the container lies, or
// copies for movies added by name and for any the runtime has loaded), its
// rendering units (a KyvRenderingUnits set) and how many of the runtime's
// loads hold it. A slot goes NOT_USED -> RESERVED_NOT_LOADED (taken) ->
// LOADED_NOT_USED (parsed); an unloaded container's slot is found no more
// (canFree set) and goes back to NOT_USED once no load holds it, so the
// runtime never reads an unloaded asset's memory. A movie is found by name
// after the last '/' or '\' of the request, in any case.
//
// The runtime's user data of a load is the slot's handle: its index + 1 in the
// low 8 bits and the slot's generation above, so a free that arrives after the
// slot was reused for another container changes nothing. A load of a name no
// loaded container has stays pending (the container may still be streaming
// in), unless the table is told to refuse such loads (the tools' host, which
// has all its movies up front): then it completes as refused so that the
// movie's loaders hear "onLoadError". Main thread only.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"
#include "ui/KyvRenderingUnits.h"
#include "uiruntime/KyvUserFunctions.h"

namespace Mirel::Kyv
{

enum UsageInfo : u8
{
    NOT_USED = 0,
    RESERVED_NOT_LOADED = 1,
    NOT_USED_PRE_LOADING = 2,
    LOADED_NOT_USED = 3,
    LOADED_AND_USED = 4,
};

struct KyvAnimationInfo
{
    static constexpr u32 kNameSize = 64;

    char kyvFileName[kNameSize] = {};
    u32 kyvId = 0;
    std::span<const u8> kyvData;  // the movie image
    std::span<const u8> kyvConst; // its constant table
    KyvUnitHandle units = 0;      // its rendering units (0: none)
    bool canFree = false;
    const void* pRawData = nullptr; // the container image (identifies the slot on unload)
    s32 m_RefCount = 0;
    UsageInfo m_IsUsed = NOT_USED;
    u32 generation = 0;      // counts the slot's reuses (part of its handle)
    bool ownsCopies = false; // kyvData and kyvConst are copies the slot frees

    [[nodiscard]] bool IsLoaded() const { return m_IsUsed == LOADED_NOT_USED || m_IsUsed == LOADED_AND_USED; }
    // Setting NOT_USED releases the units (their textures) and any copies.
    void SetUsageInfo(UsageInfo state);
    KyvHandle Handle() const;
};

class AnimationManager
{
public:
    static constexpr u32 kSlots = 128;

    // The first NOT_USED slot, now RESERVED_NOT_LOADED; null when all are taken.
    static KyvAnimationInfo* GetUnusedAnimation();
    // The first loaded slot of that name (after the last '/' or '\', any case).
    static KyvAnimationInfo* GetAnimation(const char* name);
    // The first loaded slot whose container image is data.
    static KyvAnimationInfo* GetAnimation(const void* data);
    // The loaded slot a runtime load's user data names (null for a stale one).
    static KyvAnimationInfo* OfHandle(KyvHandle handle);
    static KyvAnimationInfo& Slot(u32 index) { return s_Slots[index]; }

    // Parses a container image (its title lower-cased in place) into a free
    // slot, the movie used where it lies (an asset in console memory, its
    // movie and constants on word boundaries) or copied: the slot, or null with one "ui" line naming the
    // reason (no free slot, a damaged container or one untitled or titled with folders only, refused units,
    // no memory for the copies); a refused image leaves no slot taken.
    static KyvAnimationInfo* LoadContainer(std::span<u8> image, const void* rawData, bool copy);
    // Registers a movie under name from copies of its three parts; false,
    // with nothing kept, when the unit set is refused, there is no memory for
    // the copies, the name is taken or only folders, or no slot is free.
    static bool AddMovie(const char* name, std::span<const u8> image, std::span<const u8> constants,
                         std::span<const u8> units);
    // An unloaded container: its slot found no more (canFree set), released
    // now or with the last load that holds it (see ReleaseUnloadedMovies).
    static void ReleaseContainer(KyvAnimationInfo* slot);
    // The runtime lets go of every unloaded container's movie that only the
    // levels it was unloaded from keep (a container unloaded while its movie
    // plays is let go once a screen's close has taken it off its level).
    static void ReleaseUnloadedMovies();
    // Every slot back to its first state, copies and units released.
    static void Reset();

    // Whether a load of an unknown name completes as refused (see above).
    static void RefuseUnknownMovies(bool refuse) { s_bRefuseUnknown = refuse; }

    // The runtime's callbacks (KyvManager::FillCallbacks enters them).
    static void KyvCallback_LoadAnimation(const char* name, KyvFile* file);
    static void KyvCallback_FreeAnimation(KyvHandle userData);
    static void KyvCallback_FreeConstantTable(void*) {}
    static void KyvCallback_LoadAnimationCompleted(const char*, const char*) {}
    static KyvHandle KyvCallback_LoadRenderingUnit(KyvHandle userData, s32 index);

private:
    static bool Fill(KyvAnimationInfo& slot, const char* name, std::span<const u8> image,
                     std::span<const u8> constants, std::span<const u8> units, bool hasUnits,
                     const void* rawData, bool copy);

    static KyvAnimationInfo s_Slots[kSlots];
    static bool s_bRefuseUnknown;
};

// The asset handler of the extension "uix": a streamed container goes into the
// animation table and the load callback hears its file name and slot; its
// unload releases the slot and the unload callback hears the file name and data.
class KyvResourceHandler final : public cPloskAssetHandler
{
public:
    using Callback = bool (*)(const char* fileName, const void* data);

    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    void SetUixLoadCallback(Callback fn) { m_pfnUixLoad = fn; }
    void SetUixUnloadCallback(Callback fn) { m_pfnUixUnload = fn; }

    static KyvResourceHandler& Get();

private:
    Callback m_pfnUixLoad = nullptr;
    Callback m_pfnUixUnload = nullptr;
};

} // namespace Mirel::Kyv
