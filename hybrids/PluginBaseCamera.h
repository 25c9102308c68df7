// The camera-shot plugin: a placed object's camera shot. Init names the shot
// after the seed's "CameraName" and registers it with the camera manager; the
// shot's state is the plugin's own, which its owner sets. It needs no step and
// leaves the camera when its object goes.
#pragma once

#include "hybrids/CameraShot.h"
#include "hybrids/Hybrid.h"

struct PluginSeedBaseCamera
{
    HybridPluginSeed mBase;
    const char* mCameraName;
};

class PluginBaseCamera : public HybridPlugin, public CameraShotBase
{
public:
    static constexpr u32 kEnum = 15;
    static u32 mBaseID;

    void DeInit() override {}
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void Init(HybridPluginSeed* seed) override;

    CameraShotState& UpdateShotState() override { return m_State; }
    virtual void ProcessFadableGeometry(CameraShotState& state) { (void)state; }
};
