// The game's texts as the rules engine sets them: the dynamic text a player's
// name is known by ("T_Player1" to "T_Player4"). The string manager lives above
// the rules; start-up installs the setter. Without one nothing is set. Main
// thread only.
#pragma once

#include <array>

#include "platform/os/OSTypes.h"

namespace Tenz
{

// Replaces (or adds) the dynamic text of id; false when it cannot be kept.
using tSetDynamicText = bool (*)(const char* id, const char16_t* text);

void SetDynamicTextHook(tSetDynamicText hook);
[[nodiscard]] tSetDynamicText GetDynamicTextHook();

// The dynamic text id of a seat's name: "T_Player%d" with playerId + 1.
[[nodiscard]] std::array<char, 24> PlayerTextId(s32 playerId);

// Sets "T_Player%d" (playerId + 1) to the name. False without a hook, for a
// seat outside 0-3 or when the text is not kept.
bool SetPlayerNameText(s32 playerId, const char16_t* name);

} // namespace Tenz
