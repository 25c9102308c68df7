#include "renderframework/VisibilityModule.h"

namespace Visibility
{

VisibilityModule VisibilityModule::s_Singleton;

VisibilityModule* VisibilityModule::GetSingleton()
{
    return &s_Singleton;
}

} // namespace Visibility
