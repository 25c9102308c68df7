/*
 * Translates the save library's numeric message ids into the game's text. The constructor fills a
 * map from the fixed table; a request enters through the hook, finds the singleton, turns the id
 * into a text id and asks the game for the text. The result is copied into one shared buffer, so a
 * returned pointer holds its text only until the next successful request.
 */
#include "storage/Localisation.h"

#include "storage/MemcardGameInterface.h"
#include "storage/VrelmcGame.h"

namespace KESTRA::MEMCARD
{

const char16_t pPlaceholderString[] = u"VMC";

namespace
{

struct SMessageText
{
    int id;
    const char* textId;
};

constexpr SMessageText kMessageTexts[] = {
    {10, "LC_BOOTUP_HOMEBLOCK_SINGLE_FILE_TYPE"},
    {11, "LC_BOOTUP_HOMEINODE_SINGLE_FILE_TYPE"},
    {20, "LC_SAVE_HOMEBLOCK"},
    {21, "LC_SAVE_HOMEINODE"},
    {22, "LC_SAVE_SYSBLOCK"},
    {23, "LC_SAVE_SYSINODE"},
    {24, "LC_FILE_EXISTS_OK_TO_PROCEED"},
    {25, "LC_SAVE_OVERWRITE_CONFIRM"},
    {26, "LC_SAVE_READY"},
    {27, "LC_SAVE_WARNING"},
    {28, "LC_SAVE_ERROR"},
    {29, "LC_FILE_CORRUPT"},
    {32, "LC_BLOCK"},
    {33, "LC_BLOCKS"},
    {34, "LC_CONFIRM_EXIT_MENU"},
    {35, "LC_LOAD_ERROR"},
    {37, "LC_DELETE_WARNING"},
    {38, "LC_DELETE_FAILED"},
    {40, "LC_YES"},
    {41, "LC_NO"},
    {42, "LC_RETURN_TO_MENU"},
    {43, "LC_CONTINUE"},
    {44, "LC_RETRY"},
    {46, "LC_LOAD_FILE_NOT_FOUND"},
    {47, "LC_DELETE_FILE"},
    {48, "LC_DELETE_CONFIRM"},
    {49, "LC_DAMAGED_NAND"},
    {50, "LC_CONTINUE_WITHOUT_SAVE"},
    {52, "LC_CONTINUE_WITHOUT_LOAD"},
    {53, "LC_CONTINUE_WITHOUT_DELETE"},
    {61, "LC_LOAD_READY"},
    {62, "LC_LOAD_WARNING"},
};

} // namespace

Localisation::Localisation() : BasicSingleton<Localisation>(this)
{
    // emplace keeps the first entry of an id, so an id listed twice would keep its earlier text
    // id.
    for (const SMessageText& entry : kMessageTexts)
        m_StringIdToNameMap.emplace(entry.id, entry.textId);
}

const char16_t* Localisation::GetStr(int messageId)
{
    // The lock covers the map, as operator[] may insert, and the copy into the shared buffer; it
    // is released before the caller reads the text.
    const std::lock_guard<std::mutex> lock(m_Lock);
    const std::string& textId = m_StringIdToNameMap[messageId];
    const char16_t* text = NStorage::VrelmcGame::FindText(textId.c_str());
    if (text == nullptr)
        return pPlaceholderString;
    CopyWide(m_MessageAligned, text, kMessageLength);
    return m_MessageAligned;
}

const char* Localisation::FindTextId(int messageId) const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    // find, unlike operator[], adds no entry, which lets this method be const.
    const auto found = m_StringIdToNameMap.find(messageId);
    return found != m_StringIdToNameMap.end() ? found->second.c_str() : nullptr;
}

const char16_t* xPlatformLocaleGetStrCallback(int messageId)
{
    Localisation* texts = Localisation::GetSingleton();
    return texts != nullptr ? texts->GetStr(messageId) : pPlaceholderString;
}

} // namespace KESTRA::MEMCARD

namespace NStorage
{

const char16_t* PlatformLocaleGetStrCallback(int messageId)
{
    return KESTRA::MEMCARD::xPlatformLocaleGetStrCallback(messageId);
}

} // namespace NStorage
