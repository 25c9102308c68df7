// The render-data bridge's module. Its pre-initialisation starts the bridge on
// the allocator it is handed (the root node, the ten default types, the render
// framework's three types and their converter, the debug dumper); its
// post-de-initialisation takes them down in reverse. The small-block heap must
// stand by then: the effects module, called before it, sets it up.
//
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/modules/Module.h"
#include "renderframework/Pruvo/Pruvo.h"

class cPruvoModule final : public iModule
{
public:
    static cPruvoModule* GetSingleton();

    const char* GetpModuleName() const override { return "PruvoModule"; }
    // eCALL_FAILURE when the bridge cannot start (no small-block heap, or no
    // memory for its types); nothing is left made.
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }

    bool IsStarted() const { return mbStarted; }
    cPruvoDbgDumper& GetDbgDumper() { return mDbgDumper; }

private:
    cPruvoModule() = default;
    static cPruvoModule s_Singleton;

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cPruvoDbgDumper mDbgDumper;
    bool mbStarted = false;
};
