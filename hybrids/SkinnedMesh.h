// A skin of the render side and the render-data variables that pose it.
//
// SkinnedMesh owns one skin: SetResource asks the skin manager for a skin of
// the model, BindAnimation declares under a node the bone variable
// "BONESTACK" (its array "BONES": element i names the model bone animation
// bone i drives) and the blend-shape variable "BLENDSHAPES" (its array
// "WEIGHTS") for the skeleton an animation view plays, and UpdateAnimation
// writes the view's pose there, placed in the world frame last set. A
// teleporting pose fills both time slots, so the render side does not blend
// from the old pose. Without a skin every setter, binding and pose does
// nothing.
//
// SkinnedMeshSubordinate is an extra model (an accessory) skinned by another
// skin's bones.
//
// The names come from the character and the model as loaded: a bone index
// the skeleton's look-up table gives past the array, a name outside the
// character's data or a count past what the variables hold is dropped, never
// followed. Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/PruvoWriters.h"
#include "platform/os/OSTypes.h"

class cModelSkin;
class cModelSkinSubordinate;
struct ChrCntl_AnimViewInfo_s;

class SkinnedMesh
{
public:
    static constexpr u32 kNodeNameChars = 127;
    // Bones and blend shapes named in the arrays, and a bone name's room.
    static constexpr u32 kMaxNamedBones = 127;
    static constexpr u32 kBoneNameChars = 24;
    static constexpr u32 kMaxNamedBlendShapes = 127;
    // The blend-shape variable: a count and 64 weights.
    static constexpr u32 kBlendShapeBytes = 260;
    // Blend shapes come with this version of the character data.
    static constexpr s32 kBlendShapeVersion = 26;

    SkinnedMesh() = default;
    ~SkinnedMesh() { RemoveResource(); }
    SkinnedMesh(const SkinnedMesh&) = delete;
    SkinnedMesh& operator=(const SkinnedMesh&) = delete;

    // Replaces any skin by one of the model; its node name is kept (cut to
    // kNodeNameChars) for the clip and light locators.
    void SetResource(const ResourceIdentifier& id, const char* nodeName);
    // The skin goes (the pose variables go with the mesh).
    void RemoveResource();
    [[nodiscard]] bool IsValid() const { return m_pSkin != nullptr; }
    [[nodiscard]] bool IsLoaded() const;
    // "UNKNOWN" without a skin.
    [[nodiscard]] const char* GetModelName() const;

    // The root of the next pose (the skin is told through it).
    void SetWorldFrame(const cMatrix& frame) { m_WorldFrame = frame; }
    [[nodiscard]] const cMatrix& GetWorldFrame() const { return m_WorldFrame; }
    void SetLightingType(long type);
    void SetSpecularLevel(long level);
    void SetWorldIndex(long index);
    void SetHidden(bool hidden);
    void SetRigidAnimation(bool rigid);
    // The skin's clip and light locators read the element under the node.
    void SetClipNode(const char* element);
    void SetLightNode(const char* element);

    // Declares the pose variables under nodeName for the view's current
    // skeleton and binds the skin's readers to them.
    void BindAnimation(const ChrCntl_AnimViewInfo_s* view, const char* nodeName);
    // The view's bones under the world frame, and its blend-shape weights
    // (the view's blend-shape count is set to the character's).
    void UpdateAnimation(ChrCntl_AnimViewInfo_s* view, bool teleport);

    cModelSkin* m_pSkin = nullptr;
    cMatrix m_WorldFrame{cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 0, 1)};
    PruvoWriterSkinBones m_Bones;
    PruvoWriterSkinBlendShapes m_BlendShapes;
    char m_NodeName[kNodeNameChars + 1] = {};
};

// Declares the bone array "BONES" through the writer for the view's current
// skeleton: element i names the skin model's bone that animation bone i
// drives (at most kMaxNamedBones, each name cut to kBoneNameChars).
void DefineSkinBoneNames(const cModelSkin* skin, const ChrCntl_AnimViewInfo_s* view,
                         PruvoWriterSkinBones& writer);
// Writes the view's bone matrices, placed under root, once or (for a
// teleport) into both time slots.
void WriteSkinPose(PruvoWriterSkinBones& writer, const cMatrix& root, const ChrCntl_AnimViewInfo_s* view,
                   bool teleport);

class SkinnedMeshSubordinate
{
public:
    SkinnedMeshSubordinate() = default;
    ~SkinnedMeshSubordinate() { RemoveResource(); }
    SkinnedMeshSubordinate(const SkinnedMeshSubordinate&) = delete;
    SkinnedMeshSubordinate& operator=(const SkinnedMeshSubordinate&) = delete;

    // Replaces any model by one of the identifier on the parent's bones.
    void SetResource(cModelSkin& parent, const ResourceIdentifier& id, const char* nodeName);
    void RemoveResource();
    void SetHidden(bool hidden);
    [[nodiscard]] bool IsValid() const { return m_pSkinSub != nullptr; }
    [[nodiscard]] bool IsLoaded() const;

    cModelSkinSubordinate* m_pSkinSub = nullptr;
};
