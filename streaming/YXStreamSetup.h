// The game's stream set-up: its eight slot groups, built once at start-up, and
// the game's streaming module at priority -100 (ahead of every other module),
// which initialises the zone manager and the event slot manager and runs them
// (zones first) once per main-loop pass: from the simulation update when there
// is one, from the load update otherwise.
#pragma once

#include "foundation/modules/Module.h"
#include "streaming/GlobalSlotManager.h"

// The eight rows of the game's slot-group table, in order.
inline constexpr int kGameStreamDefinitionCount = 8;
const VOQ::StreamDefinition* GetGameStreamDefinitions();

// Builds the slot groups of the table and stores the audio group's id in the
// streaming module.
void YXStreamSlotSetup();

class YXStreamManagerModule final : public iModule
{
public:
    static YXStreamManagerModule* GetSingleton();
    static YXStreamManagerModule* It() { return GetSingleton(); }

    const char* GetpModuleName() const override { return "YXStreamManager"; }
    s32 GetPriority() const override { return -100; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult LoadUpdate(const cTime& time) override;

    u32 mFrameCounter = 0;
    bool mNoLoadUpdate = false;
    u32 mProcessCount = 0; // passes in which the slot managers ran

private:
    YXStreamManagerModule() = default;
    void ProcessManagers();
    static YXStreamManagerModule s_Singleton;
};
