/*
 * Parses big-endian blueprint data into blueprint modules. ReadModules walks the module headers
 * and creates or finds each module, ReadModuleAttribute matches a record to a field by name hash,
 * and ReadAttribute converts the payload by its type hash, calling itself for difficulty choices,
 * nested records and arrays. A false result means malformed data and the caller stops; a record
 * that merely does not suit its field is passed over with true, so reading goes on behind it.
 * String records hold offsets into s_Buffer, which has to be set before they are read.
 */
#include "entities/PloskHelper.h"

#include <cstring>
#include <string>

#include "entities/EntityRef.h"
#include "entities/Enums/InfoEnums.h"
#include "entities/ManagerEntity.h"
#include "entities/SplineNodeMatrix.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GlobalOperators.h"
#include "hybrids/spline/Spline.h"

namespace Entities
{

PloskHelper::IDifficulty* PloskHelper::mpDifficulty = nullptr;
// The image that string offsets count from. While it is empty, a string record with a nonzero
// offset fails the parse.
std::span<const u8> PloskHelper::s_Buffer;

namespace
{
using Bytes::ByteReader;

// Compared with the type word of a record. The literals are hashed at compile time and must keep
// the exact spelling that the data was hashed with.
constexpr u32 kHashVectorPointer = ELFHASH::BuildHash("cVector*");
constexpr u32 kHashString = ELFHASH::BuildHash("jxstl::string");
constexpr u32 kHashEnum = ELFHASH::BuildHash("HashedEnum");
constexpr u32 kHashBitSet = ELFHASH::BuildHash("HashedBitSet");
constexpr u32 kHashBool = ELFHASH::BuildHash("bool");
constexpr u32 kHashSpline = ELFHASH::BuildHash("Spline");
constexpr u32 kHashRibbon = ELFHASH::BuildHash("Ribbon");
constexpr u32 kHashMatrixSpline = ELFHASH::BuildHash("MatrixSpline");
constexpr u32 kHashSplatter = ELFHASH::BuildHash("Splatter");
constexpr u32 kHashDifficulty = ELFHASH::BuildHash("difficulty");
constexpr u32 kHashParent = ELFHASH::BuildHash("parent");
constexpr u32 kHashArray = ELFHASH::BuildHash("array");
constexpr u32 kHashEntityRef = ELFHASH::BuildHash("EntityRef");

// Three words: name hash, payload size, type hash. It is also the least a record can take, so
// counts are checked against the remaining bytes divided by 12: with 100 bytes left, a count of 9
// is refused.
constexpr u32 kHeaderSize = 12;
// Five words: type hash, two unused words, instance and attribute count.
constexpr u32 kModuleHeaderSize = 20;

bool Is(const char* type, const char* name)
{
    return type != nullptr && std::strcmp(type, name) == 0;
}

// "X::X": an enumeration, held as a 32-bit value.
bool IsEnumerationType(const char* type)
{
    // Both halves must be the same text: "KindOf::KindOf" passes, while "jxstl::string" fails
    // because its halves have 5 and 6 characters.
    const char* colons = type != nullptr ? std::strstr(type, "::") : nullptr;
    if (colons == nullptr || colons == type)
        return false;
    const std::size_t length = static_cast<std::size_t>(colons - type);
    return std::strlen(colons + 2) == length && std::strncmp(type, colons + 2, length) == 0;
}

// Host fields made of 32-bit words (integers, ids, floats, enumerations,
// identifiers, vectors).
bool IsWordType(const char* type)
{
    static constexpr const char* kWordTypes[] = {
        "S32", "U32", "FP32", "F32", "EntityID", "BlueprintID", "ResourceIdentifier", "cVector"};
    if (type == nullptr)
        return false;
    for (const char* word : kWordTypes)
    {
        if (std::strcmp(type, word) == 0)
            return true;
    }
    return IsEnumerationType(type) && !Is(type, "jxstl::string");
}

bool IsArrayType(const char* type)
{
    // Compares the first 11 characters only, so the name passes with whatever element type follows
    // it.
    return type != nullptr && std::strncmp(type, "KilnorArray", 11) == 0;
}

// The element type of "KilnorArray< X >" (blanks dropped) into out; empty when
// the text is not of that form or does not fit.
void ElementType(const char* type, char* out, std::size_t outSize)
{
    out[0] = 0;
    // Uses the first opening and the last closing bracket, so the nested "KilnorArray<
    // KilnorArray< S32 > >" gives "KilnorArray<S32>".
    const char* open = std::strchr(type, '<');
    const char* close = std::strrchr(type, '>');
    if (open == nullptr || close == nullptr || close < open)
        return;
    std::size_t n = 0;
    for (const char* c = open + 1; c < close; ++c)
    {
        if (*c == ' ')
            continue;
        // Keeps one place for the terminator: 64 bytes take 63 characters. A longer name becomes
        // empty rather than cut, so a shortened name cannot pass for another type.
        if (n + 1 >= outSize)
        {
            out[0] = 0;
            return;
        }
        out[n++] = *c;
    }
    out[n] = 0;
}

PloskHelper::Destination Field(u8* field, u32 size, const char* type)
{
    PloskHelper::Destination destination;
    destination.pField = field;
    destination.size = size;
    destination.type = type;
    return destination;
}

void Skipped(const PloskHelper::AttribHeader& header, const char* why)
{
    Trace::Line(Trace::kEntities, "attribute record 0x%08X (type 0x%08X, %u bytes) passed over: %s",
                header.hashName, header.hashType, header.sizeData, why);
}

// Sets bit value of the destination set; bits outside it are not written.
void SetBit(const PloskHelper::Destination& destination, u32 value)
{
    // A destination names its target in one of three ways, tried in this order: a kind set, a
    // small set in one word, or a field of words.
    if (destination.pKindOf != nullptr)
    {
        if (value < kKindOfBitCount)
            destination.pKindOf->set(value);
        return;
    }
    if (destination.pSmallSet != nullptr)
    {
        if (value < destination.smallBits)
            *destination.pSmallSet |= 1u << value;
        return;
    }
    // Only whole words of the field count: an 8-byte field has two, so values up to 63 fit and 64
    // is dropped.
    if (destination.pField == nullptr || value / 32 >= destination.size / 4)
        return;
    u32 word;
    // Value 37 goes to word 1, bit 5. The word is read, changed and written back, so bits set
    // earlier stay.
    std::memcpy(&word, destination.pField + (value / 32) * 4, 4);
    word |= 1u << (value % 32);
    std::memcpy(destination.pField + (value / 32) * 4, &word, 4);
}

bool ReadWords(std::span<const u8> data, const PloskHelper::Destination& destination,
               const PloskHelper::AttribHeader& header)
{
    if (data.size() % 4 != 0)
    {
        Skipped(header, "not a whole number of words");
        return true;
    }
    // A shorter record is accepted and leaves the rest of the field as it was; a longer one would
    // write past the field.
    if (data.size() > destination.size)
    {
        Skipped(header, "larger than its field");
        return true;
    }
    for (std::size_t i = 0; i < data.size(); i += 4)
    {
        // Swapping word by word gives native order for integers and floats alike.
        const u32 word = Bytes::LoadBE32(data.data() + i);
        std::memcpy(destination.pField + i, &word, 4);
    }
    return true;
}

bool ReadString(std::span<const u8> data, const PloskHelper::Destination& destination,
                const PloskHelper::AttribHeader& header, std::span<const u8> image)
{
    if (!Is(destination.type, "jxstl::string"))
    {
        Skipped(header, "the field is not a string");
        return true;
    }
    if (data.size() < 4)
        return false;
    // The payload is an offset into the image, not the text itself. Zero leaves the field with
    // what it holds.
    const u32 offset = Bytes::LoadBE32(data.data());
    if (offset == 0)
        return true;
    if (offset >= image.size())
        return false;
    // The search stops at the end of the image, so text without a terminator fails instead of
    // running on.
    const void* nul = std::memchr(image.data() + offset, 0, image.size() - offset);
    if (nul == nullptr)
        return false;
    // The cast relies on the type name checked above. assign copies the characters, so the field
    // does not depend on the image afterwards.
    reinterpret_cast<std::string*>(destination.pField)
        ->assign(reinterpret_cast<const char*>(image.data() + offset),
                 static_cast<const u8*>(nul) - (image.data() + offset));
    return true;
}

constexpr u32 kStackVectors = 16;
cVector VectorAt(const u8* p);

bool ReadVectorPointer(std::span<const u8> data, const PloskHelper::Destination& destination,
                       const PloskHelper::AttribHeader& header, PloskHelper::eParseType_Attributes mode)
{
    if (!Is(destination.type, "cVector*"))
    {
        Skipped(header, "the field is not a vector buffer");
        return true;
    }
    auto* buffer = reinterpret_cast<VectorPointer*>(destination.pField);
    // Deinit empties the buffer whatever the payload looks like, so this test comes before the
    // size check.
    if (mode == PloskHelper::PARSETYPE_ATTRIB_DEINIT)
    {
        buffer->Clear();
        return true;
    }
    if (data.size() % sizeof(cVector) != 0)
    {
        Skipped(header, "not a whole number of vectors");
        return true;
    }
    // Converted through a small buffer on the stack, in runs.
    const u32 count = static_cast<u32>(data.size() / sizeof(cVector));
    // Up to 16 vectors, 256 bytes, need no allocation; 17 or more go through a temporary block.
    if (count <= kStackVectors)
    {
        cVector values[kStackVectors];
        for (u32 i = 0; i < count; ++i)
            values[i] = VectorAt(data.data() + i * sizeof(cVector));
        if (!buffer->Assign(values, count))
            Skipped(header, "no memory for the vectors");
        return true;
    }
    cVector* values = static_cast<cVector*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(
        static_cast<u32>(data.size()), "KilnorPlosk_Pointer", 0, alignof(cVector), 0));
    if (values == nullptr)
    {
        Skipped(header, "no memory for the vectors");
        return true;
    }
    for (u32 i = 0; i < count; ++i)
        values[i] = VectorAt(data.data() + i * sizeof(cVector));
    if (!buffer->Assign(values, count))
        Skipped(header, "no memory for the vectors");
    // The temporary block goes back whether or not Assign succeeded.
    KESTRA::GlobalAllocator::GetSingleton().Free(values, 0);
    return true;
}

cVector VectorAt(const u8* p)
{
    // Four big-endian floats, x first, from 16 bytes that the caller has already checked to be
    // there.
    return cVector(Bytes::BitsToFloat(Bytes::LoadBE32(p)), Bytes::BitsToFloat(Bytes::LoadBE32(p + 4)),
                   Bytes::BitsToFloat(Bytes::LoadBE32(p + 8)), Bytes::BitsToFloat(Bytes::LoadBE32(p + 12)));
}

SplineNodeBase* VectorNode(const u8* p)
{
    return new ("Entities::SplineNodeVector") SplineNodeVector(VectorAt(p));
}

// Groups of three vectors (point, in-control, out-control); a ribbon's groups
// alternate between its two splines. A record replaces what the field held
// (an override of a cloned curve does not add to it); so do the two below.
void ReadSplineGroups(std::span<const u8> data, Spline* a, Spline* b)
{
    constexpr std::size_t kGroup = 3 * sizeof(cVector);
    a->Clear();
    if (b != nullptr)
        b->Clear();
    bool toA = true;
    // With a second spline toA flips after each 48-byte group: 192 bytes hold four groups, of
    // which 0 and 2 go to a, 1 and 3 to b. Without one it stays true.
    for (std::size_t at = 0; at + kGroup <= data.size(); at += kGroup, toA = b == nullptr || !toA)
    {
        Spline* spline = toA ? a : b;
        spline->AddPoint(VectorNode(data.data() + at));
        spline->AddInControl(VectorNode(data.data() + at + 16));
        spline->AddOutControl(VectorNode(data.data() + at + 32));
    }
    // Called once for each spline, after its last group has been added.
    a->FooBalicious();
    if (b != nullptr)
        b->FooBalicious();
}

u32 EntityIdOf(const u8* identifier)
{
    ResourceIdentifier id;
    for (u32 w = 0; w < 4; ++w)
        id.m_Data[w] = Bytes::LoadBE32(identifier + 4 * w);
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    // Without an entity manager there is nothing to look the identifier up in, and its first word
    // serves as the id.
    return manager != nullptr ? manager->FindEntityId(id) : id.m_Data[0];
}

// A count, then 144-byte points: matrix, in- and out-control, field of view,
// speed, wait in seconds, script, branch spline and script entity.
bool ReadMatrixSpline(std::span<const u8> data, Spline& spline)
{
    constexpr std::size_t kPoint = 144;
    spline.Clear();
    Bytes::ByteReader inner(data);
    const u32 count = inner.be32();
    // This one check covers all reads in the loop: of 292 bytes, 4 are the count and 288 hold 2
    // points, so a count of 3 fails before a point is built. The old points are already gone by
    // then.
    if (!inner.ok() || count > inner.remaining() / kPoint)
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        // Offsets in a point: matrix rows from 0, in-control at 64, out-control at 80, four single
        // words from 96 to 111, then two 16-byte identifiers at 112 and 128.
        const u8* p = inner.bytes(kPoint).data();
        cMatrix matrix;
        cVector* rows[4] = {&matrix.xa, &matrix.ya, &matrix.za, &matrix.wa};
        for (u32 r = 0; r < 4; ++r)
            *rows[r] = VectorAt(p + 16 * r);
        spline.AddPoint(new ("Entities::SplineNodeMatrix") SplineNodeMatrix(
            matrix, Bytes::BitsToFloat(Bytes::LoadBE32(p + 96)), Bytes::BitsToFloat(Bytes::LoadBE32(p + 100)),
            Bytes::BitsToFloat(Bytes::LoadBE32(p + 104)), Bytes::LoadBE32(p + 108), EntityIdOf(p + 112),
            EntityIdOf(p + 128)));
        spline.AddInControl(VectorNode(p + 64));
        spline.AddOutControl(VectorNode(p + 80));
    }
    spline.FooBalicious();
    return true;
}

