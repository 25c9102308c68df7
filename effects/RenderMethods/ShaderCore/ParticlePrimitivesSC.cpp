// The particle renderer's shape builders: the corners of each particle's
// quad, its vertices, texture coordinates and colours, the ribbon strips and
// the lit meshes, and the way each batch is submitted.
#include <cmath>
#include <limits>

#include "effects/ParticleDescriptor.h"
#include "effects/ParticleSystem.h"
#include "effects/RenderMethods/ShaderCore/ParticleRenderSC.h"
#include "effects/TarskFX.h"
#include "effects/TarskFog.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/math/Bound.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"

namespace
{

constexpr unsigned long kFormat = 0x1A;
constexpr u32 kFlagsWorld = 0x8020;
constexpr u32 kFlagsScreen = 0x8030;
constexpr s16 kOne16 = 0x1000; // texture coordinate 1.0

cMatrix IdentityMatrix()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

f32 Length(const cVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

cVector Normalise(const cVector& v)
{
    // A zero vector stays zero instead of dividing by zero; Dir relies on this to notice that its
    // two points meet.
    const f32 l = Length(v);
    return l == 0.0f ? cVector(0.0f, 0.0f, 0.0f) : v * (1.0f / l);
}

// The direction from a to b; up when they meet.
cVector Dir(const cVector& a, const cVector& b)
{
    const cVector d = Normalise(b - a);
    return d.x == 0.0f && d.y == 0.0f && d.z == 0.0f ? cVector(0.0f, 1.0f, 0.0f) : d;
}

f32 Dot(const cVector& a, const cVector& b)
{
    return a % b;
}

cVector Cross(const cVector& a, const cVector& b)
{
    return a * b;
}

u32 Alpha(u32 rgba)
{
    return rgba >> 24;
}

u32 WithAlpha(u32 rgba, s32 alpha)
{
    // The alpha is masked, not clamped: 256 would come out as 0, so callers keep it within 0 to
    // 255.
    return (rgba & 0x00FFFFFFu) | ((static_cast<u32>(alpha) & 0xFFu) << 24);
}

// The particle's flags word (flip u, flip v, released ribbon point).
u32 Flags(const sParticle& p)
{
    return static_cast<u32>(FloatToS32(p.mPos1.w));
}

// The sprite corner offsets c0..c3 of a particle, with the sprite rotation.
void SpriteOffsets(const sParticle& p, const cVector& pivot, cVector c[4], bool rotate)
{
    // The pivot is the share of the size that lies on the negative side. With size x 2 and pivot x
    // 0.25 the corners run from -0.5 to 1.5. The order is low y then high y at x0, then the same
    // at x1, and the corner callbacks of DrawBatch keep to it.
    const f32 x0 = -p.mSizeX * pivot.x, x1 = p.mSizeX * (1.0f - pivot.x);
    const f32 y0 = -p.mSizeY * pivot.y, y1 = p.mSizeY * (1.0f - pivot.y);
    c[0] = cVector(x0, y0, 0.0f);
    c[1] = cVector(x0, y1, 0.0f);
    c[2] = cVector(x1, y0, 0.0f);
    c[3] = cVector(x1, y1, 0.0f);
    if (rotate && p.mRotZ != 0.0f)
    {
        const f32 cs = std::cos(p.mRotZ), sn = std::sin(p.mRotZ);
        // A positive angle turns x towards negative y: at a quarter turn (1, 0) becomes (0, -1).
        for (u32 k = 0; k < 4; ++k)
            c[k] = cVector(c[k].x * cs + c[k].y * sn, c[k].y * cs - c[k].x * sn, c[k].z);
    }
}

cMatrix WithTranslation(const cMatrix& m, const cVector& t)
{
    cMatrix r = m;
    r.SetTrans(t);
    return r;
}

// The share of alpha an end-on particle keeps: c is the squared cosine
// between its motion and the camera; rising from start to end.
f32 EndOnRise(f32 c, f32 start, f32 end)
{
    // With start 0.5 and end 0.9, a c of 0.7 gives 0.5. When end isn't above start this becomes a
    // plain step at start, and the division is never reached, so equal angles can't divide by
    // zero.
    if (c <= start)
        return 0.0f;
    if (c < end)
        return (c - start) / (end - start);
    return 1.0f;
}

// A tilt's segment: p0 to p1 along the motion (scaled by size y about the
// pivot) and its width s across it, facing the camera (at least the end-on
// scale wide with "DO_ENDON_ACTIVE", which also fades the particle's alpha
// as its motion turns towards the camera).
struct sTiltSegment
{
    cVector p0, p1, s;
};

sTiltSegment TiltSegment(sParticle& p, const cMatrix& f, const cParticleBehaviour& b, const cVector& cam)
{
    const cVector pivot = b.mPivotPoint;
    const bool endOn = (b.mFlags & cParticleBehaviour::DO_ENDON_ACTIVE) != 0;
    cVector p0 = f.Apply(p.mPos), p1 = f.Apply(p.mPos1);
    cVector dd = Dir(p0, p1);
    const cVector dn = dd;
    // The view direction is taken from the pivot's place between the two positions, before the
    // segment is scaled.
    const cVector t = Normalise(cam - (p0 + (p1 - p0) * pivot.y));
    // The length of this cross product is the sine of the angle between motion and view, so the
    // tilt narrows as it turns towards the camera. It is left unnormalised for that reason.
    cVector s = Cross(dd, t);
    // Keeps the direction but puts a floor under the width: a sine of 0.1 with an end-on scale of
    // 0.3 gives 0.3. Motion exactly along the view has no direction to keep and stays at zero
    // width.
    if (endOn)
        s = Normalise(s) * std::fmax(b.mEndOnScale, Length(s));
    s = s * p.mSizeX;
    dd = dd * p.mSizeY;
    // Both ends are placed from p0, and the distance to mPos1 no longer counts. With size y 4 and
    // pivot y 0.25 the segment starts 1 unit behind the particle and ends 3 ahead of it.
    p0 = p0 - dd * pivot.y;
    p1 = p0 + dd;
    if (endOn)
    {
        const cVector t2 = Normalise(cam - (p0 + (p1 - p0) * 0.5f));
        const f32 cosine = Dot(dn, t2);
        // The opposite of the rise, with mEndOnAlphaFade as its floor. For a squared cosine of 0.7
        // between 0.5 and 0.9 the share is 0.5, so alpha 128 becomes 64. The result is stored in
        // the particle, where the drawing code reads it.
        const f32 share = std::fmax(b.mEndOnAlphaFade,
                                    1.0f - EndOnRise(cosine * cosine, b.mEndOnStartAngle, b.mEndOnEndAngle));
        p.mRGBA = WithAlpha(p.mRGBA, FloatToS32(share * static_cast<f32>(Alpha(p.mRGBA))));
    }
    return {p0, p1, s};
}

// Texture coordinates are fixed point with 4096 for 1.0, so the 16 bits span -8 up to just under
// 8. Going through u16 keeps the low bits, so larger values wrap.
s16 Coord16(f32 value)
{
    return static_cast<s16>(static_cast<u16>(FloatToS32(value)));
}

PRIM_VERTEX Vertex(const cVector& p, u32 colour, s16 u, s16 v)
{
    PRIM_VERTEX out = {};
    out.Set_XYZ_32(p.x, p.y, p.z);
    out.colour.rgba32 = PS2_To_GXColor(colour);
    out.Set_UV_16(u, v, 0);
    return out;
}

// Fills a fresh parameter record for one submission of the list under the view's matrix. On false
// the record must not be submitted.
bool Params(Scene::PrimitiveParameters& params, const unsigned long* list, const sRenderView& view)
{
    params.Init();
    if (!PrimitiveRecord::Init(params, list, kFlagsWorld))
        return false;
    params.matref1 = OSPrintableAddress(view.mRenderMatRef);
    return true;
}

// The fog a batch of sprites or tilts is drawn with, when its material
// takes the fog maps' fog.
struct sFog
{
    bool fogged = false;
    Fogmap map;
    u8* matrix = nullptr;
    short material = -1;
    FogImageType type = FOG_IMAGE_INVALID;
};

sFog FogFor(const cParticleMaterial& m, const sRenderView& view, const cBound& bound)
{
    sFog fog;
    // The fog maps are skipped for a material without the fog flag, and for all materials while
    // mEnabledFlag is set. Each early return leaves fogged false, which is what Submit tests
    // before it reads the other members.
    if ((m.mFlags & cParticleMaterial::FLAG_FOG) == 0 || cTarskFog::mSingleton.mEnabledFlag != 0)
        return fog;
    cFogMapRender* maps = cFogMapRender::GetSingleton();
    if (maps == nullptr || !maps->InFog(view.mCam, IdentityMatrix(), bound, nullptr, fog.map, true))
        return fog;
    fog.fogged = true;
    fog.matrix = reinterpret_cast<u8*>(AddFrameMatrix(fog.map.projection));
    fog.material = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    fog.type = fog.map.GetFogImageType(static_cast<short>(m.mMaterialHandle), fog.material);
    return fog;
}

} // namespace

void cParticleRenderSC::BuildUVs(const cParticleMaterial& m, f32 frame, u32 flags, s16 uv[4][2])
{
    s16 u0 = 0, u1 = kOne16, v0 = 0, v1 = kOne16;
    // Zero frame counts fall back to the whole texture, which also keeps them out of the divisions
    // below.
    if ((m.mFlags & cParticleMaterial::FLAG_MULTIFRAME) != 0 && m.mXFrames != 0 && m.mYFrames != 0)
    {
        const f32 x = m.mXFrames, y = m.mYFrames;
        s32 fi = FloatToS32(frame);
        // A frame outside the strip shows frame 0. The frame blend in QuadDraw needs this: it asks
        // for the frame after the current one, so the last frame blends into the first.
        if (fi >= m.mFrameCount || fi < 0)
            fi = 0;
        // Frames run along a row, then down. In a sheet of 4 by 2, frame 5 is row 1, column 1,
        // giving u 1024 to 2048 and v 2048 to 4096.
        const s32 row = FloatToS32(static_cast<f32>(fi) * (1.0f / x));
        const s32 col = fi - row * m.mXFrames;
        const f32 a0 = static_cast<f32>(col) / x, b0 = static_cast<f32>(row) / y;
        u0 = Coord16(4096.0f * a0);
        u1 = Coord16(4096.0f * (a0 + 1.0f / x));
        v0 = Coord16(4096.0f * b0);
        v1 = Coord16(4096.0f * (b0 + 1.0f / y));
    }
    // Option 1 mirrors each particle; option 2 mirrors those whose own flag bit is set. The v
    // option below works alike with the second bit.
    if (m.mUCoordOption == 1 || (m.mUCoordOption == 2 && (flags & 1u) != 0))
        std::swap(u0, u1);
    if (m.mVCoordOption == 1 || (m.mVCoordOption == 2 && (flags & 2u) != 0))
        std::swap(v0, v1);
    // The order matches the perimeter order QuadDraw gives its corners: low y takes v1 and high y
    // takes v0, so v runs from the top of the quad to its bottom.
    const s16 out[4][2] = {{u1, v1}, {u0, v1}, {u0, v0}, {u1, v0}};
    for (u32 k = 0; k < 4; ++k)
    {
        uv[k][0] = out[k][0];
        uv[k][1] = out[k][1];
    }
}

// Clips the quad to what lies at least 1 unit in front of the camera's front plane, walking its
// edges in order, so q must go round the perimeter. One corner outside gives five points, two
// neighbours four, three corners three, and all four none. A parallelogram can't give more than
// the five that out holds.
u32 cParticleRenderSC::ClipPoints(const cVector q[4], cVector out[5], const cCamera& camera)
{
    const cVector n = camera.mFront.normal;
    const f32 offset = camera.mFront.offset;
    u32 count = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        const u32 j = (i + 1) % 4;
        const f32 di = Dot(n, q[i]) + offset, dj = Dot(n, q[j]) + offset;
        const bool in = di >= 1.0f, inJ = dj >= 1.0f;
        const f32 span = Length(q[j] - q[i]);
        if (in)
            out[count++] = q[i];
        if (in && !inJ && span != 0.0f)
            out[count++] = q[i] + (q[j] - q[i]) * ((di - 1.0f) / span);
        else if (!in && inJ && span != 0.0f)
            out[count++] = q[j] + (q[i] - q[j]) * ((dj - 1.0f) / span);
    }
    return count;
}

