/*
 * Reads the product key, product code and language list from an SKU text asset that the asset
 * manager delivers. Initialise clears the state and adds the handler; Init then parses the asset
 * line by line, and DeInit drops the languages. Key and code are copied into fixed fields, whereas
 * language codes stay pointers into the text, so the asset must remain loaded while they are in
 * use.
 */
#include "text/SKU.h"

#include <cstring>

#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "text/TextAssetLines.h"

namespace
{

bool StartsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// Copies the text after skip characters of line into field (kTextSize bytes),
// cut to 31 characters; empty when the line is no longer than skip. True when
// the text was cut.
bool CopyField(char (&field)[cSKU::kTextSize], const char* line, std::size_t skip)
{
    // A bare "SKUKEY" is 6 characters, shorter than the skip of 7; the length test then points at
    // the terminator instead of past it.
    const std::size_t length = std::strlen(line);
    const char* text = length > skip ? line + skip : line + length;
    std::size_t n = 0;
    while (text[n] != 0 && n < cSKU::kTextSize - 1)
    {
        field[n] = text[n];
        ++n;
    }
    // At this point n is at most 31, so at least one zero ends the field. Text of 31 characters
    // fits whole; 32 counts as cut.
    std::memset(field + n, 0, cSKU::kTextSize - n);
    return text[n] != 0;
}

} // namespace

cSKU::~cSKU()
{
    // Takes this object off the manager, which must not go on calling a handler that has been
    // destroyed.
    gPloskAssetManager.AssetHandlerRemove(this);
}

void cSKU::Initialise()
{
    m_USSKU = false;
    std::memset(sSKUKey, 0, sizeof(sSKUKey));
    std::memset(sSKUCode, 0, sizeof(sSKUCode));
    UnloadSKUAsset();
    gPloskAssetManager.AssetHandlerAdd(this, "SKU");
}

bool cSKU::IsType(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    return true;
}

bool cSKU::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    const u32 status = LoadSKUAsset(data, size);
    KESTRA::Text::TraceTextAssetStatus("SKU", file != nullptr ? file->mpFileName : nullptr, status);
    return !KESTRA::Text::IsRefused(status);
}

bool cSKU::DeInit(void* /*data*/, u32 /*size*/, const cPloskFileIdentifier* /*file*/)
{
    UnloadSKUAsset();
    return true;
}

char* cSKU::ReadLine(char* buffer, const char* end, char** line)
{
    return KESTRA::Text::ReadTextAssetLine(buffer, end, line);
}

u32 cSKU::LoadSKUAsset(void* data, u32 size)
{
    // Clearing first keeps languages of a previous asset from mixing with the new ones, and it
    // happens even when the new asset is refused.
    UnloadSKUAsset();
    if (data == nullptr)
    {
        return KESTRA::Text::kTextAssetNoData;
    }
    char* text = static_cast<char*>(data);
    if (!KESTRA::Text::HasEOFLine(text, size))
    {
        return KESTRA::Text::kTextAssetNoEOF;
    }
    u32 status = KESTRA::Text::kTextAssetOk;
    const char* end = text + size;
    char* line = nullptr;
    for (char* next = ReadLine(text, end, &line); next != nullptr; next = ReadLine(next, end, &line))
    {
        if (StartsWith(line, "SKUKEY"))
        {
            // The skip covers the 6 letters and one separator, whatever that is; a repeated line
            // overwrites the earlier value.
            if (CopyField(sSKUKey, line, 7))
            {
                status |= KESTRA::Text::kTextAssetTextCut;
            }
        }
        else if (StartsWith(line, "SKUCODE"))
        {
            if (CopyField(sSKUCode, line, 8))
            {
                status |= KESTRA::Text::kTextAssetTextCut;
            }
        }
        else if (StartsWith(line, "LANGUAGE:"))
        {
            if (m_SKULanguageCount < kMaxLanguages)
            {
                m_SKULanguagesList[m_SKULanguageCount++] = line + 9;
            }
            else
            {
                status |= KESTRA::Text::kTextAssetEntriesDropped;
            }
        }
    }
    return status;
}

// Key and code keep their values; just the language list is emptied.
void cSKU::UnloadSKUAsset()
{
    for (const char*& code : m_SKULanguagesList)
    {
        code = nullptr;
    }
    m_SKULanguageCount = 0;
}

int cSKU::LanguageCount() const
{
    return static_cast<int>(m_SKULanguageCount);
}

const char* cSKU::GetLanguage(int index) const
{
    if (index < 0 || static_cast<u32>(index) >= m_SKULanguageCount)
    {
        return nullptr;
    }
    return m_SKULanguagesList[index];
}

bool cSKU::HasLanguage(const char* code) const
{
    if (code == nullptr)
    {
        return false;
    }
    for (u32 i = 0; i < m_SKULanguageCount; ++i)
    {
        if (std::strcmp(m_SKULanguagesList[i], code) == 0)
        {
            return true;
        }
    }
    return false;
}
