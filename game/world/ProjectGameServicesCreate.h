// The game's own services, created once at start-up after the framework's
// services and the module sort, in a fixed order (later ones may rely on
// earlier ones). Their modules register after the sort, so the last created
// runs first in every module call.
#pragma once

namespace Entities
{

// Does nothing.
void CreateCategoryRemapping();
void ProjectGameServicesCreate();

} // namespace Entities
