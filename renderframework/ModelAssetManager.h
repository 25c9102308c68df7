// The model asset manager: a static render module that owns the loaded model
// assets. Models come with the render framework; until then it takes no calls.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cModelAssetManager final : public iModule
{
public:
    static cModelAssetManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelAssetManager"; }

private:
    cModelAssetManager() = default;
    static cModelAssetManager s_Singleton;
};
