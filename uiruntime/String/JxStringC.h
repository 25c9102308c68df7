// Text of the UI movie runtime.
//
// JxStringC is one pointer to a shared, reference-counted block (StringDataC)
// with a 16-bit length, capacity and cached case-insensitive hash; every edit
// first makes the block private (copy-on-write). One shared empty block stands
// for every empty string; predefined texts (StringPool) live in static blocks
// that are never freed. Blocks come from the non-collected pool.
//
// Limits: a string holds at most 65535 bytes. An edit that would pass it keeps
// 65535 bytes, cut at a whole UTF-8 character, and is reported once on the
// "uiruntime" trace channel. An edit that finds no memory leaves the string as
// it was and answers false. Block counts saturate at 65535: such a block is
// never freed. Text is 8-bit; the UTF8_ family reads it as UTF-8 and never
// steps past the length, even when the text ends inside a sequence.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/os/OSTypes.h"

struct StringDataC
{
    u16 m_uRefCount;
    u16 m_uSize;
    u16 m_uMaxSize;
    u16 m_uHash;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};
static_assert(sizeof(StringDataC) == 8);

// 'A'-'Z' to 'a'-'z', every other byte to itself.
extern const u8 KYV_WLOWER_MAP[256];

int KyvStricmp(const char* a, const char* b);
// The 16-bit member-name hash: FNV-1a over signed bytes with A-Z lowered; a
// result of 0 becomes 0x4567.
u16 CalculateHashValue(const char* text, u32 length);
u16 CalculateHashValue(const char* text);

struct EmptyString_t
{
};
inline constexpr EmptyString_t EmptyString{};

class JxStringC
{
public:
    JxStringC();
    explicit JxStringC(EmptyString_t);
    JxStringC(const char* text);
    JxStringC(const char* text, u32 length);
    // An empty private block with room for length bytes.
    explicit JxStringC(u32 length);
    JxStringC(u32 count, char fill);
    JxStringC(const JxStringC& other);
    JxStringC(JxStringC&& other) noexcept;
    JxStringC& operator=(const JxStringC& other);
    JxStringC& operator=(JxStringC&& other) noexcept;
    JxStringC& operator=(const char* text);
    ~JxStringC();

    void Clear();
    bool IsEmpty() const { return !m_pData || m_pData->m_uSize == 0; }
    u32 GetLength() const { return m_pData ? m_pData->m_uSize : 0; }
    u32 Size() const { return GetLength(); }
    u32 Capacity() const { return m_pData ? m_pData->m_uMaxSize : 0; }
    const char* c_str() const { return m_pData ? m_pData->Text() : ""; }
    const char* ConstRawPtr() const { return c_str(); }
    const char* GetBuffer() const { return c_str(); }
    // Byte at an index the caller has checked.
    char operator[](u32 i) const { return c_str()[i]; }

    void Invalidate();
    void Validate();
    void Validate(const JxStringC& share);
    bool IsValid() const { return m_pData != nullptr; }
    // True when this handle shares the block of other.
    bool SharesBlock(const JxStringC& other) const { return m_pData == other.m_pData; }
    const StringDataC* Data() const { return m_pData; }
    // Block reference count (tests and diagnostics).
    u32 BlockRefCount() const { return m_pData ? m_pData->m_uRefCount : 0; }

    // Comparison.
    bool Equal(const JxStringC& other) const;
    bool operator==(const JxStringC& other) const { return Equal(other); }
    bool operator!=(const JxStringC& other) const { return !Equal(other); }
    // Byte for byte up to the first zero, as strcmp; the first bytes decide
    // most comparisons (member names against the tables of names).
    bool operator==(const char* text) const
    {
        const char* a = c_str();
        const char* b = text != nullptr ? text : "";
        return a[0] == b[0] && (a[0] == 0 || std::strcmp(a + 1, b + 1) == 0);
    }
    bool EqualNoCase(const JxStringC& other) const;
    bool EqualNoCase(const char* text) const;
    // The same text ignoring case, told apart first by the stored hashes and
    // lengths (a table's probes mostly meet other keys).
    bool EqualNoCaseHash(const JxStringC& other) const
    {
        if (m_pData == other.m_pData)
            return true;
        return GetHashValue() == other.GetHashValue() && GetLength() == other.GetLength() &&
               EqualNoCaseWalk(other);
    }
    int CompareNoCase(const JxStringC& other) const;

    // Hash.
    void UpdateHashValue();
    u16 GetHashValue() const { return m_pData ? m_pData->m_uHash : 0; }
    // Updates when needed and answers the hash.
    u16 Hash();

