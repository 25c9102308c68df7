/*
 * Draws a model's primitive with the material of a slot, in a normal, a fading or a flat variant.
 * The three entry points go through Show, where the iterator decides between the passes of an
 * animated material and the plain base material. Either way a record is built with matrices,
 * lights, colour and environment data, then submitted with or without fog. The static time and
 * camera are shared by all draws and must be set for the view first, since the iterator and the
 * environment data read them.
 */
#include "renderframework/Vraners/VranerShower.h"

#include "effects/Vraners/Vraner.h"
#include "foundation/math/Colour8.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"

cTime VRANERSHOWER::mTime;
cCamera VRANERSHOWER::mCamera;
// Indexed by a pass's cull type: 1 gives 0x20, 3 gives 0x400, 0 and 2 give no flag.
const u32 VRANERSHOWER::mCullFlags[4] = {0, 0x20, 0, 0x400};

u32 FrameAddress(const void* p)
{
    // Records hold 32-bit console addresses, so a null pointer or host memory outside the
    // console's range becomes 0.
    return p != nullptr && OSIsHostInConsoleMemory(p, 4) ? OSHostToConsole(p) : 0;
}

namespace
{
// The sum is 0x2000 + 0x200 + 0x80 + 0x2. These bits steer the code here and are stripped from the
// record's flags, so that 0x80, for one, is set again only once spherical data is attached.
constexpr u32 kCallerBits = 0x2282u; // fog wanted, reflection, spherical map (and bit 1)
constexpr u32 kFogWanted = 0x2000u;
constexpr u32 kReflection = 0x200u;
constexpr u32 kSpherical = 0x80u;

// The variants differ mainly in colour: kRender uses lights or the model's modulation, kFade the
// caller's fade colour where there are no lights, and kFlat one colour without lights or fog.
enum class Variant
{
    kRender,
    kFade,
    kFlat,
};

bool IsDrawable(short material)
{
    return material != EngineMaterialManager::INVALID_MATERIAL_HANDLE &&
           EngineMaterialManager::GetMaterial(material) != nullptr;
}

// A record of the primitive with the caller's flags less its own bits, the
// render matrix and, for a skin, the palette.
bool StartRecord(Scene::PrimitiveParameters& rec, const void* primitive,
                 const VRANERSHOWER::VranerShowerParams& p, u32 flags)
{
    rec.Init();
    // On false the record is not usable and the caller must draw nothing with it.
    if (!PrimitiveRecord::Init(rec, static_cast<const unsigned long*>(primitive), flags))
    {
        return false;
    }
    rec.matref1 = FrameAddress(p.mMatRef);
    if (p.mMatPalRef != nullptr)
    {
        (void)PrimitiveRecord::SetSkinned(rec, p.mMatPalRef, p.mbonelist);
    }
    return true;
}

// The lights of the draw: pre-lit first; false when it has neither.
bool AttachLights(Scene::PrimitiveParameters& rec, const VRANERSHOWER::VranerShowerParams& p)
{
    // Pre-lit data wins when both are given, since litref1 holds only one address; the flag tells
    // which kind it is.
    if (p.mPreLights != nullptr)
    {
        rec.litref1 = FrameAddress(p.mPreLights);
        rec.flags |= 0x1000u;
        return true;
    }
    if (p.mLights != nullptr)
    {
        rec.litref1 = FrameAddress(p.mLights);
        rec.flags |= 0x4u;
        return true;
    }
    return false;
}

void EnvReflection(Scene::PrimitiveParameters& rec, const VRANERSHOWER::VranerShowerParams& p)
{
    // A skinned draw passes no instance matrix, as its palette places the vertices. A null answer
    // leaves the record without a reflection, and it is still drawn.
    const u64* ref =
        VRANERSHOWER::GetEnvReflection(p.mNumInstances, p.mMatPalRef != nullptr ? nullptr : p.mModelInstance,
                                       p.mXYZ16_bounds, p.mSkinScale, true);
    if (ref != nullptr)
    {
        (void)PrimitiveRecord::SetEnvReflection(rec, ref);
    }
}

void Spherical(Scene::PrimitiveParameters& rec, const VRANERSHOWER::VranerShowerParams& p)
{
    const u64* ref =
        VRANERSHOWER::GetEnvSpherical(p.mNumInstances, p.mMatPalRef != nullptr ? nullptr : p.mModelInstance,
                                      p.mXYZ16_bounds, p.mSkinScale, true);
    // The flag is set only together with the address, so a record never claims spherical data it
    // does not have.
    if (ref != nullptr)
    {
        rec.matref2 = FrameAddress(ref);
        rec.flags |= kSpherical;
    }
}

// A pass's texture matrix: projected (the instance matrix, after the
// de-quantisation when there is one, then the pass's) or plain.
void TextureMatrix(Scene::PrimitiveParameters& rec, const VRANERSHOWER::VranerShowerParams& p,
                   const cVranerIterator& it, bool projected)
{
    cMatrix m = it.mMatUV;
    u32 flag = 0x100u;
    if (projected)
    {
        cMatrix instance;
        instance.BuildIdentity();
        if (p.mModelInstance != nullptr)
        {
            instance = *p.mModelInstance;
        }
        // The leftmost matrix applies first. A vertex thus goes from its stored form to model
        // space, then through the instance and last through the pass's matrix.
        m = instance * it.mMatUV;
        if (p.mXYZ16_xform != nullptr)
        {
            m = *p.mXYZ16_xform * m;
        }
        flag = 0x40u;
    }
    // The matrix is handed to AddFrameMatrix because m ends with this call, while the record keeps
    // the address. matref2 also serves the spherical data, so a record takes one or the other.
    rec.matref2 = FrameAddress(AddFrameMatrix(m));
    rec.flags |= flag;
}

// Submits with the draw's fog when it has one, else plainly.
void Submit(short material, Scene::PrimitiveParameters& rec, const void* primitive,
            const VRANERSHOWER::VranerShowerParams& p, bool fogged)
{
    if (fogged && p.mFogInfo != nullptr)
    {
        short fogMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        // The call also fills in fogMaterial. Lights are attached again on this path: for a lit
        // record this repeats the same address and bit, for an unlit one it adds them. An invalid
        // type falls through to the plain draw with those lights kept.
        const FogImageType type = p.mFogInfo->GetFogImageType(material, fogMaterial);
        (void)AttachLights(rec, p);
        if (type < FOG_IMAGE_INVALID)
        {
            Scene::BonePalettes bones{FrameAddress(p.mMatPalRef), 0};
            Scene::AddFogPrimitive(material, fogMaterial, primitive, rec,
                                   reinterpret_cast<const u8*>(p.mMatRef),
                                   p.mMatPalRef != nullptr ? &bones : nullptr, p.mbonelist,
                                   reinterpret_cast<const u8*>(p.mFogmapRef), p.mFogInfo->rgba,
                                   type == FOG_IMAGE_ALPHATEST ? 1u : 0u, rec.flags);
            return;
        }
    }
    Scene::AddPrimitive(material, rec);
}

// A base material's blend mode.
u32 BlendModeOf(short material)
{
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
    // A handle without a material gives 0.
    return m != nullptr ? m->rstate.alpha_mode() : 0u;
}

u32 DoubledSaturated(u32 colour)
{
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        // Each byte is doubled on its own so that no carry reaches the next channel: 0x80402010
        // becomes 0xFF804020, the top byte held at 255.
        const u32 c = 2u * ((colour >> shift) & 0xFFu);
        out |= (c > 255u ? 255u : c) << shift;
    }
    return out;
}

