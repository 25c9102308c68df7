// The draw family of cModelRender: one walk over sub-models, levels,
// primitives and copies, shaped per member by a DrawSpec.
#include <cmath>

#include "effects/Vraners/Vraner.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "renderframework/Vraners/VranerShower.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/SceneLights.h"

namespace
{
// Picks the VRANERSHOWER entry point that Show hands a primitive to, and with it the params field
// that receives the draw's colour. The value is fixed for a whole draw, but kByAlpha is settled
// inside Show from the colour itself.
enum class Shower
{
    kRender,
    kFade,
    kFlat,
    kByAlpha, // the fade path for a colour alpha below 128
};

// How Draw decides which primitives get the fog map, and whether placed copies get it. DrawSkin
// does not read this choice: there a non-null fog map is enough to fog every flagged primitive.
enum class Fog
{
    kNone,
    kAffected,     // fog-flagged primitives the fog map reaches
    kFlagged,      // every fog-flagged primitive; copies when the fog map reaches them
    kFadeFlagged,  // as kAffected, copies when the fog map reaches them
    kRigidFlagged, // every fog-flagged primitive, a fog matrix per sub-model
};

// How Draw submits the placed copies of a level. kList makes one call per instance primitive
// covering the gathered copies, kOneByOne makes one call per copy and primitive, and kNone leaves
// the copies out, as the rigid animation members do by keeping the default.
enum class Copies
{
    kList,
    kOneByOne,
    kNone,
};

// When DrawSkin sets the culling matrix relative to its single visibility test. The matrix is
// state held by Culling, so the choice also decides what later tests find there.
enum class SkinVisibility
{
    kCaller,      // the visibility matrix the caller set
    kSetFirst,    // set to the instance matrix before the test
    kSetPerGroup, // the caller's for the test, then the instance's per group
};

// The per-draw copy tables: the most copies a level may have.
u32 s_CopyIndex[cModelRender::kMaxCopies];
// These tables are shared by all models and refilled for each level that draws copies, so two
// draws must not run at the same time. Entry k of each table is filled for the k-th visible copy,
// not for copy number k.
u32 s_CopyClip[cModelRender::kMaxCopies];
cMatrix s_CopyWorld[cModelRender::kMaxCopies];
const u64* s_CopyRender[cModelRender::kMaxCopies];
const void* s_CopyPrims[cModelRender::kMaxCopies];

// Engine flag bits that Receive strips before it builds a shadow record. With engine flags 0x2203
// the mask 0x2282 leaves 0x0001, to which Receive adds the clip bits and 0x8000.
constexpr u32 kReceiverClearedBits = 0x2u | 0x80u | 0x200u | 0x2000u;
// Also one of the cleared bits above, so Receive has to test it on the primitive's original engine
// flags and not on the flags of the finished record.
constexpr u32 kFogFlag = 0x2000u;

// Every call with a set adds that set to the scene again, so callers keep the returned reference
// and reuse it. A null set gives a null reference, which marks a draw without lights.
const u64* Lights(const cSceneLights* lights)
{
    return lights != nullptr ? reinterpret_cast<const u64*>(Scene::Add_Lights(*lights, 1.0f)) : nullptr;
}

// Turns an image address into a pointer into the image's own bytes. With a base of 0x1000, address
// 0x1040 becomes offset 0x40. The whole header has to fit inside the image, otherwise the result
// is null and callers skip the primitive.
const void* Header(const Bytes::ConsoleImage& image, u32 address)
{
    return image.Contains(address, PRIMITIVE_HEADER::kBytes) ? image.bytes().data() + (address - image.base())
                                                             : nullptr;
}

// Checks the first byte only, since the length of the table is not known here.
// ApplyBlendshapePrimitive therefore bounds its own reads by the end of the image.
const u8* Table(const Bytes::ConsoleImage& image, u32 address)
{
    return image.Contains(address, 1) ? image.bytes().data() + (address - image.base()) : nullptr;
}

// Stores the matrix that later Object_CalcVisibility_FromSetMat calls test against, so it must run
// before them and again whenever the instance changes. The alternative matrix is optional and
// selects the two-matrix overload.
void SetVisibility(const cMatrix& m, const cMatrix* alt)
{
    if (alt != nullptr)
    {
        Culling::Object_CalcVisibility_SetMat(m, *alt);
    }
    else
    {
        Culling::Object_CalcVisibility_SetMat(m);
    }
}

// A material whose base texture entry has flag bit 3 (material type 1).
bool IsMaterialType1(const Bytes::ConsoleImage& image, const FileGeomModelGroup& group, u16 index)
{
    // Follows primitive material index to group material to its first texture entry. If that entry
    // cannot be resolved the answer is false, and the caller skips the primitive.
    const FileMaterial material = ModelFile::Resolve(image, group.material(), index);
    const FileMaterialTexture t0 = ModelFile::Resolve(image, material.texture(), 0);
    return t0 && (t0.flags() & 0x8u) != 0;
}

// The single exit of both Draw and DrawSkin. It writes the colour into the field the chosen path
// uses and leaves the rest of params to the caller, who must have filled in matrices, lights and
// fog for this primitive.
void Show(Shower shower, u16 slot, const void* prim, VRANERSHOWER::VranerShowerParams& params, f32 near,
          f32 far, u32 flags, u32 colour)
{
    switch (shower)
    {
    case Shower::kRender:
        VRANERSHOWER::Render(slot, prim, params, near, far, flags);
        break;
    case Shower::kFade:
        params.mColour = colour;
        VRANERSHOWER::RenderFade(slot, prim, params, near, far, flags);
        break;
    case Shower::kFlat:
        params.mFlatColour = colour;
        VRANERSHOWER::RenderFlat(slot, prim, params, near, far, flags);
        break;
    case Shower::kByAlpha:
        // The top byte is the alpha. Colour 0x7FFFFFFF has alpha 127 and fades; 0x80FFFFFF has
        // alpha 128 and takes the plain path, where the colour is not passed on at all.
        if ((colour >> 24) < 128u)
        {
            params.mColour = colour;
            VRANERSHOWER::RenderFade(slot, prim, params, near, far, flags);
        }
        else
        {
            VRANERSHOWER::Render(slot, prim, params, near, far, flags);
        }
        break;
    }
}
} // namespace

// The arguments of one draw, gathered so that the public members differ only in the fields they
// set. It holds references and pointers to the caller's objects and copies none of them, so it
// must not outlive the call that built it.
struct cModelRender::DrawSpec
{
    // A reference without a default, which is why each member opens with the brace initialiser.
    // Unless rigid bones are used, the instance matrix is not multiplied in, so this matrix has to
    // start from the object's space; with rigid bones it follows the bone matrix.
    const cMatrix& renderMat;
    const cMatrix* instMat = nullptr;    // object to world, or null with rigid bones
    const cMatrix* rigidBones = nullptr; // one per sub-model
    // Read only when a sub-model has more than one level; null then means level 0. Skinned draws
    // ignore it and take their level from lod.
    const cCamera* lodCam = nullptr;
    const cSceneLights* lights = nullptr;
    // Gives soft-diffuse primitives a second copy of the light set. It has no effect when lights
    // is null.
    bool softDiffusePair = false;
    const Fogmap* fogmap = nullptr;
    Fog fog = Fog::kNone;
    Shower shower = Shower::kRender;
    u32 colour = 0;
    u32 flags = 0;
    const cMatrix* alt = nullptr;
    // Added once per draw as it stands, without the model or instance transform; null leaves the
    // shadow map reference null.
    const cMatrix* shadowProj = nullptr;
    s32 shadowTex = -1;
    Copies copies = Copies::kNone;
    // Tested for ordinary primitives and for copies drawn one by one. The list path does not test
    // it, and the one member that sets it does not use lists.
    bool onlyMaterialType1 = false;
    // skinned
    u32 lod = 0;
    const cMatrix* palette = nullptr;
    const float* blend = nullptr;
    // Bounds of the whole skinned model. DrawSkin tests these instead of group or primitive
    // bounds, and draws nothing when they are null.
    const cBound* clipBounds = nullptr;
    SkinVisibility skinVisibility = SkinVisibility::kCaller;
    bool skinAddsPerGroup = false;
    bool skinLightsPerGroup = false;
};

