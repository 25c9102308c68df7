/*
 * Holds the module's one static instance and hands out its address.
 */
#include "renderframework/VranerModule.h"

cVranerModule cVranerModule::s_Singleton;

cVranerModule* cVranerModule::GetSingleton()
{
    return &s_Singleton;
}
