// The readers of blueprint ('BLUP') and placed-entity ('CONT') files: big-endian
// images of attribute records turned into blueprint module memory through the
// module-type registry's attribute tables.
//
// Every byte of these files is untrusted. All reads go through one ByteReader
// over the whole image; every count, size and string offset is checked before
// use. Structural damage (a record or count past the end, a string outside the
// file or without its NUL, nesting deeper than kMaxDepth) makes the read answer
// false and the file is refused. A record that fits the file but not its
// destination (larger than the host field, a word type not a multiple of 4
// bytes, a destination type the record cannot fill) is passed over with a line
// on the trace channel "entities", and the read goes on. Values are converted
// per type into host fields, never copied raw: words are big-endian, vectors
// are four big-endian floats, "bool" is true when any byte is non-zero.
//
// Curves and splatter points become host copies owned by their fields (the
// image is big-endian and may move). Main thread only.
#pragma once

#include <span>

#include "entities/Blueprint.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class PloskHelper
{
public:
    enum eParseType_Module : s32
    {
        PARSETYPE_MODULE_CREATE = 0,
        PARSETYPE_MODULE_USEEXPOSED = 1,
        PARSETYPE_MODULE_DEINIT = 2,
        PARSETYPE_MODULE_TWEAK = 3,
        PARSETYPE_MODULE_END = 4,
    };
    enum eParseType_Attributes : s32
    {
        PARSETYPE_ATTRIB_INIT = 0,
        PARSETYPE_ATTRIB_DEINIT = 1,
        PARSETYPE_ATTRIB_END = 2,
    };

    struct AttribHeader
    {
        u32 hashName;
        u32 sizeData;
        u32 hashType;
    };

    // The current difficulty, 0 (easy) to 2 (hard).
    class IDifficulty
    {
    public:
        virtual ~IDifficulty() = default;
        [[nodiscard]] virtual u32 GetDifficulty() const = 0;
    };

    // Where a record goes: a host field of a size and declared type, the
    // blueprint's kind-of set, or a small bit set (the difficulty set, 3 bits).
    struct Destination
    {
        u8* pField = nullptr;
        u32 size = 0;
        const char* type = nullptr;
        KindOfBits* pKindOf = nullptr;
        u32* pSmallSet = nullptr;
        u32 smallBits = 0;
    };

    static constexpr u32 kMaxDepth = 8;
    static constexpr u32 kDifficultyBits = 3;

    // The difficulty provider; none is installed, so every test passes.
    static IDifficulty* mpDifficulty;
    [[nodiscard]] static bool IsProperDifficulty(u32 set);

    // The image whose string offsets the readers resolve.
    static void SetBufferStart(std::span<const u8> image) { s_Buffer = image; }

    static u32 ReadU32(Bytes::ByteReader& cursor) { return cursor.be32(); }
    // The text field at the cursor (NUL inside the image), the cursor past its
    // padding; null (cursor failed) when it does not fit.
    static const char* ReadString(Bytes::ByteReader& cursor);
    static bool ReadMemCopy(Bytes::ByteReader& cursor, void* destination, u32 size);
    static bool ReadHeader(Bytes::ByteReader& cursor, AttribHeader& header);
    // A whole record: its header and its data span; false past the end.
    static bool ReadRecord(Bytes::ByteReader& cursor, AttribHeader& header, std::span<const u8>& data);
    // A cMatrix of 16 big-endian floats.
    static bool ReadMatrix(Bytes::ByteReader& cursor, cMatrix& matrix);

    // Reads a module list into blueprint. False on structural damage or an
    // unknown type with attributes; the caller owns the blueprint throughout
    // (in create mode it deletes the one it was building).
    [[nodiscard]] static bool ReadModules(Bytes::ByteReader& cursor, Blueprint& blueprint,
                                          eParseType_Module moduleMode, eParseType_Attributes attributeMode);
    // One attribute record of a module: passed over when its name is not in the
    // type's table. False on structural damage.
    [[nodiscard]] static bool ReadModuleAttribute(Bytes::ByteReader& cursor,
                                                  const InfoBlueprintModule& typeInfo,
                                                  BlueprintModuleBase* module,
                                                  eParseType_Attributes attributeMode);
    // Reads one record's data (data holds exactly sizeData bytes) into the
    // destination. False on structural damage only.
    [[nodiscard]] static bool ReadAttribute(std::span<const u8> data, const Destination& destination,
                                            const AttribHeader& header, eParseType_Attributes attributeMode,
                                            u32 depth = 0);
    // Passes over that many attribute records; false past the end.
    static bool SkipAttribute(Bytes::ByteReader& cursor, u32 numAttributesToSkip);

private:
    static std::span<const u8> s_Buffer;
};

} // namespace Entities