// Walks sub-models, picks a level for each, then draws its ordinary primitives followed by its
// placed copies. False means only that the model is not drawable; a draw in which everything was
// culled or skipped still returns true.
bool cModelRender::Draw(const DrawSpec& s)
{
    if (!IsDrawable())
    {
        return false;
    }
    mSceneID = Scene::GetID();
    const FileGeomModelGroup group = GetModel();
    const cMatrix modelXform = group.model_xform();
    // Matrix products here read left to right, so the model transform is applied before the render
    // matrix. It joins the product only when bounds_xyz16 is set; the rigid and copy paths below
    // multiply it in without that condition.
    const cMatrix objRender = bounds_xyz16 != nullptr ? modelXform * s.renderMat : s.renderMat;
    // With rigid bones there is no single instance matrix, so the visibility matrix is set per
    // sub-model inside the loop instead.
    if (s.instMat != nullptr)
    {
        SetVisibility(*s.instMat, s.alt);
    }
    // One params object serves the whole draw and is changed in place, so whatever one primitive
    // sets stays there until it is overwritten.
    VRANERSHOWER::VranerShowerParams params(mModulateColor, s.instMat, &modelXform, bounds_xyz16);
    params.mShadowMapTex = s.shadowTex;

    // These references start null and are filled when first needed. Primitives that share a matrix
    // or light set then share one scene entry, and a draw whose primitives are all culled adds
    // nothing.
    const u64* matRef = nullptr;
    const u64* lightsRef = nullptr;
    const u64* softRef = nullptr;
    const u64* shadowRef = nullptr;
    const u64* fogRef = nullptr;
    // A flag of its own is needed because a null shadowRef is a valid outcome when the draw has no
    // shadow projection; the pointer alone could not tell that case from not added yet.
    bool shadowAdded = false;
    auto addShadow = [&]
    {
        if (!shadowAdded)
        {
            shadowAdded = true;
            shadowRef = s.shadowProj != nullptr ? AddFrameMatrix(*s.shadowProj) : nullptr;
        }
    };
    // Shared by all sub-models when there are no rigid bones, because the bone is then absent from
    // the product. The rigid path builds its fog matrix from the current bone instead.
    const cMatrix fogProj = s.fogmap != nullptr ? modelXform * s.fogmap->projection : cMatrix();
    // The lights of the draw (of the sub-model, for rigid animation), added
    // when first used; soft-diffuse primitives take a copy of their own, added
    // when the first of them is drawn (placed copies take the plain set).
    const cSceneLights* drawLights = s.lights;
    // Declared outside the loop because drawLights points at it once the first rigid sub-model has
    // been set up. Each further sub-model overwrites its contents, and the references added from
    // the old contents are dropped at the same time.
    cSceneLights subLights;
    auto lightsFor = [&](const FilePrim* prim) -> const u64*
    {
        if (drawLights == nullptr)
        {
            return nullptr;
        }
        // The plain set is added first even when the first primitive is soft-diffuse, so that if
        // adding the second copy yields null the primitive still has lights to fall back on.
        if (lightsRef == nullptr)
        {
            lightsRef = Lights(drawLights);
        }
        const bool soft = s.softDiffusePair && prim != nullptr && prim->material().soft_diffuse();
        if (soft && softRef == nullptr)
        {
            softRef = Lights(drawLights);
        }
        return soft && softRef != nullptr ? softRef : lightsRef;
    };

    // An unresolvable or empty sub-model is passed over without ending the walk, so the index i
    // still matches the bone of each later sub-model.
    for (u32 i = 0; i < group.submodels(); ++i)
    {
        const FileGeomLODGroup lodGroup = ModelFile::Resolve(mImage, group.submodel(), i);
        if (!lodGroup || lodGroup.lods() == 0)
        {
            continue;
        }
        const cMatrix* inst = s.instMat;
        cMatrix subRender = objRender;
        if (s.rigidBones != nullptr)
        {
            // A sub-model of a rigidly animated model: its bone is its
            // instance matrix, its lights are carried into its space (into
            // the view's under specular light, as its normals are).
            inst = &s.rigidBones[i];
            // The culling matrix still belongs to the previous bone at this point, and the
            // primitive tests below would use it if it were not replaced.
            SetVisibility(*inst, s.alt);
            subRender = modelXform * *inst * s.renderMat;
            // All four entries were built from the previous sub-model's bone, so keeping them
            // would draw this sub-model in the other one's place. shadowRef is left alone because
            // the shadow projection is the same for the whole draw.
            matRef = lightsRef = softRef = fogRef = nullptr;
            if (s.lights != nullptr)
            {
                // The inverse is passed as a callable, so it is computed only if
                // TransformDrawLights asks for it. The source is s.lights each time, never the
                // result for the previous bone, so transforms do not pile up.
                cLights::TransformDrawLights(
                    subLights, [inst] { return InvertLightingTransform(*inst); }, s.renderMat, *s.lights);
                drawLights = &subLights;
            }
            params.mModelInstance = inst;
        }
        u32 groupClip = 0;
        f32 near = 0.0f;
        f32 far = 1.0f;
        // Rigid sub-models skip the group test and rely on the primitive tests below. One with a
        // single primitive gets no test at all and is drawn with clip 0 and the range 0 to 1.
        if (s.rigidBones == nullptr &&
            Culling::Object_CalcVisibility_FromSetMat(lodGroup.bounds(), groupClip, near, far) == 0)
        {
            continue;
        }
        u32 level = 0;
        if (lodGroup.lods() > 1 && s.lodCam != nullptr)
        {
            // The level is chosen from the centre of the bounds carried through the instance
            // matrix. inst must therefore be set whenever lodCam is, which holds for each member
            // that calls Draw: it supplies either an instance matrix or bones.
            const cVector c = inst->Apply(lodGroup.bounds().center());
            // quirk: the radius is passed as the squared radius (see FindLOD).
            level = static_cast<u32>(s.lodCam->FindLODIndex(c, lod_radius, lod_max2, lodGroup.lods()));
        }
        const FileGeom geom = ModelFile::Resolve(mImage, lodGroup.lod(), level);
        if (!geom)
        {
            continue;
        }
        const u32 prims = geom.prims();
        for (u32 p = 0; p < prims; ++p)
        {
            const FilePrim prim = ModelFile::Resolve(mImage, geom.prim(), p);
            u32 clip = groupClip;
            // A lone primitive reuses the clip flags and range of the group test. With two or
            // more, each is tested by its own bounds, and the test fills in the clip, near and far
            // used for that primitive.
            if (prims > 1 && Culling::Object_CalcVisibility_FromSetMat(prim.bounds(), clip, near, far) == 0)
            {
                continue;
            }
            const u16 index = prim.material().index();
            const u16 slot = SlotOf(index);
            // Slot 0 stands for no usable material, so the primitive is dropped before anything is
            // added to the scene for it.
            if (slot == 0)
            {
                continue;
            }
            if (s.onlyMaterialType1 && !IsMaterialType1(mImage, group, index))
            {
                continue;
            }
            const void* primHeader = Header(mImage, prim.primitive());
            if (primHeader == nullptr)
            {
                continue;
            }
            // Placed after all the tests that can reject the primitive, so a matrix is added only
            // once something will really use it.
            if (matRef == nullptr)
            {
                matRef = AddFrameMatrix(subRender);
            }
            addShadow();
            // Every per-primitive field is written again here, since params still holds the values
            // of the previous primitive or of a copy list. Without the two fog resets, one fogged
            // primitive would leave the following ones fogged as well.
            params.mMatRef = matRef;
            params.mLights = lightsFor(&prim);
            params.mShadowMapMatRef = shadowRef;
            params.mModelInstance = inst;
            params.mNumInstances = 1;
            params.mFogInfo = nullptr;
            params.mFogmapRef = nullptr;
            const u16 engine = prim.engine_flags();
            if (s.fogmap != nullptr && (engine & kFogFlag) != 0)
            {
                // kFlagged and kRigidFlagged fog each flagged primitive without a test, while
                // kAffected and kFadeFlagged ask the fog map first. The test uses the primitive's
                // stored bounds, with no instance or bone applied.
                bool fogged = s.fog == Fog::kFlagged || s.fog == Fog::kRigidFlagged;
                if (s.fog == Fog::kAffected || s.fog == Fog::kFadeFlagged)
                {
                    fogged = s.fogmap->Affects(prim.bounds());
                }
                if (fogged)
                {
                    // One fog matrix serves all fogged primitives of the draw, or of the sub-model
                    // with rigid bones, because fogRef is cleared there for each bone.
                    if (fogRef == nullptr)
                    {
                        fogRef = AddFrameMatrix(
                            s.rigidBones != nullptr ? modelXform * *inst * s.fogmap->projection : fogProj);
                    }
                    params.mFogInfo = s.fogmap;
                    params.mFogmapRef = fogRef;
                }
            }
            Show(s.shower, slot, primHeader, params, near, far, clip | s.flags | engine, s.colour);
        }

        // The placed copies of the level's instance primitives.
        const u32 copies = geom.instances();
        const u32 instPrims = geom.inst_prims();
        // Copies are placed relative to the instance matrix, so without one there is nothing to
        // place them by.
        if (s.copies == Copies::kNone || copies == 0 || instPrims == 0 || inst == nullptr)
        {
            continue;
        }
        // The list path passes on only the first of the matrix references gathered below, so the
        // matrices have to go in as one unbroken run. The shadow matrix and lights are added
        // before or after this loop, not within it.
        Scene::AlignPrimitive();
        u32 visible = 0;
        // The range starts inverted so that the first visible copy sets both ends. Copies with
        // ranges 0.2 to 0.5 and 0.4 to 0.9 end up sharing 0.2 to 0.9.
        f32 copyNear = 1.0f;
        f32 copyFar = 0.0f;
        // The second limit keeps visible within the copy tables, since visible can never exceed c.
        for (u32 c = 0; c < copies && c < kMaxCopies; ++c)
        {
            const FileBoundEntry cb = ModelFile::Resolve(mImage, geom.instance_model_bounds(), c);
            const FileMatrixEntry cm = ModelFile::Resolve(mImage, geom.instance_to_model(), c);
            u32 clip = 0;
            f32 cn = 0.0f;
            f32 cf = 1.0f;
            if (!cb || !cm || Culling::Object_CalcVisibility_FromSetMat(cb.value(), clip, cn, cf) == 0)
            {
                continue;
            }
            const cMatrix toModel = cm.value();
            const u64* ref = AddFrameMatrix(modelXform * toModel * s.renderMat);
            // When no further matrix can be added the gathering stops, but the copies collected so
            // far are still drawn.
            if (ref == nullptr)
            {
                break;
            }
            // Keeps the copy's own number, because culling closes the gaps in the tables. If copy
            // 1 of 0 to 3 is culled, the table reads 0, 2, 3, and the data of copy 2 sits at
            // position 1.
            s_CopyIndex[visible] = c;
            s_CopyClip[visible] = clip;
            // Copy to model, then model to world. The render matrix above leaves out the instance,
            // which aRenderMat already covers on this path.
            s_CopyWorld[visible] = toModel * *inst;
            s_CopyRender[visible] = ref;
            copyNear = cn < copyNear ? cn : copyNear;
            copyFar = cf > copyFar ? cf : copyFar;
            ++visible;
        }
        if (visible == 0)
        {
            continue;
        }
        addShadow();
        if (s.copies == Copies::kList)
        {
            const u64* copyFog = nullptr;
            if (s.fogmap != nullptr)
            {
                // Starts a second run of matrices, in the same order as the render matrices. Only
                // its first reference is kept, to be passed on the way the first render reference
                // is.
                Scene::AlignPrimitive();
                for (u32 k = 0; k < visible; ++k)
                {
                    const FileMatrixEntry cm =
                        ModelFile::Resolve(mImage, geom.instance_to_model(), s_CopyIndex[k]);
                    const u64* ref = AddFrameMatrix(modelXform * cm.value() * s.fogmap->projection);
                    copyFog = copyFog == nullptr ? ref : copyFog;
                }
            }
            // Each instance primitive becomes one draw for the visible copies together. Each copy
            // names its own primitive header, which is looked up by the copy's original number.
            for (u32 ip = 0; ip < instPrims; ++ip)
            {
                const FilePrimInstance instance = ModelFile::Resolve(mImage, geom.inst_prim(), ip);
                const u16 index = instance.material().index();
                const u16 slot = SlotOf(index);
                if (slot == 0)
                {
                    continue;
                }
                u32 n = 0;
                for (u32 k = 0; k < visible; ++k)
                {
                    const FilePrimInstanceEntry e =
                        ModelFile::Resolve(mImage, instance.instance_primitive(), s_CopyIndex[k]);
                    const void* h = e ? Header(mImage, e.primitive()) : nullptr;
                    if (h != nullptr)
                    {
                        s_CopyPrims[n] = h;
                        s_CopyClip[n] = s_CopyClip[k];
                        ++n;
                    }
                }
                const u8* list =
                    n != 0 ? Scene::AddInstanceListPrimitive(n, s_CopyPrims, s_CopyClip) : nullptr;
                if (list == nullptr)
                {
                    continue;
                }
                params.mMatRef = s_CopyRender[0];
                // A null primitive asks for the plain light set, so copies do not use the
                // soft-diffuse one.
                params.mLights = lightsFor(nullptr);
                params.mShadowMapMatRef = shadowRef;
                params.mModelInstance = s_CopyWorld;
                params.mNumInstances = n;
                const u16 engine = instance.engine_flags();
                // Fogging here depends on the primitive's flag alone; the list path does not ask
                // the fog map whether it reaches the copies.
                const bool fogged = copyFog != nullptr && (engine & kFogFlag) != 0;
                params.mFogInfo = fogged ? s.fogmap : nullptr;
                params.mFogmapRef = fogged ? copyFog : nullptr;
                // No clip flags are merged in here, unlike in the other calls to Show, because
                // each copy's flags already travel in the list.
                Show(s.shower, slot, list, params, copyNear, copyFar, s.flags | engine, s.colour);
            }
            params.mNumInstances = 1;
            params.mModelInstance = inst;
            continue;
        }
        for (u32 k = 0; k < visible; ++k)
        {
            const u32 c = s_CopyIndex[k];
            const u64* copyFog = nullptr;
            bool copyInFog = false;
            // The fog test is made once per copy with the bounds of the whole copy, and its answer
            // holds for all that copy's primitives. The flag of each primitive is checked
            // separately below.
            if (s.fogmap != nullptr && (s.fog == Fog::kFlagged || s.fog == Fog::kFadeFlagged))
            {
                const FileBoundEntry cb = ModelFile::Resolve(mImage, geom.instance_model_bounds(), c);
                copyInFog = s.fogmap->Affects(cb.value());
            }
            for (u32 ip = 0; ip < instPrims; ++ip)
            {
                const FilePrimInstance instance = ModelFile::Resolve(mImage, geom.inst_prim(), ip);
                const u16 index = instance.material().index();
                const u16 slot = SlotOf(index);
                if (slot == 0)
                {
                    continue;
                }
                if (s.onlyMaterialType1 && !IsMaterialType1(mImage, group, index))
                {
                    continue;
                }
                const FilePrimInstanceEntry e = ModelFile::Resolve(mImage, instance.instance_primitive(), c);
                const void* h = e ? Header(mImage, e.primitive()) : nullptr;
                if (h == nullptr)
                {
                    continue;
                }
                const u16 engine = instance.engine_flags();
                params.mMatRef = s_CopyRender[k];
                params.mLights = lightsFor(nullptr);
                params.mShadowMapMatRef = shadowRef;
                params.mModelInstance = &s_CopyWorld[k];
                params.mNumInstances = 1;
                params.mFogInfo = nullptr;
                params.mFogmapRef = nullptr;
                if (copyInFog && (engine & kFogFlag) != 0)
                {
                    // The copy's fog matrix is added at its first flagged primitive and reused for
                    // the rest; a copy without flagged primitives adds none.
                    if (copyFog == nullptr)
                    {
                        const FileMatrixEntry cm = ModelFile::Resolve(mImage, geom.instance_to_model(), c);
                        copyFog = AddFrameMatrix(modelXform * cm.value() * s.fogmap->projection);
                    }
                    params.mFogInfo = s.fogmap;
                    params.mFogmapRef = copyFog;
                }
                // The clip flags are the copy's own, but near and far are the merged range of all
                // the visible copies of the level.
                Show(s.shower, slot, h, params, copyNear, copyFar, s_CopyClip[k] | s.flags | engine,
                     s.colour);
            }
        }
        params.mModelInstance = inst;
    }
    return true;
}

