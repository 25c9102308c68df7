// The front end's UI components (buttons, lists and the like of the system
// screens). Created with the game services; Initialise does nothing. The
// components come with the screen framework.
#pragma once

#include "foundation/core/Singleton.h"

namespace FE
{

class UIComponentsManager final : public BasicSingleton<UIComponentsManager>
{
public:
    UIComponentsManager() : BasicSingleton<UIComponentsManager>(this) {}
    void Initialise() {}
};

} // namespace FE
