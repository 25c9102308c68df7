// The animation-curve manager: a static module that owns the curve assets'
// handler, registered with the asset manager for "ANIM" files from its Init
// to its DeInit, which also drops the animations read from files.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "hybrids/AnimCurves.h"

class AnimManager final : public iModule
{
public:
    static AnimManager* GetSingleton();

    const char* GetpModuleName() const override { return "TheAnimManager"; }
    eCallResult Init() override;
    eCallResult DeInit() override;

private:
    AnimManager() = default;
    static AnimManager s_Singleton;
    static AnimAssetHandler s_Handler;
};
