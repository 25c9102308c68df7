/*
 * Tests whether points and entities lie inside a box, sphere or cylinder that moves with its
 * entity, and keeps a list of contained entities of chosen kinds. LoadPostProcess fills that list
 * from the entities already present, then birth and death messages maintain it, and
 * FindFirstEntityInRegion and FindNextEntityInRegion walk it with a cursor kept in the module.
 * Containment tests first bring the point into the entity's local axes with GetUVW, while
 * GetRandomPointInRegion goes the other way, from local to world.
 */
#include "entities/modules/DataBlob/ModuleDataRegion.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/core/ElfHash.h"
#include "foundation/services/RandomNumberManager.h"

namespace Entities
{
namespace
{

// Only the first letter counts, and case matters: "Sphere" gives Sphere, but "sphere", an empty
// string or any unknown name gives Box.
RegionType RegionTypeOf(const std::string& type)
{
    switch (type.empty() ? '\0' : type[0])
    {
    case 'C':
        return Cylinder;
    case 'S':
        return Sphere;
    case 'N':
        return NullRegion;
    default:
        return Box;
    }
}

// (c / h)², where a flat extent holds only its own plane.
float AxisTerm(float c, float h)
{
    // This avoids dividing by zero. The value 2 is above the limit of 1 that the sphere and
    // cylinder sums are held to, so one point off a flat axis is rejected whatever the other axes
    // add.
    if (h == 0.0f)
        return c == 0.0f ? 0.0f : 2.0f;
    const float q = c / h;
    return q * q;
}

// Without a random number manager the draw falls back to min, so a box then yields its lowest
// corner each time.
float NonCriticalDraw(float min, float max)
{
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    return random != nullptr ? random->NonCriticalFRand(min, max) : min;
}

// A unit direction; a zero draw stands for the local x axis.
void Normalise(float& a, float& b, float& c)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    // Written as a negated test so that a NaN length takes this branch as well as a zero one.
    if (!(length > 0.0f))
    {
        a = 1.0f, b = 0.0f, c = 0.0f;
        return;
    }
    a /= length, b /= length, c /= length;
}

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsBlueprintModuleDataRegion[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDataRegion),
    KILNOR_REGION_ROWS(BlueprintModuleDataRegion),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoBlueprintModuleDataRegion;

const Registration::ModuleTypeRow kDataBlobTypes[] = {
    {2, 1, "BlueprintModuleDataRegion", &s_InfoBlueprintModuleDataRegion,
     &BlueprintModuleDataRegion::Construct, nullptr, s_VarsBlueprintModuleDataRegion},
};

} // namespace

std::span<const Registration::ModuleTypeRow> DataBlobModuleTypes()
{
    return kDataBlobTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleDataRegion, ModuleDataRegion)

KindOfBits BlueprintModuleDataRegion::GetRegionKindOf() const
{
    // Unset or out-of-range kinds are skipped, and a kind given twice sets the same bit. If none
    // remains, the set is empty and HandleMessage ignores every birth and death.
    KindOfBits bits;
    for (const s32 kind : {KindOf1, KindOf2, KindOf3, KindOf4})
    {
        if (kind >= 0 && kind < KindOf::KindOf_TOTAL && kind != KindOf::KINDOF_NONE)
            bits.set(static_cast<size_t>(kind));
    }
    return bits;
}

ModuleDataRegion::ModuleDataRegion(BlueprintModuleDataRegion* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_RegionType(RegionTypeOf(blueprint->Type)), m_Size(blueprint->Size)
{
}

bool ModuleDataRegion::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    if (id != KilnorMessage::MESSAGE_ENTITY_BIRTH && id != KilnorMessage::MESSAGE_ENTITY_DEATH)
        return false;
    const u32* entityId = GetPayload<u32>(message);
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (entityId == nullptr || manager == nullptr)
        return false;
    // The entity's kinds are read from the entity itself, so a death can be processed only while
    // the manager still finds it.
    const Entity* entity = manager->FindEntity(*entityId);
    if (entity == nullptr || (entity->GetKindOfBitSet() & GetRegionBlueprint().GetRegionKindOf()).none())
        return false;
    if (id == KilnorMessage::MESSAGE_ENTITY_BIRTH)
    {
        // Membership is decided by the position at birth; this handler does not look again when
        // the entity moves. The test is forced so that an inactive region still records its
        // content.
        if (IsEntityInRegion(*entityId, true))
            m_ContainedVec.push_back(*entityId);
        return false;
    }
    for (auto it = m_ContainedVec.begin(); it != m_ContainedVec.end(); ++it)
    {
        if (*it == *entityId)
        {
            m_ContainedVec.erase(it);
            break;
        }
    }
    return false;
}

void ModuleDataRegion::LoadPostProcess()
{
    if (ManagerEntity::GetSingleton() != nullptr)
    {
        // Entities present before registration will not announce their birth to this module, so
        // they are collected by a scan.
        ManagerEntity::iterator it(GetRegionBlueprint().GetRegionKindOf(), MatchAnyBits);
        for (; !it.end(); ++it)
        {
            if (IsEntityInRegion(it.GetId(), true))
                m_ContainedVec.push_back(it.GetId());
        }
    }
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ENTITY_BIRTH, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ENTITY_DEATH, this);
}