// A count, then points: position, normal, neighbour count n, n indices.
bool ReadSplatter(std::span<const u8> data, SplatterPoints& points)
{
    // 36 bytes: two vectors and the neighbour count at offset 32. A point with 3 neighbours takes
    // 48 bytes in all.
    constexpr std::size_t kFixed = 2 * sizeof(cVector) + 4;
    points.Clear();
    Bytes::ByteReader inner(data);
    const u32 count = inner.be32();
    // Only a first bound, because points vary in length; the loop checks each point again with its
    // indices.
    if (!inner.ok() || count > inner.remaining() / kFixed)
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        const std::span<const u8> fixed = inner.bytes(kFixed);
        if (!inner.ok())
            return false;
        const u32 neighbors = Bytes::LoadBE32(fixed.data() + 32);
        // Checked before the vector is sized, so a large count in the data cannot ask for a huge
        // allocation. A failure here leaves the points added so far in the list.
        if (neighbors > inner.remaining() / 4)
            return false;
        std::vector<s32> indices(neighbors);
        for (s32& index : indices)
            index = inner.bes32();
        points.AddSplatterPoint(new ("Entities::SplatterPoint") SplatterPoint(
            VectorAt(fixed.data()), VectorAt(fixed.data() + 16), std::move(indices)));
    }
    return true;
}

} // namespace

