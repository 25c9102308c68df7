#include "entities/modules/ManagerTarsk.h"

namespace Tarsk
{

const char* const ManagerTarsk::NOT_A_BONE_NAME = "_NOT_A_BONE_NAME_";

} // namespace Tarsk