// The skinned counterpart of Draw. It makes one visibility test for the whole model, takes the
// level from the caller, and draws each primitive through the matrix palette, after blendshapes
// have been applied. Placed copies are not drawn here.
bool cModelRender::DrawSkin(const DrawSpec& s)
{
    if (!IsDrawable())
    {
        return false;
    }
    mSceneID = Scene::GetID();
    const FileGeomModelGroup group = GetModel();
    const cMatrix modelXform = group.model_xform();
    const cMatrix objRender = bounds_xyz16 != nullptr ? modelXform * s.renderMat : s.renderMat;
    // The test below reads the stored culling matrix, so kSetFirst has to act before it. In the
    // other two modes the test uses whatever matrix the caller left set.
    if (s.skinVisibility == SkinVisibility::kSetFirst && s.instMat != nullptr)
    {
        SetVisibility(*s.instMat, s.alt);
    }
    u32 clip = 0;
    f32 near = 0.0f;
    f32 far = 1.0f;
    // A model out of view counts as drawn and returns true, and nothing has been added to the
    // scene by then.
    if (s.clipBounds == nullptr ||
        Culling::Object_CalcVisibility_FromSetMat(*s.clipBounds, clip, near, far) == 0)
    {
        return true;
    }
    VRANERSHOWER::VranerShowerParams params(mModulateColor, s.instMat, &modelXform, bounds_xyz16);
    params.mMatPalRef = s.palette;
    params.mSkinScale = 1.0f;
    params.mShadowMapTex = s.shadowTex;
    const u64* matRef = nullptr;
    const u64* lightsRef = nullptr;
    const u64* softRef = nullptr;
    const u64* fogRef = nullptr;
    // Added at once and not on demand as in Draw, since the model has already passed its only
    // visibility test.
    const u64* shadowRef = s.shadowProj != nullptr ? AddFrameMatrix(*s.shadowProj) : nullptr;
    // Null when the table's address lies outside the image. ApplyBlendshapePrimitive then hands
    // back the stored primitives, so the model is drawn without morphing.
    const u8* morphIndex = Table(mImage, group.morphTargetIndex().address());
    // A model with fewer than two levels uses level 0 whatever the caller asked for. Otherwise a
    // sub-model lacking the requested level is skipped and not replaced by a nearby one: at level
    // 2, a sub-model with two levels is left out.
    const u32 level = lods < 2 ? 0u : s.lod;
    for (u32 i = 0; i < group.submodels(); ++i)
    {
        const FileGeomLODGroup lodGroup = ModelFile::Resolve(mImage, group.submodel(), i);
        if (!lodGroup || lodGroup.lods() <= level)
        {
            continue;
        }
        // In this mode each sub-model gets its own matrix entry and, if asked for, its own light
        // entries. The fog and shadow references are kept across sub-models either way.
        if (s.skinAddsPerGroup)
        {
            if (s.skinVisibility == SkinVisibility::kSetPerGroup && s.instMat != nullptr)
            {
                Culling::Object_CalcVisibility_SetMat(*s.instMat);
            }
            matRef = nullptr;
            if (s.skinLightsPerGroup)
            {
                lightsRef = softRef = nullptr;
            }
        }
        const FileGeom geom = ModelFile::Resolve(mImage, lodGroup.lod(), level);
        // The level is checked in the loop condition, so one that cannot be resolved simply has no
        // primitives to visit.
        for (u32 p = 0; geom && p < geom.prims(); ++p)
        {
            const FilePrim prim = ModelFile::Resolve(mImage, geom.prim(), p);
            const u16 index = prim.material().index();
            const u16 slot = SlotOf(index);
            const PRIMITIVE_HEADER* primHeader = ApplyBlendshapePrimitive(prim, s.blend, morphIndex);
            if (slot == 0 || primHeader == nullptr)
            {
                continue;
            }
            if (matRef == nullptr)
            {
                matRef = AddFrameMatrix(objRender);
            }
            if (s.lights != nullptr && lightsRef == nullptr)
            {
                lightsRef = Lights(s.lights);
            }
            const bool soft = s.softDiffusePair && prim.material().soft_diffuse();
            // The extra light copy is added when the first soft-diffuse primitive turns up, and
            // only if the draw has lights. Should that add yield null, the choice below falls back
            // to the plain set.
            if (s.lights != nullptr && soft && softRef == nullptr)
            {
                softRef = Lights(s.lights);
            }
            params.mMatRef = matRef;
            params.mLights = soft && softRef != nullptr ? softRef : lightsRef;
            params.mShadowMapMatRef = shadowRef;
            params.mbonelist = Table(mImage, prim.bone_ref());
            params.mFogInfo = nullptr;
            params.mFogmapRef = nullptr;
            const u16 engine = prim.engine_flags();
            // No reach test is made for skins: every primitive with the flag is fogged, and all
            // share one matrix.
            if (s.fogmap != nullptr && (engine & kFogFlag) != 0)
            {
                if (fogRef == nullptr)
                {
                    fogRef = AddFrameMatrix(modelXform * s.fogmap->projection);
                }
                params.mFogInfo = s.fogmap;
                params.mFogmapRef = fogRef;
            }
            // The clip flags and range come from the single test on the whole model, so they are
            // the same for every primitive.
            Show(s.shower, slot, primHeader, params, near, far, clip | s.flags | engine, s.colour);
        }
    }
    return true;
}

