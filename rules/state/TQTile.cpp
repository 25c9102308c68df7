#include "rules/state/TQTile.h"

void cTQTile::SetName(const char16_t* text)
{
    u32 i = 0;
    for (; text && text[i] != 0 && i < kNameLength - 1; ++i)
        m_szDisplayName[i] = text[i];
    for (; i < kNameLength; ++i)
        m_szDisplayName[i] = 0;
}
