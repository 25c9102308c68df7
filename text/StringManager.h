// The display-text service: texts by text id, with texts that the game sets
// at run time (player names, prices, tips) on top of the string tables.
//
// GetString answers, in order: the dynamic text set for the id, the text of the
// string tables (LexmoorDataBase.h), or the id itself widened into a static
// buffer of 1,024 units (cut to 1,023 so that it is always terminated). It
// never answers null. Texts answered stay valid until the dynamic text of that
// id is replaced or removed, or, for a widened id, until the next widened id.
//
// Dynamic texts are kept as a list of entries in the order they were first
// set (each entry one block holding the id and a copy of its text) from the
// allocator given to PreInit, the global allocator before that; DeInit gives
// them back (nothing does at exit, since the allocator may be gone). The module
// is one static object, "String::Manager". Main thread only.
#pragma once

#include <cstdarg>

#include "foundation/memory/Allocator.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace StringManager
{

class Manager final : public iModule
{
public:
    static constexpr u32 kWideStringChars = 1024;

    static Manager m_Singleton;
    static Manager* GetMe() { return &m_Singleton; }

    Manager() = default;

    const char* GetpModuleName() const override { return "String::Manager"; }
    // Keeps the allocator and empties the dynamic texts.
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    // Empties the dynamic texts.
    eCallResult DeInit() override;

    [[nodiscard]] const char16_t* GetString(const char* id);
    [[nodiscard]] const char16_t* GetDynamicString(const char* id) const;
    [[nodiscard]] static const char16_t* GetStringFromDatabase(const char* id);
    // The id widened unit by unit (bytes taken as unsigned) into k_WideString.
    [[nodiscard]] static const char16_t* GetTempWideCopyOfStringID(const char* id);

    // Replaces the text of id, or appends id with a copy of text. False (and
    // nothing changed) for a null id or text, or when no memory is left.
    bool AddOrUpdateDynamicString(const char* id, const char16_t* text);
    // Removes the first entry of id.
    void RemoveDynamicString(const char* id);
    [[nodiscard]] u32 GetDynamicStringCount() const;

    // Bounded formatting for the string classes: the standard formatter for
    // narrow texts, the wide formatter (WideFormat.h) for wide ones.
    static int Vsnprintf8(char* buffer, u32 size, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    static int Vsnprintf16(char16_t* buffer, u32 size, const char16_t* format, va_list args);

    static char16_t k_WideString[kWideStringChars];

private:
    struct sDynamicString
    {
        sDynamicString* mpNext;
        char16_t* mpText;
        char* mpId;
    };

    [[nodiscard]] Jx::Allocator::ICoreAllocator* Allocator() const;
    [[nodiscard]] sDynamicString* NewEntry(const char* id, const char16_t* text) const;
    void FreeEntry(sDynamicString* entry) const;
    void Clear();

    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr;
    sDynamicString* m_dynamicStrings = nullptr;
};

} // namespace StringManager
