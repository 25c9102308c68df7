// The region data module: a box, an ellipsoid or a cylinder in its entity's
// frame, the test whether a point or an entity lies in it, random points in it,
// and the list of entities of chosen kinds that were inside when the region
// loaded or when they were born.
//
// The region is given by the blueprint's Type (its first letter: 'C' cylinder,
// 'S' ellipsoid, 'N' a region that holds nothing, anything else a box) and Size
// (full extents along the entity's local axes). Entities that move later are not
// followed: the list holds positions at load time and at birth. Spawners place
// entities in regions; the trigger modules derive from the region (their
// blueprints from its blueprint, whose six attributes KILNOR_REGION_ROWS lists
// for a derived table). Main thread only.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "entities/modules/ModuleRows.h"
#include "foundation/math/Vector.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

enum RegionType : s32
{
    Box = 0,
    Sphere = 1,
    Cylinder = 2,
    NullRegion = 3,
};

class BlueprintModuleDataRegion : public BlueprintModuleBase
{
public:
    BlueprintModuleDataRegion() { SetKindOf(KindOf::KINDOF_DATABLOB_REGION); }
    KILNOR_MODULE_FACTORY_DECL;

    // KindOf1 to KindOf4 as a set (KINDOF_NONE and kinds out of range add nothing).
    [[nodiscard]] KindOfBits GetRegionKindOf() const;

    std::string Type;
    s32 KindOf1 = KindOf::KINDOF_ANY;
    s32 KindOf2 = KindOf::KINDOF_NONE;
    s32 KindOf3 = KindOf::KINDOF_NONE;
    s32 KindOf4 = KindOf::KINDOF_NONE;
    cVector Size{0.0f, 0.0f, 0.0f, 0.0f};
};

// The region's rows of an attribute table, for Type (a region blueprint or one
// derived from it).
#define KILNOR_REGION_ROWS(Type_)                                                                            \
    KILNOR_ROW(Type_, "Type", Type, "jxstl::string"), KILNOR_ROW(Type_, "KindOf1", KindOf1, "S32"),          \
        KILNOR_ROW(Type_, "KindOf2", KindOf2, "S32"), KILNOR_ROW(Type_, "KindOf3", KindOf3, "S32"),          \
        KILNOR_ROW(Type_, "KindOf4", KindOf4, "S32"), KILNOR_ROW(Type_, "Size", Size, "cVector")

class ModuleDataRegion : public ModuleBase, public Script::IRegionView, public Script::IRegionDataView
{
public:
    ModuleDataRegion(BlueprintModuleDataRegion* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // False while deactivated unless forced, and for an id no entity has.
    virtual bool IsEntityInRegion(u32 entityId, bool force);
    // The natives' test: force stands for including an inactive region.
    [[nodiscard]] bool IsEntityInRegion(u32 entityId, bool includeInactive) const override
    {
        return const_cast<ModuleDataRegion*>(this)->IsEntityInRegion(entityId, includeInactive);
    }
    // False while deactivated unless forced; a null region holds nothing.
    virtual bool IsPointInRegion(const cVector& point, bool force);

    // The contained ids from the newest to the oldest; 0xFFFFFFFF past the end.
    u32 FindFirstEntityInRegion() override;
    u32 FindNextEntityInRegion() override;
    // A world-space point in the region from the non-critical random stream:
    // anywhere in a box, on an ellipsoid's surface, on a cylinder's side; the
    // entity's position for a null region.
    [[nodiscard]] cVector GetRandomPointInRegion() const;
    [[nodiscard]] cVector GetRandomPointInRegion() override
    {
        return static_cast<const ModuleDataRegion*>(this)->GetRandomPointInRegion();
    }

    [[nodiscard]] RegionType GetRegionType() const { return m_RegionType; }
    [[nodiscard]] const std::vector<u32>& GetContainedEntities() const { return m_ContainedVec; }
    [[nodiscard]] BlueprintModuleDataRegion& GetRegionBlueprint() const
    {
        return *static_cast<BlueprintModuleDataRegion*>(m_pBlueprint);
    }

    RegionType m_RegionType;
    std::vector<u32> m_ContainedVec;
    s32 m_CurrentSearchIdx = -1;
    cVector m_Size;

protected:
    // The point in the entity's local frame (no scaling).
    [[nodiscard]] cVector GetUVW(const cVector& point) const;
};

} // namespace Entities
