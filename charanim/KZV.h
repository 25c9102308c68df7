// The character animation runtime's start-up and its data manager.
//
// Jx::KZV::Initialise starts the runtime over the global allocator: it becomes
// the character allocator, and the skeleton-filter cache, the decoded-frame
// cache and the blend stack are made from it for the program's life. The
// callback is called once the runtime has started. The data manager
// holds the animation banks of up to `capacity` characters and adds a
// reference to its allocator when it has one. Main thread only.
//
// A loaded character asset is hooked up and initialised once, when it is
// first asked for; the runtime keeps its record until the asset is released.
// Motion banks are not loaded yet (see the bank queries).
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

struct ChrCntl_ChrInfo_s;

namespace Jx::KZV
{

using InitCallback = void (*)();

// Starts the runtime (once; later calls only call the callback).
void Initialise(InitCallback callback);
bool IsInitialised();
// The runtime's allocator (the global allocator's option-list face), or null
// before Initialise.
Jx::Allocator::IAllocator* GetAllocator();

// The character of a loaded character asset (`size` bytes at `data`, the
// loader's 16-byte record first, the block in console memory): hooked up and
// initialised on the first call for the block, the same record on later ones.
// Each call that gives a record is one take, to be paired with one release.
// Null when the block is too small, outside console memory, of a version other
// than 25 or 26, damaged (a relocation entry or a record outside the image, a
// count out of range), or when the runtime's table of characters (kMaxLoadedCharacters) is full.
inline constexpr u32 kMaxLoadedCharacters = 64;
ChrCntl_ChrInfo_s* Character_FromLoadedAsset(void* data, u32 size);
// Gives back one take of the asset's character: the last take's release
// forgets it (its run-time tables are freed), so a client releases only what
// it took, after its views are released, and always before the block's memory
// goes. Nothing for another block.
void Character_ReleaseLoadedAsset(const void* data);
// The characters the runtime holds.
u32 LoadedCharacterCount();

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
