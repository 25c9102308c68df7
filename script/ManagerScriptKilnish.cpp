#include "script/ManagerScriptKilnish.h"

namespace Script
{

eCallResult ManagerScriptKilnish::Init()
{
    m_ScriptCapacity = kMaxScripts;
    m_StringCapacity = kStringSpace;
    m_GlobalCapacity = kMaxGlobals;
    return eCALL_SUCCESS;
}

s32 ManagerScriptKilnish::GetScriptIdByName(const char*) const
{
    return -1;
}

} // namespace Script
