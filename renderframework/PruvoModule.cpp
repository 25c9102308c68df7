/*
 * Holds the module's one instance and hands out its address.
 */
#include "renderframework/PruvoModule.h"

cPruvoModule cPruvoModule::s_Singleton;

cPruvoModule* cPruvoModule::GetSingleton()
{
    return &s_Singleton;
}
