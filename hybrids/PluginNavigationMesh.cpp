/*
 * Brings navigation meshes from the asset manager into the navigation manager and keeps an owner's
 * last good position on them. The plugin's Init copies the seed settings into its asset client
 * before adding it, because OnLoad reads them when the mesh arrives; OnUnLoad undoes what OnLoad
 * registered. Static meshes are registered in place, dynamic ones from storage inside the client,
 * and a refused mesh is reported but still counts as loaded. The nav lock then works each step
 * from the owner's position: SimUpdate settles the current cell and its ray distances, and
 * ProcessNormal casts the ray and updates the last triangle and position.
 */
#include "hybrids/PluginNavigationMesh.h"

#include <cstdio>
#include <cstring>

#include "foundation/services/BasicGameTimer.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/detail/RefusedAsset.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

// Characters dropped from the front and back of a base name: a 20-character name leaves 5
// characters, starting at offset 11.
constexpr u32 kStaticPrefix = 11;
constexpr u32 kStaticSuffix = 4;

// The file name after its last path separator ("" without a name).
const char* BaseName(const cPloskFileIdentifier* file)
{
    // The result points into the identifier's own string, so it is valid only as long as that
    // string. A path ending in a separator gives an empty name.
    if (file == nullptr || file->mpFileName == nullptr)
        return "";
    const char* name = file->mpFileName;
    for (const char* p = name; *p != '\0'; ++p)
    {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

// One line for a mesh the manager would not take.
void ReportRefused(const cPloskFileIdentifier* file, const char* reason)
{
    HybridDetail::ReportRefusedAsset(BaseName(file), file, "navigation mesh", reason, "not registered");
}

} // namespace

// Registration is attempted even without a usable name; the mesh then keeps the default zone and
// cell of StaticNavMesh.
StaticNavMesh RegisterStaticNavMesh(const cPloskFileIdentifier* file, f32 upHeight, f32 height,
                                    f32 advancedHeight, void* data, u32 size)
{
    StaticNavMesh mesh;
    const char* base = BaseName(file);
    // Longer cell names are cut to 63 characters, so "ZONE_" plus the name needs at most 69 bytes
    // and fits the 72 of the zone buffer.
    char name[64] = {};
    const size_t length = std::strlen(base);
    // A name too short to hold a cell name names no zone and no cell.
    if (length >= kStaticPrefix + kStaticSuffix)
        std::snprintf(name, sizeof(name), "%.*s", static_cast<int>(length - kStaticPrefix - kStaticSuffix),
                      base + kStaticPrefix);
    const NavVisibility& visibility = GetNavVisibility();
    // A base name of exactly 15 characters passes the length test but leaves nothing between
    // prefix and suffix, so it is not looked up either.
    if (name[0] != '\0')
    {
        char zone[72];
        std::snprintf(zone, sizeof(zone), "%s%s", visibility.mpIsLevelLoaded() ? "ZONE_" : "", name);
        mesh.m_ZoneId = static_cast<u32>(visibility.mpFindZoneIndex(zone));
        mesh.m_CellId = static_cast<u32>(visibility.mpFindCellIndex(name));
    }
    const char* reason = gNavManager.RegisterNavigation(mesh.m_ZoneId, mesh.m_CellId, false, upHeight, height,
                                                        advancedHeight, name, data, size);
    // The slot is found by the data pointer, which is also how UnRegisterStaticNavMesh recognises
    // the mesh later; the caller must pass the same pointer there.
    mesh.m_SlotId = static_cast<s32>(gNavManager.FindSlotIndex(data));
    mesh.m_Registered = reason == nullptr;
    if (reason != nullptr)
        ReportRefused(file, reason);
    return mesh;
}

bool UnRegisterStaticNavMesh(const StaticNavMesh& mesh, const void* data)
{
    // Only the mesh this client registered: another client's mesh of the same
    // zone and cell stays.
    if (!mesh.m_Registered || mesh.m_SlotId == -1 || gNavManager.FindSlotIndex(data) != mesh.m_SlotId)
        return false;
    // Removal goes by zone and cell, which another mesh may share, so it must come after the slot
    // test above.
    gNavManager.UnRegisterNavigation(mesh.m_ZoneId, mesh.m_CellId);
    return true;
}

// True means only that the file was asked for: the result of adding the client is dropped, and the
// mesh itself is reported through OnLoad.
bool AddNavMeshFileClient(cPloskAssetClient& client, u32 nameHash)
{
    if (nameHash == 0)
        return false;
    cPloskFileIdentifier id;
    id.SetFileName(nameHash, "NAV_DATA");
    (void)gPloskAssetManager.AssetClientAdd(&client, &id);
    return true;
}

bool cPluginNavMeshAssetClient::OnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // A dynamic mesh is registered under these values; the static branch overwrites the whole
    // record.
    m_Mesh.m_ZoneId = 0xFFFFFFFFu;
    m_Mesh.m_CellId = 0xFFFFFFFFu;
    m_Mesh.m_SlotId = -1;
    const char* base = BaseName(file);
    const char* reason = nullptr;
    if (m_Dynamic)
    {
        // The size test comes first because the copy below goes into a fixed 1600-byte array; the
        // layout is checked only for data that fits.
        NavData::Layout layout;
        if (size > kDynamicStorage)
            reason = "is larger than the 1600 bytes a dynamic mesh may have";
        else
            reason = NavData::Check(static_cast<const u8*>(data), size, layout);
        if (reason == nullptr)
        {
            std::memcpy(m_MovingStaircaseStorageArea_TheyMadeMeDoIt, data, size);
            // The manager is given this copy rather than the asset's data, so the client must stay
            // at its address while the mesh is registered.
            m_pDynamicCopy = m_MovingStaircaseStorageArea_TheyMadeMeDoIt;
            m_Size = size;
            reason =
                gNavManager.RegisterNavigation(m_Mesh.m_ZoneId, m_Mesh.m_CellId, true, m_UpHeightDistance,
                                               m_Height, m_AdvancedHeight, base, m_pDynamicCopy, size);
            m_Mesh.m_SlotId = static_cast<s32>(gNavManager.FindSlotIndex(m_pDynamicCopy));
            // A null copy marks a refused mesh, and OnUnLoad then has nothing to unregister.
            if (reason != nullptr)
                m_pDynamicCopy = nullptr;
        }
    }
    else
    {
        // Returns early because RegisterStaticNavMesh has already reported any refusal.
        m_Mesh = RegisterStaticNavMesh(file, m_UpHeightDistance, m_Height, m_AdvancedHeight, data, size);
        return true;
    }
    if (reason != nullptr)
        ReportRefused(file, reason);
    return true;
}

