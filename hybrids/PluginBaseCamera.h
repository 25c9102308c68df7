// The camera-shot plugin, as a stand-in: its seed; shots register with the
// camera manager later.
#pragma once

#include "hybrids/HybridStandIn.h"

struct PluginSeedBaseCamera
{
    HybridPluginSeed mBase;
    const char* mCameraName;
};

class PluginBaseCamera final : public HybridPluginStandIn<PluginSeedBaseCamera, false>
{
public:
    static constexpr u32 kEnum = 15;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};