bool ModuleDataRegion::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleDataRegionGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleDataRegion& blueprint = GetRegionBlueprint();
    switch (variableEnumAttributeId)
    {
    case 1:
        kilnishParam = GetScriptHost().RegisterStringLiteral(blueprint.Type.c_str());
        return true;
    case 2:
        kilnishParam = blueprint.KindOf1;
        return true;
    case 3:
        kilnishParam = blueprint.KindOf2;
        return true;
    case 4:
        kilnishParam = blueprint.KindOf3;
        return true;
    case 5:
        kilnishParam = blueprint.KindOf4;
        return true;
    default:
        return false;
    }
}

bool ModuleDataRegion::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleDataRegionSet");
    // A write to the region's own table reports success and changes nothing.
    if (IsTable(variableEnumTypeHash, kSet))
        return true;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleDataRegion::IsEntityInRegion(u32 entityId, bool force)
{
    if (!IsActivated() && !force)
        return false;
    const Entity* entity = FindEntity(entityId);
    if (entity == nullptr)
        return false;
    // Passing force on matters, because IsPointInRegion makes the same activation test again.
    return IsPointInRegion(entity->GetPosition(), force);
}

bool ModuleDataRegion::IsPointInRegion(const cVector& point, bool force)
{
    if (!IsActivated() && !force)
        return false;
    const cVector uvw = GetUVW(point);
    const cVector& size = GetRegionBlueprint().Size;
    // Size holds full extents centred on the entity, so a size of 4 along x accepts local x from
    // -2 to 2.
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    switch (m_RegionType)
    {
    case Box:
        return -hx <= uvw.x && uvw.x <= hx && -hy <= uvw.y && uvw.y <= hy && -hz <= uvw.z && uvw.z <= hz;
    case Sphere:
        return AxisTerm(uvw.x, hx) + AxisTerm(uvw.y, hy) + AxisTerm(uvw.z, hz) <= 1.0f;
    case Cylinder:
        // The cylinder stands along the local y axis and leaves out its upper end: with hy = 2, y
        // = -2 is inside and y = 2 is not. The box includes both ends.
        return -hy <= uvw.y && uvw.y < hy && AxisTerm(uvw.x, hx) + AxisTerm(uvw.z, hz) <= 1.0f;
    case NullRegion:
        break;
    }
    return false;
}

u32 ModuleDataRegion::FindFirstEntityInRegion()
{
    // The search runs from the last entry to the first. With three entries it returns indexes 2, 1
    // and 0, then kNoEntity; an empty list starts at -1 and ends at once. The module has a single
    // cursor, so a second search restarts the first.
    m_CurrentSearchIdx = static_cast<s32>(m_ContainedVec.size()) - 1;
    return FindNextEntityInRegion();
}

u32 ModuleDataRegion::FindNextEntityInRegion()
{
    // The upper bound matters when deaths shorten the list during a search.
    if (m_CurrentSearchIdx < 0 || static_cast<size_t>(m_CurrentSearchIdx) >= m_ContainedVec.size())
    {
        m_CurrentSearchIdx = -1;
        return kNoEntity;
    }
    return m_ContainedVec[static_cast<size_t>(m_CurrentSearchIdx--)];
}

cVector ModuleDataRegion::GetRandomPointInRegion() const
{
    const cMatrix& world = m_Entity.GetWorldMatrix();
    if (m_RegionType == NullRegion)
        return m_Entity.GetPosition();
    const cVector& size = GetRegionBlueprint().Size;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    switch (m_RegionType)
    {
    case Box:
        x = NonCriticalDraw(-hx, hx);
        y = NonCriticalDraw(-hy, hy);
        z = NonCriticalDraw(-hz, hz);
        break;
    case Sphere:
    {
        float a = NonCriticalDraw(-1.0f, 1.0f), b = NonCriticalDraw(-1.0f, 1.0f),
              c = NonCriticalDraw(-1.0f, 1.0f);
        Normalise(a, b, c);
        // The unit direction is scaled by the half extents, so the point lies on the sphere's
        // surface and not in its interior.
        x = a * hx, y = b * hy, z = c * hz;
        break;
    }
    case Cylinder:
    {
        float a = NonCriticalDraw(-1.0f, 1.0f), b = 0.0f, c = NonCriticalDraw(-1.0f, 1.0f);
        Normalise(a, b, c);
        // Here too the direction has length 1, which puts the point on the curved wall; only the
        // height varies freely between the ends.
        x = a * hx, z = c * hz;
        y = NonCriticalDraw(-1.0f, 1.0f) * hy;
        break;
    }
    case NullRegion:
        break;
    }
    // The local offsets are carried along the entity's world axes and added to its position, then
    // w is cleared.
    cVector out = world.xa * x + world.ya * y + world.za * z + world.wa;
    out.w = 0.0f;
    return out;
}

// Projecting the offset on the three axes undoes the entity's rotation as long as they are unit
// length and at right angles. Scaled axes would scale the result as well.
cVector ModuleDataRegion::GetUVW(const cVector& point) const
{
    const cMatrix& world = m_Entity.GetWorldMatrix();
    const cVector d = point - world.wa;
    return cVector(d.Dot(world.xa), d.Dot(world.ya), d.Dot(world.za));
}

} // namespace Entities
