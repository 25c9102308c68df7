/*
 * Defines three objects of empty types, which carry no state.
 */
#include "movies/SndStatic.h"

namespace Snd
{
SNDAEMS g_Aems;
CListDStack g_ListDStack;
CMpegBase_DecodeMethod g_MpegDecodeMethod;
} // namespace Snd