// Returns the primitive to draw: the stored one if no shape has a noticeable weight, otherwise a
// scene copy with the shapes applied one after another. The header in the image is not written to,
// so other draws of the model are unaffected. The result is null only if the stored header cannot
// be resolved.
const PRIMITIVE_HEADER* cModelRender::ApplyBlendshapePrimitive(const FilePrim& prim,
                                                               const float* blendshapeFactor,
                                                               const u8* morphTargetIndex) const
{
    const PRIMITIVE_HEADER* stored = static_cast<const PRIMITIVE_HEADER*>(Header(mImage, prim.primitive()));
    const FilePrimBlendshape shapes = ModelFile::Resolve(mImage, prim.blendshape());
    if (stored == nullptr || morphTargetIndex == nullptr || blendshapeFactor == nullptr || !shapes)
    {
        return stored;
    }
    PRIMITIVE_HEADER* copy = nullptr;
    const u8* tableEnd = mImage.bytes().data() + mImage.size();
    for (u32 j = 0; j < shapes.blendshapes(); ++j)
    {
        // Maps shape j of this primitive to a morph target of the model. With a blendshape base of
        // 4, shape 1 reads table byte 5; if that byte holds 7, the weight is blendshapeFactor[7].
        // The caller's weight array must therefore cover kMaxMorphTargets entries.
        const u8* entry = morphTargetIndex + shapes.blendshape_base() + j;
        if (entry >= tableEnd || *entry >= ModelFile::kMaxMorphTargets)
        {
            continue;
        }
        const f32 weight = blendshapeFactor[*entry];
        const FileBlendshapeEntry shape = ModelFile::Resolve(mImage, shapes.blendshape(), j);
        // Written as a negated comparison so that a NaN weight is skipped too. The absolute value
        // lets negative weights through: -0.5 is applied, while 0.005 is too small to count. The
        // shape's data must lie wholly inside the image.
        if (!(std::fabs(weight) > 0.01f) || !shape || shape.data() == 0 ||
            !mImage.Contains(shape.data(), shape.size()))
        {
            continue;
        }
        // The copy is made at the first shape that passes the checks and shared by the later ones,
        // which add to its result. If no copy can be made, the primitive is drawn unmorphed.
        if (copy == nullptr)
        {
            copy = reinterpret_cast<PRIMITIVE_HEADER*>(Scene::CopyPrimitive(stored));
            if (copy == nullptr)
            {
                return stored;
            }
        }
        PRIMITIVE_BLENDSHAPE blend;
        // Points into the image and does not duplicate the shape data.
        blend.data = Table(mImage, shape.data());
        blend.size = shape.size();
        (void)Scene::ApplyBlendshape(copy, blend, weight);
    }
    return copy != nullptr ? copy : stored;
}