cMatrix cParticleRenderSC::BuildCameraOrientatedLocator(cParticleEmitter* emitter) const
{
    cMatrix l;
    l.BuildIdentity();
    // An emitter without bindings or without a locator is placed at the origin.
    cParticleLocator* locator = emitter->mpBindings != nullptr ? emitter->mpBindings->mpLocator : nullptr;
    if (locator != nullptr)
        l = locator->GetMat();
    // The locator keeps its position, but its axes are replaced: z points at the camera, x is
    // level, and y completes the set. Any rotation or scale it had is dropped.
    const cVector z = Normalise(mViewMat.wa - l.wa);
    const cVector x = Normalise(Cross(cVector(0.0f, 1.0f, 0.0f), z));
    const cVector y = Cross(z, x);
    l.xa = cVector(x.x, x.y, x.z, 0.0f);
    l.ya = cVector(y.x, y.y, y.z, 0.0f);
    l.za = cVector(z.x, z.y, z.z, 0.0f);
    return l;
}

// Mode 0 draws the textured particle. The other two draw refraction, with texture coordinates
// taken from the corners' place on the screen: mode 1 also replaces the positions with the
// projected ones, while mode 2 keeps the world positions.
void cParticleRenderSC::QuadDraw(const cParticleMaterial& m, const sParticle& p, const cVector corners[4],
                                 PRIMITIVE_BUILDER& builder, u32 mode)
{
    const u32 flags = Flags(p);
    // Reordered from the callbacks' column order to a walk round the perimeter, which both
    // ClipPoints and BuildUVs expect.
    const cVector q[4] = {corners[2], corners[0], corners[1], corners[3]};
    cVector positions[4] = {q[0], q[1], q[2], q[3]};
    s16 uv[4][2];
    BuildUVs(m, p.mFrame, flags, uv);
    if (mode != 0)
    {
        f32 s[4][3];
        if ((mode & 2u) != 0)
            for (u32 j = 0; j < 4; ++j)
                s[j][0] = q[j].x, s[j][1] = q[j].y, s[j][2] = q[j].z;
        else
        {
            cVector out[5];
            if (ClipPoints(q, out, mpView->mCam) < 4)
                return; // behind the camera: nothing to refract
            for (u32 j = 0; j < 4; ++j)
                s[j][0] = out[j].x, s[j][1] = out[j].y, s[j][2] = out[j].z;
        }
        f32 rows[4][4];
        for (int r = 0; r < 4; ++r)
            rows[r][0] = mpView->mViewProjMat[r].x, rows[r][1] = mpView->mViewProjMat[r].y,
            rows[r][2] = mpView->mViewProjMat[r].z, rows[r][3] = mpView->mViewProjMat[r].w;
        for (u32 j = 0; j < 4; ++j)
        {
            // Projects in place: from here on s holds screen coordinates and no longer the world
            // corner.
            Scene::Get2D_Coord(rows, s[j]);
            if ((mode & 2u) == 0)
                positions[j] = cVector(s[j][0], s[j][1], s[j][2]);
        }
        const f32 mx = (s[0][0] + s[1][0] + s[2][0] + s[3][0]) * 0.25f;
        const f32 my = (s[0][1] + s[1][1] + s[2][1] + s[3][1]) * 0.25f;
        for (u32 j = 0; j < 4; ++j)
        {
            // Scales the sampled area about the quad's centre. A factor of 1 samples exactly what
            // is behind the quad; with 0.5, a corner at 360 around a centre of 320 samples 340, so
            // the background looks enlarged.
            const f32 x = (s[j][0] - mx) * m.mDistortionFactor + mx;
            const f32 y = (s[j][1] - my) * m.mDistortionFactor + my;
            uv[j][0] = Coord16(x * mDistortScaleU);
            uv[j][1] = Coord16(y * mDistortScaleV);
        }
    }
    // Draws the quad twice, the current frame and then the next, and splits the alpha by the
    // fraction of the frame number. Frame 3.25 with alpha 128 gives 96 to frame 3 and 32 to frame
    // 4. The first share is found by subtraction, so the two always add up to the particle's
    // alpha.
    if (mode == 0 && (m.mFlags & cParticleMaterial::FLAG_INTERFRAMEBLEND) != 0)
    {
        const s32 a = static_cast<s32>(Alpha(p.mRGBA));
        const f32 whole = std::trunc(p.mFrame);
        const s32 a2 = FloatToS32((p.mFrame - whole) * static_cast<f32>(a));
        s16 next[4][2];
        BuildUVs(m, p.mFrame + 1.0f, flags, next);
        PRIM_VERTEX v[4];
        for (u32 j = 0; j < 4; ++j)
            v[j] = Vertex(positions[j], WithAlpha(p.mRGBA, a - a2), uv[j][0], uv[j][1]);
        builder.AddQuad_XYZ32RGBA32UV16(v);
        for (u32 j = 0; j < 4; ++j)
            v[j] = Vertex(positions[j], WithAlpha(p.mRGBA, a2), next[j][0], next[j][1]);
        builder.AddQuad_XYZ32RGBA32UV16(v);
        return;
    }
    PRIM_VERTEX v[4];
    for (u32 j = 0; j < 4; ++j)
        v[j] = Vertex(positions[j], p.mRGBA, uv[j][0], uv[j][1]);
    builder.AddQuad_XYZ32RGBA32UV16(v);
}

