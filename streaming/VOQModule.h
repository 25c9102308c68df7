// The streaming module: a static module whose load update drives the stream
// slots, the stream queue and the loader, then the platform's periodic tasks.
// The clock dispatcher also hands it every main-loop pass that runs neither a
// simulation nor a render step, so streaming advances while the loop idles.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "filesys/VrelSystem.h"
#include "foundation/modules/Module.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/StreamNames.h"

namespace VOQ
{

class VOQModule final : public iModule
{
public:
    static VOQModule* GetSingleton() { return &s_Singleton; }

    const char* GetpModuleName() const override { return "VOQModule"; }
    // Starts the stream queue and the asset manager.
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    // The slots (once they are built), the stream queue, the periodic tasks.
    eCallResult LoadUpdate(const cTime&) override
    {
        ++mLoadUpdateCount;
        GlobalSlotManager* slots = GlobalSlotManager::It();
        if (slots->IsInitialised())
            slots->Update();
        AsyncStreamManager::GetSingleton()->Process();
        SYNCTASK_run();
        return eCALL_SUCCESS;
    }
    // Ends the asset manager and releases the stream's memory.
    eCallResult PostDeInit() override;

    // The "SSGAudio" group, stored by the game's stream setup.
    SlotGroupId mAudioSlotGroupId;

    u32 GetLoadUpdateCount() const { return mLoadUpdateCount; }

private:
    VOQModule() = default;
    static VOQModule s_Singleton;
    u32 mLoadUpdateCount = 0;
};

} // namespace VOQ
