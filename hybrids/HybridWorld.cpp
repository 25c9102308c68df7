#include "hybrids/HybridWorld.h"

bool cHybridWorld::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    mFirstUpdate = false;
    // quirk: kept, and read by nothing.
    mDisableLoadingScreenInMyZone =
        seed != nullptr && reinterpret_cast<const HybridSeedWorld*>(seed)->mLoadingScreenDisable != 0;
    return true;
}
