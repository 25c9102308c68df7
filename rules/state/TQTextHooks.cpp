/*
 * Passes seat names to an installed setter, held in one file-wide pointer that SetDynamicTextHook
 * replaces.
 */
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

std::array<char, 24> PlayerTextId(s32 playerId)
{
    std::array<char, 24> id{};
    static_cast<void>(std::snprintf(id.data(), id.size(), "T_Player%d", static_cast<int>(playerId + 1)));
    return id;
}

bool SetPlayerNameText(s32 playerId, const char16_t* name)
{
    if (s_SetDynamicText == nullptr || playerId < 0 || playerId >= kNumSeats || name == nullptr)
        return false;
    // The id array is a temporary that lives only until this call returns, so a hook that keeps
    // the id must copy it.
    return s_SetDynamicText(PlayerTextId(playerId).data(), name);
}

} // namespace Tenz
