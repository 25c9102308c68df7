// The heads-up display's message popups that the seats' clients and the turn
// summary show: a text id of the string tables filled with its parameters,
// for some seconds. Start-up installs the display's side; without it nothing
// shows (the callers still write their "hud message-popup" scene-log line).
// Main thread only.
#pragma once

#include <initializer_list>
#include <span>

#include "platform/os/OSTypes.h"
#include "rules/state/Locale.h"

namespace Tenz::HudPopups
{

using Sink = void (*)(const char* textId, std::span<const Locale::Param> params, u32 seconds);

// Installs the display's side (null: none).
void Install(Sink sink);

// Hands the popup to the display, when there is one.
void Show(const char* textId, std::initializer_list<Locale::Param> params, u32 seconds);

} // namespace Tenz::HudPopups
