#include "game/TQGameSceneSelection.h"

// One translation unit, so the construction order is the order written here.
cTQGameSceneCornerSelection cTQGameSceneCornerSelection::msRegionSelection;

namespace
{
cTQGameSceneDieSelection gDieSelection;
cTQGameSceneDieSelection gForcedDieSelection;
cTQGameSceneTileSelection gTileSelection;
cTQGameSceneTileSelection gPlayerTileSelection;
} // namespace

iModule* GetSelectionModule(u32 index)
{
    iModule* const modules[kSelectionModuleCount] = {&cTQGameSceneCornerSelection::msRegionSelection,
                                                     &gDieSelection, &gForcedDieSelection, &gTileSelection,
                                                     &gPlayerTileSelection};
    return index < kSelectionModuleCount ? modules[index] : nullptr;
}