// Hands one finished vertex list to the scene. Pass 1 uses the distortion material, as a 2D
// primitive when screen is set and otherwise under the view's matrix. Any other pass uses the
// particle material, with fog where FogFor finds it.
void cParticleRenderSC::Submit(const cParticleMaterial& m, const unsigned long* list, u32 pass, bool screen,
                               bool fog, bool tilts)
{
    if (list == nullptr || mpView == nullptr)
        return;
    if (pass == 1 && screen)
    {
        Scene::Add2DPrimitive(mDistortMaterial, list, kFlagsScreen);
        return;
    }
    Scene::PrimitiveParameters params;
    if (!Params(params, list, *mpView))
        return;
    if (pass == 1)
    {
        Scene::AddPrimitive(mDistortMaterial, params);
        return;
    }
    const short material = static_cast<short>(m.mMaterialHandle);
    sFog f;
    if (fog)
    {
        cBound bound;
        if (tilts)
        {
            // Tilts are tested for fog with a box reaching 10000 units each way from mViewMat's
            // position, not with the extent of the batch.
            const cVector reach(10000.0f, 10000.0f, 10000.0f);
            bound.min = mViewMat.wa - reach;
            bound.max = mViewMat.wa + reach;
        }
        else
        {
            constexpr f32 big = std::numeric_limits<f32>::max();
            bound.min = cVector(big, big, big);
            bound.max = cVector(-big, -big, -big);
        }
        f = FogFor(m, *mpView, bound);
    }
    if (!f.fogged)
    {
        Scene::AddPrimitive(material, params);
        return;
    }
    // Here material and fog go out together in a single call; the path below needs two draws of
    // the same list.
    if (Scene::MultiTextureFog != 0 || f.type == FOG_IMAGE_ALPHATEST)
    {
        Scene::AddFogPrimitive(material, f.material, list, params,
                               reinterpret_cast<const u8*>(mpView->mRenderMatRef), nullptr, nullptr, f.matrix,
                               f.map.rgba, 1, 0x8000);
        return;
    }
    // The particles go first and the fog layer over them. If the second record can't be set up,
    // the batch has still been drawn, without its fog.
    Scene::AddPrimitive(material, params);
    if (!Params(params, list, *mpView))
        return;
    params.flags |= 0x48;
    params.rgba = f.map.rgba;
    params.matref2 = OSPrintableAddress(f.matrix);
    Scene::AddPrimitive(f.material, params);
}

