// The UI movies' locale handler: it answers the movies' text ids from the
// game's display texts, the text set at run time for the id, else the string
// tables'; an id neither knows answers none, so the text host shows the id
// itself. Created with the game services ("KYV alloc") and registered with the
// UI movie manager. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "ui/KyvManager.h"

namespace Mirel::Kyv
{

class UILocaleInterface final : public ILocaleHandler, public BasicSingleton<UILocaleInterface>
{
public:
    UILocaleInterface() : BasicSingleton<UILocaleInterface>(this) {}
    const char16_t* GetLocalisedText(const char* textId) override;
};

} // namespace Mirel::Kyv
