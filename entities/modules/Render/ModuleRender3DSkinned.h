// The skinned render module: an entity drawn as a character model whose bones
// its animation module (KINDOF_ANIMATE, the same seed) poses.
//
// The module owns the skin. The animation module binds its animation view to
// it, and after every step hands it the world frame (scaled by the skin's
// scale and by the render modifier's diagonal) and the pose; the module's own
// render update only follows activation (an active module of an entity in
// the world is shown, any other hidden) and passes a linked fade on, unless
// the entity is on the fader's exclusion list. The two fast shadow kinds write
// a shadow locator ("shadowLoc") under the entity or, with ShadowFromBone,
// under the named bone; no ground is queried, so a ray-cast shadow sits at the
// top of its ray. The render data lives under the node the rigid-mesh modules
// use. A model id that names no loaded model leaves a module that draws
// nothing. Main thread only.
#pragma once

#include <string>

#include "entities/modules/Animate/AnimatedSkin.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Render/ModuleRenderBase.h"
#include "entities/modules/RenderDataNode.h"
#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/SkinnedMesh.h"

class cPruvoWriter;

namespace Entities
{

class BlueprintModuleRender3DSkinned final : public BlueprintModuleRender3DBase
{
public:
    BlueprintModuleRender3DSkinned() { SetKindOf(KindOf::KINDOF_RENDER_3D_SKINNED); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_ModelId;
    bool m_RigidFlag = false;
    f32 m_SpecularLevel = 0.0f;
    bool m_FogEnabled = true;
    f32 m_ClipScale = 1.0f;
    bool m_ShadowFromBone = false;
    std::string m_ShadowFromBoneName;
};

class ModuleRender3DSkinned final : public ModuleRender3DBase, public AnimatedSkin
{
public:
    ModuleRender3DSkinned(BlueprintModuleRender3DSkinned* blueprint, Entity& entity);
    ~ModuleRender3DSkinned() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetHiddenFlag(bool hidden) override;
    void SetShadow(u32 type) override;
    void SetHideShadowsFlag(bool hide) override;
    void RemoveEntityFader() override;
    cModelRender* GetModelRender() override;
    void UpdateModMapLighting(u32 colour) override;

    // What the animation module asks of its skin.
    void SetScale(f32 scale) override { m_Scale = scale; }
    [[nodiscard]] bool IsSkinLoaded() const override { return m_SkinnedMesh.IsLoaded(); }
    [[nodiscard]] const char* GetSkinModelName() const override { return m_SkinnedMesh.GetModelName(); }
    [[nodiscard]] const char* GetSkinNodeName() const override { return m_Node; }
    void BindAnimation(ChrCntl_AnimViewInfo_s& view, const char* node) override
    {
        m_SkinnedMesh.BindAnimation(&view, node);
    }
    // The frame the bones are placed in (the entity's world matrix for null),
    // then the blob shadow.
    void UpdateWorldFrame(const cMatrix* frame);
    void UpdateWorldFrame(const cMatrix& world) override { UpdateWorldFrame(&world); }
    void UpdateAnimation(ChrCntl_AnimViewInfo_s& view) override
    {
        m_SkinnedMesh.UpdateAnimation(&view, false);
    }

    [[nodiscard]] const BlueprintModuleRender3DSkinned& Data() const
    {
        return *static_cast<const BlueprintModuleRender3DSkinned*>(m_pBlueprint);
    }

    SkinnedMesh m_SkinnedMesh;
    f32 m_Scale = 1.0f;
    cPruvoWriter* m_pPruvoWriter = nullptr;
    BoneIdentifier m_ShadowBoneId; // resolved on first use
    bool m_ShadowFromBone = false;
    std::string m_ShadowFromBoneName;

private:
    void SetMeshResource(const ResourceIdentifier& id);
    void UpdateFade();
    void ProcessBlobShadow();
    // The shadow bone's matrix relative to the character's root, when the
    // shadow follows a bone the animation module of this seed knows.
    bool ShadowBone(cMatrix& rootToBone);
    [[nodiscard]] bool UsesFastShadow() const
    {
        return m_ShadowsType == SHADOW_FAST_BLOB || m_ShadowsType == SHADOW_FAST_SQUARE;
    }

    char m_Node[kRenderDataNodeSize] = {};
};

std::span<const Registration::ModuleTypeRow> RenderSkinnedModuleTypes();

} // namespace Entities
