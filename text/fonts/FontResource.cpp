/*
 * Checks that an indexed resource exists and holds data, then passes its name and bytes to the
 * font's Load.
 */
#include "text/fonts/FontResource.h"

#include "text/FontDataManager.h"

namespace KESTRA::RFW
{

bool LoadFontResource(cVrelFont& font, s32 index, const char* group)
{
    // Done before any check, so every failure leaves the font empty, not holding its previous
    // file.
    font.UnLoad();
    const FontDataManager* fonts = FontDataManager::GetSingleton();
    if (fonts == nullptr || index < 0 || index >= fonts->GetResourceCount())
        return false;
    const SFontResource* resource = fonts->GetResource(index);
    if (resource == nullptr || resource->pData == nullptr || resource->nDataSize <= 0)
        return false;
    return font.Load(resource->Name, resource->pData, static_cast<u32>(resource->nDataSize), group);
}

} // namespace KESTRA::RFW
