#include "script/ManagerScriptKilnish.h"

namespace Script
{

eCallResult ManagerScriptKilnish::Init()
{
    m_ScriptCapacity = kMaxScripts;
    m_StringCapacity = kStringSpace;
    m_GlobalCapacity = kMaxGlobals;
    m_StringLiteralsVec.reserve(kStringSpace);
    return eCALL_SUCCESS;
}

s32 ManagerScriptKilnish::GetScriptIdByName(const char*) const
{
    return -1;
}

s32 ManagerScriptKilnish::GetScriptIdByHash(u32) const
{
    return -1;
}

void ManagerScriptKilnish::CreateAllScriptsForEntity(Entities::Entity&) {}

void ManagerScriptKilnish::DestroyAllScriptsForEntity(Entities::Entity&) {}

void ManagerScriptKilnish::CreateScriptForEntity(Entities::Entity&, s32, s32) {}

bool ManagerScriptKilnish::ExecuteScript(s32, const cTime&, s32*, u32)
{
    return false;
}

s32 ManagerScriptKilnish::RegisterStringLiteral(const char* text)
{
    if (text == nullptr)
        return -1;
    for (size_t i = 0; i < m_StringLiteralsVec.size(); ++i)
    {
        if (m_StringLiteralsVec[i] == text)
            return static_cast<s32>(i);
    }
    m_StringLiteralsVec.emplace_back(text);
    return static_cast<s32>(m_StringLiteralsVec.size() - 1);
}

const char* ManagerScriptKilnish::GetStringLiteral(s32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_StringLiteralsVec.size())
        return nullptr;
    return m_StringLiteralsVec[static_cast<size_t>(index)].c_str();
}

} // namespace Script
