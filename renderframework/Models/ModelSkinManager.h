// The skinned-model manager: a static render module that draws the characters.
// Its render waits for the fog-map renderer and the model instance manager:
// until both have run in the pass it answers eCALL_DEFER. Skins come with the
// render framework; until then it draws nothing. The movie player disables it
// while a movie plays.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cModelSkinManager final : public iModule
{
public:
    static cModelSkinManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelSkinManager"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cModelSkinManager() = default;
    static cModelSkinManager s_Singleton;
};
