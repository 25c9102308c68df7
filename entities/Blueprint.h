// A blueprint: the shared, read-only description from which entities are
// built, a name, an initial matrix, a kind-of set and an ordered list of
// blueprint modules that the blueprint owns.
//
// The blueprint id is the name hash of the name; the kind-of set is the union of
// the blueprint's own bits and those of its modules and always holds KINDOF_ANY.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/FXParams.h"
#include "entities/Enums/InfoEnums.h"
#include "foundation/math/Matrix.h"
#include "foundation/services/SmallString.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;

class Blueprint
{
public:
    using FXParams = Entities::FXParams;

    explicit Blueprint(const SmallString& name);
    virtual ~Blueprint();
    Blueprint(const Blueprint&) = delete;
    Blueprint& operator=(const Blueprint&) = delete;

    // Appends the module (the blueprint owns it) and adds its kinds.
    void AddBlueprintModule(BlueprintModuleBase* module);
    void ReserveModules(u32 count) { m_BlueprintModuleVec.reserve(count); }
    void TrimMemory() { m_BlueprintModuleVec.shrink_to_fit(); }
    [[nodiscard]] const std::vector<BlueprintModuleBase*>& GetBlueprintModuleVector() const
    {
        return m_BlueprintModuleVec;
    }
    [[nodiscard]] const SmallString& GetName() const { return m_Name; }
    [[nodiscard]] u32 GetNameHash() const { return m_NameHash; }
    void SetInitialMatrix(const cMatrix& matrix) { m_InitialMatrix = matrix; }
    [[nodiscard]] const cMatrix& GetInitialMatrix() const { return m_InitialMatrix; }
    [[nodiscard]] const KindOfBits& GetKindOfBitSet() const { return m_KindOfBitSet; }
    // Adds bits; never clears one.
    void SetKindOfBitSet(const KindOfBits& bits) { m_KindOfBitSet |= bits; }
    // quirk: the diagonal of the initial matrix, not the lengths of its axes, so
    // a rotated matrix gives a wrong scale; the blueprints are built for it.
    [[nodiscard]] cVector GetScale() const
    {
        return cVector(m_InitialMatrix.xa.x, m_InitialMatrix.ya.y, m_InitialMatrix.za.z);
    }

    // Execute (StopExecute) of every module in order; a null params stands for
    // a default set without a bone name.
    virtual void Execute(Entity& entity, u32 seed, const FXParams* params) const;
    virtual void StopExecute(Entity& entity, u32 seed, const FXParams* params) const;
    // Executes only the modules of one seed group: those whose seed is the
    // nearest to wantedSeed (the first module found wins ties). The distance is
    // taken on wrapped 32-bit differences, so distant seeds cannot overflow.
    void ExecuteWithSeed(Entity& entity, u32 seed, s32 wantedSeed, const FXParams* params) const;

    // A new blueprint of that name ("Blueprint Clone") with this one's matrix,
    // kinds and copies of all its modules; null when a module cannot be copied.
    // The clone is not registered.
    [[nodiscard]] std::unique_ptr<Blueprint> Clone(const SmallString& newName) const;

private:
    std::vector<BlueprintModuleBase*> m_BlueprintModuleVec;
    SmallString m_Name;
    u32 m_NameHash;
    cMatrix m_InitialMatrix;
    KindOfBits m_KindOfBitSet;
};

} // namespace Entities