// ---- the members ----------------------------------------------------------

bool cModelRender::Render(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                          const cSceneLights* aLights, const Fogmap* fogmap, u32 aFlags,
                          const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    // The one member that sends its placed copies as lists. Lights and fog map are both optional
    // here, and soft-diffuse primitives use the same light entry as the others.
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = aLights;
    s.fogmap = fogmap;
    s.fog = Fog::kAffected;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kList;
    return Draw(s);
}

// Fades whatever the alpha of aColour is, unlike the rigid and skinned members that switch at 128.
// Copies go one by one, so each primitive of each copy is its own draw.
bool cModelRender::RenderFade(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                              const cSceneLights* aLights, u32 aColour, u32 aFlags,
                              const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                              s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = aLights;
    s.shower = Shower::kFade;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// Like RenderFade with a fog map added, which touches only flagged primitives and copies that it
// reaches.
bool cModelRender::RenderFadeFog(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                                 const cSceneLights* aLights, u32 aColour, const Fogmap& fogmap, u32 aFlags,
                                 const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                 s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = aLights;
    s.fogmap = &fogmap;
    s.fog = Fog::kFadeFlagged;
    s.shower = Shower::kFade;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    // quirk: only materials of type 1 are drawn; a model without any draws
    // nothing and still answers true.
    s.onlyMaterialType1 = true;
    return Draw(s);
}

// Takes its lights by reference, so a set is always present, and gives soft-diffuse primitives
// their own copy of it.
bool cModelRender::RenderLit(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                             const cSceneLights& aLights, u32 aFlags, const cMatrix* lpAltRenderMat,
                             const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// Combines the lights of RenderLit with the colour handling of RenderFade; the walk itself is
// unchanged.
bool cModelRender::RenderLitFade(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                                 const cSceneLights& aLights, u32 aColour, u32 aFlags,
                                 const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                 s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.shower = Shower::kFade;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// Fogs every flagged ordinary primitive without asking the fog map, while a placed copy is fogged
// only if the map reaches its bounds.
bool cModelRender::RenderFogLit(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                                const cSceneLights& aLights, const Fogmap& fogmap, u32 aFlags,
                                const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.fogmap = &fogmap;
    s.fog = Fog::kFlagged;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// Uses the same fog and light rules as RenderFogLit and adds the fade colour.
bool cModelRender::RenderFogLitFade(const cMatrix& aRenderMat, const cMatrix& aInstMat,
                                    const cCamera& aLodCam, const cSceneLights& aLights, u32 aColour,
                                    const Fogmap& fogmap, u32 aFlags, const cMatrix* lpAltRenderMat,
                                    const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.fogmap = &fogmap;
    s.fog = Fog::kFlagged;
    s.shower = Shower::kFade;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// Leaves lights, fog and shadow unset, so Draw passes null references for all three and the colour
// goes to mFlatColour.
bool cModelRender::RenderFlat(const cMatrix& aRenderMat, const cMatrix& aInstMat, const cCamera& aLodCam,
                              u32 aColour, u32 aFlags, const cMatrix* lpAltRenderMat)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lodCam = &aLodCam;
    s.shower = Shower::kFlat;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.copies = Copies::kOneByOne;
    return Draw(s);
}

// aRigidBones must hold one matrix per sub-model, as Draw indexes it by sub-model number. With no
// bones nothing is drawn, and the result tells only whether the model could be.
bool cModelRender::RenderRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                        const cCamera& aLodCam, const cSceneLights* aLights, u32 aColour,
                                        u32 aFlags, const cMatrix* lpAltRenderMat,
                                        const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    if (aRigidBones == nullptr)
    {
        return IsDrawable();
    }
    DrawSpec s{aRenderMat};
    s.rigidBones = aRigidBones;
    s.lodCam = &aLodCam;
    s.lights = aLights;
    s.shower = Shower::kByAlpha;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    return Draw(s);
}

// Has no colour argument, so it takes the plain render path and not the alpha switch of
// RenderRigidAnimation.
bool cModelRender::RenderLitRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                           const cCamera& aLodCam, const cSceneLights& aLights, u32 aFlags,
                                           const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                           s32 aShadowMapTex)
{
    if (aRigidBones == nullptr)
    {
        return IsDrawable();
    }
    DrawSpec s{aRenderMat};
    s.rigidBones = aRigidBones;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    return Draw(s);
}

// The fog matrix contains the bone, so Draw adds one for each sub-model that has a fogged
// primitive. Fogged primitives follow the same alpha switch as the rest.
bool cModelRender::RenderFogRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                           const cCamera& aLodCam, const cSceneLights* aLights, u32 aColour,
                                           const Fogmap& fogmap, u32 aFlags, const cMatrix* lpAltRenderMat,
                                           const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    if (aRigidBones == nullptr)
    {
        return IsDrawable();
    }
    DrawSpec s{aRenderMat};
    s.rigidBones = aRigidBones;
    s.lodCam = &aLodCam;
    s.lights = aLights;
    s.fogmap = &fogmap;
    s.fog = Fog::kRigidFlagged;
    s.shower = Shower::kByAlpha;
    s.colour = aColour;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    return Draw(s);
}

// Joins the lights of RenderLitRigidAnimation with the per-bone fog matrices of
// RenderFogRigidAnimation.
bool cModelRender::RenderFogLitRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                              const cCamera& aLodCam, const cSceneLights& aLights,
                                              const Fogmap& fogmap, u32 aFlags, const cMatrix* lpAltRenderMat,
                                              const cMatrix* apShadowMapProjMat, s32 aShadowMapTex)
{
    if (aRigidBones == nullptr)
    {
        return IsDrawable();
    }
    DrawSpec s{aRenderMat};
    s.rigidBones = aRigidBones;
    s.lodCam = &aLodCam;
    s.lights = &aLights;
    s.softDiffusePair = true;
    s.fogmap = &fogmap;
    s.fog = Fog::kRigidFlagged;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    return Draw(s);
}

