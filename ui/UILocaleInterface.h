// The UI movies' locale handler: it answers the movies' text ids from the
// game's string tables. Created with the game services ("KYV alloc") and
// registered with the UI movie manager. The texts come with the string tables;
// until then every id answers none. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "ui/KyvManager.h"

namespace Mirel::Kyv
{

class UILocaleInterface final : public ILocaleHandler, public BasicSingleton<UILocaleInterface>
{
public:
    UILocaleInterface() : BasicSingleton<UILocaleInterface>(this) {}
    const char16_t* GetLocalisedText(const char*) override { return nullptr; }
};

} // namespace Mirel::Kyv
