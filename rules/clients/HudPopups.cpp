/*
 * Keeps one display callback and forwards popups to it; without a callback, or with a null text
 * id, the request is dropped.
 */
#include "rules/clients/HudPopups.h"

namespace Tenz::HudPopups
{

namespace
{
Sink s_Sink = nullptr;
} // namespace

void Install(Sink sink)
{
    s_Sink = sink;
}

void Show(const char* textId, std::initializer_list<Locale::Param> params, u32 seconds)
{
    if (s_Sink != nullptr && textId != nullptr)
        s_Sink(textId, std::span<const Locale::Param>(params.begin(), params.size()), seconds);
}

} // namespace Tenz::HudPopups
