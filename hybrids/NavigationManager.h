// The navigation-mesh manager: a static module that holds up to 20 loaded
// "NAV_DATA" meshes (NavData.h), stitches the static meshes of neighbouring
// visibility cells together along shared edges, answers triangle and height
// look-ups, casts line-of-sight rays against the meshes and keeps up to 10
// objects locked to them (PluginNavLock.h).
//
// A mesh is used in place: registration checks the image, lays a slot over it
// and writes the mesh's cell into the top 16 bits of its triangle and neighbour
// ids (a global triangle id is (cell << 16) | index). A refused image is left
// untouched and registers nothing. Dynamic meshes get cells 0x3500 + n, n
// counting 0..250 and wrapping. A 21st mesh, and a second static mesh for a
// zone and cell already loaded, are ignored without a message.
//
// The cell look-ups go to the visibility system through NavVisibility (start-up
// or a test may install another; by default the render framework's module,
// which answers "no level" until a level is loaded).
//
// quirk: no object type of the game embeds the nav-lock plugin, so the
// nav-locked list stays empty and RayCast has no caller in the game.
//
// The single instance is gNavManager; its module name is a sort key of the
// static modules' call order. Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "hybrids/HybridRef.h"
#include "hybrids/NavData.h"
#include "platform/os/OSTypes.h"

class Hybrid;

// The visibility questions the meshes ask.
struct NavVisibility
{
    // The cell holding the point (hint: the cell to try first); 0x7FFF when none.
    s32 (*mpCellFromPoint)(const cVector& point, s32 hint) = nullptr;
    bool (*mpIsLevelLoaded)() = nullptr;
    // The index of the zone of that name, -1 when none.
    s32 (*mpFindZoneIndex)(const char* name) = nullptr;
    // The index of the cell of that name, 0x7FFF when none.
    s32 (*mpFindCellIndex)(const char* name) = nullptr;
};
// Null puts the render framework's module back.
void SetNavVisibility(const NavVisibility* visibility);
const NavVisibility& GetNavVisibility();

struct NavigationSlot
{
    bool m_InUse = false;
    bool m_Dynamic = false;
    bool m_Connected = false;
    u32 m_ZoneId = 0xFFFFFFFFu;
    u32 m_CellId = 0xFFFFFFFFu;
    char m_Filename[48] = {};
    f32 m_UpHeightDistance = 0.0f;
    f32 m_Height = 0.0f;
    f32 m_AdvancedHeight = 0.0f;
    u8* m_pHeader = nullptr;
    u8* m_pVertices = nullptr;
    u8* m_pDynamicVertices = nullptr;
    u8* m_pTriangles = nullptr;
    u8* m_pConnection = nullptr;
    u8* m_pDynamic = nullptr;
    u8* m_pAirlocks = nullptr;
    u8* m_pSpecialConnections = nullptr;
    // Host: the checked counts and the mesh's box, read once at registration.
    NavData::Layout m_Layout;
    cVector m_Min{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_Max{0.0f, 0.0f, 0.0f, 0.0f};

    [[nodiscard]] NavData::Triangle TriangleAt(u32 index) const
    {
        return NavData::Triangle(m_pTriangles + NavData::kTriangleSize * index);
    }
    [[nodiscard]] cVector VertexAt(u32 index) const
    {
        return NavData::LoadVector(m_pVertices + NavData::kVertexSize * index);
    }
    // Whether the mesh's box holds the point in x and z (edges included).
    [[nodiscard]] bool HoldsXZ(const cVector& p) const
    {
        return p.x >= m_Min.x && p.x <= m_Max.x && p.z >= m_Min.z && p.z <= m_Max.z;
    }
};

struct NavRayData
{
    cVector m_p1;
    cVector m_p2;
    u32 m_LastCellId = 0x7FFF;
    bool m_IgnoreDynamic = false;
    bool m_CanSeeSpecial = false;
    cVector m_HitPoint;
    cVector m_HitNormal;
};

// The vertex array of one mesh.
struct NavVertices
{
    const NavigationSlot* mpSlot = nullptr;
    explicit operator bool() const { return mpSlot != nullptr; }
    [[nodiscard]] u32 Count() const { return mpSlot->m_Layout.mVertices; }
    [[nodiscard]] cVector At(u32 index) const { return mpSlot->VertexAt(index); }
};

class NavigationManager final : public iModule
{
public:
    static constexpr u32 kSlotCount = 20;
    static constexpr u32 kNavLockedCount = 10;
    static constexpr u32 kNoCell = 0x7FFF;
    static constexpr u32 kDynamicCellBase = 0x3500;
    static constexpr u32 kDynamicIdLast = 250;
    static constexpr f32 kUnknownCellHeight = 2.5f;

