/*
 * Keeps the installed back end as a plain pointer, without checking or deleting it.
 */
#include "text/FontGraphics.h"

namespace KESTRA
{
namespace
{
iFontGraphics* s_pFontGraphics = nullptr;
}

iFontGraphics* GetFontGraphics()
{
    return s_pFontGraphics;
}

void SetFontGraphics(iFontGraphics* graphics)
{
    s_pFontGraphics = graphics;
}

} // namespace KESTRA
