// The generic animation module, as far as containment, the aggregates and the
// natives need it: bone look-ups and root-to-bone matrices, the speed factor,
// the scale and the pause. No character is loaded until the character runtime
// lands, so no name is a bone, every bone matrix is the identity, there is no
// animation state to start (the current one is -1 and has no name), the
// animation has no frames and stands at frame -1, and nothing is left to play:
// the animation and its transition count as complete. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleAnimateGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleAnimateGeneric() { SetKindOf(KindOf::KINDOF_ANIMATE); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleAnimateGeneric>(
            "GeneratedBlueprintModuleAnimateGeneric");
    }
    ModuleBase* InstantiateModule(Entity& entity) override;
};

class ModuleAnimateGeneric : public ModuleBase, public Script::IAnimateView
{
public:
    // The character runtime's fixed raw rate, frames a second.
    static constexpr f32 kRawFramesPerSecond = 59.94f;

    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}

    // Locators first, then bones; false (index -1) without a character.
    bool GetBoneIdFromName(const std::string& name, BoneIdentifier& out) const
    {
        (void)name;
        out.m_Index = -1;
        return false;
    }
    // The bone's matrix relative to the character's root; identity without a
    // character, for index -1 and for an index past the bones.
    bool GetRootToBoneMatrixById(const BoneIdentifier& bone, cMatrix& out) const
    {
        (void)bone;
        out.BuildIdentity();
        return true;
    }

    [[nodiscard]] s32 GetBoneIdFromName(const char* name) const override
    {
        BoneIdentifier bone;
        (void)GetBoneIdFromName(std::string(name != nullptr ? name : ""), bone);
        return bone.m_Index;
    }
    [[nodiscard]] cMatrix GetRootToBoneMatrix(s32 bone) const override
    {
        cMatrix out;
        (void)GetRootToBoneMatrixById(BoneIdentifier{false, bone}, out);
        return out;
    }
    void StartAnimationById(s32, bool, bool) override {}
    [[nodiscard]] s32 GetCurrentAnimation() const override { return -1; }
    void SetAnimSpeed(f32 factor) override { m_AnimSpeed = factor; }
    [[nodiscard]] f32 GetAnimSpeed() const override { return m_AnimSpeed; }
    [[nodiscard]] f32 GetNumFrames() const override { return 0.0f; }
    [[nodiscard]] f32 GetCurrentFrame() const override { return -1.0f; }
    [[nodiscard]] f32 GetAnimRawFPS() const override { return kRawFramesPerSecond; }
    void SetScale(f32 scale) override { m_Scale = scale; }
    [[nodiscard]] f32 GetScale() const override { return m_Scale; }
    void PauseAnimation() override { m_Paused = true; }
    void UnpauseAnimation() override { m_Paused = false; }
    [[nodiscard]] bool IsPaused() const { return m_Paused; }
    [[nodiscard]] bool IsAnimationComplete() const override { return true; }
    [[nodiscard]] bool IsTransitionComplete() const override { return true; }
    [[nodiscard]] const char* GetCurrentAnimationName() const override { return nullptr; }

    f32 m_Scale = 1.0f;
    f32 m_AnimSpeed = 1.0f;
    bool m_Paused = false;
};

inline ModuleBase* BlueprintModuleAnimateGeneric::InstantiateModule(Entity& entity)
{
    return new ModuleAnimateGeneric(this, entity);
}

} // namespace Entities
