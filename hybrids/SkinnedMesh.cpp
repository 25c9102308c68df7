/*
 * Gives an animated character its skin and feeds that skin from an animation view: a bone pose and
 * blend-shape weights, each through its own bridge variable. SetResource comes first,
 * BindAnimation then declares both variables, points the skin at them and names their elements,
 * and UpdateAnimation writes the current values on each call. Without a skin these calls do
 * nothing. The bone half lives in two free functions that take any bone writer, so it can be used
 * without a SkinnedMesh. A subordinate mesh holds only a skin made under a parent skin.
 */
#include "hybrids/SkinnedMesh.h"

#include <algorithm>
#include <cstring>

#include "charanim/src/AnimView.h"
#include "charanim/src/Character.h"
#include "charanim/src/Lookup.h"
#include "charanim/src/MotionBank.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/detail/IdentifierBytes.h"
#include "renderframework/Models/ModelSkinManager.h"

namespace
{

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

cModelSkinManager& Skins()
{
    return *cModelSkinManager::GetSingleton();
}

// The bones of the view's current skeleton (0 without one) and the
// skeleton itself.
u32 SkeletonBones(const ChrCntl_AnimViewInfo_s* view, Jx::KZV::Skeleton& skeleton)
{
    // A negative count is refused before the cast, which would turn -1 into 4294967295. A nonzero
    // result also proves that view is not null; DefineSkinBoneNames relies on this.
    if (view == nullptr || !ChrCntl_AnimView_GetCurrentSkeleton(view, skeleton) || skeleton.numBones < 0)
        return 0;
    return static_cast<u32>(skeleton.numBones);
}

// The character's blend shapes (none before the version that has them).
u32 BlendShapeCount(const ChrCntl_ChrInfo_s* character)
{
    if (character == nullptr || character->version < SkinnedMesh::kBlendShapeVersion ||
        character->mNumBlendShapes < 0)
        return 0;
    return static_cast<u32>(character->mNumBlendShapes);
}

// Blend shape i's element name: what follows the last '.' of its name; ""
// for a name that is null or does not lie in the character's data.
const char* BlendShapeElementName(const ChrCntl_ChrInfo_s& character, u32 i)
{
    // The name table holds 32-bit big-endian addresses, not text. Entry i is read first, and only
    // a successful read is resolved to a string within the image.
    Bytes::ByteReader word =
        Jx::KZV::Character_Element(character.mBlendShapeNames, static_cast<s32>(i)).Get(character.image);
    const u32 address = word.be32();
    const char* name = word.ok() ? Jx::KZV::MotionBank_StringAt(character.image, address) : nullptr;
    if (name == nullptr)
        return "";
    // "face.smile" gives "smile", and a name without a dot is used whole. The result points into
    // the name itself; nothing is copied.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : name;
}

} // namespace

// ---- SkinnedMesh -----------------------------------------------------------------------------

void SkinnedMesh::SetResource(const ResourceIdentifier& id, const char* nodeName)
{
    // Gives up the earlier skin first, so the resource can be set again at any time.
    RemoveResource();
    m_pSkin = Skins().Create(HybridDetail::IdentifierBytes(id).Get(), 0);
    const char* node = nodeName != nullptr ? nodeName : "";
    // A longer name is cut to kNodeNameChars, leaving the last element for the terminator. The
    // kept name serves SetClipNode and SetLightNode; BindAnimation uses the name passed to it.
    const std::size_t length = std::min<std::size_t>(std::strlen(node), kNodeNameChars);
    std::memcpy(m_NodeName, node, length);
    m_NodeName[length] = '\0';
}

void SkinnedMesh::RemoveResource()
{
    // Only the skin is given up here; the two pose writers keep their variables until they are
    // created again or destroyed.
    if (m_pSkin != nullptr)
        Skins().Destroy(m_pSkin);
    m_pSkin = nullptr;
}

bool SkinnedMesh::IsLoaded() const
{
    // A skin that exists but whose asset is still loading counts as not loaded.
    return m_pSkin != nullptr && m_pSkin->mAsset.IsLoaded();
}

const char* SkinnedMesh::GetModelName() const
{
    const char* name = m_pSkin != nullptr ? Skins().GetModelName(m_pSkin) : nullptr;
    return name != nullptr ? name : "UNKNOWN";
}

