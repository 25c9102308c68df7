#include "game/DrawSphereAndCircle.h"

DrawSphereAndCircle DrawSphereAndCircle::s_Singleton;

DrawSphereAndCircle* DrawSphereAndCircle::GetSingleton()
{
    return &s_Singleton;
}
