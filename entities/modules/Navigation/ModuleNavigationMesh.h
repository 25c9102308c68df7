// The navigation mesh module: a placed entity's navigation data file.
//
// The blueprint asks the asset manager for the "NAV_DATA" file its MeshID
// names (the first word: the file's name hash; 0 asks for nothing). When the
// file arrives, its data goes to the navigation manager as a static mesh under
// the visibility zone ("ZONE_" + the base name) and cell (the base name) that
// the file's name designates: the text after its last path separator, less its
// first 11 and its last 4 characters; zone -1 and cell 0x7FFF when none match
// or no level is loaded. When the file goes, or the blueprint is
// de-initialised, the mesh is taken back. The module does nothing at run time.
// Main thread only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/PluginNavigationMesh.h"
#include "registration/RegistrationTables.h"
#include "streaming/PloskAssetClient.h"

namespace Entities
{

class NavigationMesh final : public cPloskAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;

    StaticNavMesh m_Mesh = kNoStaticNavMesh; // what the manager took, if anything
    void* m_pDynamicCopy = nullptr;
    u32 m_Size = 0;
    bool m_Dynamic = false;
    f32 m_UpHeightDistance = 0.0f;
    f32 m_Height = 0.0f;
    f32 m_AdvancedHeight = 0.0f;
};

class BlueprintModuleNavigationMesh final : public BlueprintModuleBase
{
public:
    BlueprintModuleNavigationMesh() { SetKindOf(KindOf::KINDOF_NAVIGATION_MESH); }
    ~BlueprintModuleNavigationMesh() override { DeInit(); }
    KILNOR_MODULE_FACTORY_DECL;
    void Init() override;
    void DeInit() override;

    ResourceIdentifier m_MeshID;
    NavigationMesh m_NavigationMesh;

private:
    bool m_ClientAdded = false;
};

class ModuleNavigationMesh final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

// The navigation mesh module type, as a row for the start-up registration.
std::span<const Registration::ModuleTypeRow> NavigationModuleTypes();

} // namespace Entities