// Shared by the sprite, quad and tilt shapes: corners turns one particle and its frame into four
// corners, QuadDraw adds them to a common builder, and the batch is submitted once at the end.
template <class Corners>
void cParticleRenderSC::DrawBatch(sParticle* particles, const cMatrix* const* frames, u32 count,
                                  cParticleEmitter* emitter, u32 pass, const sBatchPath& path,
                                  Corners corners)
{
    const cParticleDescriptor* d = emitter->mpDescriptor;
    const cParticleMaterial& m = *d->mpMaterial;
    const bool orient = d->HasFlag(cParticleDescriptor::ORIENT_TO_CAMERA_FLAG);
    // A camera-oriented emitter uses one matrix for the whole batch, in place of the particles'
    // own frames.
    const cMatrix l = orient ? BuildCameraOrientatedLocator(emitter) : IdentityMatrix();
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormat, 0, PBT_DYNAMIC);
    for (u32 i = 0; i < count; ++i)
    {
        cVector c[4];
        // Must run before QuadDraw: the tilt callbacks change the particle's alpha, and QuadDraw
        // reads it for the vertex colours.
        corners(particles[i], orient ? l : *frames[i], c);
        // Pass 0 gives mode 0 either way; pass 1 gives mode 2 for sprite refraction and mode 1 for
        // the rest.
        QuadDraw(m, particles[i], c, builder, path.spriteRefraction ? 2 * pass : pass);
    }
    Submit(m, builder.End(), pass, !path.spriteRefraction, path.fog, path.tilts);
}

