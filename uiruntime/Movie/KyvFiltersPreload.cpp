/*
 * Puts the built-in filters movie through the ordinary loader: its record is found by name, moved
 * past the state in which Update would ask the host, and given pool copies of both arrays.
 */
#include <cstring>

#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvFiltersMovie.h"
#include "uiruntime/Movie/KyvTarget.h"

bool KyvPreloadFilterKYVFile(KyvTarget* target)
{
    if (!target)
        return false;
    target->GetLinker()->Load(kKyvFiltersMovieName, "_level24", nullptr);
    KyvFilePtr file = target->GetLoader()->findFile(kKyvFiltersMovieName);
    if (!file)
        return false;
    // Never asked of the host.
    file->setState(KyvFile::WaitingForData);
    void* image = KyvNonGCAllocSaveSize(g_nFiltersKyvFileSize);
    void* consts = KyvNonGCAllocSaveSize(g_nFiltersConstFileSize);
    bool ok = image && consts;
    if (ok)
    {
        std::memcpy(image, g_arrFiltersKyvFile, g_nFiltersKyvFileSize);
        std::memcpy(consts, g_arrFiltersConstFile, g_nFiltersConstFileSize);
        // kKyvBuiltInMovie keeps CompleteLoad from passing refused buffers to the host's free
        // callbacks, so after a false both are still freed below.
        ok = target->GetLoader()->CompleteLoad(file, image, g_nFiltersKyvFileSize, consts,
                                               g_nFiltersConstFileSize, kKyvBuiltInMovie);
    }
    // The image copy now belongs to the file record; the constants are done.
    if (!ok && image)
        KyvNonGCFreeSavedSize(image);
    if (consts)
        KyvNonGCFreeSavedSize(consts);
    return ok;
}
