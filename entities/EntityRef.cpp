/*
 * Turns entity ids, names and pointers into registrations with the entity manager, so that reading
 * a reference is only a pointer read through a shared record. The other Register overloads reduce
 * their argument to an id and end in Register(u32) or UnRegister. A module reference holds an
 * entity reference and registers its own search on top of it.
 */
#include "entities/EntityRef.h"

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ElfHash.h"

namespace Entities
{

void EntityRef::Register(u32 entityId)
{
    // Leaves the old record first; entityId is a copy, so registering the id already held still
    // works.
    UnRegister();
    m_Id = entityId;
    if (entityId == kNoEntity)
        return;
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->RegisterEntityRef(this);
}

void EntityRef::Register(Entity* entity)
{
    if (entity == nullptr)
        UnRegister();
    else
        Register(entity->GetId());
}

void EntityRef::Register(const std::string& name)
{
    Register(ELFHASH::BuildHash(name.c_str()));
}

void EntityRef::Register(const char* name)
{
    if (name == nullptr)
        UnRegister();
    else
        Register(ELFHASH::BuildHash(name));
}

void EntityRef::UnRegister()
{
    // The manager is called before the fields are cleared, since it gets only this reference to
    // work from.
    if (m_Id != kNoEntity && m_pEntityRefCache != nullptr)
    {
        if (ManagerEntity* manager = ManagerEntity::GetSingleton())
            manager->UnRegisterEntityRef(this);
    }
    m_Id = kNoEntity;
    m_pEntityRefCache = nullptr;
}

Entity* EntityRef::GetEntity() const
{
    return m_pEntityRefCache != nullptr ? m_pEntityRefCache->pEntity : nullptr;
}

bool EntityRef::operator==(const Entity* entity) const
{
    // Null matches both an unregistered reference and a record whose entity is absent.
    if (m_pEntityRefCache == nullptr)
        return entity == nullptr;
    return m_pEntityRefCache->pEntity == entity;
}

ModuleRefBase::ModuleRefBase(Entity* entity, KindOf::KindOf kindOf,
                             ModuleSearchType::ModuleSearchType searchType, s32 seed)
{
    Init(entity != nullptr ? entity->GetId() : kNoEntity, kindOf, searchType, seed);
}

ModuleRefBase& ModuleRefBase::operator=(const ModuleRefBase& other)
{
    // Without this test, Deinit would reset the id that CopyFrom then reads.
    if (this != &other)
    {
        Deinit();
        CopyFrom(other);
    }
    return *this;
}

void ModuleRefBase::CopyFrom(const ModuleRefBase& other)
{
    Init(other.m_EntityRef.GetId(), other.m_KindOf, other.m_ModuleSearchType, other.m_Seed);
}

void ModuleRefBase::Init(u32 entityId, KindOf::KindOf kindOf, ModuleSearchType::ModuleSearchType searchType,
                         s32 seed)
{
    Deinit();
    m_Seed = seed;
    m_EntityRef.Register(entityId);
    m_pModuleCache = nullptr;
    m_KindOf = kindOf;
    m_ModuleSearchType = searchType;
    // Comes last: the manager receives only this object, so the entity reference and search fields
    // must already be set.
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->RegisterModuleRef(this);
}

void ModuleRefBase::Deinit()
{
    // The module search goes before the entity reference, because its record hangs under the
    // entity's.
    if (m_pModuleCache != nullptr)
    {
        if (ManagerEntity* manager = ManagerEntity::GetSingleton())
            manager->UnRegisterModuleRef(this);
        m_pModuleCache = nullptr;
    }
    m_EntityRef.UnRegister();
}

bool ModuleRefBase::operator==(const ModuleBase* module) const
{
    if (m_pModuleCache == nullptr)
        return module == nullptr;
    return m_pModuleCache->pModule == module;
}

} // namespace Entities
