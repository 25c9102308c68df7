#include "renderframework/Lights.h"

cLights cLights::s_Singleton;

cLights* cLights::GetSingleton()
{
    return &s_Singleton;
}
