/*
 * Ties a navigation data file to the lifetime of a blueprint. Init adds the embedded
 * NavigationMesh as a client for the file, the client's OnLoad and OnUnLoad register the mesh and
 * take it back, and DeInit removes the client. The destructor also calls DeInit, so the client is
 * removed before the member it lives in is destroyed.
 */
#include "entities/modules/Navigation/ModuleNavigationMesh.h"

#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "hybrids/PluginNavigationMesh.h"
#include "streaming/PloskAssetManager.h"

namespace Entities
{

namespace
{

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsNavigationMesh[] = {
    KILNOR_BASE_ROWS(BlueprintModuleNavigationMesh),
    KILNOR_ROW(BlueprintModuleNavigationMesh, "MeshID", m_MeshID, "ResourceIdentifier"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoNavigationMesh;

const Registration::ModuleTypeRow kNavigationTypes[] = {
    KILNOR_TYPE_ROW(6, 7, BlueprintModuleNavigationMesh, s_InfoNavigationMesh, s_VarsNavigationMesh),
};

} // namespace

std::span<const Registration::ModuleTypeRow> NavigationModuleTypes()
{
    // The table has static storage, so the span stays valid after the return.
    return kNavigationTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleNavigationMesh, ModuleNavigationMesh)

bool NavigationMesh::OnLoad(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // The handle is kept because OnUnLoad needs it to take the same mesh back.
    m_Mesh = RegisterStaticNavMesh(file, m_UpHeightDistance, m_Height, m_AdvancedHeight, data, size);
    return true;
}

bool NavigationMesh::OnUnLoad(void* data, u32, const cPloskFileIdentifier*)
{
    (void)UnRegisterStaticNavMesh(m_Mesh, data);
    m_Mesh = kNoStaticNavMesh;
    return true;
}

void BlueprintModuleNavigationMesh::Init()
{
    // A repeated Init must not add the same client twice.
    if (m_ClientAdded)
        return;
    m_ClientAdded = AddNavMeshFileClient(m_NavigationMesh, m_MeshID.m_Data[0]);
    // A client that wasn't added holds no asset pointer.
    if (!m_ClientAdded)
        m_NavigationMesh.mpAsset = nullptr;
}

void BlueprintModuleNavigationMesh::DeInit()
{
    if (!m_ClientAdded)
        return;
    // Cleared before the removal, so a further DeInit, such as the destructor's, returns at once.
    m_ClientAdded = false;
    gPloskAssetManager.AssetClientRemove(&m_NavigationMesh);
}

bool ModuleNavigationMesh::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleNavigationMeshGet");
    // The module's own table has no attributes to read, so it is answered here and other tables go
    // to the base.
    if (IsTable(variableEnumTypeHash, kGet))
        return false;
    return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleNavigationMesh::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleNavigationMeshSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities
