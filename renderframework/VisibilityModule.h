// The portal and cell visibility module: a static render module at priority
// -10, so it runs ahead of the other render modules. Visibility levels come with
// the render framework; until then it takes no calls and holds no level.
#pragma once

#include "foundation/modules/Module.h"

namespace Visibility
{

class VisibilityModule final : public iModule
{
public:
    static VisibilityModule* GetSingleton();

    const char* GetpModuleName() const override { return "VisibilityModule"; }
    s32 GetPriority() const override { return -10; }

private:
    VisibilityModule() = default;
    static VisibilityModule s_Singleton;
};

} // namespace Visibility