    NavigationManager() = default;
    static NavigationManager* GetSingleton();

    const char* GetpModuleName() const override { return "NavigationManager"; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& time) override
    {
        (void)time;
        return eCALL_SUCCESS;
    }

    // Registers the mesh in image (size bytes; checked first). Answers null
    // when it registered or was ignored (duplicate static mesh, no free slot),
    // else the reason the image was refused.
    const char* RegisterNavigation(unsigned long zoneId, unsigned long cellId, bool dynamic, f32 upHeight,
                                   f32 height, f32 advancedHeight, const char* filename, void* image,
                                   u32 size);
    // A dynamic slot in use.
    void UnRegisterNavigation(long slot);
    // The first static slot in use with that zone and cell.
    void UnRegisterNavigation(unsigned long zoneId, unsigned long cellId);
    [[nodiscard]] long FindSlotIndex(const void* image) const;
    [[nodiscard]] bool IsLoaded(unsigned long zoneId, unsigned long cellId) const;
    [[nodiscard]] bool IsCellLoaded(unsigned long cellId) const;

    // Null (a false view) for an unknown id.
    [[nodiscard]] NavData::Triangle GetNavTriangle(long id) const;
    [[nodiscard]] NavVertices GetNavVertices(long id) const;
    // The first slot in use with that cell; 2.5 when none.
    [[nodiscard]] f32 GetUpHeightForCellId(unsigned long cellId) const;
    [[nodiscard]] f32 GetBaseHeightForCellId(unsigned long cellId) const;
    [[nodiscard]] f32 GetAdvancedHeightForCellId(unsigned long cellId) const;

    void ConnectSlot(long slot);
    void DisconnectSlot(long slot);
    void DisconnectDynamicSlot(long slot);
    void ValidateNetwork() {}

    static void ClearNavRayData(NavRayData& ray);
    // The id of the first triangle the segment p1-p2 crosses, -1 when none.
    long RayCast(long unused, NavRayData& ray) const;
    [[nodiscard]] bool DoesRayIntersect(const cVector& from, const cVector& to, cVector& hit,
                                        long triangleId) const;

    bool RegisterNavLocked(Hybrid* object);
    // Empties the entry bound to the object, or, when its references were
    // released already (its buffer unloading), the entry waiting under its
    // name.
    void UnRegisterNavLocked(Hybrid* object);
    // Twice per hybrid step: looks up the nav-lock plugin of each locked object
    // that is switched on, and does nothing further.
    void ProcessNavLockedEntities();
    // How many times the list was processed (for tests of the step order).
    [[nodiscard]] u32 GetProcessPasses() const { return m_ProcessPasses; }

    [[nodiscard]] const NavigationSlot& GetSlot(u32 index) const { return m_Slots[index]; }
    [[nodiscard]] Hybrid* GetNavLocked(u32 index) const { return m_NavLockedEntities[index].mpHybrid; }

private:
    HybridRef m_NavLockedEntities[kNavLockedCount];
    NavigationSlot m_Slots[kSlotCount];
    s32 m_WorldPushed = 0;
    u32 m_ProcessPasses = 0;

    const NavigationSlot* SlotOfId(long id) const;
    const NavigationSlot* FirstSlotOfCell(unsigned long cellId) const;
    void Disconnect(NavigationSlot& slot);
    void Free(NavigationSlot& slot);
    // The first hit among the slot's triangles, or -1.
    long CastAgainst(const NavigationSlot& slot, const cVector& p1, const cVector& dir, f32 length,
                     bool steep, bool skipFlags, bool canSeeSpecial, NavRayData& ray) const;
};

extern NavigationManager gNavManager;

// The counter that numbers dynamic meshes (0..250).
extern u32 unique_dynamic_id;
