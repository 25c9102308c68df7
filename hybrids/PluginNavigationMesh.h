// The navigation-mesh plugin of the world hybrid and the nav-lock plugin.
//
// PluginNavigationMesh asks the asset manager for its "NAV_DATA" mesh and, when
// it arrives, registers it with the navigation manager (NavigationManager.h):
// a dynamic mesh (at most 1,600 bytes) from a copy of its own, under zone and
// cell -1; a static mesh under the visibility zone and cell named by its file
// name (the base name after the last path separator, less its first 11 and last
// 4 characters; "ZONE_" and that name name the zone). A name too short to hold
// a cell name, or a level that does not know it, gives zone -1 and cell
// 0x7FFF. A mesh the manager refuses prints one line naming the asset and the
// reason. Unloading unregisters it.
//
// PluginNavLock keeps its owner on the meshes with downward rays. quirk: no
// object type embeds it; it works when a type does.
// Main thread only.
#pragma once

#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/Hybrid.h"
#include "streaming/PloskAssetClient.h"

struct PluginSeedNavigationMesh
{
    HybridPluginSeed mBase;
    ResourceIdentifier mNavigationResource;
    u32 mDynamic;
    f32 mUpHeightDistance;
    f32 mHeightCheck;
    f32 mAdvancedHeightCheck;
};
void HybridPluginNavMesh_Init(HybridPluginSeed* seed);

struct PluginSeedNavLock
{
    HybridPluginSeed mBase;
    u32 mActive;
    u32 mAdvancedLocking;
    u32 mZoneLocked;
};
void HybridPluginSeedNavLock_Init(HybridPluginSeed* seed);

// A static mesh's registration with the navigation manager under the zone and
// cell its file name designates (as above; zone -1 and cell 0x7FFF when none),
// and its removal: only while the manager still holds this mesh's data in the
// slot it was given, so another mesh of the same zone and cell stays.
struct StaticNavMesh
{
    u32 m_ZoneId = 0xFFFFFFFFu;
    u32 m_CellId = 0x7FFFu;
    s32 m_SlotId = -1;
    bool m_Registered = false;
};
// What a client holds while it has no mesh registered.
inline constexpr StaticNavMesh kNoStaticNavMesh{0xFFFFFFFFu, 0xFFFFFFFFu, -1, false};
StaticNavMesh RegisterStaticNavMesh(const cPloskFileIdentifier* file, f32 upHeight, f32 height,
                                    f32 advancedHeight, void* data, u32 size);
bool UnRegisterStaticNavMesh(const StaticNavMesh& mesh, const void* data);
// Makes client a client of the "NAV_DATA" file of that name hash; false (no
// file asked for) for hash 0.
bool AddNavMeshFileClient(cPloskAssetClient& client, u32 nameHash);

class cPluginNavMeshAssetClient final : public cPloskAssetClient
{
public:
    static constexpr u32 kDynamicStorage = 1600;

    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Its mesh's zone, cell and slot (a dynamic mesh's too), and whether a
    // static mesh went to the manager.
    StaticNavMesh m_Mesh = kNoStaticNavMesh;
    u8* m_pDynamicCopy = nullptr;
    u32 m_Size = 0;
    bool m_Dynamic = false;
    alignas(16) u8 m_MovingStaircaseStorageArea_TheyMadeMeDoIt[kDynamicStorage] = {};
    f32 m_UpHeightDistance = 0.5f;
    f32 m_Height = 1.0f;
    f32 m_AdvancedHeight = 1.0f;
};

class PluginNavigationMesh final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 14;
    static u32 mBaseID;

    ~PluginNavigationMesh() override { DeInit(); }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    // Withdraws the client (which unregisters a loaded mesh).
    void DeInit() override;

    ResourceIdentifier m_MeshResource;
    cPluginNavMeshAssetClient mNavMeshClient;
    bool m_ClientAdded = false;
};

class PluginNavLock final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 63;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;
    void SimUpdate(const cTime& time) override;
    void HybridTurnedOn() override { m_LastTriangle = -1; }
    void HybridTurnedOff() override { m_LastTriangle = -1; }
    // One downward ray under the owner: on a mesh it keeps the position; off
    // every mesh it moves the last good position to the nearest point on the
    // last triangle's edges (the physics teleport that follows is inert).
    void ProcessNormal();

    cVector m_LastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    s32 m_LastTriangle = -1;
    u32 m_CellId = 0x7FFF;
    u32 m_Active : 1 = 0;
    u32 m_AdvancedLocking : 1 = 0;
    u32 m_ZoneLocked : 1 = 0;
    u32 m_HeightOverride : 1 = 0;
    u32 m_OverrideFadeActive : 1 = 0;
    u32 m_VerticalTeleportEnabled : 1 = 0;
    u32 m_OffNavMesh : 1 = 0;
    f32 m_NavUpStartDistance = 0.5f;
    f32 m_NavCheckDistance = 1.0f;
    f32 m_AdvancedNavCheckDistance = 1.0f;
    f32 m_OverrideNavCheckDistance = 0.0f;
    f32 m_OverrideFadeDuration = 0.0f;
    f32 m_OverrideFadeAccumulator = 0.0f;
    f32 m_OverrideFadeRatio = 0.0f;
};
