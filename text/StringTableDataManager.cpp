/*
 * Connects the asset manager with the string-table database. The constructor registers one
 * file-local handler and the destructor removes it; in between, the handler's Init and DeInit
 * forward to the static AssetLoad and AssetUnLoad. These look the database up on each call, so a
 * missing database makes a load fail and an unload do nothing.
 */
#include "text/StringTableDataManager.h"

#include "foundation/core/Trace.h"
#include "platform/os/OS.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{
cStringTableAssetHandler s_StringTableAssetHandler;
}

// Accepts whatever it is offered without looking at the data, so the choice of assets rests on the
// "HAL" registration alone.
bool cStringTableAssetHandler::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

bool cStringTableAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    const char* name = file != nullptr ? file->mpFileName : nullptr;
    // The real size goes on: with none the database could check nothing.
    const KESTRA::eStringTableStatus status = KESTRA::StringTableDataManager::AssetLoad(data, size, name);
    // These three statuses mean that the data itself is wrong and are reported through OSReport.
    // Other failures, such as a missing database, only reach the trace; the result is false either
    // way.
    if (status == KESTRA::kStringTableTruncated || status == KESTRA::kStringTableBadIndex ||
        status == KESTRA::kStringTableBadLocale)
    {
        // Damaged disc data says so outside any trace.
        OSReport("text: string table \"%s\" is damaged (%s); it is not loaded\n",
                 name != nullptr ? name : "(unnamed)", KESTRA::StringTableStatusText(status));
        return false;
    }
    if (status != KESTRA::kStringTableOk)
    {
        Trace::Line(Trace::kStreams, "string table %s not loaded: %s", name != nullptr ? name : "(unnamed)",
                    KESTRA::StringTableStatusText(status));
        return false;
    }
    return true;
}

bool cStringTableAssetHandler::DeInit(void* data, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    // Only the data address identifies the table to the database, so it must be the pointer that
    // was passed to Init.
    KESTRA::StringTableDataManager::AssetUnLoad(data);
    return true;
}

namespace KESTRA
{

StringTableDataManager::StringTableDataManager() : Singleton(this)
{
    gPloskAssetManager.AssetHandlerAdd(&s_StringTableAssetHandler, "HAL");
}

StringTableDataManager::~StringTableDataManager()
{
    gPloskAssetManager.AssetHandlerRemove(&s_StringTableAssetHandler);
}

eStringTableStatus StringTableDataManager::AssetLoad(void* data, u32 size, const char* name)
{
    CLexmoorDataBase* database = CLexmoorDataBase::GetSingleton();
    if (database == nullptr)
    {
        return kStringTableNoData;
    }
    return database->OnLoad(static_cast<u8*>(data), size, name);
}

void StringTableDataManager::AssetUnLoad(void* data)
{
    if (CLexmoorDataBase* database = CLexmoorDataBase::GetSingleton())
    {
        database->OnUnload(static_cast<const u8*>(data));
    }
}

cStringTableAssetHandler& StringTableDataManager::GetAssetHandler()
{
    return s_StringTableAssetHandler;
}

} // namespace KESTRA
