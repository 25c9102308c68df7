// The fog-map renderer: a static render module. Its fog maps come with the
// render framework's models; until then its render draws nothing. The model
// managers draw after it in each view (they wait for it).
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cFogMapRender final : public iModule
{
public:
    static cFogMapRender* GetSingleton();

    const char* GetpModuleName() const override { return "FogMapRender"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cFogMapRender() = default;
    static cFogMapRender s_Singleton;
};
