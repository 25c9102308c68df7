// The selectable boards and tokens as data entities. A board register module
// (kind register board) or token register module (kind register token) hands
// itself to the game launcher when its entity loads; the launcher copies the
// blueprint's texts, stream names and prices into its catalogue, with the
// module's own entity as the item's preview entity. Whether an item is still
// locked is told by the unlock modules on the preview entities: the board and
// token unlock modules are the framework's explicit unlock module with an
// item id added. None of the four keeps state of its own. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ManagerEntityUnlock.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"

namespace Entities
{

class BlueprintModuleRegisterBoard final : public BlueprintModuleBase
{
public:
    BlueprintModuleRegisterBoard() { SetKindOf(KindOf::KINDOF_REGISTERBOARD); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_DisplayName;
    std::string m_DisplayDescription;
    std::string m_StreamName;
    std::string m_BoardName;
    std::string m_PreviewStreamName;
    std::string m_PreviewTextureName;
    u32 m_PreviewEntity = kNoEntity;
    s32 m_TenuraCost = 0;
    s32 m_PlatformPointsCost = 0;
    s32 m_SortBias = 100;
    bool m_IsClassicBoard = false;
};

class BlueprintModuleRegisterToken final : public BlueprintModuleBase
{
public:
    BlueprintModuleRegisterToken() { SetKindOf(KindOf::KINDOF_REGISTERTOKEN); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_TokenEntityName;
    std::string m_DisplayName;
    std::string m_DisplayDescription;
    std::string m_StreamName;
    std::string m_PreviewStreamName;
    std::string m_AvatarEntityName;
    std::string m_PreviewTextureName;
    std::string m_PreviewCharacterTextureName;
    u32 m_PreviewEntity = kNoEntity;
    s32 m_TenuraCost = 0;
    s32 m_PlatformPointsCost = 0;
    s32 m_SortBias = 100;
};

// The register modules answer every message handled and sleep after the base
// update.
class ModuleRegisterBoard final : public ModuleBase
{
public:
    ModuleRegisterBoard(BlueprintModuleRegisterBoard* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }
    [[nodiscard]] const BlueprintModuleRegisterBoard& GetData() const
    {
        return *static_cast<const BlueprintModuleRegisterBoard*>(m_pBlueprint);
    }

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleRegisterToken final : public ModuleBase
{
public:
    ModuleRegisterToken(BlueprintModuleRegisterToken* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }
    [[nodiscard]] const BlueprintModuleRegisterToken& GetData() const
    {
        return *static_cast<const BlueprintModuleRegisterToken*>(m_pBlueprint);
    }

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class BlueprintModuleUnlockBoard final : public BlueprintModuleUnlockExplicit
{
public:
    BlueprintModuleUnlockBoard() { SetKindOf(KindOf::KINDOF_UNLOCK_BOARD); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_BoardId = -1;
};

class BlueprintModuleUnlockToken final : public BlueprintModuleUnlockExplicit
{
public:
    BlueprintModuleUnlockToken() { SetKindOf(KindOf::KINDOF_UNLOCK_TOKEN); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_TokenId = -1;
};

// "ModuleUnlockBoardGet" / "ModuleUnlockTokenGet" 0 is the item id; every
// other key goes to the explicit unlock module.
class ModuleUnlockBoard final : public ModuleUnlockExplicit
{
public:
    ModuleUnlockBoard(BlueprintModuleUnlockBoard* blueprint, Entity& entity)
        : ModuleUnlockExplicit(blueprint, entity)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleUnlockToken final : public ModuleUnlockExplicit
{
public:
    ModuleUnlockToken(BlueprintModuleUnlockToken* blueprint, Entity& entity)
        : ModuleUnlockExplicit(blueprint, entity)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;
};

} // namespace Entities