bool PloskHelper::IsProperDifficulty(u32 set)
{
    if (mpDifficulty == nullptr)
        return true;
    const u32 difficulty = mpDifficulty->GetDifficulty();
    if (difficulty > 2)
        return true;
    // Bit n stands for difficulty n: set 5 (binary 101) admits 0 and 2 and refuses 1.
    return (set >> difficulty) & 1u;
}

const char* PloskHelper::ReadString(ByteReader& cursor)
{
    // A cursor that has already failed gives an empty rest, so the search finds nothing and the
    // result is null.
    const std::span<const u8> rest = cursor.data().subspan(cursor.ok() ? cursor.tell() : cursor.size());
    const void* nul = std::memchr(rest.data(), 0, rest.size());
    if (nul == nullptr)
    {
        cursor.skip(rest.size() + 1); // fails the cursor
        return nullptr;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const u8*>(nul) - rest.data());
    // Steps over text, terminator and padding to a multiple of four: "abc" takes 4 bytes, "abcd"
    // takes 8. The padding must be present, or the result is null.
    if (!cursor.skip((length + 1 + 3) / 4 * 4))
        return nullptr;
    // Points into the cursor's data, so the text lives only as long as that buffer.
    return reinterpret_cast<const char*>(rest.data());
}

bool PloskHelper::ReadMemCopy(ByteReader& cursor, void* destination, u32 size)
{
    // The bytes are copied as they stand, with no change of byte order; a short cursor leaves the
    // destination untouched.
    const std::span<const u8> bytes = cursor.bytes(size);
    if (!cursor.ok())
        return false;
    if (size != 0)
        std::memcpy(destination, bytes.data(), size);
    return true;
}

