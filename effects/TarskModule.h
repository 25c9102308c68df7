// The effects runtime's module. It exists before the program starts; the
// effects themselves come with the effects runtime. mpView is the render view
// most recently handed to it; the movie player disables and re-enables it
// through the module's disabled flag and ModuleEnableStateChanged.
#pragma once

#include "foundation/modules/Module.h"

class cTarskModule final : public iModule
{
public:
    static cTarskModule* GetSingleton() { return &s_Singleton; }

    const char* GetpModuleName() const override { return "TARSK"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ModuleEnableStateChanged() override {}

    sRenderView* mpView = nullptr;

private:
    cTarskModule() = default;
    static cTarskModule s_Singleton;
};
