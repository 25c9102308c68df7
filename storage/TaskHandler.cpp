#include "storage/TaskHandler.h"

namespace StorageTasks
{

TaskHandler TaskHandler::s_Singleton;

TaskHandler* TaskHandler::GetSingleton()
{
    return &s_Singleton;
}

} // namespace StorageTasks
