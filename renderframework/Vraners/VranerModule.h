// The animated-material module: a static render module that starts and stops
// the animated-material system with the shader core's renderer installed, and
// keeps the renderer's and the shower's time and camera: each render update
// sets the time, each full view its own time and camera. The frame loop
// sets the time of each view it is about to render (SetVranerTime).
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"

class cVranerModule final : public iModule
{
public:
    static cVranerModule* GetSingleton();
    // The time animated materials show for the view about to render.
    static void SetVranerTime(const cTime& time);
    static const cTime& GetVranerTime();

    const char* GetpModuleName() const override { return "VranerModule"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cVranerModule() = default;
    static cVranerModule s_Singleton;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
};
