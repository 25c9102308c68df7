/*
 * Fills a square's fixed-size name buffer, cutting longer text.
 */
#include "rules/state/TQTile.h"

#include "rules/state/Locale.h"

void cTQTile::SetName(const char16_t* text)
{
    Tenz::Locale::CopyCut(m_szDisplayName, kNameLength, text);
}
