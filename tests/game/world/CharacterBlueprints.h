// Test blueprints of the characters' animation: a property monitor of set
// values, and a character animation whose listed inputs are monitored. Each
// answers a new blueprint module, owned by the blueprint it is added to.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"

namespace CharacterBlueprints
{

using namespace Entities;

// A property monitor of set values publishing channel under seed.
inline BlueprintModulePropertyMonitor* Monitor(const char* channel, s32 seed)
{
    auto* monitor = static_cast<BlueprintModulePropertyMonitor*>(BlueprintModulePropertyMonitor::Construct());
    monitor->m_MonitorProperty = ModulePropertyMonitor::SET_VALUE;
    monitor->m_OutputDataChannel = channel;
    monitor->m_Seed = seed;
    return monitor;
}

// A character blueprint with monitored inputs (name, seed).
inline BlueprintModuleAnimateTenuraCharacter*
Character(const std::vector<std::pair<const char*, u32>>& monitored = {})
{
    auto* character = static_cast<BlueprintModuleAnimateTenuraCharacter*>(
        BlueprintModuleAnimateTenuraCharacter::Construct());
    if (!monitored.empty())
    {
        EXPECT_TRUE(character->m_CharacterMonitorInfo.AllocateForLoad(
            static_cast<u32>(monitored.size()),
            [](void* place) { (void)CharacterMonitorInfo::Construct(place); }));
        auto* records = static_cast<CharacterMonitorInfo*>(character->m_CharacterMonitorInfo.GetData());
        for (u32 i = 0; i < monitored.size(); ++i)
        {
            records[i].m_Name = monitored[i].first;
            records[i].m_Index = monitored[i].second;
        }
    }
    return character;
}

} // namespace CharacterBlueprints