bool cPluginNavMeshAssetClient::OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
{
    (void)size, (void)file;
    if (m_Dynamic)
    {
        if (m_pDynamicCopy != nullptr)
        {
            // Goes by slot, since dynamic meshes all share zone and cell -1. It must precede the
            // fill, which overwrites the bytes the manager was given.
            gNavManager.UnRegisterNavigation(static_cast<long>(m_Mesh.m_SlotId));
            // quirk: the copy is filled with 0x0F before it is dropped.
            std::memset(m_pDynamicCopy, 0x0F, m_Size);
            m_pDynamicCopy = nullptr;
            m_Size = 0;
        }
    }
    else if (m_Mesh.m_Registered)
    {
        (void)UnRegisterStaticNavMesh(m_Mesh, data);
        m_Mesh.m_Registered = false;
    }
    m_Mesh.m_CellId = 0xFFFFFFFFu;
    m_Mesh.m_SlotId = -1;
    return true;
}

void PluginNavigationMesh::Init(HybridPluginSeed* seed)
{
    const auto* s = reinterpret_cast<const PluginSeedNavigationMesh*>(seed);
    if (s == nullptr)
        return;
    m_MeshResource = s->mNavigationResource;
    mNavMeshClient.m_Dynamic = s->mDynamic != 0;
    mNavMeshClient.m_UpHeightDistance = s->mUpHeightDistance;
    mNavMeshClient.m_Height = s->mHeightCheck;
    mNavMeshClient.m_AdvancedHeight = s->mAdvancedHeightCheck;
    m_ClientAdded = AddNavMeshFileClient(mNavMeshClient, m_MeshResource.m_Data[0]);
}

