/*
 * Fills in the game's description record and publishes the banner's icon frame count in a global,
 * which each use of this constructor overwrites.
 */
#include "storage/lib/cmn/VrelmcIface.h"

namespace Vrelmc
{
int gNumBannerIcons = 0;
} // namespace Vrelmc

namespace VrelmcIface
{

GameInfo::GameInfo(const char16_t* title, u32 titleId, bool multipleSaveTypes, REVSaveBanner* banner)
    : mTitleId(titleId), mMultipleSaveTypesUsed(multipleSaveTypes), mSaveBanner(banner)
{
    // The zero-filled array has one element more than the limit, so the title stays terminated.
    for (u32 i = 0; title != nullptr && i < kMaxTitle && title[i] != 0; ++i)
    {
        mGameTitle[i] = title[i];
    }
    const Vrelmc::REVIconDataInfo* icons = banner != nullptr ? banner->mIconDataInfo : nullptr;
    Vrelmc::gNumBannerIcons = icons != nullptr ? icons->numIconFrames : 0;
}

} // namespace VrelmcIface