void cParticleRenderSC::RenderSprites(sParticle* particles, const cMatrix* const* frames, u32 count,
                                      cParticleEmitter* emitter, u32 pass)
{
    const cVector pivot = emitter->mpDescriptor->mpBehaviour->mPivotPoint;
    DrawBatch(particles, frames, count, emitter, pass, {true, true, false},
              [&](sParticle& p, const cMatrix& f, cVector corners[4])
              {
                  cVector c[4];
                  SpriteOffsets(p, pivot, c, true);
                  // Just the position goes through the particle's frame. The axes come from
                  // mBackMat, so a frame's rotation or scale moves the sprite but doesn't turn or
                  // resize it.
                  const cMatrix t = WithTranslation(mBackMat, f.Apply(p.mPos));
                  for (u32 k = 0; k < 4; ++k)
                      corners[k] = t.Apply(c[k]);
              });
}

void cParticleRenderSC::RenderQuads(sParticle* particles, const cMatrix* const* frames, u32 count,
                                    cParticleEmitter* emitter, u32 pass)
{
    const cVector pivot = emitter->mpDescriptor->mpBehaviour->mPivotPoint;
    DrawBatch(particles, frames, count, emitter, pass, {false, false, false},
              [&](sParticle& p, const cMatrix& f, cVector corners[4])
              {
                  cVector c[4];
                  // With a turn about x or y the full rotation below includes z as well, so
                  // SpriteOffsets must not apply the z turn first or it would count twice.
                  const bool tilted = p.mRotX != 0.0f || p.mRotY != 0.0f;
                  SpriteOffsets(p, pivot, c, !tilted);
                  // Set before the full rotation, so that the depth offset turns with the quad.
                  for (cVector& k : c)
                      k.z = pivot.z * p.mSizeZ;
                  if (tilted)
                  {
                      cMatrix r;
                      r.BuildRotate(cVector(p.mRotX, p.mRotY, p.mRotZ));
                      for (cVector& k : c)
                          k = r.Apply3x3(k);
                  }
                  // The offset is added before the frame is applied, so unlike a sprite the quad
                  // follows the frame's rotation and scale.
                  for (u32 k = 0; k < 4; ++k)
                      corners[k] = f.Apply(c[k] + p.mPos);
              });
}

