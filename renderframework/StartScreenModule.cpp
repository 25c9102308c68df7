#include "renderframework/StartScreenModule.h"

cStartScreenModule cStartScreenModule::s_Singleton;

cStartScreenModule* cStartScreenModule::GetSingleton()
{
    return &s_Singleton;
}
