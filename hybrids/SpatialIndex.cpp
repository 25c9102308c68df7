#include "hybrids/SpatialIndex.h"

#include "hybrids/Hybrid.h"

SpatialIndex SpatialIndex::s_Singleton;

SpatialIndex* SpatialIndex::GetSingleton()
{
    return &s_Singleton;
}

void SpatialIndex::Unlink(Hybrid* object)
{
    if (object == nullptr)
        return;
    object->mNextInCell = nullptr;
    object->mPrevInCell = nullptr;
    object->mCellID = -1;
}
