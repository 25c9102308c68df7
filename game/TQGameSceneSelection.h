// The board scene's selection cursors: static modules that let a player pick a
// corner, a die or a tile. The corner and die selections share the module name
// "TQGameSceneDieSelection", the tile selections "TQGameSceneTileSelection";
// modules of equal name keep the reverse of their construction order in the
// module list. The cursors come with the game shell; until then they take no
// calls.
#pragma once

#include "foundation/modules/Module.h"

class cTQGameSceneSelection : public iModule
{
public:
    const char* GetpModuleName() const override { return mpName; }

protected:
    explicit cTQGameSceneSelection(const char* name) : mpName(name) {}

private:
    const char* mpName;
};

class cTQGameSceneCornerSelection final : public cTQGameSceneSelection
{
public:
    cTQGameSceneCornerSelection() : cTQGameSceneSelection("TQGameSceneDieSelection") {}
    static cTQGameSceneCornerSelection msRegionSelection;
};

class cTQGameSceneDieSelection final : public cTQGameSceneSelection
{
public:
    cTQGameSceneDieSelection() : cTQGameSceneSelection("TQGameSceneDieSelection") {}
};

class cTQGameSceneTileSelection final : public cTQGameSceneSelection
{
public:
    cTQGameSceneTileSelection() : cTQGameSceneSelection("TQGameSceneTileSelection") {}
};

// The static selection modules, in construction order: the corner selection,
// two die selections, two tile selections.
inline constexpr u32 kSelectionModuleCount = 5;
iModule* GetSelectionModule(u32 index);
