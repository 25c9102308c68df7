// The animated-material module: a static render module that starts and stops
// the animated-material system with the shader core's renderer installed,
// registers the handlers that hand loaded animated materials ("GPR") and
// binding groups ("GBS") to it (from Init to PostDeInit; the system reads and
// checks the blocks), and
// keeps the renderer's and the shower's time and camera: each render update
// sets the time, each full view its own time and camera. The frame loop
// sets the time of each view it is about to render (SetVranerTime).
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"
#include "streaming/PloskAssetHandler.h"

// "GPR": an animated-material block attached while it is loaded.
class cVranerGpbHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

// "GBS": a binding-group block attached while it is loaded.
class cVranerGbbHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

extern cVranerGpbHandler gVranerGpbHandler;
extern cVranerGbbHandler gVranerGbbHandler;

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
    eCallResult Init() override;
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

private:
    cVranerModule() = default;
    static cVranerModule s_Singleton;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
};