// The slot's base material alone.
void RenderBase(Variant variant, const cVranerIterator& it, const void* primitive,
                const VRANERSHOWER::VranerShowerParams& p, u32 flags)
{
    // Even when the iterator has no passes to offer, its material handle is read here as the
    // slot's base material.
    const short material = EngineHandle(it.mMaterialHandle);
    if (!IsDrawable(material))
    {
        return;
    }
    Scene::PrimitiveParameters rec;
    if (!StartRecord(rec, primitive, p, flags & ~kCallerBits))
    {
        return;
    }
    const bool reflection = (flags & kReflection) != 0;
    // Reflection wins when the caller asks for both.
    const bool spherical = !reflection && (flags & kSpherical) != 0;
    if (reflection)
    {
        EnvReflection(rec, p);
    }
    else if (spherical)
    {
        Spherical(rec, p);
    }
    if (variant == Variant::kFlat)
    {
        if (reflection || spherical)
        {
            // With environment data the flat colour is used as it is, without the model's
            // modulation.
            rec.rgba = p.mFlatColour;
            rec.flags |= 0x800u;
        }
        else
        {
            // The model's modulation doubles (0x80 is neutral), saturating: a
            // channel of 0x80 or more keeps the flat colour as it is.
            cColour8 flat;
            flat.m_RGBA = p.mFlatColour;
            // A modulation of 0 means none, not black.
            if (p.mModulatedColor != 0)
            {
                cColour8 modulation;
                modulation.m_RGBA = DoubledSaturated(p.mModulatedColor);
                flat = flat * modulation;
            }
            rec.rgba = flat.m_RGBA;
            rec.flags |= 0x8u;
        }
        Scene::AddPrimitive(material, rec);
        return;
    }
    // The lights are attached for the fade as well, though only the normal variant looks at the
    // answer.
    const bool lit = AttachLights(rec, p);
    if (variant == Variant::kFade)
    {
        // Only mLights is tested, so a pre-lit draw still takes the fade colour.
        if (p.mLights == nullptr)
        {
            rec.rgba = p.mColour;
            rec.flags |= 0x800u;
        }
    }
    else if (!lit && p.mModulatedColor != 0)
    {
        rec.rgba = p.mModulatedColor;
        rec.flags |= 0x800u;
    }
    const bool fogged = p.mFogInfo != nullptr && (flags & kFogWanted) != 0;
    // A fading light-map layer of this blend mode is drawn only with fog; without it the record is
    // dropped before it is submitted.
    if (variant == Variant::kFade && !fogged && BlendModeOf(material) == BLENDMODE_SRCALPHA_LIGHTMAP_KEEP)
    {
        return;
    }
    Submit(material, rec, primitive, p, fogged);
}