// The visibility test runs against the matrix the caller has set beforehand; the instance matrix
// is only set afterwards, once per sub-model. Matrix and light entries are added anew for each
// sub-model.
bool cModelRender::RenderSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod,
                              const cSceneLights* aLights, u32 aColour, const cMatrix* aMatrixPalette,
                              const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                              const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                              s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lod = aLod;
    s.lights = aLights;
    s.shower = Shower::kByAlpha;
    s.colour = aColour;
    s.palette = aMatrixPalette;
    s.blend = aBlendshapeFactor;
    s.clipBounds = &aClipBounds;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.skinVisibility = SkinVisibility::kSetPerGroup;
    s.skinAddsPerGroup = true;
    s.skinLightsPerGroup = true;
    return DrawSkin(s);
}

// Sets the culling matrix itself before the test, so the caller need not. The second light copy is
// considered only when the model is marked as having soft-diffuse materials.
bool cModelRender::RenderLitSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod,
                                 const cSceneLights& aLights, const cMatrix* aMatrixPalette,
                                 const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                                 const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                 s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lod = aLod;
    s.lights = &aLights;
    s.softDiffusePair = mHasSoftDiffuse;
    s.palette = aMatrixPalette;
    s.blend = aBlendshapeFactor;
    s.clipBounds = &aClipBounds;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.skinVisibility = SkinVisibility::kSetFirst;
    return DrawSkin(s);
}

// Follows RenderLitSkin in culling and lights, but always fades by aColour, without the alpha
// switch of RenderSkin.
bool cModelRender::RenderLitFadeSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod,
                                     const cSceneLights& aLights, u32 aColour, const cMatrix* aMatrixPalette,
                                     const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                                     const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                     s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lod = aLod;
    s.lights = &aLights;
    s.softDiffusePair = mHasSoftDiffuse;
    s.shower = Shower::kFade;
    s.colour = aColour;
    s.palette = aMatrixPalette;
    s.blend = aBlendshapeFactor;
    s.clipBounds = &aClipBounds;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.skinVisibility = SkinVisibility::kSetFirst;
    return DrawSkin(s);
}

// Expects the caller's culling matrix for its test, as RenderSkin does. There are no lights to
// renew per sub-model, so only the matrix is added again.
bool cModelRender::RenderFlatSkin(const cMatrix& aRenderMat, const cMatrix& aInstMat, u32 aLod, u32 aColour,
                                  const cMatrix* aMatrixPalette, const float* aBlendshapeFactor,
                                  const cBound& aClipBounds, u32 aFlags)
{
    DrawSpec s{aRenderMat};
    s.instMat = &aInstMat;
    s.lod = aLod;
    s.shower = Shower::kFlat;
    s.colour = aColour;
    s.palette = aMatrixPalette;
    s.blend = aBlendshapeFactor;
    s.clipBounds = &aClipBounds;
    s.flags = aFlags;
    s.skinVisibility = SkinVisibility::kSetPerGroup;
    s.skinAddsPerGroup = true;
    return DrawSkin(s);
}

// Takes no instance matrix, so params carries a null one and the culling matrix must already be
// set by the caller before this runs.
bool cModelRender::RenderFogSkin(const cMatrix& aRenderMat, u32 aLod, const cSceneLights* aLights,
                                 u32 aColour, const Fogmap& fogmap, const cMatrix* aMatrixPalette,
                                 const float* aBlendshapeFactor, const cBound& aClipBounds, u32 aFlags,
                                 const cMatrix* lpAltRenderMat, const cMatrix* apShadowMapProjMat,
                                 s32 aShadowMapTex)
{
    DrawSpec s{aRenderMat};
    s.lod = aLod;
    s.lights = aLights;
    s.softDiffusePair = true;
    s.fogmap = &fogmap;
    s.fog = Fog::kFlagged;
    s.shower = Shower::kByAlpha;
    s.colour = aColour;
    s.palette = aMatrixPalette;
    s.blend = aBlendshapeFactor;
    s.clipBounds = &aClipBounds;
    s.flags = aFlags;
    s.alt = lpAltRenderMat;
    s.shadowProj = apShadowMapProjMat;
    s.shadowTex = aShadowMapTex;
    s.skinVisibility = SkinVisibility::kCaller;
    return DrawSkin(s);
}

// ---- shadow receiving -------------------------------------------------------

