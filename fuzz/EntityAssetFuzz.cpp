// "Entity" images from arbitrary bytes: each input is copied into console
// memory, as a stream buffer holds it, handed to the loader and, when taken,
// linked, stepped and unloaded again, over every registered hybrid type.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "game/BoardHybrids.h"
#include "hybrids/HybridAssetHandler.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridTypeRecords.h"
#include "registration/Registration.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

bool Ready()
{
    static const bool s_Ready = []
    {
        InstallHybridTypes();
        InstallBoardHybridTypes();
        Registration::RegisterAll();
        HybridManager::SetGameFlowStateQuery([] { return HybridManager::kGameFlowRunning; });
        return gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton()) == eCALL_SUCCESS &&
               gHybridManager.Init() == eCALL_SUCCESS;
    }();
    return s_Ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Ready() || size > 0x100000)
        return 0;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    const u32 bytes = static_cast<u32>(size);
    auto* image = static_cast<u8*>(heap.Alloc(bytes + 16, "EntityAssetFuzz", 0, 16, 0));
    if (image == nullptr)
        return 0;
    std::memcpy(image, data, size);
    cPloskFileIdentifier id;
    id.SetFileName("Fuzz.Entity", "Entity");
    if (HybridLoader_HybridCreate(image, bytes, &id) != 0)
    {
        gHybridManager.LinkDeferredHybrids();
        (void)gHybridManager.SimUpdate(cTime(1));
        (void)HybridLoader_HybridDelete(image, &id);
    }
    heap.Free(image, bytes + 16);
    return 0;
}