bool PloskHelper::ReadHeader(ByteReader& cursor, AttribHeader& header)
{
    header.hashName = cursor.be32();
    header.sizeData = cursor.be32();
    header.hashType = cursor.be32();
    // Checked once for all three words, so the header counts only when the result is true.
    return cursor.ok();
}

bool PloskHelper::ReadRecord(ByteReader& cursor, AttribHeader& header, std::span<const u8>& data)
{
    if (!ReadHeader(cursor, header))
        return false;
    // The cursor ends behind the payload whatever the caller makes of data, so records can be read
    // in a row. data refers to the cursor's bytes and is not a copy.
    data = cursor.bytes(header.sizeData);
    return cursor.ok();
}

bool PloskHelper::ReadMatrix(ByteReader& cursor, cMatrix& matrix)
{
    cVector* rows[4] = {&matrix.xa, &matrix.ya, &matrix.za, &matrix.wa};
    for (cVector* row : rows)
    {
        row->x = cursor.befloat();
        row->y = cursor.befloat();
        row->z = cursor.befloat();
        row->w = cursor.befloat();
    }
    // On a short read the rows have still been assigned, so the matrix is usable only when this is
    // true.
    return cursor.ok();
}

bool PloskHelper::SkipAttribute(ByteReader& cursor, u32 numAttributesToSkip)
{
    // Payloads are skipped by size alone, whatever their type; the first failure ends the loop.
    for (u32 i = 0; i < numAttributesToSkip && cursor.ok(); ++i)
    {
        AttribHeader header;
        if (ReadHeader(cursor, header))
            cursor.skip(header.sizeData);
    }
    return cursor.ok();
}

