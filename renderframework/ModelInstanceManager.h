// The model instance manager: a static render module that draws the model
// instances. Its render waits for the fog-map renderer: until that has run in
// the pass it answers eCALL_DEFER. Instances come with the render framework;
// until then it draws nothing. The movie player disables it while a movie
// plays (mIsModuleDisabled and ModuleEnableStateChanged).
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cModelInstanceManager final : public iModule
{
public:
    static cModelInstanceManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelInstanceManager"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cModelInstanceManager() = default;
    static cModelInstanceManager s_Singleton;
};
