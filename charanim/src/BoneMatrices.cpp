/*
 * Turns one evaluated animation frame into a model-space matrix per bone, written into the view's
 * boneMatrices buffer. Start collects the skeleton's bones and frame slots into a Pass; a first
 * walk in index order then multiplies a bone's local transform by the parent matrix already in the
 * buffer, so parents have to come before their children. Bones bound to another bone hold a
 * placeholder until a second walk places them. Two more entry points use the same buffer: one
 * fills it with the bind pose, one copies a single matrix out.
 */
#include "charanim/src/BoneMatrices.h"

#include <cstring>

#include "foundation/math/FloatArrayMath.h"

namespace
{

using Matrix = f32[4][4];
using Jx::KZV::Bone;
using Jx::KZV::kMaxBones;

constexpr s32 kBindAnimated = 1;
constexpr s32 kBindFixed = 2;
constexpr s32 kBindFollow = 3;

const ChrCntl_Transform kIdentity{{0, 0, 0, 1}, {0, 0, 0, 1}};

void LocalMatrix(const ChrCntl_Transform& t, Matrix out)
{
    Quat_ToMatrix34(t.rotation, out);
    out[3][0] = t.translation[0];
    out[3][1] = t.translation[1];
    out[3][2] = t.translation[2];
    out[3][3] = 1.0f;
}

// out = local · parent (out may be neither).
void Product(const Matrix local, const Matrix parent, Matrix out)
{
    // The local matrix goes in as four row vectors, which are multiplied by the parent one by one.
    vec4flt_mat44fltMultiplyList44(parent, &local[0][0], &out[0][0], 4);
}

// What the builder reads of the character for one skeleton and model.
struct Pass
{
    ChrCntl_AnimViewInfo_s* view;
    Bone bones[kMaxBones];
    s32 slots[kMaxBones];
    s32 count = 0;
    Matrix root;

    // Entry `index` of the character's bindings, or the identity.
    ChrCntl_Transform Binding(s32 index) const
    {
        const ChrCntl_ChrInfo_s& chr = *view->character;
        if (index < 0 || index >= chr.numSkeletonBindings)
            return kIdentity;
        Bytes::ByteReader r = Jx::KZV::Character_Element(chr.skeletonBindings, index).Get(chr.image);
        ChrCntl_Transform t;
        for (f32& f : t.rotation)
            f = r.befloat();
        for (f32& f : t.translation)
            f = r.befloat();
        return r.ok() ? t : kIdentity;
    }

    // The bone's local transform by its bind type; a bone not driven by the
    // frame leaves the identity in its frame entry.
    ChrCntl_Transform Local(s32 i, ChrCntl_AnimFrame& frame, bool& follows) const
    {
        const s32 slot = slots[i];
        const bool inFrame = slot >= 0 && slot < CHRCNTL_ANIMFRAME_MAX_BONES;
        // A fixed bone takes its transform from the character's binding table and leaves its frame
        // entry as it was. A follow bone reports itself through follows, which starts the second
        // walk, and passes for an identity until then; its children are composed with that
        // placeholder and are not rebuilt.
        switch (bones[i].bindType)
        {
        case kBindAnimated:
            return inFrame ? frame.transform[slot] : kIdentity;
        case kBindFixed:
            return Binding(bones[i].bindTableIdx);
        case kBindFollow:
            follows = true;
            [[fallthrough]];
        default:
            if (inFrame)
                frame.transform[slot] = kIdentity;
            return kIdentity;
        }
    }

    // The root's scale for a root bone (or one whose parent comes later).
    const f32 (*Parent(s32 i) const)[4]
    {
        const s32 parent = bones[i].parent;
        // Only parents with a lower index have been written in this walk; a higher one would still
        // hold an older matrix. Bone 5 with parent 2 reads boneMatrices[2]; with parent 7 or -1 it
        // reads root.
        return parent >= 0 && parent < i ? view->boneMatrices[parent] : root;
    }

    void Build(s32 i, ChrCntl_AnimFrame& frame, bool& follows)
    {
        Matrix local;
        LocalMatrix(Local(i, frame, follows), local);
        Matrix out;
        Product(local, Parent(i), out);
        std::memcpy(view->boneMatrices[i], out, sizeof(Matrix));
    }

