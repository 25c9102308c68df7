// The save's banner file, "banner.bin": written once per title, after the
// first save that succeeds, from the game's banner description (the banner
// image and the first F icon frames, F its numIconFrames). Its size is
// 24,736 + 4,608 F bytes. The write goes through the flash library, so it is a
// transaction: a cut leaves no banner or a whole one.
#pragma once

#include "storage/lib/cmn/VrelmcIface.h"

namespace VrelmcIface
{

// The flash blocks the banner file is counted at by its writer.
[[nodiscard]] u32 BannerFileBlocks(int frames);

// Writes the banner file in the title's home folder when it has none and the
// storage has room for it. A missing frame or banner image is written as
// zeros. Failures are not reported to the game (the save stands without a
// banner); the answer says whether the file was written.
bool WriteBannerFile(const REVSaveBanner* banner);

} // namespace VrelmcIface
