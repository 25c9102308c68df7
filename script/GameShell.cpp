/*
 * Keeps the one shell pointer behind GetGameShell and the neutral shell's log of sound and UI
 * calls. The pointer is looked up on each call, so a reference taken before SetGameShell still
 * leads to the earlier shell.
 */
#include "script/GameShell.h"

#include <cstdio>
#include <utility>

namespace Script
{

namespace
{

IGameShell* s_Shell = nullptr;

NeutralGameShell& Neutral()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static NeutralGameShell s_Neutral;
    return s_Neutral;
}

const char* Safe(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

void NeutralGameShell::Record(std::string line)
{
    // At 256 lines the oldest is dropped before the new one goes in.
    if (m_Calls.size() >= kRecordLimit)
        m_Calls.erase(m_Calls.begin());
    m_Calls.push_back(std::move(line));
}

bool NeutralGameShell::TriggerEvent(const char* event, u32 gameObject)
{
    Record(std::string("TriggerEvent(") + Safe(event) + ", " + std::to_string(gameObject) + ")");
    return false;
}

bool NeutralGameShell::TriggerEventUsingTempObject(const char* event, const cVector& position)
{
    char line[256];
    // A long event name cuts the line at 255 characters, and the position may be lost.
    std::snprintf(line, sizeof line, "TriggerEventUsingTempObject(%s, (%g, %g, %g))", Safe(event), position.x,
                  position.y, position.z);
    Record(line);
    return false;
}

bool NeutralGameShell::StartSelectedScreen(s32 screen)
{
    Record("StartSelectedScreen(" + std::to_string(screen) + ")");
    return false;
}

void NeutralGameShell::CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                               const char* const* arguments)
{
    std::string line = "CallKyvFunctionMultiArg(" + std::to_string(screen) + ", " + Safe(function) + ", " +
                       std::to_string(count);
    for (s32 k = 0; k < count; ++k)
        line += std::string(", ") + Safe(arguments[k]);
    Record(line + ")");
}

IGameShell& GetGameShell()
{
    return s_Shell != nullptr ? *s_Shell : Neutral();
}

void SetGameShell(IGameShell* shell)
{
    s_Shell = shell;
}

} // namespace Script