void cParticleRenderSC::RenderTilts(sParticle* particles, const cMatrix* const* frames, u32 count,
                                    cParticleEmitter* emitter, u32 pass)
{
    const cParticleBehaviour& b = *emitter->mpDescriptor->mpBehaviour;
    const cVector pivot = b.mPivotPoint;
    // With both flags set the particle is drawn as an upright sprite in place of the stretched
    // segment, and it appears as its motion turns towards the camera.
    const bool sprites = (b.mFlags & cParticleBehaviour::DO_ENDON_ACTIVE) != 0 &&
                         (b.mFlags & cParticleBehaviour::DO_ENDON_SPRITE) != 0;
    const cVector cam = mViewMat.wa;
    // Both change the particle's alpha in place.
    DrawBatch(particles, frames, count, emitter, pass, {false, !sprites, true},
              [&](sParticle& p, const cMatrix& f, cVector corners[4])
              {
                  if (!sprites)
                  {
                      const sTiltSegment g = TiltSegment(p, f, b, cam);
                      // Pivot x is the share of the width on the side of corner 0. The corners
                      // follow the order of SpriteOffsets: both ends of one side, then both ends
                      // of the other.
                      corners[0] = g.p0 - g.s * pivot.x;
                      corners[1] = g.p1 - g.s * pivot.x;
                      corners[2] = corners[0] + g.s;
                      corners[3] = corners[1] + g.s;
                      return;
                  }
                  const f32 alpha = static_cast<f32>(Alpha(p.mRGBA));
                  const cVector p0 = f.Apply(p.mPos);
                  const cVector dn = Dir(p0, f.Apply(p.mPos1));
                  cVector c[4];
                  SpriteOffsets(p, pivot, c, true);
                  const cVector dd = dn * p.mSizeY;
                  // This segment isn't drawn; its middle is the point from which the view
                  // direction is measured, as in TiltSegment.
                  const cVector q0 = p0 - dd * pivot.y, q1 = q0 + dd;
                  const cVector t = Normalise(cam - (q0 + (q1 - q0) * 0.5f));
                  const f32 cosine = Dot(dn, t);
                  // Uses the rise itself, where the tilt uses its opposite. At a squared cosine of
                  // 0.7 between 0.5 and 0.9 both have a share of 0.5; at or below the start angle
                  // the sprite has alpha 0.
                  const f32 share = EndOnRise(cosine * cosine, b.mEndOnStartAngle, b.mEndOnEndAngle);
                  p.mRGBA = WithAlpha(p.mRGBA, FloatToS32(share * alpha));
                  const cMatrix tm = WithTranslation(mViewMat, p0);
                  for (u32 k = 0; k < 4; ++k)
                      corners[k] = tm.Apply(c[k]);
              });
}

void cParticleRenderSC::RenderTilt2s(sParticle* particles, const cMatrix* const* frames, u32 count,
                                     cParticleEmitter* emitter, u32 pass)
{
    const f32 py = emitter->mpDescriptor->mpBehaviour->mPivotPoint.y;
    const cVector cam = mViewMat.wa;
    DrawBatch(particles, frames, count, emitter, pass, {false, false, false},
              [&](sParticle& p, const cMatrix& f, cVector corners[4])
              {
                  const cVector p0 = f.Apply(p.mPos), p1 = f.Apply(p.mPos1);
                  const cVector dd = Dir(p0, p1);
                  const f32 hx = 0.5f * p.mSizeX, hy = 0.5f * p.mSizeY;
                  // The ratio of height to width drives the stretch below; a zero width counts as
                  // 1, which means no stretch and no division by zero.
                  const f32 k = hx == 0.0f ? 1.0f : hy / hx;
                  const cVector a = cVector(mViewMat.xa.x, mViewMat.xa.y, mViewMat.xa.z) * hx;
                  const cVector bb = cVector(mViewMat.ya.x, mViewMat.ya.y, mViewMat.ya.z) * hy;
                  const cVector o[4] = {-a - bb, -a + bb, a - bb, a + bb};
                  // Pivot y 0.5 centres the shape on the particle, and 0 moves it half its height
                  // forward along the motion.
                  const cVector centre = p0 + dd * (p.mSizeY * (0.5f - py));
                  const cVector v = cam - p0;
                  // The part of the motion that lies across the line of sight, at unit length.
                  // Motion straight along that line makes it zero, and the corners then stay
                  // unstretched.
                  const cVector n = Normalise(Cross(v, Cross(dd, v)));
                  for (u32 j = 0; j < 4; ++j)
                      corners[j] = centre + o[j] + dd * (Dot(n, o[j]) * (k - 1.0f));
              });
}

