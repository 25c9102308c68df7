/*
 * Finds display texts by id in a linked list of run-time texts, then in the string-table database,
 * and last by widening the id itself. AddOrUpdateDynamicString and RemoveDynamicString edit the
 * list, and PreInit and DeInit empty it through Clear. Entries are made in NewEntry and released
 * in FreeEntry, and both ask Allocator() at that moment, so an entry must not outlive a change of
 * m_pAllocator.
 */
#include "text/StringManager.h"

#include <cstdio>
#include <cstring>

#include "text/LexmoorDataBase.h"
#include "text/WideFormat.h"

namespace StringManager
{

Manager Manager::m_Singleton;
char16_t Manager::k_WideString[kWideStringChars] = {};

Jx::Allocator::ICoreAllocator* Manager::Allocator() const
{
    if (m_pAllocator != nullptr)
    {
        return m_pAllocator;
    }
    return Jx::Allocator::ICoreAllocator::GetDefaultAllocator();
}

Manager::sDynamicString* Manager::NewEntry(const char* id, const char16_t* text) const
{
    // Both sizes include the terminator. For the id "AB" and a text of two units, textUnits and
    // idBytes are 3 each, so the block is the struct plus 6 plus 3 bytes.
    const u32 textUnits = KESTRA::Text::WideLength(text) + 1;
    const u32 idBytes = static_cast<u32>(std::strlen(id)) + 1;
    const u32 size = static_cast<u32>(sizeof(sDynamicString)) + textUnits * 2 + idBytes;
    void* block = Allocator()->Alloc(size, "StringManager::DynamicString", 0, alignof(sDynamicString), 0);
    if (block == nullptr)
    {
        return nullptr;
    }
    auto* entry = static_cast<sDynamicString*>(block);
    entry->mpNext = nullptr;
    // The text follows the struct directly and the id comes last. The end of a struct of pointers
    // is aligned for char16_t, whereas an id of odd length placed first would misalign the text.
    entry->mpText = reinterpret_cast<char16_t*>(entry + 1);
    std::memcpy(entry->mpText, text, textUnits * 2);
    entry->mpId = reinterpret_cast<char*>(entry->mpText + textUnits);
    std::memcpy(entry->mpId, id, idBytes);
    return entry;
}

// One call releases the id and the text as well, since both lie inside the entry's block.
void Manager::FreeEntry(sDynamicString* entry) const
{
    Allocator()->Free(entry, 0);
}

void Manager::Clear()
{
    while (m_dynamicStrings != nullptr)
    {
        sDynamicString* next = m_dynamicStrings->mpNext;
        FreeEntry(m_dynamicStrings);
        m_dynamicStrings = next;
    }
}

eCallResult Manager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    // Entries go back to the allocator they came from before it changes.
    Clear();
    m_pAllocator = allocator;
    return eCALL_SUCCESS;
}

eCallResult Manager::DeInit()
{
    Clear();
    return eCALL_SUCCESS;
}

// The tests are for null, not for emptiness: an empty dynamic text still hides the database text
// of the same id.
const char16_t* Manager::GetString(const char* id)
{
    if (const char16_t* text = GetDynamicString(id))
    {
        return text;
    }
    if (const char16_t* text = GetStringFromDatabase(id))
    {
        return text;
    }
    return GetTempWideCopyOfStringID(id);
}

const char16_t* Manager::GetDynamicString(const char* id) const
{
    if (id == nullptr)
    {
        return nullptr;
    }
    for (const sDynamicString* entry = m_dynamicStrings; entry != nullptr; entry = entry->mpNext)
    {
        if (std::strcmp(entry->mpId, id) == 0)
        {
            return entry->mpText;
        }
    }
    return nullptr;
}

const char16_t* Manager::GetStringFromDatabase(const char* id)
{
    const KESTRA::CLexmoorDataBase* database = KESTRA::CLexmoorDataBase::GetSingleton();
    return database != nullptr ? database->FindLocalizedString(id) : nullptr;
}

const char16_t* Manager::GetTempWideCopyOfStringID(const char* id)
{
    u32 n = 0;
    // A null id skips the loop and gives an empty text.
    if (id != nullptr)
    {
        // An id of 1,024 bytes or more is cut, never left unterminated.
        for (; id[n] != 0 && n < kWideStringChars - 1; ++n)
        {
            k_WideString[n] = static_cast<char16_t>(static_cast<unsigned char>(id[n]));
        }
    }
    k_WideString[n] = 0;
    return k_WideString;
}

bool Manager::AddOrUpdateDynamicString(const char* id, const char16_t* text)
{
    if (id == nullptr || text == nullptr)
    {
        return false;
    }
    // link addresses the pointer that leads to the current entry, either the list head or an
    // mpNext. The same code therefore replaces the first entry, replaces a later one, or appends
    // at the final null.
    sDynamicString** link = &m_dynamicStrings;
    for (; *link != nullptr; link = &(*link)->mpNext)
    {
        if (std::strcmp((*link)->mpId, id) == 0)
        {
            break;
        }
    }
    // The copy is made before the old entry is freed. A failed allocation leaves the old text in
    // place, and text may itself point into the old entry.
    sDynamicString* entry = NewEntry(id, text);
    if (entry == nullptr)
    {
        return false;
    }
    if (sDynamicString* old = *link)
    {
        // The new entry takes over the old one's successor, so a replacement keeps its place in
        // the list.
        entry->mpNext = old->mpNext;
        FreeEntry(old);
    }
    *link = entry;
    return true;
}

void Manager::RemoveDynamicString(const char* id)
{
    if (id == nullptr)
    {
        return;
    }
    for (sDynamicString** link = &m_dynamicStrings; *link != nullptr; link = &(*link)->mpNext)
    {
        if (std::strcmp((*link)->mpId, id) == 0)
        {
            sDynamicString* gone = *link;
            *link = gone->mpNext;
            FreeEntry(gone);
            return;
        }
    }
}

u32 Manager::GetDynamicStringCount() const
{
    u32 count = 0;
    for (const sDynamicString* entry = m_dynamicStrings; entry != nullptr; entry = entry->mpNext)
    {
        ++count;
    }
    return count;
}

// The two formatters differ on overflow: std::vsnprintf returns the length the whole text would
// need, while Vsnprintf16 returns -1.
int Manager::Vsnprintf8(char* buffer, u32 size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

int Manager::Vsnprintf16(char16_t* buffer, u32 size, const char16_t* format, va_list args)
{
    return KESTRA::Text::VFormatWide(buffer, size, format, args);
}

} // namespace StringManager
