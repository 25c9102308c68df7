// The region and trigger plugins, as stand-ins: their seeds with the defaults
// their initialisers set; volumes and trigger notices come later.
#pragma once

#include "hybrids/HybridStandIn.h"

struct PluginSeedRegion
{
    HybridPluginSeed mBase;
    u32 mRegionType;
};
void HybridPluginSeedRegion_Init(HybridPluginSeed* seed);

struct PluginSeedTrigger
{
    HybridPluginSeed mBase;
    u32 mRegionType;
    u32 mActive;
    f32 mDisableTime;
    f32 mEnableTime;
    u32 mOneShot;
    u32 mFilterFlags;
    u32 mCharacterId;
    u32 mMaxObjects;
};
void HybridPluginSeedTrigger_Init(HybridPluginSeed* seed);

class PluginRegion final : public HybridPluginStandIn<PluginSeedRegion, true>
{
public:
    static constexpr u32 kEnum = 31;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginTrigger final : public HybridPluginStandIn<PluginSeedTrigger, true>
{
public:
    static constexpr u32 kEnum = 32;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};