// Adds one point to a ribbon and draws the strip between it and the previous point. The previous
// edge, texture coordinate and point number carry over between calls, so points must come in order
// and one ribbon must end before the next begins. A nonzero mFirstRibbonPointFlag starts a ribbon,
// whose first point is stored without drawing.
void cParticleRenderSC::RibbonDraw(const cParticleMaterial& m, const sParticle& p, const cVector& e0,
                                   const cVector& e1, u32 n, u32 fadeCount, u32 pass)
{
    static PRIM_VERTEX s_Cache[4];
    const s32 a = static_cast<s32>(Alpha(p.mRGBA));
    // Fades in the tail: with a count of 4 and alpha 128 the points get 0, 32, 64, 96 and then the
    // full 128. A count of 0 never reaches the division.
    const s32 alpha =
        n < fadeCount ? FloatToS32(static_cast<f32>(n) / static_cast<f32>(fadeCount) * static_cast<f32>(a))
                      : a;
    const u32 c = WithAlpha(p.mRGBA, alpha);
    const f32 w = p.mPos.w;
    const bool released = (Flags(p) & 4u) != 0;
    // A released point sits at its own number. One not yet released lies w beyond the previous
    // point, so its texture coordinate grows smoothly as w rises.
    const f32 u = released ? static_cast<f32>(n) * m.mRibbonStretch
                           : (static_cast<f32>(mPrevEmitNumber) + w) * m.mRibbonStretch;
    if (mFirstRibbonPointFlag != 0)
    {
        const s16 cu = Coord16(4096.0f * (u - std::trunc(u)));
        s_Cache[0] = Vertex(e0, c, cu, kOne16);
        s_Cache[1] = Vertex(e1, c, cu, 0);
        mFirstRibbonPointFlag = 0;
    }
    else
    {
        // Taking the previous whole part off both ends keeps the 16-bit coordinates small without
        // a jump in a repeating texture. From 5.75 to 6.25 the strip gets 0.75 and 1.25, or 3072
        // and 5120.
        const f32 base = std::trunc(mPrevUCoord);
        const s16 u0 = Coord16(4096.0f * (mPrevUCoord - base)), u1 = Coord16(4096.0f * (u - base));
        // Starting from the stored edge, colours included, joins this strip to the last one
        // without a gap.
        PRIM_VERTEX v[4] = {s_Cache[0], s_Cache[1], {}, {}};
        v[0].Set_UV_16(u0, kOne16, 0);
        v[1].Set_UV_16(u0, 0, 0);
        cVector head1 = e1, head0 = e0;
        // The strip to a point not yet released grows out of the previous edge: at w 0.25 it
        // covers a quarter of the way.
        if (!released)
        {
            const cVector c0 = v[0].Get_XYZ_32(), c1 = v[1].Get_XYZ_32();
            head1 = c1 + (e1 - c1) * w;
            head0 = c0 + (e0 - c0) * w;
        }
        v[2] = Vertex(head1, c, u1, 0);
        v[3] = Vertex(head0, c, u1, kOne16);
        PRIMITIVE_BUILDER builder;
        builder.Begin(kFormat, 0, PBT_DYNAMIC);
        builder.AddQuad_XYZ32RGBA32UV16(v);
        if (const unsigned long* list = builder.End())
        {
            if (pass == 1)
                Scene::Add2DPrimitive(mDistortMaterial, list, kFlagsScreen);
            else
            {
                Scene::PrimitiveParameters params;
                if (Params(params, list, *mpView))
                    Scene::AddPrimitive(static_cast<short>(m.mMaterialHandle), params);
            }
        }
        // The zero texture coordinates are fillers; the next call sets its own on these two
        // vertices before drawing.
        s_Cache[0] = Vertex(e0, c, 0, 0);
        s_Cache[1] = Vertex(e1, c, 0, 0);
    }
    mPrevUCoord = u;
    mPrevEmitNumber = n;
}

void cParticleRenderSC::RenderRibbonQuads(sParticle* particles, const cMatrix* const* frames, u32 count,
                                          cParticleEmitter* emitter, u32 pass, u32 ribbonIndex)
{
    const cParticleDescriptor* d = emitter->mpDescriptor;
    const cParticleBehaviour& b = *d->mpBehaviour;
    const cVector pivot = b.mPivotPoint;
    for (u32 i = 0; i < count; ++i)
    {
        const sParticle& p = particles[i];
        const cMatrix& f = *frames[i];
        const f32 x0 = -p.mSizeX * pivot.x, x1 = p.mSizeX * (1.0f - pivot.x);
        // A ribbon point is a line across the strip, not a quad: two ends split about pivot x,
        // which RibbonDraw joins to the ends of the previous point.
        cVector e[2] = {cVector(x0, pivot.y, pivot.z * p.mSizeZ), cVector(x1, pivot.y, pivot.z * p.mSizeZ)};
        if (p.mRotX != 0.0f || p.mRotY != 0.0f)
        {
            cMatrix r;
            r.BuildRotate(cVector(p.mRotX, p.mRotY, p.mRotZ));
            for (cVector& k : e)
                k = r.Apply3x3(k);
        }
        else if (p.mRotZ != 0.0f)
        {
            // A positive angle turns x towards positive y here.
            const f32 cs = std::cos(p.mRotZ), sn = std::sin(p.mRotZ);
            for (cVector& k : e)
                k = cVector(k.x * cs - k.y * sn, k.x * sn + k.y * cs, k.z);
        }
        for (cVector& k : e)
            k = f.Apply(k + p.mPos);
        // Adding ribbonIndex numbers the points on from where the batch starts, which the tail
        // fade and the texture coordinates depend on.
        RibbonDraw(*d->mpMaterial, p, e[0], e[1], ribbonIndex + i, b.mRibbonParticleCount, pass);
    }
}

