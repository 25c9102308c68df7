#include "hybrids/SpatialIndex.h"

SpatialIndex SpatialIndex::s_Singleton;

SpatialIndex* SpatialIndex::GetSingleton()
{
    return &s_Singleton;
}
