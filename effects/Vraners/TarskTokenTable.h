// Token tables: rows that describe the members of an effect record (name,
// type, byte offset, flag mask, names of enumerated values) so that generic
// code treats every record kind alike: set a member from a line of text, free
// the strings a record owns, interpolate, add and scale records, and convert
// a record's byte order. The line splitter (cTarskArgsParser) cuts a text
// line into at most 32 upper-cased arguments.
//
// The records these operate on are host-order copies in host memory (a
// record read out of a big-endian image is converted first with
// EndianTwiddle). A STRING member holds the 32-bit console address of a
// string in the small-block heap (TarskSmallAlloc), which MemberBuild
// allocates and MemberFree gives back. Main thread only.
#pragma once

#include "foundation/core/KeyTable.h"
#include "platform/os/OSTypes.h"

enum eTarskMemberType : u32
{
    TARSK_MEMBER_NONE = 0, // ends a table
    TARSK_MEMBER_U8,
    TARSK_MEMBER_S8,
    TARSK_MEMBER_U16,
    TARSK_MEMBER_S16,
    TARSK_MEMBER_U32,
    TARSK_MEMBER_S32,
    TARSK_MEMBER_FP32,
    TARSK_MEMBER_CALLBACK,
    TARSK_MEMBER_FLAG,
    TARSK_MEMBER_HASH,
    TARSK_MEMBER_RGBA,
    TARSK_MEMBER_MATRIX,
    TARSK_MEMBER_QUAT,
    TARSK_MEMBER_STRING,
    TARSK_MEMBER_VECTOR,
    TARSK_MEMBER_TYPES
};

extern const char* const gTarskMemberTypeNameStrings[TARSK_MEMBER_TYPES];
extern const u32 gTarskMemberTypeSizes[TARSK_MEMBER_TYPES];

// A text line split into arguments.
class cTarskArgsParser
{
public:
    static constexpr u32 kMaxArgs = 32;
    static constexpr u32 kTextSpace = 256;

    // Splits the line starting at text[start] (stopping at end, a NUL or the
    // line's end) into arguments; the position after the line. A line whose
    // arguments need more than the text space is cut short.
    u32 BuildArgs(const char* text, u32 start, u32 end);
    // More than 5 arguments, and arguments 0, 3 and 5 start with '<', '='
    // and '>'.
    [[nodiscard]] bool IsChunkHeader() const;
    // The chunk headers of that kind in the brace block the lines from start
    // are in, up to the brace that closes it.
    u32 GetChunkCount(const char* text, u32 start, u32 end, const char* kind);
    // A new argument at the end of the text space, unless 32 exist.
    void ArgCreate();

    u32 mArgCount = 0;
    u32 mDstIndex = 0;
    char mTextSpace[kTextSpace] = {};
    char* mpArgs[kMaxArgs] = {};

private:
    void Append(char c);
    void Terminate();
};

// The handler of a CALLBACK member.
class iTarskTokeniserCB
{
public:
    virtual void Build(const cTarskArgsParser& parser, void* record, void* member) = 0;
    virtual void Lerp(const void* a, const void* b, f32 t, void* out) = 0;

protected:
    ~iTarskTokeniserCB() = default;
};

// One row of a token table.
struct sTarskMemberToken
{
    u32 mType = TARSK_MEMBER_NONE;
    u32 mValue = 0; // FLAG: the mask within the member's word
    u32 mOffset = 0;
    const char* mpString = nullptr; // the member's name in text, upper case
    u32 mHash = 0;                  // name hash of mpString, set by the table
    // Names of the member's values (not for FLAG or CALLBACK), or null.
    const cKeyStringTable* mpKeys = nullptr;
    iTarskTokeniserCB* mpCallback = nullptr; // CALLBACK only

    [[nodiscard]] u32 GetSize() const;
    void Lerp(const void* a, const void* b, f32 t, void* out) const;
    void Add(const void* a, const void* b, void* out) const;
    void Mul(const void* a, void* out, f32 s) const;
    void EndianTwiddle(void* record) const;
};

class cTarskTokenTable
{
public:
    // The rows up to the first of type 0; computes every row's hash.
    explicit cTarskTokenTable(sTarskMemberToken* tokens);

    // The first row of that name (case ignored); null for none or a null name.
    [[nodiscard]] const sTarskMemberToken* GetpToken(const char* name) const;
    // Sets one member from a line "NAME = value ..."; a line with an unknown
    // name or too few values for its type changes nothing.
    void MemberBuild(const cTarskArgsParser& parser, void* record) const;
    // Gives every STRING member's string back and zeroes the member.
    void MemberFree(void* record) const;
    // Every row's operation in table order; nothing with a null record.
    void Lerp(const void* a, const void* b, f32 t, void* out) const;
    void Add(const void* a, const void* b, void* out) const;
    void Mul(const void* a, void* out, f32 s) const;
    // Big-endian to host order; a word shared by several FLAG rows once.
    void EndianTwiddle(void* record) const;

    sTarskMemberToken* mpTokens;
};
