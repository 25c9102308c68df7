#include "storage/ICOAssetHandler.h"

cICOAssetHandler cICOAssetHandler::s_Singleton;

cICOAssetHandler* cICOAssetHandler::GetSingleton()
{
    return &s_Singleton;
}
