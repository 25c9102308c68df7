// The platform-independent half of particle drawing.
//
// A particle renderer (iParticleRender) is what the particle system draws
// through: it answers the camera, visibility and lighting questions, takes
// the textures, materials and meshes of particle materials, the lights of
// light effects and the camera shake, and draws batches of built particles.
// The interface's own operations are the do-nothing answers (a camera at the
// origin, mid-grey light, a visibility test by distance alone).
//
// The render driver (cParticleRender) decides at every update which emitters
// are seen, and so generate, and at every render pass builds each seen
// emitter's particles bucket by bucket (up to 32 at a time), lights and fogs
// them, draws the clones of a shared emitter at every other instance, wraps
// cell particles into a cube around the camera, and hands each batch with its
// frames to the renderer. Emitters that are not drawn still lose their
// expired particles. Without a renderer no emitter is seen and nothing is
// drawn. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cParticleEmitter;
class cParticleLocator;
class cParticleMaterial;
class cTarskLightBehaviour;
class cTarskLightDescriptor;
struct sParticle;
struct sRenderView;

class iParticleRender
{
public:
    // count particles of one bucket, each placed by its frame (frames[i]
    // takes particle i to the world); ribbonIndex is the running number, in
    // the emitter's ribbon, of the bucket's lowest occupied slot.
    virtual void Render(sParticle* particles, const cMatrix* const* frames, u32 count, u32 ribbonIndex,
                        cParticleEmitter* emitter) = 0;
    virtual void RenderUpdate() {}
    virtual void MeshRegister(cParticleMaterial*, const char*, u32) {}
    virtual void MeshUnRegister(cParticleMaterial*, u32) {}
    virtual void TextureRegister(cParticleMaterial* material, const char* name) = 0;
    virtual void TextureUnRegister(cParticleMaterial* material) = 0;
    virtual void RenderGroupBegin(u32, cParticleEmitter*) {}
    virtual void RenderGroupEnd(u32, cParticleEmitter*) {}
    // Seen when nearer the camera than the group's level-of-detail distance,
    // the radius taken off; the locator and the hint play no part here.
    virtual bool IsVisible(const cVector& position, f32 radius, u32 lodGroup, const cParticleLocator* locator,
                           bool hint);
    virtual void OnUpdateLocator(cParticleLocator*) {}
    virtual void Flush() {}
    virtual cMatrix GetCameraMatrix();
    virtual cColour8 GetLightingValue(const cMatrix&) { return cColour8(0x80, 0x80, 0x80, 0x80); }
    virtual u32 LightRegister(u32, const cTarskLightDescriptor*) { return 0; }
    virtual void LightUnRegister(u32, u32) {}
    virtual void LightUpdate(u32, u32, cTarskLightBehaviour*, const cMatrix&, bool) {}
    virtual void CameraShakeUpdate(cVector&, cVector&) {}

protected:
    ~iParticleRender() = default;
};

// A particle renderer that draws into render views: the effects module
// starts and stops it with itself, makes each view current before it updates
// or draws that view, and runs its once-a-frame work (RenderUpdate) before
// the first view of the main world.
class iParticleViewRender : public iParticleRender
{
public:
    virtual void Init() = 0;
    virtual void DeInit() = 0;
    virtual void SetView(sRenderView* view) = 0;

protected:
    ~iParticleViewRender() = default;
};

class cParticleRender
{
public:
    static constexpr u32 kLodGroups = 8;
    static constexpr u32 kBatch = 32;

    // Keeps the renderer (null: none), for the driver and for material
    // registration, and sets the level-of-detail distances.
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator, iParticleRender* renderer);
    static void AppDeInit();
    static void GameInit() {}
    static void GameDeInit() {}
    static iParticleRender* GetRenderer() { return mpRenderer; }
    // The distance beyond which a group is not seen; groups past the table
    // take its last entry.
    static f32 LodDistance(u32 lodGroup)
    {
        return mLodDistances[lodGroup < kLodGroups ? lodGroup : kLodGroups - 1];
    }

    // Marks the tag's emitters seen or not, then advances the particle system.
    static void Update(const cTime& now, u32 filterTag);
    static void Render(const cTime& now, u32 filterTag);
    static void EmitterRender(cParticleEmitter* emitter, const cTime& now);
    static void EmitterCubeRender(cParticleEmitter* emitter, const cTime& now);
    // Each particle's colour fogged by the distance of its frame from the camera.
    static void FogApply(sParticle* particles, const cMatrix* const* frames, u32 count);

    static Jx::Allocator::ITaggedAllocator* mpAllocator;
    static iParticleRender* mpRenderer;
    static u32 mParticlesRenderedCount; // handed to the renderer in this pass
    static cVector mCamPos;             // camera position of the pass
    static cVector mCamDir;             // camera z axis of the pass
    static f32 mLodDistances[kLodGroups];
};

// Registers a material's texture and meshes with the renderer. The materials
// registered are remembered: the renderer's detachment (cParticleRender::
// AppDeInit) unregisters those still registered, so a definition removed
// after it has nothing left to release.
class cParticleRenderMaterial
{
public:
    static void Register(cParticleMaterial* material);
    static void UnRegister(cParticleMaterial* material);
    static void UnRegisterAll();

    static iParticleRender* mpRenderer;
};