namespace
{
// The values shared by all receivers of one DrawShadow call. Its references point at that call's
// locals and arguments, so it must not be kept after the call.
struct Receiver
{
    const Bytes::ConsoleImage& image;
    const cMatrix& modelXform;
    const cMatrix& viewproj;
    const cMatrix& shadowproj;
    short material;
    u32 colour;
    const Fogmap* fogmap;
};

// One base primitive onto which the shadow falls.
void Receive(const Receiver& r, const void* primHeader, u16 engine, u32 clip, const u64* matRef,
             const u64* shadowRef, const cBound& fogBounds, const cMatrix& fogXform)
{
    Scene::PrimitiveParameters rec;
    rec.Init();
    // The primitive's clip flags are merged in after the cleared bits are removed, so they cannot
    // be stripped along with them. A header from which no record can be built drops the receiver.
    if (!PrimitiveRecord::Init(rec, static_cast<const unsigned long*>(primHeader),
                               (engine & ~kReceiverClearedBits) | clip | 0x8000u))
    {
        return;
    }
    // The first matrix places the primitive on screen, the second projects the shadow onto it.
    // Both must start from the same space as the primitive.
    rec.matref1 = FrameAddress(matRef);
    rec.matref2 = FrameAddress(shadowRef);
    rec.rgba = r.colour;
    rec.flags |= 0x48u;
    // Fog needs the scene-wide switch, a fog map, the primitive's flag and a map that reaches the
    // bounds. If one of these is missing, or no fog image type suits the material, control falls
    // through to the plain receiver.
    if (Scene::MultiTextureFog != 0 && r.fogmap != nullptr && (engine & kFogFlag) != 0 &&
        r.fogmap->Affects(fogBounds))
    {
        short fogMaterial = -1;
        const FogImageType type = r.fogmap->GetFogImageType(r.material, fogMaterial);
        if (type < FOG_IMAGE_INVALID)
        {
            const u64* fogRef = AddFrameMatrix(fogXform * r.fogmap->projection);
            Scene::AddFogPrimitive(r.material, fogMaterial, primHeader, rec,
                                   reinterpret_cast<const u8*>(matRef), nullptr, nullptr,
                                   reinterpret_cast<const u8*>(fogRef), r.fogmap->rgba,
                                   type == FOG_IMAGE_ALPHATEST ? 1u : 0u, rec.flags);
            // The fogged form replaces the plain one; going on would add the same receiver twice.
            return;
        }
    }
    Scene::AddPrimitive(r.material, rec);
}

bool Overlaps(const cBound& a, const cBound& shadow, bool vertical)
{
    if (vertical)
    {
        // In vertical mode the shadow reaches down without limit. For a shadow spanning y 2 to 5,
        // a floor at -10 to -9 still counts if it overlaps in x and z, while a ceiling starting at
        // 6 does not.
        return a.min.y <= shadow.max.y && a.overlaps_xz(shadow);
    }
    return a.overlaps(shadow);
}
} // namespace

// Draws the base primitives of level 0 again as shadow receivers where they meet the shadow's
// bounds. World mode uses an identity instance, a different culling test, and includes placed
// copies.
bool cModelRender::DrawShadow(const cMatrix& viewproj, const cMatrix* aInstMat, const cMatrix& shadowproj,
                              short material, const cBound& shadow_bounds, u32 colour, const Fogmap* fogmap,
                              bool world, bool vertical)
{
    if (!IsDrawable())
    {
        return false;
    }
    mSceneID = Scene::GetID();
    const FileGeomModelGroup group = GetModel();
    const cMatrix modelXform = group.model_xform();
    // A vertical shadow drops the fog map here, so Receive adds only plain receivers for it.
    const Receiver r{mImage, modelXform, viewproj, shadowproj, material, colour, vertical ? nullptr : fogmap};
    cMatrix identity;
    identity.BuildIdentity();
    const cMatrix& inst = aInstMat != nullptr ? *aInstMat : identity;
    if (!world)
    {
        Culling::Object_CalcVisibility_SetMat(inst);
    }
    // Hides which culling test applies. Only the clip flags are handed back; the near and far
    // values of the object test are discarded.
    auto visible = [&](const cBound& b, u32& clip)
    {
        f32 n = 0.0f;
        f32 f = 1.0f;
        return world ? Culling::World_CalcVisibility(b, clip) != 0
                     : Culling::Object_CalcVisibility_FromSetMat(b, clip, n, f) != 0;
    };
    const u64* matRef = nullptr;
    const u64* shadowRef = nullptr;
    for (u32 i = 0; i < group.submodels(); ++i)
    {
        const FileGeomLODGroup lodGroup = ModelFile::Resolve(mImage, group.submodel(), i);
        const FileGeom geom =
            lodGroup && lodGroup.lods() != 0 ? ModelFile::Resolve(mImage, lodGroup.lod(), 0) : FileGeom();
        // Base primitives among the copies count only in world mode, so an object whose level has
        // nothing but those is skipped early.
        if (!geom || (geom.base_prims() == 0 && (!world || geom.inst_base_prims() == 0)))
        {
            continue;
        }
        cBound levelWorld;
        // The shadow's bounds are compared in world space, so the level's bounds go through the
        // instance matrix first. The visibility test takes the untransformed bounds, because the
        // culling matrix already holds the instance.
        TransformBounds(geom.bounds(), inst, levelWorld);
        u32 levelClip = 0;
        // A rejected level also drops its placed copies, so its bounds must enclose them.
        if (!visible(geom.bounds(), levelClip) || !Overlaps(levelWorld, shadow_bounds, vertical))
        {
            continue;
        }
        // The receivers are the leading primitives of the level. The second limit stops the walk
        // if the base count is larger than the number of primitives.
        for (u32 p = 0; p < geom.base_prims() && p < geom.prims(); ++p)
        {
            const FilePrim prim = ModelFile::Resolve(mImage, geom.prim(), p);
            cBound primWorld;
            TransformBounds(prim.bounds(), inst, primWorld);
            u32 clip = 0;
            const void* primHeader = Header(mImage, prim.primitive());
            if (primHeader == nullptr || !Overlaps(primWorld, shadow_bounds, vertical) ||
                !visible(prim.bounds(), clip))
            {
                continue;
            }
            // Both matrices are added together for the first receiver and serve all sub-models.
            // The instance is not part of either product, so viewproj and shadowproj have to
            // include it already.
            if (matRef == nullptr)
            {
                matRef = AddFrameMatrix(modelXform * viewproj);
                shadowRef = AddFrameMatrix(modelXform * shadowproj);
            }
            Receive(r, primHeader, prim.engine_flags(), clip, matRef, shadowRef, prim.bounds(), modelXform);
        }
        if (!world)
        {
            continue;
        }
        for (u32 c = 0; c < geom.instances(); ++c)
        {
            const FileBoundEntry cb = ModelFile::Resolve(mImage, geom.instance_model_bounds(), c);
            const FileMatrixEntry cm = ModelFile::Resolve(mImage, geom.instance_to_model(), c);
            u32 clip = 0;
            // Copy bounds are compared with the shadow directly. That works because copies are
            // handled only in world mode, where the callers pass no instance and model space is
            // world space.
            if (!cb || !cm || !Overlaps(cb.value(), shadow_bounds, vertical) || !visible(cb.value(), clip))
            {
                continue;
            }
            const cMatrix copyXform = modelXform * cm.value();
            const u64* copyRef = AddFrameMatrix(copyXform * viewproj);
            const u64* copyShadow = AddFrameMatrix(copyXform * shadowproj);
            for (u32 ip = 0; ip < geom.inst_base_prims() && ip < geom.inst_prims(); ++ip)
            {
                const FilePrimInstance instance = ModelFile::Resolve(mImage, geom.inst_prim(), ip);
                const FilePrimInstanceEntry e = ModelFile::Resolve(mImage, instance.instance_primitive(), c);
                const void* primHeader = e ? Header(mImage, e.primitive()) : nullptr;
                if (primHeader != nullptr)
                {
                    // The fog test gets the bounds of the whole copy, not of the single primitive.
                    Receive(r, primHeader, instance.engine_flags(), clip, copyRef, copyShadow, cb.value(),
                            copyXform);
                }
            }
        }
    }
    return true;
}

