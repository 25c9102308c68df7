/*
 * Keeps registered navigation meshes in a fixed table of slots, stitches the borders of static
 * meshes together and casts rays against their triangles. Registration checks an image, lays a
 * slot over it, stamps the slot's cell into the triangle ids and then links border edges with the
 * slots already present; unregistration opens those links before the slot is cleared. An id thus
 * holds a cell in its upper 16 bits and a triangle index in its lower 16. Slots point into the
 * caller's image, which must stay in place while it is registered. Rays also rely on a replaceable
 * set of visibility functions to tell which cell a point lies in.
 */
#include "hybrids/NavigationManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/math/Geometry.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginNavigationMesh.h"
#include "renderframework/Visibility/VisibilityModule.h"

NavigationManager gNavManager;
// The number of the next dynamic mesh, added to kDynamicCellBase to make its cell. It returns to 0
// after kDynamicIdLast.
u32 unique_dynamic_id = 0;

namespace
{

s32 LevelCellFromPoint(const cVector& point, s32 hint)
{
    return Visibility::VisibilityModule::CellFromPoint(point, hint);
}
bool LevelLoaded()
{
    return Visibility::VisibilityModule::IsLevelLoaded();
}
s32 LevelZoneIndex(const char* name)
{
    return Visibility::VisibilityModule::FindZoneIndex(name);
}
s32 LevelCellIndex(const char* name)
{
    const Visibility::Level* level = Visibility::VisibilityModule::GetLevel();
    if (level == nullptr)
        return static_cast<s32>(NavigationManager::kNoCell);
    return level->CellIndex(Visibility::VisibilityModule::FindCell(name));
}

const NavVisibility kLevelVisibility{&LevelCellFromPoint, &LevelLoaded, &LevelZoneIndex, &LevelCellIndex};
// Not null at any time: SetNavVisibility(nullptr) puts the level's own functions back. Only the
// pointer is kept, so a table set from outside must live as long as it is in use.
const NavVisibility* s_pVisibility = &kLevelVisibility;

// The edge of two vertex numbers of a triangle: 0 for {0,1}, 1 for {1,2}, else 2.
u32 EdgeOf(u32 a, u32 b)
{
    if ((a == 0 && b == 1) || (a == 1 && b == 0))
        return 0;
    if ((a == 1 && b == 2) || (a == 2 && b == 1))
        return 1;
    return 2;
}

f32 DistanceSquared(const cVector& a, const cVector& b)
{
    const cVector d = a - b;
    return d % d;
}

u32 CellIdBits(u32 cell)
{
    // Cell 3 becomes 0x00030000, ready to be joined with a triangle index. Bits of the cell above
    // the low 16 are dropped.
    return (cell & 0xFFFFu) << 16;
}

// The list entries of a slot up to its count or the first -1.
template <class Visit> void ForEachEntry(const u8* list, u32 count, Visit visit)
{
    for (u32 i = 0; i < count; ++i)
    {
        const s32 entry = NavData::LoadS32(list + 4 * i);
        if (entry == -1)
            return;
        // The cell bits are masked off, so the visitor gets a plain index, which Check has proved
        // to be one of the slot's triangles.
        visit(static_cast<u32>(entry) & 0xFFFFu);
    }
}

} // namespace

void SetNavVisibility(const NavVisibility* visibility)
{
    s_pVisibility = visibility != nullptr ? visibility : &kLevelVisibility;
}

const NavVisibility& GetNavVisibility()
{
    return *s_pVisibility;
}

NavigationManager* NavigationManager::GetSingleton()
{
    return &gNavManager;
}