bool PloskHelper::ReadAttribute(std::span<const u8> data, const Destination& destination,
                                const AttribHeader& header, eParseType_Attributes attributeMode, u32 depth)
{
    // Difficulty, parent and array records each call back with depth + 1; the limit keeps deeply
    // nested data from using up the stack.
    if (depth > kMaxDepth)
    {
        Trace::Line(Trace::kEntities, "attribute record 0x%08X nested more than %u deep", header.hashName,
                    kMaxDepth);
        return false;
    }
    // An empty payload leaves the field as it is in each mode, so the branches below can count on
    // at least one byte.
    if (data.empty())
        return true;
    const bool hasField = destination.pField != nullptr;
    if (!hasField && destination.pKindOf == nullptr && destination.pSmallSet == nullptr)
        return true;
    const bool load = attributeMode == PARSETYPE_ATTRIB_INIT;
    const u32 type = header.hashType;

    // Has no load test of its own, because this type also acts on deinit, where the buffer is
    // emptied.
    if (type == kHashVectorPointer)
        return !hasField || ReadVectorPointer(data, destination, header, attributeMode);
    if (type == kHashString)
        return !load || !hasField || Entities::ReadString(data, destination, header, s_Buffer);
    if (type == kHashEnum)
    {
        if (data.size() < 8)
            return false;
        const s32 value = InfoEnums::GetValue(Bytes::LoadBE32(data.data()), Bytes::LoadBE32(data.data() + 4));
        // A negative answer is taken as no such enumerator: the field keeps its value and the
        // parse goes on.
        if (value < 0)
            return true;
        // The value itself becomes the small set, cut to smallBits: with 3 bits, 5 sets bits 0 and
        // 2. In the bit set branch below a value is a bit number instead.
        if (destination.pSmallSet != nullptr)
            *destination.pSmallSet = static_cast<u32>(value) & ((1u << destination.smallBits) - 1);
        else if (hasField && IsWordType(destination.type) && destination.size >= 4)
            std::memcpy(destination.pField, &value, 4);
        else
            Skipped(header, "the field does not hold an enumerator");
        return true;
    }
    if (type == kHashBitSet)
    {
        if (!load)
            return true;
        if (hasField && !IsWordType(destination.type))
        {
            Skipped(header, "the field is not a set of words");
            return true;
        }
        // One 8-byte pair per member. Bits are added to what the destination holds; nothing is
        // cleared first.
        for (std::size_t i = 0; i + 8 <= data.size(); i += 8)
        {
            const s32 value =
                InfoEnums::GetValue(Bytes::LoadBE32(data.data() + i), Bytes::LoadBE32(data.data() + i + 4));
            if (value >= 0)
                SetBit(destination, static_cast<u32>(value));
        }
        return true;
    }
    if (type == kHashBool)
    {
        if (!load || !hasField)
            return true;
        if (!Is(destination.type, "bool") || destination.size < 1)
        {
            Skipped(header, "the field is not a bool");
            return true;
        }
        // Looks at each byte, so width and byte order do not matter: 00 00 00 01 gives true just
        // as 01 does.
        bool any = false;
        for (u8 b : data)
            any |= b != 0;
        destination.pField[0] = any ? 1 : 0;
        return true;
    }
    if (type == kHashSpline || type == kHashRibbon)
    {
        if (!load || !hasField)
            return true;
        const bool ribbon = type == kHashRibbon;
        if (!Is(destination.type, ribbon ? "Ribbon" : "Spline"))
        {
            Skipped(header, "the field is not a curve of that kind");
            return true;
        }
        // A spline point takes 48 bytes, a ribbon point 96, one group for each curve. A ribbon of
        // 144 bytes is refused, as its curves would differ in length.
        if (data.size() % ((ribbon ? 6 : 3) * sizeof(cVector)) != 0)
        {
            Skipped(header, "not a whole number of control points");
            return true;
        }
        if (ribbon)
        {
            auto* target = reinterpret_cast<Ribbon*>(destination.pField);
            ReadSplineGroups(data, &target->m_SplineA, &target->m_SplineB);
        }
        else
        {
            ReadSplineGroups(data, reinterpret_cast<Spline*>(destination.pField), nullptr);
        }
        return true;
    }
    if (type == kHashMatrixSpline)
    {
        if (!load || !hasField)
            return true;
        if (!Is(destination.type, "Spline"))
        {
            Skipped(header, "the field is not a spline");
            return true;
        }
        return ReadMatrixSpline(data, *reinterpret_cast<Spline*>(destination.pField));
    }
    if (type == kHashSplatter)
    {
        if (!load || !hasField)
            return true;
        if (!Is(destination.type, "SplatterPoints"))
        {
            Skipped(header, "the field is not a point list");
            return true;
        }
        return ReadSplatter(data, *reinterpret_cast<SplatterPoints*>(destination.pField));
    }
    if (type == kHashDifficulty)
    {
        ByteReader inner(data);
        // The payload is a word that is not used, a record with the difficulty set and a record
        // with the value. A skip that fails shows up in the reads that follow.
        inner.skip(4);
        AttribHeader setHeader;
        AttribHeader valueHeader;
        std::span<const u8> setData;
        std::span<const u8> valueData;
        if (!ReadRecord(inner, setHeader, setData) || !ReadRecord(inner, valueHeader, valueData))
            return false;
        u32 set = 0;
        // The set is read into a local variable by the same function, so it may come as an
        // enumerator, a bit set or a plain word.
        Destination setDestination;
        setDestination.pSmallSet = &set;
        setDestination.smallBits = kDifficultyBits;
        if (!ReadAttribute(setData, setDestination, setHeader, attributeMode, depth + 1))
            return false;
        if (!IsProperDifficulty(set))
            return true;
        // The value goes to the outer record's destination, as if it had stood there alone.
        return ReadAttribute(valueData, destination, valueHeader, attributeMode, depth + 1);
    }
    if (type == kHashParent)
    {
        ByteReader inner(data);
        const u32 count = inner.be32();
        if (!inner.ok() || count > inner.remaining() / kHeaderSize)
            return false;
        // Only a field declared as that record type takes its fields: an
        // array slot of it, or a field whose type name is the record's name.
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(header.hashName);
        const s32 structSize = info != nullptr ? info->GetTypeSize(header.hashName) : -1;
        // Without type info structSize is -1 and fails the test. The comparison with the
        // destination's size keeps the record's fields inside the slot.
        const bool usable = hasField && destination.type != nullptr &&
                            ELFHASH::BuildHash(destination.type) == header.hashName && info != nullptr &&
                            info->GetStructConstructor() != nullptr && structSize > 0 &&
                            static_cast<u32>(structSize) <= destination.size;
        if (!usable)
            Skipped(header, "no registered record type of that name fits the field");
        for (u32 i = 0; i < count; ++i)
        {
            AttribHeader field;
            std::span<const u8> fieldData;
            if (!ReadRecord(inner, field, fieldData))
                return false;
            // An unusable record is still walked to its end, so a broken field record in it is
            // reported as malformed all the same.
            if (!usable)
                continue;
            const MetaBlueprintModuleVar* row = info->GetVar(field.hashName);
            // A field that the type does not know, or that has no offset or lies outside the
            // record, is left out; the others are still read.
            if (row == nullptr || row->m_Offset == kNoOffset ||
                !Bytes::InRange(static_cast<u32>(structSize), row->m_Offset, row->m_Size))
                continue;
            if (!ReadAttribute(fieldData,
                               Field(destination.pField + row->m_Offset, row->m_Size, row->m_TypeName), field,
                               attributeMode, depth + 1))
                return false;
        }
        return true;
    }
    if (type == kHashArray)
    {
        if (!load || !hasField)
            return true;
        ByteReader inner(data);
        const u32 count = inner.be32();
        if (!inner.ok() || count > inner.remaining() / kHeaderSize)
            return false;
        if (!IsArrayType(destination.type))
        {
            Skipped(header, "the field is not an array");
            return true;
        }
        auto* array = reinterpret_cast<KilnorArrayBase*>(destination.pField);
        const InfoBlueprintModule* record = ManagerBlueprintModule::GetModuleInfo(header.hashName);
        StructConstructor construct = nullptr;
        const char* recordType = nullptr;
        char elementType[64];
        ElementType(destination.type, elementType, sizeof elementType);
        // Elements are records when the name hash belongs to a registered type with a constructor.
        // Otherwise construct stays null and the element type written in the field's own type name
        // is used.
        if (record != nullptr && record->GetStructConstructor() != nullptr)
        {
            // Slots are stepped by the array's element size, so records of another size would
            // cross slot borders.
            if (record->GetTypeSize(header.hashName) != static_cast<s32>(array->GetElementSize()))
            {
                Skipped(header, "the record type's size is not the array's element size");
                return true;
            }
            construct = record->GetStructConstructor();
            // Taken from the row that the type keeps under its own hash; the parent branch
            // compares this name's hash with the name hash of each element.
            recordType = record->GetVar(header.hashName)->m_TypeName;
        }
        // The count was checked against the payload before this, so the data present bounds the
        // size of the allocation.
        if (!array->AllocateForLoad(count, construct))
        {
            Skipped(header, "no memory for the elements");
            return true;
        }
        u8* slot = static_cast<u8*>(array->GetData());
        for (u32 i = 0; i < count; ++i, slot += array->GetElementSize())
        {
            AttribHeader element;
            std::span<const u8> elementData;
            if (!ReadRecord(inner, element, elementData))
                return false;
            const char* slotType = construct != nullptr ? recordType : elementType;
            // An element with an empty payload leaves its slot as AllocateForLoad set it up, and
            // the next slot still lines up.
            if (!ReadAttribute(elementData, Field(slot, array->GetElementSize(), slotType), element,
                               attributeMode, depth + 1))
                return false;
        }
        return true;
    }
    if (type == kHashEntityRef)
    {
        if (!load || !hasField)
            return true;
        if (!Is(destination.type, "EntityRef") || data.size() < 4)
        {
            Skipped(header, "the field is not an entity reference");
            return true;
        }
        reinterpret_cast<EntityRef*>(destination.pField)->Register(Bytes::LoadBE32(data.data()));
        return true;
    }

    // Plain values.
    if (!load)
        return true;
    // Type hashes without a branch of their own end up here, and the destination alone decides how
    // the bytes are read.
    if (destination.pSmallSet != nullptr)
    {
        if (data.size() >= 4)
            *destination.pSmallSet = Bytes::LoadBE32(data.data()) & ((1u << destination.smallBits) - 1);
        return true;
    }
    if (!hasField)
        return true;
    if (IsWordType(destination.type))
        return ReadWords(data, destination, header);
    if (Is(destination.type, "bool") && destination.size >= 1)
    {
        bool any = false;
        for (u8 b : data)
            any |= b != 0;
        destination.pField[0] = any ? 1 : 0;
        return true;
    }
    Skipped(header, "the field's type takes no plain value");
    return true;
}

