// The fog-map renderer: a static render module. Its fog maps come with the
// render framework's models; until then its render draws nothing. The model
// managers draw after it in each view (they wait for it).
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"

class cFogMapRender final : public iModule
{
public:
    static cFogMapRender* GetSingleton();

    const char* GetpModuleName() const override { return "C_FogMapRender"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cFogMapRender() = default;
    static cFogMapRender s_Singleton;
};
