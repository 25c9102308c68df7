// The generic animation module, as far as containment and the aggregates need
// it: bone look-ups and root-to-bone matrices. No character is loaded until the
// character runtime lands, so no name is a bone and every bone matrix is the
// identity. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "foundation/math/Matrix.h"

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

class ModuleAnimateGeneric : public ModuleBase
{
public:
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
};

inline ModuleBase* BlueprintModuleAnimateGeneric::InstantiateModule(Entity& entity)
{
    return new ModuleAnimateGeneric(this, entity);
}

} // namespace Entities
