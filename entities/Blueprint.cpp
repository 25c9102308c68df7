/*
 * Builds a blueprint, runs its modules on an entity and copies it. The constructor sets the first
 * kind, AddBlueprintModule then grows the module list and the kind set together, and Execute,
 * StopExecute and ExecuteWithSeed walk that list in order without changing the blueprint. The
 * destructor deletes the listed modules, so a module may belong to one blueprint only and Clone
 * has to copy each of them.
 */
#include "entities/Blueprint.h"

#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalOperators.h"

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
    // A null module is dropped here, which is why the walks below call through each entry without
    // a check.
    if (module == nullptr)
        return;
    m_BlueprintModuleVec.push_back(module);
    m_KindOfBitSet |= module->GetKindOfBitSet();
}

void Blueprint::Execute(Entity& entity, u32 seed, const FXParams* params) const
{
    static const FXParams s_Default;
    for (const BlueprintModuleBase* module : m_BlueprintModuleVec)
        module->Execute(entity, seed, params != nullptr ? params : &s_Default);
}

void Blueprint::StopExecute(Entity& entity, u32 seed, const FXParams* params) const
{
    static const FXParams s_Default;
    for (const BlueprintModuleBase* module : m_BlueprintModuleVec)
        module->StopExecute(entity, seed, params != nullptr ? params : &s_Default);
}

void Blueprint::ExecuteWithSeed(Entity& entity, u32 seed, s32 wantedSeed, const FXParams* params) const
{
    static const FXParams s_Default;
    if (m_BlueprintModuleVec.empty())
        return;
    u32 bestDistance = 0x7FFFFFFFu;
    bool found = false;
    s32 best = 0;
    for (const BlueprintModuleBase* module : m_BlueprintModuleVec)
    {
        // A module seed of -3 against a wanted 4 gives 0xFFFFFFF9, which is negative when read as
        // signed and is negated to 7.
        const u32 difference = static_cast<u32>(module->m_Seed) - static_cast<u32>(wantedSeed);
        const u32 distance = static_cast<s32>(difference) < 0 ? 0u - difference : difference;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = module->m_Seed;
            found = true;
        }
    }
    if (!found)
        return;
    // The first pass kept a seed, not a module, so a second pass runs each module that carries it.
    for (const BlueprintModuleBase* module : m_BlueprintModuleVec)
    {
        if (module->m_Seed == best)
            module->Execute(entity, seed, params != nullptr ? params : &s_Default);
    }
}

std::unique_ptr<Blueprint> Blueprint::Clone(const SmallString& newName) const
{
    std::unique_ptr<Blueprint> clone(new ("Blueprint Clone") Blueprint(newName));
    clone->m_InitialMatrix = m_InitialMatrix;
    clone->m_KindOfBitSet = m_KindOfBitSet;
    clone->m_BlueprintModuleVec.reserve(m_BlueprintModuleVec.size());
    for (const BlueprintModuleBase* module : m_BlueprintModuleVec)
    {
        BlueprintModuleBase* copy = module->Clone();
        // The unique_ptr still holds the partial clone, so returning here deletes it along with
        // the modules copied so far.
        if (copy == nullptr)
            return nullptr;
        clone->AddBlueprintModule(copy);
    }
    clone->TrimMemory();
    return clone;
}

} // namespace Entities