void SkinnedMesh::SetLightingType(long type)
{
    if (m_pSkin != nullptr)
        Skins().SetLightingType(m_pSkin, static_cast<cModelSkinManager::eLightingType>(type));
}

void SkinnedMesh::SetSpecularLevel(long level)
{
    if (m_pSkin != nullptr)
        Skins().SetSpecularLevel(m_pSkin, static_cast<s32>(level));
}

void SkinnedMesh::SetWorldIndex(long index)
{
    if (m_pSkin != nullptr)
        Skins().SetWorldIndex(m_pSkin, static_cast<u32>(index));
}

void SkinnedMesh::SetHidden(bool hidden)
{
    if (m_pSkin != nullptr)
        Skins().SetHiddenFlag(m_pSkin, hidden ? 1u : 0u);
}

void SkinnedMesh::SetRigidAnimation(bool rigid)
{
    if (m_pSkin != nullptr)
        Skins().SetRigidAnimationFlag(m_pSkin, rigid ? 1u : 0u);
}

void SkinnedMesh::SetClipNode(const char* element)
{
    if (m_pSkin != nullptr)
        Skins().SetClipLocator(m_pSkin, m_NodeName, element, Now());
}

void SkinnedMesh::SetLightNode(const char* element)
{
    if (m_pSkin != nullptr)
        Skins().SetLightLocator(m_pSkin, m_NodeName, element, Now());
}

void SkinnedMesh::BindAnimation(const ChrCntl_AnimViewInfo_s* view, const char* nodeName)
{
    if (m_pSkin == nullptr || view == nullptr || nodeName == nullptr)
        return;
    Jx::KZV::Skeleton skeleton;
    // The size is fixed by the skeleton current at this moment. If the view later changes to one
    // with more bones, UpdatePose sends just those that fit until the animation is bound again.
    m_Bones.Create(nodeName, "BONESTACK", cSkinBones::GetSize(SkeletonBones(view, skeleton)), true);
    // Always the full record size, so the number of shapes may change without a new declaration.
    m_BlendShapes.Create(nodeName, "BLENDSHAPES", kBlendShapeBytes, false);
    Skins().SetNode(m_pSkin, nodeName, "BONESTACK", "BLENDSHAPES", Now());
    // Needs the bone variable created above, since it defines the array on that writer.
    DefineSkinBoneNames(m_pSkin, view, m_Bones);

    // A null character gives 0 here, so the loop below never reads through it. Entries of
    // shapeNames from shapes on stay unset and are not declared.
    const u32 shapes = std::min(BlendShapeCount(view->character), kMaxNamedBlendShapes);
    const char* shapeNames[kMaxNamedBlendShapes];
    for (u32 i = 0; i < shapes; ++i)
        shapeNames[i] = BlendShapeElementName(*view->character, i);
    m_BlendShapes.DefineArray("WEIGHTS", shapes, shapeNames);
}

void SkinnedMesh::UpdateAnimation(ChrCntl_AnimViewInfo_s* view, bool teleport)
{
    if (m_pSkin == nullptr || view == nullptr)
        return;
    WriteSkinPose(m_Bones, m_WorldFrame, view, teleport);

    const u32 shapes = BlendShapeCount(view->character);
    // The count goes back into the view too, which is why the view is not const here.
    view->numBlendShapes = static_cast<s16>(shapes);
    cSkinBlendShapes weights;
    weights.BuildZero();
    weights.mCount = shapes;
    // Copies the view's whole control array whatever the count, so mWeights must be at least that
    // large. Without shapes the weights stay as BuildZero left them.
    if (shapes != 0)
        std::memcpy(weights.mWeights, view->aMorphTargetCtrl, sizeof(view->aMorphTargetCtrl));
    if (teleport)
        m_BlendShapes.UpdateForTeleport(weights);
    else
        m_BlendShapes.Update(weights);
}

// ---- What a skin's pose variables are declared and written with ------------------------------

