// The particle renderer on the shader core and the render framework.
//
// It turns particle materials into registered textures and render materials
// (on layers of the "FX" group, or of the material's own group), makes the
// mesh instances of mesh particles, answers camera, visibility and lighting
// questions against the current render view (the teleportal view through
// which an emitter is seen, when there is one), turns the lights of light
// effects into the render framework's effect lights, passes camera shake to
// the camera manager, and draws each batch of built particles by its shape:
// camera-facing sprites, quads in their own plane, tilts along their motion,
// end-on sprites, stretched tilts, ribbons and lit meshes.
//
// Distorting materials draw twice: first a refraction pass that samples a
// half-size copy of the picture behind each particle's quad, then the normal
// pass. The refraction source, the alpha clear under it and the pixel-format
// changes around it are set up once a frame.
//
// Colours are half-scale (0x80 opaque) and reach vertices as full-scale
// words; texture coordinates are 4.12 fixed point. One instance,
// gParticleRenderSC. Render thread only.
#pragma once

#include "effects/ParticleRender.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"

class cCamera;
class cParticleDescriptor;
struct sRenderView;

class cParticleRenderSC final : public iParticleViewRender
{
public:
    static constexpr u32 kNoCell = 0x7FFF;

    void Render(sParticle* particles, const cMatrix* const* frames, u32 count, u32 ribbonIndex,
                cParticleEmitter* emitter) override;
    void RenderUpdate() override { DistortUpdate(); }
    void MeshRegister(cParticleMaterial* material, const char* name, u32 slot) override;
    void MeshUnRegister(cParticleMaterial* material, u32 slot) override;
    void TextureRegister(cParticleMaterial* material, const char* name) override;
    void TextureUnRegister(cParticleMaterial* material) override;
    void RenderGroupBegin(u32 group, cParticleEmitter* emitter) override;
    void RenderGroupEnd(u32, cParticleEmitter*) override {}
    bool IsVisible(const cVector& position, f32 radius, u32 lodGroup, const cParticleLocator* locator,
                   bool hint) override;
    void OnUpdateLocator(cParticleLocator* locator) override;
    void Flush() override {}
    cMatrix GetCameraMatrix() override;
    cColour8 GetLightingValue(const cMatrix& placement) override;
    u32 LightRegister(u32 type, const cTarskLightDescriptor* descriptor) override;
    void LightUnRegister(u32 id, u32 type) override;
    void LightUpdate(u32 id, u32 type, cTarskLightBehaviour* behaviour, const cMatrix& placement,
                     bool castShadows) override;
    void CameraShakeUpdate(cVector& position, cVector& rotation) override;

    void Init() override;
    void DeInit() override;
    void SetView(sRenderView* view) override { mpView = view; }
    void DistortUpdate();

    // The shape builders; pass 1 is the refraction pass.
    void RenderSprites(sParticle* particles, const cMatrix* const* frames, u32 count,
                       cParticleEmitter* emitter, u32 pass);
    void RenderQuads(sParticle* particles, const cMatrix* const* frames, u32 count, cParticleEmitter* emitter,
                     u32 pass);
    void RenderBoxes(sParticle*, const cMatrix* const*, u32, cParticleEmitter*, u32) {}
    void RenderTilts(sParticle* particles, const cMatrix* const* frames, u32 count, cParticleEmitter* emitter,
                     u32 pass);
    void RenderTilt2s(sParticle* particles, const cMatrix* const* frames, u32 count,
                      cParticleEmitter* emitter, u32 pass);
    void RenderRibbonQuads(sParticle* particles, const cMatrix* const* frames, u32 count,
                           cParticleEmitter* emitter, u32 pass, u32 ribbonIndex);
    void RenderRibbonTilts(sParticle* particles, const cMatrix* const* frames, u32 count,
                           cParticleEmitter* emitter, u32 pass, u32 ribbonIndex);
    void RenderMeshes(sParticle* particles, const cMatrix* const* frames, u32 count,
                      cParticleEmitter* emitter, u32 pass);

    // The four corners of a particle's quad into the builder; mode 0 the
    // normal pass, 1 the refraction pass in screen coordinates, 2 the
    // refraction pass of sprites (world positions).
    void QuadDraw(const cParticleMaterial& material, const sParticle& particle, const cVector corners[4],
                  PRIMITIVE_BUILDER& builder, u32 mode);
    // The texture coordinates of the four vertices (u, v pairs, 4.12) for a
    // frame of the material, flipped by the flags word's bits.
    static void BuildUVs(const cParticleMaterial& material, f32 frame, u32 flags, s16 uv[4][2]);
    // The quad q cut by the camera's front plane; the points written (0 to 5).
    static u32 ClipPoints(const cVector q[4], cVector out[5], const cCamera& camera);
    // The emitter's locator turned to face the camera, world up as its y.
    cMatrix BuildCameraOrientatedLocator(cParticleEmitter* emitter) const;

    cMatrix mBackMat;
    cMatrix mViewMat;
    sRenderView* mpView = nullptr;
    f32 mPrevUCoord = 0.0f;
    u32 mPrevEmitNumber = 0;
    u8 mFirstRibbonPointFlag = 1;
    s16 mAlphaClearMaterial = -1;
    long mDistortTexture = -1;
    long mDistortDebugTexture = -1;
    s16 mDistortMaterial = -1;
    s16 mDistortDebugMaterial = -1;
    f32 mDistortScaleU = 0.0f;
    f32 mDistortScaleV = 0.0f;
    s16 mPSMSwapToRGBA = -1;
    s16 mPSMSwapToRGB = -1;
    bool mbDistortionReady = false;

private:
    // mBackMat and mViewMat from mpView's camera (identity without one).
    void ViewMatrices();
    // The view an emitter at that cell is seen through.
    sRenderView* ViewForCell(u32 cell) const;
    // One ribbon point (edge e0, e1), number n of the ribbon.
    void RibbonDraw(const cParticleMaterial& material, const sParticle& particle, const cVector& e0,
                    const cVector& e1, u32 n, u32 fadeCount, u32 pass);
    // How a shape's batch is submitted: sprites keep world positions in the
    // refraction pass; sprites and tilts drawn as tilts take the fog maps'
    // fog (tilts over a wide bound).
    struct sBatchPath
    {
        bool spriteRefraction;
        bool fog;
        bool tilts;
    };
    // One batch: corners(particle, frame, out) gives each quad's corners.
    template <class Corners>
    void DrawBatch(sParticle* particles, const cMatrix* const* frames, u32 count, cParticleEmitter* emitter,
                   u32 pass, const sBatchPath& path, Corners corners);
    // Submits a batch's list by the shape's path.
    void Submit(const cParticleMaterial& material, const unsigned long* list, u32 pass, bool screen, bool fog,
                bool tilts);
};

extern cParticleRenderSC gParticleRenderSC;
