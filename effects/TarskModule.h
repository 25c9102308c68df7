// The effects runtime's module. It exists before the program starts. Its
// pre-initialisation starts the runtime (cTarskFX::Init: the small-block heap
// TarskSmallAlloc, a main page of 65536 bytes and growth pages of 4096, then
// 512 emitters, 9600 particles, 2048 particle matrices) on the allocator it is
// handed, before the render-data bridge's module needs the heap; its
// post-de-initialisation stops it, giving the heap back page by page as the
// blocks still held come back. Its initialisation registers the loaders of
// "LEB" and "LEF" assets.
//
// The particle renderer start-up installs is the runtime's, started and
// stopped with the module's initialisation; it is made current for each view
// before the runtime updates or draws that view, and does its once-a-frame
// work before the first view of the main world is drawn.
//
// Every render step it advances the runtime once for each view of the scene
// and each of the two timelines (in-game, continuous), and draws it once for
// each view and timeline, under filter tag (world index << 4) | timeline and
// that timeline's render clock, or mTime for a world whose bit is set in
// mTimeOverrideFlag. mpView is the render view most recently handed to it;
// the movie player disables and re-enables it through the module's disabled
// flag and ModuleEnableStateChanged.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"

class iParticleViewRender;

class cTarskModule final : public iModule
{
public:
    static cTarskModule* GetSingleton() { return &s_Singleton; }
    // The particle renderer of the next pre-initialisation (null: none);
    // start-up installs it.
    static void SetParticleRenderer(iParticleViewRender* renderer) { s_pParticleRenderer = renderer; }

    const char* GetpModuleName() const override { return "TarskModule"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ModuleEnableStateChanged() override {}

    static u32 ConstructFilterTag(u32 timeline, u32 world)
    {
        return ((world << 4) & 0xFFu) | (timeline & 0xFu);
    }

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    sRenderScene* mpScene = nullptr;
    sRenderView* mpView = nullptr;
    cTime mTime;
    u32 mTimeOverrideFlag = 0;

private:
    cTarskModule() = default;
    // The clock of a timeline for views of the world.
    const cTime& ClockFor(u32 timeline, u32 world) const;

    static cTarskModule s_Singleton;
    static iParticleViewRender* s_pParticleRenderer;
};