void PluginNavigationMesh::DeInit()
{
    if (!m_ClientAdded)
        return;
    // Clearing the flag makes a second call harmless; the destructor calls DeInit again after an
    // explicit one.
    m_ClientAdded = false;
    gPloskAssetManager.AssetClientRemove(&mNavMeshClient);
}

void PluginNavLock::Init(HybridPluginSeed* seed)
{
    const auto* s = reinterpret_cast<const PluginSeedNavLock*>(seed);
    m_LastPosition = mpHybrid != nullptr ? mpHybrid->mPosition.wa : VectorZero;
    m_LastTriangle = -1;
    m_CellId = NavigationManager::kNoCell;
    m_Active = s != nullptr && s->mActive != 0;
    m_AdvancedLocking = s != nullptr && s->mAdvancedLocking != 0;
    // Without a seed the zone lock is on, while the other two settings are off.
    m_ZoneLocked = s == nullptr || s->mZoneLocked != 0;
    m_HeightOverride = 0;
    m_OverrideFadeActive = 0;
    m_VerticalTeleportEnabled = 1;
    m_OffNavMesh = 0;
    m_NavUpStartDistance = 0.5f;
    m_NavCheckDistance = 1.0f;
    m_AdvancedNavCheckDistance = 1.0f;
    m_OverrideNavCheckDistance = 0.0f;
    m_OverrideFadeDuration = 0.0f;
    m_OverrideFadeAccumulator = 0.0f;
    // The flag ends up saying whether the manager accepted the owner. If it refused, the plugin
    // falls back to its own rays and DeInit unregisters nothing.
    if (m_AdvancedLocking)
        m_AdvancedLocking = gNavManager.RegisterNavLocked(mpHybrid) ? 1 : 0;
}

void PluginNavLock::DeInit()
{
    if (m_AdvancedLocking)
        gNavManager.UnRegisterNavLocked(mpHybrid);
}

void PluginNavLock::SimUpdate(const cTime& time)
{
    (void)time;
    if (mpHybrid == nullptr)
        return;
    const cVector position = mpHybrid->mPosition.wa;
    const cVector moved = position - m_LastPosition;
    // Compares squared length, so 0.0001 means a move of 0.01 units. The distance is from the last
    // good position, not from the previous step, and an owner without a cell is always looked up
    // again.
    if (m_CellId != NavigationManager::kNoCell && !m_AdvancedLocking && moved % moved <= 0.0001f)
        return;
    m_OffNavMesh = 0;
    const s32 hint = m_CellId != NavigationManager::kNoCell ? static_cast<s32>(m_CellId) : -1;
    // The point is raised by 0.5 so that an owner standing at floor level is looked up from above
    // it; the current cell, or -1, goes along as a hint.
    const u32 looked =
        static_cast<u32>(GetNavVisibility().mpCellFromPoint(position + cVector(0, 0.5f, 0), hint));

    if (m_OverrideFadeActive)
    {
        // Milliseconds to seconds: a 16 ms step adds 0.016.
        m_OverrideFadeAccumulator += static_cast<f32>(BasicGameTimer::StepMs()) * 0.001f;
        if (m_OverrideFadeAccumulator >= m_OverrideFadeDuration)
        {
            m_OverrideFadeActive = 0;
            m_HeightOverride = 0;
        }
        else
        {
            m_OverrideNavCheckDistance =
                m_NavCheckDistance + m_OverrideFadeRatio * m_OverrideFadeDuration -
                m_OverrideFadeRatio * m_OverrideFadeAccumulator / m_OverrideFadeDuration;
        }
    }

    bool leftCell = false;
    if (looked != m_CellId)
    {
        if (m_ZoneLocked && !m_AdvancedLocking && m_CellId != NavigationManager::kNoCell)
            leftCell = true;
        else if (looked != NavigationManager::kNoCell)
        {
            // A cell whose mesh is not loaded leaves the owner without one, so the next step skips
            // the standstill test and tries again. A lookup that finds no cell changes nothing.
            if (!gNavManager.IsCellLoaded(looked))
                m_CellId = NavigationManager::kNoCell;
            else
            {
                m_CellId = looked;
                // Ray distances belong to the cell's mesh, so they are refreshed whenever the cell
                // changes.
                m_NavUpStartDistance = gNavManager.GetUpHeightForCellId(looked);
                m_NavCheckDistance = gNavManager.GetBaseHeightForCellId(looked);
                m_AdvancedNavCheckDistance = gNavManager.GetAdvancedHeightForCellId(looked);
            }
        }
    }
    if (!mpHybrid->IsOff() && m_Active && !m_AdvancedLocking && m_CellId != NavigationManager::kNoCell)
    {
        // A zone-locked owner that left its cell would be teleported back by
        // its physics plugin, which is inert here; it keeps its old cell.
        (void)leftCell;
        ProcessNormal();
    }
}

