// Records of the stream sound library that its static initialisers build and
// nothing fills: they hold no data in this program.
#pragma once

struct SNDAEMS
{
};

struct CListDStack
{
};

namespace Snd
{
struct CMpegBase_DecodeMethod
{
};

extern SNDAEMS g_Aems;
extern CListDStack g_ListDStack;
extern CMpegBase_DecodeMethod g_MpegDecodeMethod;
} // namespace Snd