    // With kAfterParent the modifier is laid over the finished matrix; otherwise it replaces parts
    // of the local transform before the parent is applied.
    void BuildModified(s32 i, const ChrCntl_BoneMod_s& mod, ChrCntl_AnimFrame& frame, bool& follows)
    {
        const ChrCntl_Transform t = Local(i, frame, follows);
        const ChrCntl_Transform& by = mod.transform != nullptr ? *mod.transform : kIdentity;
        Matrix local;
        LocalMatrix(t, local);
        Matrix plain;
        Product(local, Parent(i), plain);
        if (mod.preModMatrix != nullptr)
            std::memcpy(mod.preModMatrix, plain, sizeof(Matrix));
        Matrix out;
        if ((mod.flags & ChrCntl_BoneMod_s::kAfterParent) != 0)
        {
            std::memcpy(out, plain, sizeof(Matrix));
            if ((mod.flags & ChrCntl_BoneMod_s::kRotation) != 0)
            {
                Matrix r;
                Quat_ToMatrix34(by.rotation, r);
                vec4flt_ZeroW1(r[3]);
                if ((mod.flags & ChrCntl_BoneMod_s::kTranslation) != 0)
                    vec4flt_Copy3(by.translation, r[3]);
                // With r on the left, its translation passes through the bone's axes and scale: if
                // plain scales by 2, an offset of (1, 0, 0) moves the bone 2 units along its own x
                // axis. The branch without a rotation adds the offset in model space and moves it
                // 1.
                Product(r, plain, out);
            }
            else if ((mod.flags & ChrCntl_BoneMod_s::kTranslation) != 0)
            {
                vec4flt_Add4(out[3], by.translation, out[3]);
                // The addition also summed the fourth components, so w is put back; 1 + 1 would
                // leave 2 there and upset later products.
                out[3][3] = plain[3][3];
            }
        }
        else
        {
            ChrCntl_Transform replaced = t;
            if ((mod.flags & ChrCntl_BoneMod_s::kRotation) != 0)
                vec4flt_Copy4(by.rotation, replaced.rotation);
            Matrix parent;
            std::memcpy(parent, Parent(i), sizeof(Matrix));
            if ((mod.flags & ChrCntl_BoneMod_s::kTranslation) != 0)
            {
                vec4flt_Copy4(by.translation, replaced.translation);
                // Clearing the position in the copy leaves the buffer's parent intact for its
                // other children. The new translation then counts from the model origin: under an
                // unrotated, unscaled parent at (5, 0, 0), a translation of (1, 2, 0) puts the
                // bone at (1, 2, 0), not (6, 2, 0).
                vec4flt_Zero3(parent[3]);
            }
            LocalMatrix(replaced, local);
            Product(local, parent, out);
        }
        std::memcpy(view->boneMatrices[i], out, sizeof(Matrix));
    }
};

void SetIdentity(Matrix m)
{
    mat44flt_Identify44(m);
}

// The view's current skeleton, its bones and slots; false when there is none
// or it does not fit the view's matrices.
bool Start(ChrCntl_AnimViewInfo_s* view, Pass& pass, Jx::KZV::Skeleton& skeleton)
{
    if (view == nullptr || view->boneMatrices == nullptr ||
        !ChrCntl_AnimView_GetCurrentSkeleton(view, skeleton) || skeleton.numBones > view->maxBones)
    {
        return false;
    }
    pass.view = view;
    pass.count = skeleton.numBones;
    return Jx::KZV::Character_ReadBones(view->character, skeleton, view->modelIndex, pass.count, pass.bones,
                                        pass.slots);
}

} // namespace

void ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(ChrCntl_AnimViewInfo_s* viewInfo,
                                                       ChrCntl_AnimFrameRef* frameRef)
{
    static Pass s_Pass; // one view is evaluated at a time
    Pass& pass = s_Pass;
    Jx::KZV::Skeleton skeleton;
    if (frameRef == nullptr || !Start(viewInfo, pass, skeleton))
        return;
    ChrCntl_AnimFrame& frame = frameRef->frame;
    SetIdentity(pass.root);
    pass.root[0][0] = pass.root[1][1] = pass.root[2][2] = viewInfo->uniformScale;

    // m_WorldBone is a frame slot, so it is first turned into a skeleton index; -1 means no
    // re-rooting.
    s32 world = -1;
    for (s32 i = 0; viewInfo->m_WorldBone > -1 && i < pass.count && world < 0; ++i)
    {
        if (pass.slots[i] == viewInfo->m_WorldBone)
            world = i;
    }
    bool follows = false;
    const s32 mods = viewInfo->boneMods != nullptr ? viewInfo->numBoneMods : 0;
    if (mods > 0)
    {
        s32 c = 0;
        for (s32 i = 0; i < pass.count; ++i)
        {
            // One cursor runs through the modifiers beside the bones and moves on only when the
            // current one's slot comes up, enabled or not. With modifiers for slots 4 and 9, a
            // bone of slot 9 that came before slot 4 would be built without its modifier.
            const ChrCntl_BoneMod_s* mod =
                c < mods && c < Jx::KZV::kBoneMods ? &viewInfo->boneMods[c] : nullptr;
            const bool here = mod != nullptr && mod->boneIndex == pass.slots[i];
            if (here && (mod->flags & ChrCntl_BoneMod_s::kEnabled) != 0)
                pass.BuildModified(i, *mod, frame, follows);
            else
                pass.Build(i, frame, follows);
            if (here)
                ++c;
        }
    }
    else
    {
        for (s32 i = 0; i < pass.count; ++i)
        {
            pass.Build(i, frame, follows);
            if (i != world)
                continue;
            // The matrix is saved before the walk up overwrites it. With the parent chain 3, 1, 0
            // and world bone 3, these three become the identity, and a child 4 of bone 3 gets its
            // bare local matrix, without the view's uniform scale.
            std::memcpy(viewInfo->m_WorldTransform, viewInfo->boneMatrices[i], sizeof(Matrix));
            // The world bone and its ancestors become the identity, so its
            // subtree is built relative to it.
            for (s32 up = i, steps = 0; up >= 0 && up <= i && steps <= i; up = pass.bones[up].parent, ++steps)
                SetIdentity(viewInfo->boneMatrices[up]);
        }
    }
    // Sources have their first-walk matrices by now, but a source that is itself a follow bone has
    // its final one only when its index is lower.
    if (follows)
    {
        for (s32 i = 0; i < pass.count; ++i)
        {
            const Bone& bone = pass.bones[i];
            if (bone.bindType != kBindFollow)
                continue;
            Matrix offset;
            LocalMatrix(pass.Binding(bone.bindTableIdx), offset);
            Matrix source;
            if (bone.bindSourceIdx >= 0 && bone.bindSourceIdx < pass.count)
                std::memcpy(source, viewInfo->boneMatrices[bone.bindSourceIdx], sizeof(Matrix));
            else
                SetIdentity(source);
            Product(offset, source, viewInfo->boneMatrices[i]);
        }
    }
    const s32 shapes = viewInfo->numBlendShapes < CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES
                           ? viewInfo->numBlendShapes
                           : CHRCNTL_ANIMFRAME_MAX_BLENDSHAPES;
    for (s32 k = 0; k < shapes; ++k)
        viewInfo->aMorphTargetCtrl[k] = frame.blendShapeWeight[k];
}

void ChrCntl_BuildMatrices_SetAnimationFrameMatricesToBindPose(ChrCntl_AnimViewInfo_s* viewInfo)
{
    Jx::KZV::Skeleton skeleton;
    if (viewInfo == nullptr || viewInfo->boneMatrices == nullptr ||
        !ChrCntl_AnimView_GetCurrentSkeleton(viewInfo, skeleton) || skeleton.numBones > viewInfo->maxBones)
    {
        return;
    }
    const Bytes::ConsoleImage& image = viewInfo->character->image;
    Bytes::ByteReader r = skeleton.invBindMats.Get(image, static_cast<u32>(skeleton.numBones));
    // ok() is asked before a matrix is read, so a reader that failed at the start leaves the
    // buffer unchanged.
    for (s32 i = 0; i < skeleton.numBones && r.ok(); ++i)
    {
        Matrix inverse;
        for (auto& row : inverse)
        {
            for (f32& f : row)
                f = r.befloat();
        }
        mat44flt_InvertNormalized44(inverse, viewInfo->boneMatrices[i]);
    }
}

bool ChrCntl_BuildMatrices_GetBoneMatrix(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[4][4])
{
    // The index is held against the buffer's size, not the current skeleton's bone count; an index
    // between the two answers true with whatever the buffer holds there.
    if (viewInfo == nullptr || (viewInfo->flags & CHRCNTL_VIEW_SKIP_ADVANCE) != 0 ||
        viewInfo->boneMatrices == nullptr || index < 0 || index >= viewInfo->maxBones)
    {
        SetIdentity(out);
        return false;
    }
    std::memcpy(out, viewInfo->boneMatrices[index], sizeof(Matrix));
    return true;
}

void ChrCntl_BuildMatrices_LocalMatrix(const ChrCntl_Transform& t, f32 out[4][4])
{
    LocalMatrix(t, out);
}
