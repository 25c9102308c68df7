/*
 * Keeps the table of loaded fonts, the map from font numbers to names, and the custom glyph lists.
 * A font asset fills the first free slot, and the slot's index is also the number under which the
 * graphics back end knows the font. Map and glyph assets are text that is cut into lines in place.
 * Map entries point into that text, so it must stay loaded while they are in use.
 */
#include "text/FontDataManager.h"

#include <cstring>

#include "foundation/core/ElfHash.h"
#include "text/FontGraphics.h"
#include "text/TextAssetLines.h"

namespace KESTRA
{
namespace
{

// The registry instance; this file never refers to it by name.
FontDataManager s_FontDataManager;

} // namespace

bool FontDataManager::AssetLoad(void* data, u32 size, const char* name)
{
    return RegisterFontResource(name, data, size) >= 0;
}

void FontDataManager::AssetUnLoad(void* data)
{
    UnregisterFontResource(data);
}

// Returns the slot's index, or -1 without data or when every slot is taken. A slot is free exactly
// when its pData is null.
s32 FontDataManager::RegisterFontResource(const char* name, void* data, u32 size)
{
    if (data == nullptr)
    {
        return -1;
    }
    for (u32 i = 0; i < SFontUseSpecifier::kMaxResources; ++i)
    {
        SFontResource& slot = m_FontInfo.m_Resource[i];
        if (slot.pData != nullptr)
        {
            continue;
        }
        slot.pData = data;
        slot.nDataSize = static_cast<int>(size);
        std::memset(slot.Name, 0, sizeof(slot.Name));
        if (name != nullptr)
        {
            // quirk: this registry cuts the name at its first '.', the
            // alternative one (AltFontDataManager.h) at its last, so
            // "Fonts\\a.b.ttf" is "a" here and "a.b" there.
            const char* slash = std::strrchr(name, '\\');
            const char* base = slash != nullptr ? slash + 1 : name;
            // Stops one short of the array, so the last byte stays zero from the memset and a long
            // name is cut but still terminated.
            for (u32 n = 0; base[n] != 0 && base[n] != '.' && n < SFontResource::kNameSize - 1; ++n)
            {
                slot.Name[n] = base[n];
            }
        }
        // Hashed after the cut, so lookups must use the short name: "Fonts\\a.b.ttf" is found as
        // "a", not as "a.b.ttf".
        slot.nameHash = ELFHASH::BuildHash(slot.Name);
        if (iFontGraphics* graphics = GetFontGraphics())
        {
            graphics->LoadVrelFont(static_cast<s32>(i), slot.Name, data, size, kFontLayerGroup);
        }
        return static_cast<s32>(i);
    }
    return -1;
}

void FontDataManager::UnregisterFontResource(void* data)
{
    if (data == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < SFontUseSpecifier::kMaxResources; ++i)
    {
        SFontResource& slot = m_FontInfo.m_Resource[i];
        if (slot.pData != data)
        {
            continue;
        }
        // The same index that LoadVrelFont was given, so slots must not be moved while fonts are
        // loaded.
        if (iFontGraphics* graphics = GetFontGraphics())
        {
            graphics->UnLoadVrelFont(static_cast<s32>(i));
        }
        slot.pData = nullptr;
        slot.nDataSize = -1;
        std::memset(slot.Name, 0, sizeof(slot.Name));
        slot.nameHash = 0;
        return;
    }
}

int FontDataManager::GetResourceCount() const
{
    int count = 0;
    for (const SFontResource& slot : m_FontInfo.m_Resource)
    {
        count += slot.pData != nullptr ? 1 : 0;
    }
    return count;
}

// The index is the number from the font map, not a slot. An entry whose font is not loaded is
// passed over, and a later entry with the same number may still match. Failing that, the first
// loaded font is the answer, so null means that no font is loaded.
const SFontResource* FontDataManager::GetResource(int index) const
{
    for (const FontMap& entry : m_FontMap)
    {
        if (entry.pFontName == nullptr || entry.Index != index)
        {
            continue;
        }
        const std::size_t length = std::strlen(entry.pFontName);
        for (const SFontResource& slot : m_FontInfo.m_Resource)
        {
            // quirk: a prefix match, so the name "Font" also finds "FontBold".
            if (slot.pData != nullptr && std::strncmp(slot.Name, entry.pFontName, length) == 0)
            {
                return &slot;
            }
        }
    }
    for (const SFontResource& slot : m_FontInfo.m_Resource)
    {
        if (slot.pData != nullptr)
        {
            return &slot;
        }
    }
    return nullptr;
}

// Only hashes are compared, never the text. Should two loaded names share a hash, the lower slot
// wins.
const SFontResource* FontDataManager::GetResourceFromFontName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    return GetResourceFromFontHash(ELFHASH::BuildHash(name));
}