// Every pass of the slot's animated material.
void RenderPasses(Variant variant, cVranerIterator& it, const void* primitive,
                  const VRANERSHOWER::VranerShowerParams& p, u32 flags)
{
    const u32 base = flags & ~kCallerBits;
    const bool fogWanted = (flags & kFogWanted) != 0;
    // PassBuild refills the iterator for each pass and ends the loop with false. The pass number
    // is needed for the fog decision at the end.
    for (u32 pass = 0; it.PassBuild(); ++pass)
    {
        u32 passFlags = base;
        if (it.mCullType != 0)
        {
            // Both cull bits are cleared before the pass's own is set, so the caller's choice
            // cannot mix with it: type 1 leaves 0x20, type 2 leaves neither. Type 0 keeps what the
            // caller gave.
            passFlags = (passFlags & ~0x420u) | VRANERSHOWER::mCullFlags[it.mCullType & 3u];
        }
        Scene::PrimitiveParameters rec;
        if (!StartRecord(rec, primitive, p, passFlags))
        {
            // The primitive is the same for every pass, so a failure here ends the whole draw.
            return;
        }
        const short material = EngineHandle(it.mMaterialHandle);
        const bool colour = (it.mFlags & cVranerIterator::FLAG_ITER_RGBA) != 0;
        const bool uv = (it.mFlags & cVranerIterator::FLAG_ITER_UVMATRIX) != 0;
        // A pass that modifies vertices is lit; the pre-pass is drawn without
        // fog.
        const bool lit = (it.mFlags & cVranerIterator::FLAG_ITER_VERTEXMOD) != 0;
        const bool noFog = (it.mFlags & cVranerIterator::FLAG_ITER_PREPASS) != 0;
        const bool projected = (it.mFlags & cVranerIterator::FLAG_ITER_PROJECTED) != 0;
        if (variant == Variant::kFlat)
        {
            // The pass's own colour goes before the flat colour.
            rec.rgba = colour ? it.mRGBA : p.mFlatColour;
            rec.flags |= lit ? 0x800u : 0x8u;
            // One source of texture coordinates is chosen: the pass's matrix first, then
            // reflection, then spherical.
            if (uv)
            {
                TextureMatrix(rec, p, it, projected);
            }
            else if ((flags & kReflection) != 0 || it.mSurface == 1)
            {
                EnvReflection(rec, p);
            }
            else if ((flags & kSpherical) != 0)
            {
                Spherical(rec, p);
            }
            Scene::AddPrimitive(material, rec);
            continue;
        }
        if (variant == Variant::kFade && (colour || noFog))
        {
            // A pre-pass without a colour starts from 0x80 in each channel, which counts as 1.0 in
            // the scaling below.
            u32 c = colour ? it.mRGBA : 0x80808080u;
            if (noFog)
            {
                // The shift by 7 divides by 128: alpha 0x80 with a fade of 0x40 gives 0x40. Two
                // alphas of 255 give 508, hence the limit of 255.
                const u32 alpha = ((c >> 24) * (p.mColour >> 24)) >> 7;
                c = (c & 0x00FFFFFFu) | ((alpha > 255u ? 255u : alpha) << 24);
            }
            rec.rgba = c;
            rec.flags |= 0x8u;
            if (uv)
            {
                TextureMatrix(rec, p, it, projected);
                rec.flags |= 0x800u;
            }
            else if (it.mSurface == 1)
            {
                EnvReflection(rec, p);
            }
        }
        else if (colour)
        {
            // A coloured pass takes lights only when it modifies vertices, and the flag changes
            // with that: 0x800 with lights, 0x8 without.
            if (lit)
            {
                (void)AttachLights(rec, p);
                rec.flags |= 0x800u;
            }
            else
            {
                rec.flags |= 0x8u;
            }
            rec.rgba = it.mRGBA;
            if (uv)
            {
                TextureMatrix(rec, p, it, projected);
            }
            else if (it.mSurface == 1)
            {
                EnvReflection(rec, p);
            }
        }
        else
        {
            if (uv)
            {
                TextureMatrix(rec, p, it, false);
            }
            else if ((flags & kReflection) != 0 || it.mSurface == 1)
            {
                EnvReflection(rec, p);
            }
            else if ((flags & kSpherical) != 0)
            {
                Spherical(rec, p);
            }
            (void)AttachLights(rec, p);
            // As for the base material, the fade colour is used only when there are no dynamic
            // lights.
            if (variant == Variant::kFade && p.mLights == nullptr)
            {
                rec.rgba = p.mColour;
                rec.flags |= 0x800u;
            }
        }
        if (variant == Variant::kFade && it.mPrePassMaterialHandle != 0 &&
            EngineMaterialManager::GetAlphaTest(material))
        {
            // The alpha-test value follows the fade, so that fading pixels are not all rejected:
            // alpha 128 gives 96, 64 gives 48 and 255 gives 191. It is set on the engine material,
            // not on the record, so it outlasts this draw.
            const u32 alpha = colour ? (it.mRGBA >> 24) : (p.mColour >> 24);
            EngineMaterialManager::SetAlphaTest_Value(material, static_cast<u8>((alpha * 96u) >> 7));
        }
        // Without multi-texture fog only the first pass is fogged; with it every pass is, except
        // the pre-pass.
        const bool fogged =
            p.mFogInfo != nullptr && fogWanted && !noFog && (Scene::MultiTextureFog != 0 || pass == 0);
        Submit(material, rec, primitive, p, fogged);
    }
}