const char* NavigationManager::RegisterNavigation(unsigned long zoneId, unsigned long cellId, bool dynamic,
                                                  f32 upHeight, f32 height, f32 advancedHeight,
                                                  const char* filename, void* image, u32 size)
{
    auto* bytes = static_cast<u8*>(image);
    NavData::Layout layout;
    // Comes before the table is touched: a refused image takes no slot and is not written to.
    if (const char* reason = NavData::Check(bytes, size, layout))
        return reason;
    // A null answer means the image was not refused, not that it got a slot: a static cell that is
    // already loaded and a full table answer null as well. FindSlotIndex tells whether the image
    // is held.
    if (!dynamic && IsLoaded(zoneId, cellId))
        return nullptr;
    NavigationSlot* slot = nullptr;
    for (NavigationSlot& candidate : m_Slots)
    {
        if (!candidate.m_InUse)
        {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr)
        return nullptr;

    slot->m_InUse = true;
    slot->m_Dynamic = dynamic;
    slot->m_Connected = false;
    slot->m_ZoneId = static_cast<u32>(zoneId);
    slot->m_CellId = static_cast<u32>(cellId);
    // A null file name is stored as an empty string, and one too long for the field is cut.
    std::snprintf(slot->m_Filename, sizeof(slot->m_Filename), "%s", filename != nullptr ? filename : "");
    slot->m_UpHeightDistance = upHeight;
    slot->m_Height = height;
    slot->m_AdvancedHeight = advancedHeight;
    slot->m_Layout = layout;
    slot->m_pHeader = bytes;
    slot->m_pVertices = bytes + layout.mVertexOffset;
    slot->m_pDynamicVertices = layout.mDynamicVertices ? bytes + layout.mDynamicVertexOffset : nullptr;
    slot->m_pTriangles = bytes + layout.mTriangleOffset;
    slot->m_pConnection = bytes + layout.mConnectionOffset;
    slot->m_pDynamic = bytes + layout.mDynamicOffset;
    slot->m_pAirlocks = bytes + layout.mAirlockOffset;
    slot->m_pSpecialConnections = bytes + layout.mSpecialOffset;
    slot->m_Min = NavData::LoadVector(bytes + NavData::kMin);
    slot->m_Max = NavData::LoadVector(bytes + NavData::kMax);

    if (dynamic)
    {
        // The generated cell replaces the one passed in. This has to come before cellBits is
        // taken, so that the triangle ids carry the generated cell.
        slot->m_CellId = kDynamicCellBase + unique_dynamic_id;
        unique_dynamic_id = unique_dynamic_id >= kDynamicIdLast ? 0 : unique_dynamic_id + 1;
    }
    // The cell replaces the top 16 bits rather than being ORed in: an image
    // registered again under another cell keeps no bits of the first.
    const u32 cellBits = CellIdBits(slot->m_CellId);
    for (u32 t = 0; t < layout.mTriangles; ++t)
    {
        NavData::Triangle triangle = slot->TriangleAt(t);
        triangle.SetId(cellBits | (triangle.Id() & 0xFFFFu));
        for (u32 e = 0; e < 3; ++e)
        {
            // -1 is left whole. Masked and stamped like an id, it would turn from "no neighbour"
            // into index 0xFFFF of this cell.
            const s32 edge = triangle.Edge(e);
            if (edge != -1)
                triangle.SetEdge(e, static_cast<s32>(cellBits | (static_cast<u32>(edge) & 0xFFFFu)));
        }
    }
    // Linking copies full ids into the edges of other meshes, so it must follow the stamping. For
    // a dynamic mesh the call returns without linking.
    ConnectSlot(slot - m_Slots);
    ValidateNetwork();
    return nullptr;
}

// Links the border triangles of a static slot to those of other static slots. Two triangles are
// neighbours when two pairs of their corners meet; each then stores the other's id on the shared
// edge. Both sides are written in one go, so it does not matter which of two meshes was registered
// first. A border triangle is linked at most once per call, to the first match in table order.
void NavigationManager::ConnectSlot(long index)
{
    if (index < 0 || index >= static_cast<long>(kSlotCount))
        return;
    NavigationSlot& slot = m_Slots[index];
    if (!slot.m_InUse || slot.m_Dynamic)
        return;
    ForEachEntry(slot.m_pSpecialConnections, slot.m_Layout.mSpecialConnections,
                 [&](u32 t)
                 {
                     NavData::Triangle triangle = slot.TriangleAt(t);
                     triangle.SetFlags(triangle.Flags() & ~NavData::kFlagSpecialConnection);
                 });
    ForEachEntry(slot.m_pConnection, slot.m_Layout.mConnections,
                 [&](u32 a)
                 {
                     NavData::Triangle triA = slot.TriangleAt(a);
                     cVector va[3];
                     for (u32 i = 0; i < 3; ++i)
                         va[i] = slot.VertexAt(static_cast<u32>(triA.Vertex(i)));
                     for (NavigationSlot& other : m_Slots)
                     {
                         if (&other == &slot || !other.m_InUse || other.m_Dynamic)
                             continue;
                         bool linked = false;
                         ForEachEntry(other.m_pConnection, other.m_Layout.mConnections,
                                      [&](u32 b)
                                      {
                                          // ForEachEntry cannot be stopped from inside, so once a
                                          // link is made the remaining visits return at once.
                                          if (linked)
                                              return;
                                          NavData::Triangle triB = other.TriangleAt(b);
                                          u32 found = 0;
                                          u32 ai[2] = {};
                                          u32 bj[2] = {};
                                          for (u32 i = 0; i < 3 && found < 2; ++i)
                                          {
                                              for (u32 j = 0; j < 3 && found < 2; ++j)
                                              {
                                                  const cVector vb =
                                                      other.VertexAt(static_cast<u32>(triB.Vertex(j)));
                                                  // quirk: 0.01 on squared distances, so
                                                  // vertices 0.1 apart still meet.
                                                  if (DistanceSquared(va[i], vb) < 0.01f)
                                                  {
                                                      ai[found] = i;
                                                      bj[found] = j;
                                                      ++found;
                                                  }
                                              }
                                          }
                                          // A single shared corner means the triangles only touch
                                          // at a point, which is no way across.
                                          if (found < 2)
                                              return;
                                          // The matched corners name the edge on each side. If
                                          // corners 1 and 2 of A meet corners 2 and 0 of B, then
                                          // ai is {1, 2} and bj is {2, 0}, so edge 1 of A is
                                          // joined to edge 2 of B.
                                          const u32 edgeA = EdgeOf(ai[0], ai[1]);
                                          const u32 edgeB = EdgeOf(bj[0], bj[1]);
                                          triA.SetEdge(edgeA, static_cast<s32>(triB.Id()));
                                          triB.SetEdge(edgeB, static_cast<s32>(triA.Id()));
                                          triA.SetEdgeType(edgeA, NavData::kEdgeLinked);
                                          triB.SetEdgeType(edgeB, NavData::kEdgeLinked);
                                          // Disconnect looks only at triangles with this flag, so
                                          // a link made without it would not be opened again.
                                          triA.SetFlags(triA.Flags() | NavData::kFlagLinked);
                                          triB.SetFlags(triB.Flags() | NavData::kFlagLinked);
                                          linked = true;
                                      });
                         if (linked)
                             break;
                     }
                 });
    // Set even when no neighbour was found: it says that the stitching has run, not that a link
    // exists.
    slot.m_Connected = true;
}

// Opens the edges that lead from the slot's flagged triangles into other cells, together with the
// edges that lead back. It reads the slot's triangles and cell, so it has to run before Free and
// while the image is still there. Edges between triangles of the same mesh are kept.
void NavigationManager::Disconnect(NavigationSlot& slot)
{
    for (u32 t = 0; t < slot.m_Layout.mTriangles; ++t)
    {
        NavData::Triangle triangle = slot.TriangleAt(t);
        if ((triangle.Flags() & NavData::kFlagLinked) == 0)
            continue;
        for (u32 e = 0; e < 3; ++e)
        {
            // The upper half of the id tells where the edge leads. In a slot of cell 3, 0x00030007
            // is an inner neighbour and stays, while 0x00050002 leads into cell 5 and is opened.
            const s32 edge = triangle.Edge(e);
            if (edge == -1 || (static_cast<u32>(edge) >> 16) == (slot.m_CellId & 0xFFFFu))
                continue;
            // A neighbour whose mesh has gone is skipped; this side is opened anyway.
            if (NavData::Triangle other = GetNavTriangle(edge))
            {
                for (u32 back = 0; back < 3; ++back)
                {
                    // Compared by full id, cell included, so the neighbour's edges to other
                    // triangles are left alone.
                    if (other.Edge(back) == static_cast<s32>(triangle.Id()))
                    {
                        other.SetEdge(back, -1);
                        other.SetEdgeType(back, NavData::kEdgeOpen);
                        other.SetFlags(other.Flags() & ~NavData::kFlagLinked);
                    }
                }
            }
            // Opened after the neighbour was dealt with, since the neighbour is found through this
            // edge's id. The flag was tested before the loop, so clearing it here does not keep
            // the remaining edges from being looked at.
            triangle.SetEdge(e, -1);
            triangle.SetEdgeType(e, NavData::kEdgeOpen);
            triangle.SetFlags(triangle.Flags() & ~NavData::kFlagLinked);
        }
    }
}

void NavigationManager::DisconnectSlot(long index)
{
    if (index >= 0 && index < static_cast<long>(kSlotCount) && m_Slots[index].m_InUse)
        Disconnect(m_Slots[index]);
}

// Differs from DisconnectSlot in that it also marks the slot as not connected. Whether the slot is
// dynamic is tested by UnRegisterNavigation, not here.
void NavigationManager::DisconnectDynamicSlot(long index)
{
    if (index < 0 || index >= static_cast<long>(kSlotCount) || !m_Slots[index].m_InUse)
        return;
    Disconnect(m_Slots[index]);
    m_Slots[index].m_Connected = false;
}

// Puts the slot back to its default state. The caller disconnects first: afterwards the cell and
// layout needed to find the links are gone.
void NavigationManager::Free(NavigationSlot& slot)
{
    slot = NavigationSlot{};
    ValidateNetwork();
}

// Gives up a slot by its index, for dynamic meshes only; a static slot, a free one or an index
// outside the table is left as it is. Static meshes go by zone and cell.
void NavigationManager::UnRegisterNavigation(long index)
{
    if (index < 0 || index >= static_cast<long>(kSlotCount))
        return;
    NavigationSlot& slot = m_Slots[index];
    if (!slot.m_InUse || !slot.m_Dynamic)
        return;
    DisconnectDynamicSlot(index);
    Free(slot);
}

void NavigationManager::UnRegisterNavigation(unsigned long zoneId, unsigned long cellId)
{
    for (NavigationSlot& slot : m_Slots)
    {
        if (slot.m_InUse && !slot.m_Dynamic && slot.m_ZoneId == static_cast<u32>(zoneId) &&
            slot.m_CellId == static_cast<u32>(cellId))
        {
            // Stopping at the first match is enough, because registration does not take a second
            // static mesh under the same zone and cell.
            Disconnect(slot);
            Free(slot);
            return;
        }
    }
}

// Compares addresses, so it needs the very pointer that was given to RegisterNavigation. Answers
// -1 when no slot in use holds it.
long NavigationManager::FindSlotIndex(const void* image) const
{
    for (u32 i = 0; i < kSlotCount; ++i)
    {
        if (m_Slots[i].m_InUse && m_Slots[i].m_pHeader == image)
            return static_cast<long>(i);
    }
    return -1;
}

bool NavigationManager::IsLoaded(unsigned long zoneId, unsigned long cellId) const
{
    for (const NavigationSlot& slot : m_Slots)
    {
        if (slot.m_InUse && slot.m_ZoneId == static_cast<u32>(zoneId) &&
            slot.m_CellId == static_cast<u32>(cellId))
            return true;
    }
    return false;
}

// The zone is not looked at: if meshes of two zones share a cell number, the one earlier in the
// table answers. The height look-ups and IsCellLoaded go by this slot.
const NavigationSlot* NavigationManager::FirstSlotOfCell(unsigned long cellId) const
{
    for (const NavigationSlot& slot : m_Slots)
    {
        if (slot.m_InUse && slot.m_CellId == static_cast<u32>(cellId))
            return &slot;
    }
    return nullptr;
}

bool NavigationManager::IsCellLoaded(unsigned long cellId) const
{
    return FirstSlotOfCell(cellId) != nullptr;
}

const NavigationSlot* NavigationManager::SlotOfId(long id) const
{
    // Id 0x00030007 is triangle 7 of cell 3. The cast to 32 bits comes first, so an id that was
    // sign-extended on its way through s32 still gives the right cell.
    const u32 cell = static_cast<u32>(id) >> 16;
    const u32 index = static_cast<u32>(id) & 0xFFFFu;
    for (const NavigationSlot& slot : m_Slots)
    {
        // The first slot of the cell decides: an index past its triangles answers null without
        // trying later slots.
        if (slot.m_InUse && slot.m_CellId == cell)
            return index < slot.m_Layout.mTriangles ? &slot : nullptr;
    }
    return nullptr;
}

// Answers an empty Triangle for an unknown id. Test it before use, because the accessors read
// through its pointer without a check.
NavData::Triangle NavigationManager::GetNavTriangle(long id) const
{
    const NavigationSlot* slot = SlotOfId(id);
    return slot != nullptr ? slot->TriangleAt(static_cast<u32>(id) & 0xFFFFu) : NavData::Triangle();
}

NavVertices NavigationManager::GetNavVertices(long id) const
{
    return NavVertices{SlotOfId(id)};
}

// A cell without a mesh answers kUnknownCellHeight, as in the two look-ups that follow.
f32 NavigationManager::GetUpHeightForCellId(unsigned long cellId) const
{
    const NavigationSlot* slot = FirstSlotOfCell(cellId);
    return slot != nullptr ? slot->m_UpHeightDistance : kUnknownCellHeight;
}

f32 NavigationManager::GetBaseHeightForCellId(unsigned long cellId) const
{
    const NavigationSlot* slot = FirstSlotOfCell(cellId);
    return slot != nullptr ? slot->m_Height : kUnknownCellHeight;
}

f32 NavigationManager::GetAdvancedHeightForCellId(unsigned long cellId) const
{
    const NavigationSlot* slot = FirstSlotOfCell(cellId);
    return slot != nullptr ? slot->m_AdvancedHeight : kUnknownCellHeight;
}

// Gives a ray its defaults: no cell hint, dynamic meshes included and special triangles passed
// over. The caller then sets the two end points.
void NavigationManager::ClearNavRayData(NavRayData& ray)
{
    ray.m_p1 = VectorZero;
    ray.m_p2 = VectorZero;
    ray.m_HitPoint = VectorZero;
    ray.m_HitNormal = VectorZero;
    ray.m_LastCellId = kNoCell;
    ray.m_IgnoreDynamic = false;
    ray.m_CanSeeSpecial = false;
}

bool NavigationManager::DoesRayIntersect(const cVector& from, const cVector& to, cVector& hit,
                                         long triangleId) const
{
    const NavigationSlot* slot = SlotOfId(triangleId);
    if (slot == nullptr)
        return false;
    const NavData::Triangle triangle = slot->TriangleAt(static_cast<u32>(triangleId) & 0xFFFFu);
    // Special triangles are ruled out here in every case, while RayCast can be told to see them
    // through m_CanSeeSpecial.
    if ((triangle.Flags() &
         (NavData::kFlagRayIgnoredA | NavData::kFlagRayIgnoredB | NavData::kFlagSpecial)) != 0)
        return false;
    const cVector d = to - from;
    const f32 length = std::sqrt(d % d);
    // A ray of no length gets a zero direction in place of a division by zero.
    const cVector dir = d * (length > 0.0f ? 1.0f / length : 0.0f);
    return RayToTriangleIntersection(slot->VertexAt(static_cast<u32>(triangle.Vertex(0))),
                                     slot->VertexAt(static_cast<u32>(triangle.Vertex(1))),
                                     slot->VertexAt(static_cast<u32>(triangle.Vertex(2))), from, from, dir,
                                     length, hit);
}

// Tries the triangles in index order and answers the id of the first one hit, which need not be
// the nearest, or -1. The ray's hit point and normal are written only on a hit. With skipFlags
// false the triangle flags play no part and canSeeSpecial has no effect.
long NavigationManager::CastAgainst(const NavigationSlot& slot, const cVector& p1, const cVector& dir,
                                    f32 length, bool steep, bool skipFlags, bool canSeeSpecial,
                                    NavRayData& ray) const
{
    for (u32 t = 0; t < slot.m_Layout.mTriangles; ++t)
    {
        const NavData::Triangle triangle = slot.TriangleAt(t);
        if (skipFlags)
        {
            const u32 flags = triangle.Flags();
            if ((flags & (NavData::kFlagRayIgnoredA | NavData::kFlagRayIgnoredB)) != 0)
                continue;
            if ((flags & NavData::kFlagSpecial) != 0 && !canSeeSpecial)
                continue;
        }
        // quirk: the reach is a length in hundredths compared with a squared
        // distance.
        if (steep &&
            XZDistanceSquared(triangle.Centre(), p1) >= static_cast<f32>(triangle.MaxRadius()) / 100.0f)
            continue;
        cVector hit;
        if (RayToTriangleIntersection(slot.VertexAt(static_cast<u32>(triangle.Vertex(0))),
                                      slot.VertexAt(static_cast<u32>(triangle.Vertex(1))),
                                      slot.VertexAt(static_cast<u32>(triangle.Vertex(2))), p1, p1, dir,
                                      length, hit))
        {
            ray.m_HitPoint = hit;
            ray.m_HitNormal = triangle.Normal();
            return static_cast<long>(triangle.Id());
        }
    }
    return -1;
}

// Answers the id of a triangle the segment from m_p1 to m_p2 meets, or -1. It asks the dynamic
// meshes first, then the slots of the cell m_p1 lies in, then the remaining static slots. The
// first hit ends the search, so an earlier group wins even if a later one has a closer triangle.
long NavigationManager::RayCast(long unused, NavRayData& ray) const
{
    (void)unused;
    const cVector d = ray.m_p2 - ray.m_p1;
    const f32 length = std::sqrt(d % d);
    const cVector dir = d * (length > 0.0f ? 1.0f / length : 0.0f);
    // True within about 18 degrees of vertical. Such a ray hardly moves in XZ, so CastAgainst may
    // pass over triangles by the distance of their centre from m_p1: a radius value of 250 gives
    // 2.5, so a centre 1.5 away (squared 2.25) is tried and one 1.6 away (2.56) is not.
    const bool steep = dir.y > 0.95f || dir.y < -0.95f;

    if (!ray.m_IgnoreDynamic)
    {
        for (const NavigationSlot& slot : m_Slots)
        {
            // A dynamic mesh must hold the start of the ray; for the other slots either end will
            // do.
            if (!slot.m_InUse || !slot.m_Dynamic || !slot.HoldsXZ(ray.m_p1))
                continue;
            const long id = CastAgainst(slot, ray.m_p1, dir, length, steep, false, false, ray);
            if (id != -1)
                return id;
        }
    }

    // The last known cell is only a hint for the look-up; kNoCell is handed on as -1.
    const s32 hint = ray.m_LastCellId != kNoCell ? static_cast<s32>(ray.m_LastCellId) : -1;
    const u32 start = static_cast<u32>(GetNavVisibility().mpCellFromPoint(ray.m_p1, hint));
    bool visited[kSlotCount] = {};
    for (u32 i = 0; i < kSlotCount; ++i)
    {
        const NavigationSlot& slot = m_Slots[i];
        // If no start cell was found the cell test falls away, and this pass takes in slots of all
        // cells.
        if (!slot.m_InUse || (start != kNoCell && slot.m_CellId != start))
            continue;
        if (!slot.HoldsXZ(ray.m_p1) && !slot.HoldsXZ(ray.m_p2))
            continue;
        // Marked before the cast, so that the last pass does not try a slot again that was already
        // missed.
        visited[i] = true;
        const long id = CastAgainst(slot, ray.m_p1, dir, length, steep, true, ray.m_CanSeeSpecial, ray);
        if (id != -1)
            return id;
    }
    for (u32 i = 0; i < kSlotCount; ++i)
    {
        const NavigationSlot& slot = m_Slots[i];
        // Slots of the start cell can be left out even if unmarked: the pass before turned them
        // down by the same XZ test.
        if (visited[i] || !slot.m_InUse || slot.m_Dynamic || slot.m_CellId == start)
            continue;
        if (!slot.HoldsXZ(ray.m_p1) && !slot.HoldsXZ(ray.m_p2))
            continue;
        const long id = CastAgainst(slot, ray.m_p1, dir, length, steep, true, ray.m_CanSeeSpecial, ray);
        if (id != -1)
            return id;
    }
    return -1;
}

// Takes the first empty place, and answers false for a null object or when none is left. An object
// registered twice takes two places, and each UnRegisterNavLocked call gives back one.
bool NavigationManager::RegisterNavLocked(Hybrid* object)
{
    if (object == nullptr)
        return false;
    for (HybridRef& ref : m_NavLockedEntities)
    {
        // Both parts are needed: a null pointer with a name hash is a reference waiting for its
        // object, not an empty place.
        if (ref.mpHybrid == nullptr && ref.mNameHash == 0)
        {
            ref.Register(object);
            return true;
        }
    }
    return false;
}

void NavigationManager::UnRegisterNavLocked(Hybrid* object)
{
    if (object == nullptr)
        return;
    // The pointer is tried first because it is exact; a name could also fit another object's
    // entry.
    for (HybridRef& ref : m_NavLockedEntities)
    {
        if (ref.mpHybrid == object)
        {
            ref.UnRegister();
            return;
        }
    }
    // An object whose buffer is unloading lost its references before its
    // plugins' de-initialisation: its entry waits under its name, and would
    // hold the place for good (binding the next object of that name).
    if (object->mEntityNameHash == 0)
        return;
    // Reached only with a hash other than 0, since a null pointer with hash 0 is what an empty
    // place looks like.
    for (HybridRef& ref : m_NavLockedEntities)
    {
        if (ref.mpHybrid == nullptr && ref.mNameHash == object->mEntityNameHash)
        {
            ref.UnRegister();
            return;
        }
    }
}

void NavigationManager::ProcessNavLockedEntities()
{
    ++m_ProcessPasses;
    for (HybridRef& ref : m_NavLockedEntities)
    {
        // A reference still waiting for its object has a null pointer and is passed over, as is an
        // object that is off.
        if (ref.mpHybrid != nullptr && !ref.mpHybrid->IsOff())
            (void)gHybridManager.GetpPlugin(ref.mpHybrid, PluginNavLock::kEnum);
    }
}