void cParticleRenderSC::RenderRibbonTilts(sParticle* particles, const cMatrix* const* frames, u32 count,
                                          cParticleEmitter* emitter, u32 pass, u32 ribbonIndex)
{
    const cParticleDescriptor* d = emitter->mpDescriptor;
    const cParticleBehaviour& b = *d->mpBehaviour;
    const cVector pivot = b.mPivotPoint;
    const cVector cam = mViewMat.wa;
    for (u32 i = 0; i < count; ++i)
    {
        sParticle& p = particles[i];
        // Just the starting end of the segment is used, as the point's edge. The call may also
        // lower the particle's alpha, so it has to come before RibbonDraw.
        const sTiltSegment g = TiltSegment(p, *frames[i], b, cam);
        const cVector e0 = g.p0 - g.s * pivot.x, e1 = e0 + g.s;
        RibbonDraw(*d->mpMaterial, p, e0, e1, ribbonIndex + i, b.mRibbonParticleCount, pass);
    }
}

// Draws each particle as a lit model chosen by its frame number, tinting a copy of the model's
// lights with the particle's colour. A particle whose model isn't ready, or for which no lighting
// is found, is skipped.
void cParticleRenderSC::RenderMeshes(sParticle* particles, const cMatrix* const* frames, u32 count,
                                     cParticleEmitter* emitter, u32)
{
    const cParticleDescriptor* d = emitter->mpDescriptor;
    const cParticleMaterial* m = d->mpMaterial;
    if (m == nullptr || mpView == nullptr)
        return;
    cMatrix back = mBackMat;
    // Leaves mBackMat's rotation alone; its translation would otherwise shift the meshes it turns.
    back.wa = cVector(0.0f, 0.0f, 0.0f, 1.0f);
    const Visibility::CellMask* mask = Visibility::CVisibilityCull::GetVisibleCellMask();
    const bool cells = mask != nullptr && !mask->IsEmpty() && (static_cast<u32>(mpView->mViewType) & 1u) != 0;
    for (u32 i = 0; i < count; ++i)
    {
        const sParticle& p = particles[i];
        const u32 slot = static_cast<u32>(FloatToS32(p.mFrame));
        // A negative frame becomes a huge unsigned slot, so this one test rejects both ends of the
        // range.
        cModelInstance* inst = slot < cParticleMaterial::kMeshSlots ? m->mMeshHandles[slot] : nullptr;
        if (inst == nullptr || !inst->mModel.IsLoaded(false) || inst->mpFadeModel == nullptr)
            continue;
        cMatrix w;
        w.BuildRotate(cVector(p.mRotX, p.mRotY, p.mRotZ));
        w.SetTrans(frames[i]->Apply(p.mPos));
        cMatrix scale;
        scale.BuildScale(cVector(p.mSizeX, p.mSizeY, p.mSizeZ));
        // The left factor applies first: scale, then rotation, then position. For MESH_SPRITES the
        // turn by back comes before all three.
        w = scale * w;
        if (d->mShape == cParticleDescriptor::MESH_SPRITES)
            w = back * w;
        const cMatrix v = w * mpView->mRenderMat;
        cVector shadowDir(0.0f, -1.0f, 0.0f, 1.0f);
        f32 shadowLevel = 1.0f;
        const FileGeomModelGroup group = inst->mModel.GetModel();
        const cBound bounds = group ? group.bounds() : cBound{};
        const cSceneLights* found =
            inst->UpdateLighting(*mpView, w, nullptr, bounds, shadowDir, shadowLevel, cells);
        if (found == nullptr)
            continue;
        // Tinting works on a copy, so the lights UpdateLighting returned are not changed.
        cSceneLights lights = *found;
        // A colour channel of 128 leaves the light as it is, 64 halves it and 255 nearly doubles
        // it. The tint stops at 1: a light of 0.8 under a channel of 192 would be 1.2 and becomes
        // 1.
        const f32 r = static_cast<f32>(p.mRGBA & 0xFFu) / 128.0f;
        const f32 g = static_cast<f32>((p.mRGBA >> 8) & 0xFFu) / 128.0f;
        const f32 bl = static_cast<f32>((p.mRGBA >> 16) & 0xFFu) / 128.0f;
        auto tint = [&](cVector& c)
        {
            c.x = std::fmin(c.x * r, 1.0f);
            c.y = std::fmin(c.y * g, 1.0f);
            c.z = std::fmin(c.z * bl, 1.0f);
        };
        tint(lights.m_AmbientColour);
        // Alpha is scaled by 255, unlike the colours, so full opacity needs 255 and 128 is about
        // half.
        lights.m_AmbientColour.w = static_cast<f32>(Alpha(p.mRGBA)) / 255.0f;
        // Bounded by the array's size as well as by the light count, so a larger count can't run
        // past the end.
        for (u32 k = 0; k < lights.m_NumDirectionalLights && k < cSceneLights::kMaxDirectionalLights; ++k)
            tint(lights.m_DirectionalLight[k].diffuse_colour);
        (void)inst->mpFadeModel->RenderLitFade(v, w, mpView->mCam, lights, 0, 0, nullptr, nullptr,
                                               EngineTextureManager::INVALID_TEXTURE_HANDLE);
    }
}