void PluginNavLock::ProcessNormal()
{
    if (mpHybrid == nullptr)
        return;
    const cVector position = mpHybrid->mPosition.wa;
    // With the default distances an owner at height 10 gets a ray from 10.5 down to 9.0; starting
    // above the owner also catches a floor slightly higher than its position.
    const cVector top = position + cVector(0, m_NavUpStartDistance, 0);
    const cVector bottom =
        position - cVector(0, m_HeightOverride ? m_OverrideNavCheckDistance : m_NavCheckDistance, 0);
    cVector hit;
    long found = -1;
    // The triangle of the last hit is tried first, which spares the full cast while the owner
    // stays on it.
    if (m_LastTriangle != -1 && gNavManager.DoesRayIntersect(top, bottom, hit, m_LastTriangle))
        found = m_LastTriangle;
    else
    {
        NavRayData ray;
        NavigationManager::ClearNavRayData(ray);
        ray.m_p1 = top;
        ray.m_p2 = bottom;
        ray.m_LastCellId = m_CellId;
        found = gNavManager.RayCast(0, ray);
    }
    if (found != -1)
    {
        m_LastTriangle = static_cast<s32>(found);
        m_LastPosition = position;
        return;
    }
    // Without an earlier hit there is no triangle to fall back on, so the owner is only marked as
    // off the mesh.
    if (m_LastTriangle == -1)
    {
        m_OffNavMesh = 1;
        return;
    }
    if ((static_cast<u32>(m_LastTriangle) >> 24) == 0x35)
        return;
    const NavData::Triangle triangle = gNavManager.GetNavTriangle(m_LastTriangle);
    const NavVertices vertices = gNavManager.GetNavVertices(m_LastTriangle);
    // If the manager no longer yields the triangle or its vertices, the last position stays as it
    // was.
    if (!triangle || !vertices)
        return;
    const cVector a = vertices.At(static_cast<u32>(triangle.Vertex(0)));
    const cVector b = vertices.At(static_cast<u32>(triangle.Vertex(1)));
    const cVector c = vertices.At(static_cast<u32>(triangle.Vertex(2)));
    const cVector p[3] = {NearestPointOnLineSegment(a, b, position),
                          NearestPointOnLineSegment(b, c, position),
                          NearestPointOnLineSegment(c, a, position)};
    // Squared distances are enough for comparing, so no root is taken.
    f32 d[3];
    for (u32 i = 0; i < 3; ++i)
    {
        const cVector e = p[i] - position;
        d[i] = e % e;
    }
    if (d[0] < d[1] && d[0] < d[2])
        m_LastPosition = p[0];
    else if (d[1] < d[0] && d[1] < d[2])
        m_LastPosition = p[1];
    else
        m_LastPosition = p[2];
    // The owner's physics would be teleported to the last position; the
    // physics plugin is inert here.
}