void Show(Variant variant, u16 slot, const void* primitive, const VRANERSHOWER::VranerShowerParams& p,
          u32 flags)
{
    // A fading draw that wants fog is left out altogether when multi-texture fog is off.
    if (variant == Variant::kFade && (flags & kFogWanted) != 0 && p.mFogInfo != nullptr &&
        Scene::MultiTextureFog == 0)
    {
        return;
    }
    cVranerIterator it;
    // False means that the slot has no passes to run; the iterator is still handed on for its base
    // material.
    if (it.Init(slot, VRANERSHOWER::mTime, nullptr))
    {
        RenderPasses(variant, it, primitive, p, flags);
    }
    else
    {
        RenderBase(variant, it, primitive, p, flags);
    }
}
} // namespace

void VRANERSHOWER::Render(u16 slot, const void* primitive, const VranerShowerParams& params, f32, f32,
                          u32 flags)
{
    Show(Variant::kRender, slot, primitive, params, flags);
}

void VRANERSHOWER::RenderFade(u16 slot, const void* primitive, const VranerShowerParams& params, f32, f32,
                              u32 flags)
{
    Show(Variant::kFade, slot, primitive, params, flags);
}

void VRANERSHOWER::RenderFlat(u16 slot, const void* primitive, const VranerShowerParams& params, f32, f32,
                              u32 flags)
{
    // Flat draws go straight to AddPrimitive on both routes, so the fog request is dropped here.
    Show(Variant::kFlat, slot, primitive, params, flags & ~kFogWanted);
}