    // Searching (byte indices).
    s32 Find(const char* pattern, s32 start = 0, bool ignoreCase = false) const;
    s32 Find(char ch, s32 start = 0) const;
    s32 LastIndexOf(const char* pattern, s32 start) const;
    // The first position at or after from (backward: the last at or before
    // it) where the n bytes of pattern lie inside text's length bytes, or -1.
    // The comparisons are charged to a running script, and a search that
    // spends its budget answers -1.
    static s32 SearchBytes(const char* text, u32 length, u32 from, const char* pattern, u32 n, bool backward);

    // Substrings.
    JxStringC Left(s32 n) const;
    JxStringC Right(s32 n) const;
    JxStringC Mid(s32 start) const;
    JxStringC Mid(s32 start, s32 n) const;

    // Editing; false when memory ran out (the string is unchanged).
    bool operator+=(const JxStringC& other);
    bool operator+=(const char* text);
    bool Append(const char* text, u32 n);
    bool Delete(s32 start, s32 count);
    bool MakeLower();
    bool TrimRight(const char* chars);
    bool EndWithRemove(const char* suffix);
    bool EndWithRemoveIgnoreCase(const char* suffix);
    bool Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    bool vsFormat(const char* fmt, va_list list);
    bool Reserve(u32 n);
    bool ReserveSize(u32 n) { return Reserve(n); }
    bool Duplicate(const JxStringC& other);

    // UTF-8 family (counts and indices in characters).
    static u32 UTF8_GetCharacterSize(const char* p);
    static u32 UTF8_GetCharacterSize(u32 code);
    // Decodes one character of [p, end); code 0 at the end.
    static const char* UTF8_ReadCharacter(const char* p, const char* end, u32& code);
    static char* UTF8_SetCharacter(char* buf, u32 code);
    u32 UTF8_GetSize() const;
    u32 UTF8_Size() const { return UTF8_GetSize(); }
    const char* UTF8_GetBuffer(s32 n) const;
    s32 UTF8_CharAt(s32 n) const;
    JxStringC UTF8_Mid(s32 start) const;
    JxStringC UTF8_Mid(s32 start, s32 n) const;
    bool UTF8_Append(const char* text, s32 n);
    s32 UTF8_Find(const char* pattern, s32 start) const;
    bool UTF8_Initialize(u32 code);
    static u32 UTF8_MakeLower(u32 code);
    static u32 UTF8_MakeUpper(u32 code);

    // Block references (the empty and static blocks are left untouched).
    void IncreaseInternalRefCount();
    static void DecreaseInternalRefCount(StringDataC* data);

    // Points the handle at a static block (the string pool's constants).
    void AttachStatic(StringDataC* block);

private:
    // Equal hashes and lengths: the bytes compared ignoring case (charged to
    // the script's budget).
    bool EqualNoCaseWalk(const JxStringC& other) const;
    bool ChangeBuffer(u32 sizeNeeded, u32 offsetCopy, u32 sizeCopy, bool pushZero, u32 newLength);
    bool AppendBytes(const char* p, u32 n);
    bool Aliases(const char* p) const;
    bool AssignBytes(const char* p, u32 n);
    static StringDataC* NewBlock(u32 capacity);

    StringDataC* m_pData;
};

JxStringC operator+(const char* text, const JxStringC& s);

// The empty block and the string pool's static blocks, [begin, end).
extern StringDataC* const gJxEmptyBlock;
extern const void* const gJxStaticBlocksBegin;
extern const void* const gJxStaticBlocksEnd;
// The shared empty block (never freed).
inline StringDataC* JxStringEmptyBlock()
{
    return gJxEmptyBlock;
}
// True for the empty block and the string pool's static blocks.
inline bool JxStringIsStaticBlock(const StringDataC* block)
{
    const auto p = reinterpret_cast<std::uintptr_t>(block);
    return block == gJxEmptyBlock || (p >= reinterpret_cast<std::uintptr_t>(gJxStaticBlocksBegin) &&
                                      p < reinterpret_cast<std::uintptr_t>(gJxStaticBlocksEnd));
}
// Bytes a block of the given capacity takes from the pool (capacity + 9).
inline u32 JxStringBlockBytes(u32 capacity)
{
    return capacity + 9;
}

// The string library's view of the host table (nothing reads it: string data
// always comes from the non-collected pool).
struct KyvUserFunctions;
void MemInitialize(KyvUserFunctions* funcs);
void MemUninitialize();

// Longest prefix of [p, p + n) that does not end inside a UTF-8 sequence.
u32 UTF8_CutLength(const char* p, u32 n);
