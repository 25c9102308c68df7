// The character animation runtime's start-up and its data manager.
//
// Jx::KZV::Initialise starts the runtime over the global allocator (its
// skeleton-filter and frame caches come with the runtime). The data manager
// holds the animation banks of up to `capacity` characters and adds a
// reference to its allocator when it has one. Main thread only.
//
// Character assets are not hooked up and motion banks are not loaded here
// (see Character_FromLoadedAsset and the bank queries).
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

struct ChrCntl_ChrInfo_s;

namespace Jx::KZV
{

using InitCallback = void (*)();

void Initialise(InitCallback callback);
bool IsInitialised();
// The runtime's allocator (the global allocator's option-list face), or null
// before Initialise.
Jx::Allocator::IAllocator* GetAllocator();

// The character of a loaded character asset (`size` bytes at `data`, the
// loader's 16-byte record first), hooked up for use; null when it cannot be
// taken. The hook-up of an image is not built on this host: no loaded asset
// gives a character.
ChrCntl_ChrInfo_s* Character_FromLoadedAsset(void* data, u32 size);

} // namespace Jx::KZV

namespace PELK::Framework::Animation
{

class KZVDataManager final : public BasicSingleton<KZVDataManager>
{
public:
    // allocator may be null (no character runtime): no reference is taken then.
    KZVDataManager(Jx::Allocator::IAllocator* allocator, unsigned int capacity);
    ~KZVDataManager();

    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }
    unsigned int GetCapacity() const { return m_Capacity; }

    // The character's motion banks. No bank is loaded on this host: none is
    // new or unloaded, and a character's data never changes its stamp.
    bool IsNewBankAvailable(const ChrCntl_ChrInfo_s*) const { return false; }
    void FindAndRegisterSharedBanks(ChrCntl_ChrInfo_s*) {}
    bool HasBankBeenUnloaded(const ChrCntl_ChrInfo_s*) const { return false; }
    void UnloadBankChecked(ChrCntl_ChrInfo_s*) {}
    u32 GetCharacterTimestamp(const ChrCntl_ChrInfo_s*) const { return 0; }

private:
    Jx::Allocator::IAllocator* m_pAllocator;
    unsigned int m_Capacity;
};

} // namespace PELK::Framework::Animation