// The object form: culled through aInstMat, and its placed copies receive no shadow.
bool cModelRender::RenderShadow(const cMatrix& viewproj, const cMatrix& aInstMat, const cMatrix& shadowproj,
                                short shadow_material, const cBound& shadow_bounds, u32 shadow_colour,
                                const Fogmap* fogmap)
{
    return DrawShadow(viewproj, &aInstMat, shadowproj, shadow_material, shadow_bounds, shadow_colour, fogmap,
                      false, false);
}

// The null instance makes DrawShadow use the identity, so the model must already be stored in
// world space.
bool cModelRender::RenderWorldShadow(const cMatrix& viewproj, const cMatrix& shadowproj,
                                     short shadow_material, const cBound& shadow_bounds, u32 shadow_colour,
                                     const Fogmap* fogmap)
{
    return DrawShadow(viewproj, nullptr, shadowproj, shadow_material, shadow_bounds, shadow_colour, fogmap,
                      true, false);
}

// Ignores how far below the shadow a surface lies, as long as the two overlap in x and z.
bool cModelRender::RenderWorldVerticalShadow(const cMatrix& viewproj, const cMatrix& shadowproj,
                                             const cBound& shadow_bounds, short shadowmat, u32 shadow_colour)
{
    return DrawShadow(viewproj, nullptr, shadowproj, shadowmat, shadow_bounds, shadow_colour, nullptr, true,
                      true);
}

// ---- silhouettes ------------------------------------------------------------

namespace
{
// Adds one primitive in a single colour with a material given by the caller, not the primitive's
// own. It uses no lights and no shadow map.
void Silhouette(short material, const void* primHeader, const u64* matRef, u32 colour, u32 flags,
                const cMatrix* palette, const u8* boneList)
{
    Scene::PrimitiveParameters rec;
    rec.Init();
    if (!PrimitiveRecord::Init(rec, static_cast<const unsigned long*>(primHeader), flags))
    {
        return;
    }
    rec.matref1 = FrameAddress(matRef);
    rec.rgba = colour;
    // A null palette means the primitive is not skinned, and boneList is then ignored.
    if (palette != nullptr)
    {
        (void)PrimitiveRecord::SetSkinned(rec, palette, boneList);
    }
    rec.flags |= 0x8u;
    Scene::AddPrimitive(material, rec);
}
// Calls fn(sub-model index, primitive) for every primitive of each
// sub-model's least detailed level.
template <typename Fn>
void EachLeastDetailedPrim(const Bytes::ConsoleImage& image, const FileGeomModelGroup& group, Fn&& fn)
{
    for (u32 i = 0; i < group.submodels(); ++i)
    {
        const FileGeomLODGroup lodGroup = ModelFile::Resolve(image, group.submodel(), i);
        if (!lodGroup || lodGroup.lods() == 0)
        {
            continue;
        }
        // Levels run from most to least detailed, so a sub-model with three levels uses index 2.
        // The count is taken per sub-model, and the test for zero above keeps the index from going
        // below 0.
        const FileGeom geom = ModelFile::Resolve(image, lodGroup.lod(), lodGroup.lods() - 1);
        for (u32 p = 0; geom && p < geom.prims(); ++p)
        {
            fn(i, ModelFile::Resolve(image, geom.prim(), p));
        }
    }
}
} // namespace

// Makes no visibility test and skips no primitive for its material, since the given material
// replaces it. Note the order of the last two arguments: colour before flags here, flags before
// colour in the two members below. Both are u32, so a swap would compile.
bool cModelRender::RenderSilhouette(const cMatrix& aRenderMat, short material, u32 aColour, u32 aFlags)
{
    if (!IsDrawable())
    {
        return false;
    }
    const FileGeomModelGroup group = GetModel();
    const u64* matRef = nullptr;
    EachLeastDetailedPrim(mImage, group,
                          [&](u32, const FilePrim& prim)
                          {
                              const void* primHeader = Header(mImage, prim.primitive());
                              if (primHeader == nullptr)
                              {
                                  return;
                              }
                              if (matRef == nullptr)
                              {
                                  matRef = AddFrameMatrix(group.model_xform() * aRenderMat);
                              }
                              Silhouette(material, primHeader, matRef, aColour, aFlags | 0x8030u, nullptr,
                                         nullptr);
                          });
    return true;
}

bool cModelRender::RenderSilhouetteSkin(const cMatrix& aRenderMat, short material,
                                        const cMatrix* aMatrixPalette, const float* aBlendshapeFactor,
                                        u32 aFlags, u32 aColour)
{
    if (!IsDrawable())
    {
        return false;
    }
    const FileGeomModelGroup group = GetModel();
    const u8* morphIndex = Table(mImage, group.morphTargetIndex().address());
    const u64* matRef = nullptr;
    EachLeastDetailedPrim(mImage, group,
                          [&](u32, const FilePrim& prim)
                          {
                              // The blendshapes are applied here as well, so the outline follows
                              // the morphed shape and not the stored one.
                              const PRIMITIVE_HEADER* primHeader =
                                  ApplyBlendshapePrimitive(prim, aBlendshapeFactor, morphIndex);
                              if (primHeader == nullptr)
                              {
                                  return;
                              }
                              if (matRef == nullptr)
                              {
                                  matRef = AddFrameMatrix(aRenderMat);
                              }
                              // The bone list belongs to the primitive, while the palette is
                              // shared by the whole model.
                              Silhouette(material, primHeader, matRef, aColour, aFlags | 0x8030u,
                                         aMatrixPalette, Table(mImage, prim.bone_ref()));
                          });
    return true;
}

bool cModelRender::RenderSilhouetteRigidAnimation(const cMatrix& aRenderMat, const cMatrix* aRigidBones,
                                                  short material, u32 aFlags, u32 aColour)
{
    if (!IsDrawable())
    {
        return false;
    }
    mSceneID = Scene::GetID();
    // Missing bones are not a failure: the model is drawable, so the answer is true although
    // nothing is drawn.
    if (aRigidBones == nullptr)
    {
        return true;
    }
    const FileGeomModelGroup group = GetModel();
    const cMatrix modelXform = group.model_xform();
    // One matrix per sub-model, added with its first drawn primitive.
    u32 matSub = ~0u;
    const u64* matRef = nullptr;
    EachLeastDetailedPrim(mImage, group,
                          [&](u32 sub, const FilePrim& prim)
                          {
                              const void* primHeader = Header(mImage, prim.primitive());
                              if (primHeader == nullptr)
                              {
                                  return;
                              }
                              // matSub starts at ~0u, which matches no sub-model, so the first
                              // drawn primitive always adds a matrix. This relies on
                              // EachLeastDetailedPrim finishing one sub-model before it starts the
                              // next; a mixed order would add matrices over and over.
                              if (matSub != sub)
                              {
                                  matSub = sub;
                                  matRef = AddFrameMatrix(modelXform * aRigidBones[sub] * aRenderMat);
                              }
                              Silhouette(material, primHeader, matRef, aColour, aFlags | 0x8020u, nullptr,
                                         nullptr);
                          });
    return true;
}