bool PloskHelper::ReadModuleAttribute(ByteReader& cursor, const InfoBlueprintModule& typeInfo,
                                      BlueprintModuleBase* module, eParseType_Attributes attributeMode)
{
    AttribHeader header;
    if (!ReadHeader(cursor, header))
        return false;
    if (header.sizeData == 0)
        return true;
    // Taken before the tests below, so the cursor stands at the next record even when this one has
    // no module or field to go to.
    const std::span<const u8> data = cursor.bytes(header.sizeData);
    if (!cursor.ok())
        return false;
    if (module == nullptr)
        return true;
    const MetaBlueprintModuleVar* row = typeInfo.GetVar(header.hashName);
    if (row == nullptr || row->m_Offset == kNoOffset)
        return true;
    // The offset counts from the start of the module object, so typeInfo must describe the type
    // that module really has. ReadModules ensures this by using one type hash for both.
    return ReadAttribute(data,
                         Field(reinterpret_cast<u8*>(module) + row->m_Offset, row->m_Size, row->m_TypeName),
                         header, attributeMode);
}

bool PloskHelper::ReadModules(ByteReader& cursor, Blueprint& blueprint, eParseType_Module moduleMode,
                              eParseType_Attributes attributeMode)
{
    const u32 count = cursor.be32();
    if (!cursor.ok() || count > cursor.remaining() / kModuleHeaderSize)
        return false;
    const bool create = moduleMode == PARSETYPE_MODULE_CREATE;
    if (create)
        blueprint.ReserveModules(count);
    for (u32 i = 0; i < count; ++i)
    {
        const u32 typeHash = cursor.be32();
        cursor.skip(8); // size and type words, not used
        const u32 instance = cursor.be32();
        const u32 attributes = cursor.be32();
        if (!cursor.ok() || attributes > cursor.remaining() / kHeaderSize)
            return false;
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(typeHash);
        if (info == nullptr)
        {
            // Without type info there is no field table to read attributes with, so they stop the
            // parse; a module that has none is just passed over.
            if (attributes != 0)
            {
                Trace::Line(Trace::kEntities, "blueprint \"%s\": module type 0x%08X is not registered",
                            blueprint.GetName().c_str(), typeHash);
                return false;
            }
            continue;
        }
        BlueprintModuleBase* module = nullptr;
        BlueprintModuleBase* created = nullptr;
        if (create)
        {
            // A type without a constructor leaves module null; its attributes are then stepped
            // over and not stored.
            if (info->GetConstructor() != nullptr)
                created = module = info->GetConstructor()();
            if (module != nullptr)
            {
                // A later pass in another mode finds the module again by these two values. The
                // instance is cut to 16 bits here and in that search, so 0x10002 and 2 count as
                // the same.
                module->m_PloskID = static_cast<u16>(instance);
                module->m_PloskHash = typeHash;
            }
        }
        else
        {
            const std::vector<BlueprintModuleBase*>& modules = blueprint.GetBlueprintModuleVector();
            // Attributes for a blueprint with no modules at all are an error; if there are modules
            // but none matches, the records are only stepped over.
            if (modules.empty() && attributes != 0)
                return false;
            for (BlueprintModuleBase* candidate : modules)
            {
                if (candidate->m_PloskID == static_cast<u16>(instance) && candidate->m_PloskHash == typeHash)
                {
                    module = candidate;
                    break;
                }
            }
        }
        for (u32 a = 0; a < attributes; ++a)
        {
            if (!ReadModuleAttribute(cursor, *info, module, attributeMode))
            {
                // Not yet in the blueprint, so it is freed here; outside create mode it is null.
                // Modules added in earlier rounds stay.
                delete created;
                return false;
            }
        }
        // Added only once its attributes are read, so a failure leaves no half-read module in the
        // blueprint.
        if (created != nullptr)
            blueprint.AddBlueprintModule(created);
    }
    if (create)
        blueprint.TrimMemory();
    return true;
}

} // namespace Entities
