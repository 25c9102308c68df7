#include "rules/state/TQTextHooks.h"

#include <cstdio>

namespace Tenz
{

namespace
{
tSetDynamicText s_SetDynamicText = nullptr;
constexpr s32 kNumSeats = 4;
} // namespace

void SetDynamicTextHook(tSetDynamicText hook)
{
    s_SetDynamicText = hook;
}

tSetDynamicText GetDynamicTextHook()
{
    return s_SetDynamicText;
}

bool SetPlayerNameText(s32 playerId, const char16_t* name)
{
    if (s_SetDynamicText == nullptr || playerId < 0 || playerId >= kNumSeats || name == nullptr)
        return false;
    char id[16];
    std::snprintf(id, sizeof(id), "T_Player%d", static_cast<int>(playerId + 1));
    return s_SetDynamicText(id, name);
}

} // namespace Tenz