void DefineSkinBoneNames(const cModelSkin* skin, const ChrCntl_AnimViewInfo_s* view,
                         PruvoWriterSkinBones& writer)
{
    Jx::KZV::Skeleton skeleton;
    const u32 bones = SkeletonBones(view, skeleton);
    // Slot i names the model bone that animation bone i drives; a model bone
    // the skeleton does not know leaves its slot empty, and of two model
    // bones of one name the later wins.
    constexpr u32 kSlots = SkinnedMesh::kMaxNamedBones;
    constexpr u32 kChars = SkinnedMesh::kBoneNameChars;
    const u32 named = std::min(bones, kSlots);
    char slots[kSlots][kChars + 1] = {};
    // The table is fetched only when there are bones, because view may be null otherwise.
    const Bytes::ByteReader table = bones != 0
                                        ? skeleton.boneIndexLookupTable.Get(view->character->image, bones)
                                        : Bytes::ByteReader::Failed();
    // j counts model bones while the slot comes from the lookup: if model bone 2 is found at
    // animation index 5, its name goes into slot 5. With no skin or no readable table the array is
    // still defined, with empty names.
    for (u32 j = 0; j < named && table.ok() && skin != nullptr; ++j)
    {
        const char* name = Skins().GetBoneName(skin, j);
        if (name == nullptr)
            continue;
        const s32 index = ChrCntl_IndexLookup_IndexFromName(name, table.data(), static_cast<s32>(named));
        // The index is the character's data: one past the array names nothing.
        if (index < 0 || static_cast<u32>(index) >= named)
            continue;
        // Pads a short name with zeros, so nothing of a longer earlier name remains in the slot,
        // and cuts a long one at kChars.
        std::strncpy(slots[index], name, kChars);
        slots[index][kChars] = '\0';
    }
    const char* names[kSlots];
    // These pointers lead into the local slots and end with this function.
    for (u32 i = 0; i < kSlots; ++i)
        names[i] = slots[i];
    writer.DefineArray("BONES", named, names);
}

void WriteSkinPose(PruvoWriterSkinBones& writer, const cMatrix& root, const ChrCntl_AnimViewInfo_s* view,
                   bool teleport)
{
    // The view holds maxBones matrices; a skeleton of more poses those.
    Jx::KZV::Skeleton skeleton;
    u32 bones = std::min(SkeletonBones(view, skeleton), cSkinBones::kMaxBones);
    // Reads through view untested, so callers must pass one, as UpdateAnimation ensures.
    if (view->boneMatrices == nullptr || view->maxBones < 0)
        bones = 0;
    // The smallest limit wins: a skeleton of 120 bones in a view with room for 100 gives 100. With
    // 0 bones the root and a zero count are still written.
    bones = std::min(bones, static_cast<u32>(std::max(view->maxBones, 0)));
    // Guards the raw copy below, which takes the view's matrices as cMatrix byte for byte.
    static_assert(sizeof(cMatrix) == sizeof(view->boneMatrices[0]));
    cMatrix pose[cSkinBones::kMaxBones];
    if (bones != 0)
        std::memcpy(static_cast<void*>(pose), view->boneMatrices, bones * sizeof(cMatrix));
    // The bone writer has no teleport call of its own, so a teleport writes the same pose twice.
    for (int write = 0; write < (teleport ? 2 : 1); ++write)
        writer.UpdatePose(root, pose, bones);
}

// ---- SkinnedMeshSubordinate ------------------------------------------------------------------

void SkinnedMeshSubordinate::SetResource(cModelSkin& parent, const ResourceIdentifier& id,
                                         const char* nodeName)
{
    // As with the main skin, the old one goes first. The parent must already exist, since it is
    // taken by reference.
    RemoveResource();
    m_pSkinSub = Skins().CreateSubordinate(HybridDetail::IdentifierBytes(id).Get(), parent, nodeName);
}

void SkinnedMeshSubordinate::RemoveResource()
{
    if (m_pSkinSub != nullptr)
        Skins().Destroy(m_pSkinSub);
    m_pSkinSub = nullptr;
}

void SkinnedMeshSubordinate::SetHidden(bool hidden)
{
    if (m_pSkinSub != nullptr)
        Skins().SetHiddenFlag(m_pSkinSub, hidden ? 1u : 0u);
}

bool SkinnedMeshSubordinate::IsLoaded() const
{
    // Tracks this skin's own asset, whatever the state of the parent's.
    return m_pSkinSub != nullptr && m_pSkinSub->mAsset.IsLoaded();
}
