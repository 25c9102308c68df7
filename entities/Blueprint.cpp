#include "entities/Blueprint.h"

#include "foundation/core/ElfHash.h"

namespace Entities
{

Blueprint::Blueprint(const SmallString& name)
    : m_Name(name.c_str(), SmallString::STRING_DYNAMIC), m_NameHash(ELFHASH::BuildHash(name.c_str()))
{
    m_InitialMatrix.BuildIdentity();
    m_KindOfBitSet.set(KindOf::KINDOF_ANY);
}

Blueprint::~Blueprint()
{
    for (BlueprintModuleBase* module : m_BlueprintModuleVec)
        delete module;
}

void Blueprint::AddBlueprintModule(BlueprintModuleBase* module)
{
    if (module == nullptr)
        return;
    m_BlueprintModuleVec.push_back(module);
    m_KindOfBitSet |= module->GetKindOfBitSet();
}

} // namespace Entities
