#include "streaming/VOQModule.h"

#include "filesys/VrelSystem.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/Stream.h"

namespace VOQ
{

VOQModule VOQModule::s_Singleton;

eCallResult VOQModule::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    Jx::Allocator::ITaggedAllocator* use = allocator ? allocator : &KESTRA::GlobalAllocator::GetSingleton();
    if (!AsyncStreamManager::GetSingleton()->AppInit(use))
    {
        return eCALL_FAILURE;
    }
    // The asset manager's handlers register during start-up, before this runs:
    // starting it here gives it its allocator without dropping them.
    if (gPloskAssetManager.mpAllocator == nullptr)
    {
        gPloskAssetManager.mpAllocator = use;
    }
    return eCALL_SUCCESS;
}

eCallResult VOQModule::PostDeInit()
{
    gPloskAssetManager.DeInit();
    Stream::GetSingleton()->AppDeInit();
    return eCALL_SUCCESS;
}

} // namespace VOQ
