// "NAV_DATA" images from arbitrary bytes: the first byte picks a dynamic or a
// static mesh and the length of its file name (names of every length, some
// naming a cell the visibility knows), the rest is the image. It is loaded
// through the navigation-mesh plugin's asset client beside a valid neighbour
// mesh, then rays are cast down and across, triangles and heights looked up,
// and it is unloaded. Afterwards no slot may be in use, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hybrids/NavigationManager.h"
#include "hybrids/PluginNavigationMesh.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/NavDataWriter.h"

namespace
{

s32 CellFromPoint(const cVector& p, s32)
{
    if (p.x >= 0.0f && p.x < 1.0f)
        return 1;
    if (p.x >= 1.0f && p.x < 2.0f)
        return 2;
    return 0x7FFF;
}
bool Loaded()
{
    return true;
}
s32 ZoneIndex(const char* name)
{
    return std::strcmp(name, "ZONE_Hall") == 0 ? 1 : -1;
}
s32 CellIndex(const char* name)
{
    return std::strcmp(name, "Hall") == 0 ? 2 : 0x7FFF;
}
const NavVisibility kVisibility{&CellFromPoint, &Loaded, &ZoneIndex, &CellIndex};

// A file name of that length, built around a cell name the visibility knows.
std::string NameOfLength(u32 length)
{
    const std::string full = "Nav\\NAVMESH_00_Hall.nav";
    if (length <= full.size())
        return full.substr(full.size() - length);
    return std::string(length - full.size(), 'x') + full;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = []
    {
        SetNavVisibility(&kVisibility);
        return true;
    }();
    (void)s_Ready;
    if (size < 1)
        return 0;
    const bool dynamic = (data[0] & 0x80) != 0;
    const std::string name = NameOfLength(data[0] & 0x3F);
    std::vector<u8> image(data + 1, data + size);

    std::vector<u8> neighbour = NavDataWriter::Write(NavDataWriter::Square(0, 0, 1, 0));
    if (gNavManager.RegisterNavigation(0, 1, false, 0.5f, 1.0f, 1.0f, "Kitchen", neighbour.data(),
                                       static_cast<u32>(neighbour.size())) != nullptr)
        std::abort();

    auto client = std::make_unique<cPluginNavMeshAssetClient>();
    client->m_Dynamic = dynamic;
    cPloskFileIdentifier id;
    id.SetFileName(name.c_str(), "NAV_DATA");
    (void)client->OnLoad(image.data(), static_cast<u32>(image.size()), &id);

    for (f32 x = -0.5f; x < 2.6f; x += 0.5f)
    {
        for (f32 z = -0.5f; z < 2.6f; z += 0.75f)
        {
            NavRayData ray;
            NavigationManager::ClearNavRayData(ray);
            ray.m_p1 = cVector(x, 5, z);
            ray.m_p2 = cVector(x, -5, z);
            const long hit = gNavManager.RayCast(0, ray);
            if (hit != -1 && !gNavManager.GetNavTriangle(hit))
                std::abort();
            ray.m_p2 = cVector(x + 3, -1, z + 1);
            ray.m_CanSeeSpecial = true;
            (void)gNavManager.RayCast(0, ray);
        }
    }
    for (u32 slot = 0; slot < NavigationManager::kSlotCount; ++slot)
    {
        const NavigationSlot& s = gNavManager.GetSlot(slot);
        if (!s.m_InUse)
            continue;
        for (u32 t = 0; t < 4; ++t)
        {
            const long triangleId = static_cast<long>((s.m_CellId << 16) | t);
            if (NavData::Triangle triangle = gNavManager.GetNavTriangle(triangleId))
            {
                cVector hit;
                (void)gNavManager.DoesRayIntersect(cVector(0.5f, 1, 0.5f), cVector(0.5f, -1, 0.5f), hit,
                                                   triangleId);
                (void)triangle.Edge(t % 3);
            }
        }
        (void)gNavManager.GetUpHeightForCellId(s.m_CellId);
        (void)gNavManager.GetBaseHeightForCellId(s.m_CellId);
        (void)gNavManager.GetAdvancedHeightForCellId(s.m_CellId);
    }

    (void)client->OnUnLoad(image.data(), 0, &id);
    gNavManager.UnRegisterNavigation(0, 1);
    for (u32 slot = 0; slot < NavigationManager::kSlotCount; ++slot)
    {
        if (gNavManager.GetSlot(slot).m_InUse)
        {
            std::fprintf(stderr, "slot %u still in use\n", slot);
            std::abort();
        }
    }
    return 0;
}
