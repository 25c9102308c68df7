// The effects runtime's module. It exists before the program starts; the
// effects themselves come with the effects runtime. Its pre-initialisation sets
// up the small-block heap (TarskSmallAlloc: a main page of 65536 bytes, growth
// pages of 4096) on the allocator it is handed, before the render-data bridge's
// module needs it; its post-de-initialisation gives the heap back, page by
// page as the blocks still held come back. mpView is the render view
// most recently handed to it; the movie player disables and re-enables it
// through the module's disabled flag and ModuleEnableStateChanged.
#pragma once

#include "foundation/modules/Module.h"

class cTarskModule final : public iModule
{
public:
    static cTarskModule* GetSingleton() { return &s_Singleton; }

    const char* GetpModuleName() const override { return "TarskModule"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ModuleEnableStateChanged() override {}

    sRenderView* mpView = nullptr;

private:
    cTarskModule() = default;
    static cTarskModule s_Singleton;
};
