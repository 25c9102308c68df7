/*
 * Defines the game's slot-group table and the module that drives the zone and event managers. The
 * table is built on first request and given to the slot manager by YXStreamSlotSetup. The module
 * then runs both managers from whichever update comes first in a pass, with mNoLoadUpdate carrying
 * the news from SimUpdate to LoadUpdate.
 */
#include "streaming/YXStreamSetup.h"

#include "streaming/VOQModule.h"
#include "streaming/YXEventSlotManager.h"
#include "streaming/YXZoneManager.h"

namespace
{
VOQ::StreamDefinition s_GameStreams[kGameStreamDefinitionCount];

void BuildTable()
{
    struct Row
    {
        const char* name;
        s32 priority;
        u32 size;
        u32 count;
        u32 localised;
        u32 shader;
    };
    static constexpr Row kRows[kGameStreamDefinitionCount] = {
        {"SSGAudio", 200, 0x3000, 4, 0, 0},
        {"SSGGlobal", 900, 0x230000, 1, 0x30000, 0},
        {"SSGChapter", 600, 0x9C5000, 1, 0x8EC000, 0},
        {"SSGEvent", 500, 0x105000, 1, 0, 0},
        {"SSGHead", 400, 0x5000, 1, 0, 0},
        {"SSGZone", 300, 0x901000, 1, 0, 0},
        {"SSGMission", 700, 0x4000, 4, 0x4000, 0},
        {"SSGToken", 550, 0x12A400, 4, 0x2000, 0},
    };
    for (int i = 0; i < kGameStreamDefinitionCount; ++i)
    {
        const Row& r = kRows[i];
        s_GameStreams[i] = {VOQ::SlotGroupId(r.name), r.priority, r.size, r.count, r.localised, r.shader};
    }
}
} // namespace

const VOQ::StreamDefinition* GetGameStreamDefinitions()
{
    // The first row's group id doubles as the built flag: it is 0 until BuildTable has stored the
    // id of "SSGAudio". Row 0 must therefore keep a name whose id is not 0.
    if (s_GameStreams[0].mSlotGroupID.mGroupID == 0)
    {
        BuildTable();
    }
    return s_GameStreams;
}

// Has to run before the first YXZoneManager::It(), whose construction sizes the zone records from
// the slot count of "SSGZone".
void YXStreamSlotSetup()
{
    VOQ::GlobalSlotManager::It()->Init(GetGameStreamDefinitions(), kGameStreamDefinitionCount);
    VOQ::VOQModule::GetSingleton()->mAudioSlotGroupId = VOQ::SlotGroupId("SSGAudio");
}

YXStreamManagerModule YXStreamManagerModule::s_Singleton;

YXStreamManagerModule* YXStreamManagerModule::GetSingleton()
{
    return &s_Singleton;
}

eCallResult YXStreamManagerModule::PreInit(Jx::Allocator::ITaggedAllocator*)
{
    mFrameCounter = 0;
    mNoLoadUpdate = false;
    return eCALL_SUCCESS;
}

eCallResult YXStreamManagerModule::Init()
{
    YXZoneManager::It()->Init();
    YXEventSlotManager::It()->Init();
    return eCALL_SUCCESS;
}

eCallResult YXStreamManagerModule::DeInit()
{
    YXZoneManager::It()->UnInit();
    YXEventSlotManager::It()->UnInit();
    return eCALL_SUCCESS;
}

void YXStreamManagerModule::ProcessManagers()
{
    ++mProcessCount;
    YXZoneManager::It()->Process();
    YXEventSlotManager::It()->Process();
}

eCallResult YXStreamManagerModule::SimUpdate(const cTime&)
{
    ++mFrameCounter;
    ProcessManagers();
    // Tells the next LoadUpdate that the managers have already run. A simulation update followed
    // by a load update raises mProcessCount by 1; a load update alone also raises it by 1.
    mNoLoadUpdate = true;
    return eCALL_SUCCESS;
}

eCallResult YXStreamManagerModule::LoadUpdate(const cTime&)
{
    if (mNoLoadUpdate)
    {
        // The flag is used up here, so a following pass without a simulation update runs the
        // managers again.
        mNoLoadUpdate = false;
    }
    else
    {
        ProcessManagers();
    }
    return eCALL_SUCCESS;
}
