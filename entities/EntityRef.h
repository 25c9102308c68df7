// Self-resolving references to an entity by id and to one of its modules by
// kind, search type and seed.
//
// References share records kept by the entity manager: one EntityRefCache per
// referenced id (in bucket id & 1023), holding the entity while one with that id
// is in the manager's table, and under it one ModuleSearchCache per distinct
// search, holding the module found. A reference made before its entity exists
// resolves once the entity is added, becomes null when it is deleted and
// resolves again to a new entity of the same name. Records live while a
// reference holds them; the manager frees all of them when it clears every
// entity. The manager must exist while references are registered. Main thread
// only.
#pragma once

#include <string>

#include "entities/Enums/KindOf.h"
#include "entities/ModuleBase.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;

struct ModuleSearchCache
{
    ModuleSearchType::ModuleSearchType searchType;
    KindOf::KindOf kindOf;
    ModuleBase* pModule;
    ModuleSearchCache* pNext;
    s32 seed;
    s32 refCount;
};

struct EntityRefCache
{
    u32 id;
    Entity* pEntity;
    s32 refCount;
    ModuleSearchCache* pFirstModuleRef;
};

class EntityRef
{
public:
    EntityRef() = default;
    EntityRef(const EntityRef& other) { Register(other); }
    EntityRef& operator=(const EntityRef& other)
    {
        if (this != &other)
            Register(other);
        return *this;
    }
    virtual ~EntityRef() { UnRegister(); }

    void Register(u32 entityId);
    void Register(Entity* entity);
    void Register(const std::string& name);
    void Register(const char* name);
    void Register(const EntityRef& other) { Register(other.m_Id); }
    void UnRegister();

    [[nodiscard]] Entity* GetEntity() const;
    [[nodiscard]] u32 GetId() const { return m_Id; }
    [[nodiscard]] EntityRefCache* GetCache() const { return m_pEntityRefCache; }
    bool operator==(const Entity* entity) const;

    u32 m_Id = kNoEntity;
    EntityRefCache* m_pEntityRefCache = nullptr;
};

class ModuleRefBase
{
public:
    ModuleRefBase() = default;
    ModuleRefBase(u32 entityId, KindOf::KindOf kindOf, ModuleSearchType::ModuleSearchType searchType,
                  s32 seed)
    {
        Init(entityId, kindOf, searchType, seed);
    }
    ModuleRefBase(Entity* entity, KindOf::KindOf kindOf, ModuleSearchType::ModuleSearchType searchType,
                  s32 seed);
    ModuleRefBase(const ModuleRefBase& other) { CopyFrom(other); }
    ModuleRefBase& operator=(const ModuleRefBase& other);
    virtual ~ModuleRefBase() { Deinit(); }

    void Init(u32 entityId, KindOf::KindOf kindOf, ModuleSearchType::ModuleSearchType searchType, s32 seed);
    void Deinit();

    [[nodiscard]] ModuleBase* GetModule() const { return m_pModuleCache ? m_pModuleCache->pModule : nullptr; }
    bool operator!() const { return GetModule() == nullptr; }
    bool operator==(const ModuleBase* module) const;

    ModuleSearchCache* m_pModuleCache = nullptr;
    KindOf::KindOf m_KindOf = KindOf::KINDOF_NONE;
    ModuleSearchType::ModuleSearchType m_ModuleSearchType = ModuleSearchType::ModuleSearchType_TOTAL;
    EntityRef m_EntityRef;
    s32 m_Seed = kAnySeed;

private:
    void CopyFrom(const ModuleRefBase& other);
};

// A module reference typed for one module class; the module found must be of
// that class.
template <typename T> class ModuleRef : public ModuleRefBase
{
public:
    using ModuleRefBase::ModuleRefBase;
    [[nodiscard]] T GetModule() const { return static_cast<T>(ModuleRefBase::GetModule()); }
};

} // namespace Entities