namespace
{
// Adds one block of environment data for each instance and returns the address of the first, or
// null. Callers keep only that address, so the blocks have to follow one another.
const u64* EnvData(bool reflection, u32 num_instances, const cMatrix* model_instance, const cBound* bounds,
                   f32 skin_scale, bool relative)
{
    Scene::AlignPrimitive();
    const u64* first = nullptr;
    // A count of 0 is a single model, not an empty draw.
    const u32 count = num_instances == 0 ? 1u : num_instances;
    for (u32 i = 0; i < count; ++i)
    {
        const cMatrix* instance = model_instance != nullptr ? model_instance + i : nullptr;
        cVector scale(1.0f, 1.0f, 1.0f, 0.0f);
        cMatrix inverse;
        if (bounds != nullptr)
        {
            // Positions are stored in 16 bits across the bounds, so one step is the extent divided
            // by 65535: an extent of 65.535 gives 0.001. A bound that converts to null gives a
            // scale of 0.
            scale = static_cast<void*>(*bounds) != nullptr ? (bounds->max - bounds->min) * (1.0f / 65535.0f)
                                                           : cVector(0.0f, 0.0f, 0.0f);
            cMatrix s;
            s.BuildScale(cVector(scale.x, scale.y, scale.z, 1.0f));
            cMatrix t;
            t.BuildTranslation(bounds->min);
            // Scale comes first, then the move to the minimum, then the instance. The inverse
            // takes the camera back into stored units: with a minimum of 10 and a step of 0.001, a
            // camera at 12 lands at 2000.
            cMatrix dequantise = s * t;
            if (instance != nullptr)
            {
                dequantise = dequantise * *instance;
            }
            inverse = dequantise.Invert4x3();
        }
        else if (instance != nullptr)
        {
            inverse = instance->Invert4x3();
        }
        else
        {
            inverse.BuildIdentity();
        }
        cVector camera = inverse.Apply(VRANERSHOWER::mCamera.mPos);
        camera.w = 0.0f;
        cMatrix view;
        if (instance != nullptr)
        {
            // When relative, the matrix runs on through the camera's view; otherwise it stops at
            // the instance's space.
            view = relative ? *instance * VRANERSHOWER::mCamera.mView : *instance;
        }
        else if (relative)
        {
            view = VRANERSHOWER::mCamera.mView;
        }
        else
        {
            view.BuildIdentity();
        }
        const bool quantised = bounds != nullptr;
        // Only the reflection data takes the scale; the spherical data is just told whether
        // positions are quantised.
        const u8* data = reflection ? Scene::Add_EnvReflection(camera, view, scale, quantised, skin_scale)
                                    : Scene::Add_EnvSpherical(camera, view, quantised, skin_scale);
        // A failed block ends the loop. Earlier blocks are kept and returned; if the first one
        // fails the answer is null, and the draw goes on without environment data.
        if (data == nullptr)
        {
            return first;
        }
        if (first == nullptr)
        {
            first = reinterpret_cast<const u64*>(data);
        }
    }
    return first;
}
} // namespace

const u64* VRANERSHOWER::GetEnvReflection(u32 num_instances, const cMatrix* model_instance,
                                          const cBound* xyz16_model_bounds, f32 skin_scale,
                                          bool envmap_camera_relative)
{
    // With fast reflection switched off, the same arguments produce spherical data instead.
    if (gNoFastEnvReflection)
    {
        return GetEnvSpherical(num_instances, model_instance, xyz16_model_bounds, skin_scale,
                               envmap_camera_relative);
    }
    return EnvData(true, num_instances, model_instance, xyz16_model_bounds, skin_scale,
                   envmap_camera_relative);
}

const u64* VRANERSHOWER::GetEnvSpherical(u32 num_instances, const cMatrix* model_instance,
                                         const cBound* xyz16_model_bounds, f32 skin_scale,
                                         bool envmap_camera_relative)
{
    return EnvData(false, num_instances, model_instance, xyz16_model_bounds, skin_scale,
                   envmap_camera_relative);
}