const SFontResource* FontDataManager::GetResourceFromFontHash(u32 hash) const
{
    for (const SFontResource& slot : m_FontInfo.m_Resource)
    {
        if (slot.pData != nullptr && slot.nameHash == hash)
        {
            return &slot;
        }
    }
    return nullptr;
}

// Stores the line's start in line and returns where to read on. The loading loops feed that back
// in and stop at null.
char* FontDataManager::ReadFontMapLine(char* buffer, const char* end, char** line)
{
    return Text::ReadTextAssetLine(buffer, end, line);
}

char* FontDataManager::ReadLineFromGlyphAsset(char* buffer, const char* end, char** line)
{
    return Text::ReadTextAssetLine(buffer, end, line);
}

// Adds to the entries already present. Short lines and lines without a free entry only set a bit
// in the status, and the rest of the text is still read.
u32 FontDataManager::FontMapAssetLoad(void* data, u32 size, const char* /*name*/)
{
    if (data == nullptr)
    {
        return Text::kTextAssetNoData;
    }
    char* text = static_cast<char*>(data);
    if (!Text::HasEOFLine(text, size))
    {
        return Text::kTextAssetNoEOF;
    }
    u32 status = Text::kTextAssetOk;
    const char* end = text + size;
    char* line = nullptr;
    for (char* next = ReadFontMapLine(text, end, &line); next != nullptr;
         next = ReadFontMapLine(next, end, &line))
    {
        // The name starts at the third character: a shorter line has none.
        if (line[0] == 0 || line[1] == 0)
        {
            status |= Text::kTextAssetLinesSkipped;
            continue;
        }
        FontMap* free = nullptr;
        for (FontMap& entry : m_FontMap)
        {
            if (entry.pFontName == nullptr)
            {
                free = &entry;
                break;
            }
        }
        if (free == nullptr)
        {
            status |= Text::kTextAssetEntriesDropped;
            continue;
        }
        // One character is the number, the second is skipped unread and the name follows: "2=Body"
        // gives index 2 and "Body", while "12=Body" gives index 1 and "=Body".
        free->Index = line[0] - '0';
        // Points into the asset's text and also marks the entry as taken for the next line's
        // search.
        free->pFontName = line + 2;
        free->fontNameHash = ELFHASH::BuildHash(free->pFontName);
    }
    return status;
}

// Clears the whole map whichever asset is unloaded, so entries from any other font map go too.
void FontDataManager::FontMapAssetUnLoad(void* /*data*/)
{
    for (FontMap& entry : m_FontMap)
    {
        entry = FontMap{};
    }
}

u32 FontDataManager::GlyphAssetLoad(void* data, u32 size, const char* /*name*/)
{
    return RegisterGlyphResource(data, size);
}

void FontDataManager::GlyphAssetUnLoad(void* data)
{
    UnregisterGlyphResource(data);
}

u32 FontDataManager::RegisterGlyphResource(void* data, u32 size)
{
    if (data == nullptr)
    {
        return Text::kTextAssetNoData;
    }
    char* text = static_cast<char*>(data);
    // Checked before anything is cut, so that a refused list stays as it came.
    if (!Text::HasEOFLine(text, size))
    {
        return Text::kTextAssetNoEOF;
    }
    iFontGraphics* graphics = GetFontGraphics();
    const char* end = text + size;
    char* line = nullptr;
    for (char* next = ReadLineFromGlyphAsset(text, end, &line); next != nullptr;
         next = ReadLineFromGlyphAsset(next, end, &line))
    {
        // The first ':' splits the line: "star:a:b" adds the glyph "star" with "a:b". A line
        // without one is passed over and does not show in the status.
        char* colon = std::strchr(line, ':');
        if (colon == nullptr)
        {
            continue;
        }
        *colon = 0;
        if (graphics != nullptr)
        {
            graphics->AddGlyph(line, colon + 1);
        }
    }
    return Text::kTextAssetOk;
}

// Meant for data that RegisterGlyphResource accepted, since the walk has no size to stop it and
// relies on the "EOF" line.
void FontDataManager::UnregisterGlyphResource(void* data)
{
    if (data == nullptr)
    {
        return;
    }
    iFontGraphics* graphics = GetFontGraphics();
    // The asset's "EOF" line was found when it loaded and cutting lines only
    // adds terminators, so the walk ends inside the asset.
    // quirk: the walk goes by zero bytes, so a line cut at its ':' counts as
    // two lines and its resource name is offered for removal too; the glyph set
    // holds no glyph under a resource name.
    for (char* line = static_cast<char*>(data); std::strncmp(line, "EOF", 3) != 0;
         line += std::strlen(line) + 1)
    {
        if (graphics != nullptr)
        {
            graphics->RemoveGlyph(line);
        }
    }
}

} // namespace KESTRA
