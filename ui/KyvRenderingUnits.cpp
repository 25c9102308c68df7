/*
 * Keeps a fixed table of unit sets in which bytes are checked once, copied, indexed by unit and
 * then walked with no further bounds tests. Register runs KyvCheckUnitSet before it touches a
 * slot, and the later walks (EachFill, KyvReadFill) follow the stored sizes on the strength of
 * that check. Load turns a unit index into a handle and Fills turns the handle back into a view of
 * the set's own bytes. BindTextures and UnbindTextures rewrite texture and material words inside
 * those bytes, with the set's bound flag telling which meaning the words have.
 */
#include "ui/KyvRenderingUnits.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/Trace.h"
#include "game/world/KyvReplacementTextures.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"

namespace Mirel::Kyv
{
namespace
{
constexpr u32 kRecordHeader = 8;
constexpr u32 kFillHeader = 44;
constexpr u32 kFillTexture = 36;
constexpr u32 kFillMaterial = 40;
constexpr u32 kTitleMax = 63;
// A unit handle is the set handle in the top 8 bits and a position from 1 in the low 24. Set 3,
// second unit gives 0x03000002. With 128 sets the top part reaches 0x80, and at most 65536
// distinct indexes fit the position, so neither half spills into the other.
constexpr u32 kPositionBits = 24;
constexpr u32 kPositionMask = (1u << kPositionBits) - 1;
// The texture flags of a bound texture.
constexpr unsigned long kTextureFlags = 0xC0000;

float ReadF32(const u8* p)
{
    return Bytes::BitsToFloat(Bytes::LoadBE32(p));
}

s16 ReadS16(const u8* p)
{
    // Puts the big-endian word together before narrowing it, so the sign comes from the top bit:
    // FF FD reads as -3.
    return static_cast<s16>((p[0] << 8) | p[1]);
}

KyvUnitCheck Fault(KyvUnitStatus status, u32 offset)
{
    return {status, offset};
}

// The vertex stream of the fill at fill (bytes words long).
KyvUnitCheck CheckStream(const u8* base, u32 at, u32 bytes)
{
    // Here w counts 16-bit words already consumed, and faults are reported as byte offsets of the
    // count word that caused them. A count of -3 needs 6 more words, 7 with the count itself.
    const u32 words = bytes / 2;
    u32 w = 0;
    while (w < words)
    {
        const u32 where = at + 2 * w;
        const s16 n = ReadS16(base + where);
        ++w;
        // Words after a terminating zero are not examined, so a reader of the stream must stop at
        // the zero too.
        if (n == 0)
            break;
        if (n == -32768)
            return Fault(KyvUnitStatus::BadStripCount, where);
        const u32 count = static_cast<u32>(n < 0 ? -n : n);
        const u32 need = count == 2 ? 4 : 2 * count;
        // Compares with what is left instead of adding to w, so the test cannot wrap. Since w
        // never passes words, the subtraction cannot go below zero.
        if (need > words - w)
            return Fault(KyvUnitStatus::CountsPastRecord, where);
        w += need;
    }
    return {};
}

// Holds offsets, not pointers, so it stays meaningful wherever the set's byte vector has its
// storage.
struct Unit
{
    u32 index;
    u32 offset; // of the first fill record in the set's bytes
    u32 size;   // bytes of fill records
};

struct Set
{
    bool used = false;
    bool bound = false;
    char title[kTitleMax + 1] = {};
    std::vector<u8> bytes;
    std::vector<Unit> units; // by index
};

Set s_Sets[KyvRenderingUnits::kMaxSets];

Set* SetOf(KyvUnitHandle handle)
{
    // Handles are the slot number plus one, which leaves 0 free for none. Fills passes the top
    // bits of any unit handle here, so out-of-range values have to be caught.
    if (handle == 0 || handle > KyvRenderingUnits::kMaxSets)
        return nullptr;
    Set& s = s_Sets[handle - 1];
    return s.used ? &s : nullptr;
}

// Every fill record of a set.
template <typename Fn> void EachFill(Set& s, Fn fn)
{
    // Visits the fills of indexed units only. The size word is read after fn has run, so fn may
    // rewrite the other fields but must leave the size alone. The walk ends because checked fills
    // are at least 44 bytes long and exactly fill their unit.
    for (const Unit& u : s.units)
        for (u32 at = u.offset; at < u.offset + u.size;)
        {
            u8* fill = s.bytes.data() + at;
            fn(fill);
            at += Bytes::LoadBE32(fill);
        }
}

void UnbindTextures(Set& s)
{
    if (!s.bound)
        return;
    s.bound = false;
    EachFill(s,
             [](u8* fill)
             {
                 long handle = static_cast<long>(Bytes::LoadBE32(fill + kFillTexture));
                 if (handle == 0)
                     return;
                 EngineTexture* tex = EngineTextureManager::FromHandle(handle);
                 // A refcount of 1 means this fill holds the last reference, so the material made
                 // for the texture goes first, while the texture can still be looked up. With more
                 // references the material stays for the other users.
                 if (tex != nullptr && tex->refcount == 1 && tex->FirstMatUsesTexture >= 0)
                 {
                     short m = tex->FirstMatUsesTexture;
                     (void)LayerManager::UnRegister_Material(m);
                     tex->FirstMatUsesTexture = -1;
                 }
                 (void)EngineTextureManager::UnRegister_Texture(handle);
                 // The id that binding replaced is not put back, so these bytes cannot be bound a
                 // second time. Unregister, the one caller, discards the set straight afterwards.
                 Bytes::StoreBE32(fill + kFillTexture, 0);
                 Bytes::StoreBE32(fill + kFillMaterial, 0);
             });
}
} // namespace

const char* KyvUnitStatusText(KyvUnitStatus status)
{
    switch (status)
    {
    case KyvUnitStatus::Ok:
        return "ok";
    case KyvUnitStatus::RecordPastParent:
        return "a record past its parent";
    case KyvUnitStatus::FillTooShort:
        return "a fill under 44 bytes";
    case KyvUnitStatus::OddStream:
        return "an odd stream length";
    case KyvUnitStatus::CountsPastRecord:
        return "counts past the record";
    case KyvUnitStatus::BadStripCount:
        return "a strip count of -32768";
    case KyvUnitStatus::IndexTooLarge:
        return "an index above 65535";
    case KyvUnitStatus::MaterialSet:
        return "a material id set";
    case KyvUnitStatus::NoRoom:
        return "no room";
    }
    return "?";
}

// Walks unit records and the fills inside them, testing each size before reading what it covers. A
// unit with one rectangle and no terminator takes 62 bytes: 8 of unit header, 44 of fill header
// and 5 stream words. The first fault found ends the walk.
KyvUnitCheck KyvCheckUnitSet(std::span<const u8> bytes)
{
    const u8* base = bytes.data();
    const u32 end = static_cast<u32>(bytes.size());
    // Tested before end is used, since the cast above could have cut a larger size. The limit also
    // keeps the sums of offset and size below from wrapping.
    if (bytes.size() > 0x7FFFFFFFu)
        return Fault(KyvUnitStatus::RecordPastParent, 0);
    for (u32 at = 0; at < end;)
    {
        if (end - at < kRecordHeader)
            return Fault(KyvUnitStatus::RecordPastParent, at);
        const u32 index = Bytes::LoadBE32(base + at);
        const u32 size = Bytes::LoadBE32(base + at + 4);
        // A size under 8 would let the walk stand still or step into its own header, so the lower
        // bound also guarantees progress.
        if (size < kRecordHeader || size > end - at)
            return Fault(KyvUnitStatus::RecordPastParent, at);
        if (index > KyvRenderingUnits::kMaxIndex)
            return Fault(KyvUnitStatus::IndexTooLarge, at);
        const u32 unitEnd = at + size;
        for (u32 f = at + kRecordHeader; f < unitEnd;)
        {
            // Only the size word is known to be needed at this point. The material word at offset
            // 40 may be read once the fill is proven to be 44 bytes or more and inside its unit.
            if (unitEnd - f < 4)
                return Fault(KyvUnitStatus::RecordPastParent, f);
            const u32 fillSize = Bytes::LoadBE32(base + f);
            if (fillSize < kFillHeader)
                return Fault(KyvUnitStatus::FillTooShort, f);
            if (fillSize > unitEnd - f)
                return Fault(KyvUnitStatus::RecordPastParent, f);
            if ((fillSize - kFillHeader) % 2 != 0)
                return Fault(KyvUnitStatus::OddStream, f);
            if (Bytes::LoadBE32(base + f + kFillMaterial) != 0)
                return Fault(KyvUnitStatus::MaterialSet, f + kFillMaterial);
            const KyvUnitCheck stream = CheckStream(base, f + kFillHeader, fillSize - kFillHeader);
            if (!stream.ok())
                return stream;
            f += fillSize;
        }
        at = unitEnd;
    }
    return {};
}

// Does no checking: a size under 44 would make streamBytes wrap. The stream pointer refers to data
// itself, so out is usable only as long as those bytes are.
u32 KyvReadFill(const u8* data, KyvFill& out)
{
    const u32 size = Bytes::LoadBE32(data);
    out.red = data[8];
    out.green = data[9];
    out.blue = data[10];
    out.alpha = data[11];
    out.a = ReadF32(data + 12);
    out.b = ReadF32(data + 16);
    out.tu = ReadF32(data + 20);
    out.c = ReadF32(data + 24);
    out.d = ReadF32(data + 28);
    out.tv = ReadF32(data + 32);
    out.texture = Bytes::LoadBE32(data + kFillTexture);
    out.material = Bytes::LoadBE32(data + kFillMaterial);
    out.stream = data + kFillHeader;
    out.streamBytes = size - kFillHeader;
    return size;
}

KyvUnitHandle KyvRenderingUnits::Register(std::span<const u8> bytes, const char* title, KyvUnitCheck* check)
{
    KyvUnitCheck result = KyvCheckUnitSet(bytes);
    // The value kMaxSets stands for no slot found; the search below stops at the first free one.
    u32 slot = kMaxSets;
    if (result.ok())
    {
        for (u32 i = 0; i < kMaxSets && slot == kMaxSets; ++i)
            if (!s_Sets[i].used)
                slot = i;
        if (slot == kMaxSets)
            result = Fault(KyvUnitStatus::NoRoom, 0);
    }
    // Written on success as well, so a caller can test the status without looking at the handle.
    if (check != nullptr)
        *check = result;
    const char* name = title != nullptr ? title : "";
    if (!result.ok())
    {
        Trace::Line(Trace::kUi, "unit set \"%.63s\" refused: %s (offset %u)", name,
                    KyvUnitStatusText(result.status), result.offset);
        return 0;
    }
    Set& s = s_Sets[slot];
    s = Set{};
    s.used = true;
    std::snprintf(s.title, sizeof s.title, "%s", name);
    s.bytes.assign(bytes.begin(), bytes.end());
    for (u32 at = 0; at < s.bytes.size();)
    {
        const u32 index = Bytes::LoadBE32(s.bytes.data() + at);
        const u32 size = Bytes::LoadBE32(s.bytes.data() + at + 4);
        // Empty units are left out of the index, which is how Load comes to answer 0 for them.
        if (size > kRecordHeader)
            s.units.push_back({index, at + kRecordHeader, size - kRecordHeader});
        at += size;
    }
    // By index; of two records of one index the later counts.
    std::stable_sort(s.units.begin(), s.units.end(),
                     [](const Unit& a, const Unit& b) { return a.index < b.index; });
    // The stable sort keeps equal indexes in record order, so erasing the left one of a pair keeps
    // the later record. Going from the back leaves the positions still to be visited untouched:
    // indexes 4, 4, 7 become 7 and the second 4, in sorted order.
    for (size_t i = s.units.size(); i > 1; --i)
        if (s.units[i - 2].index == s.units[i - 1].index)
            s.units.erase(s.units.begin() + static_cast<std::ptrdiff_t>(i - 2));
    const KyvUnitHandle handle = slot + 1;
    (void)BindTextures(handle);
    return handle;
}

void KyvRenderingUnits::Unregister(KyvUnitHandle set)
{
    if (Set* s = SetOf(set))
    {
        // Must come before the reset, because the texture handles to release are stored only in
        // the set's bytes.
        UnbindTextures(*s);
        *s = Set{};
    }
}

void KyvRenderingUnits::UnregisterAll()
{
    for (u32 i = 0; i < kMaxSets; ++i)
        Unregister(i + 1);
}

KyvUnitHandle KyvRenderingUnits::Load(KyvUnitHandle set, s32 index)
{
    const Set* s = SetOf(set);
    if (s == nullptr || index < 0)
        return 0;
    // The binary search relies on the order and uniqueness Register established. The unit list is
    // not changed afterwards, so positions in handles stay valid while the set is registered.
    const auto it = std::lower_bound(s->units.begin(), s->units.end(), static_cast<u32>(index),
                                     [](const Unit& u, u32 i) { return u.index < i; });
    if (it == s->units.end() || it->index != static_cast<u32>(index))
        return 0;
    return (set << kPositionBits) | (static_cast<u32>(it - s->units.begin()) + 1);
}

std::span<u8> KyvRenderingUnits::Fills(KyvUnitHandle unit, bool* bound)
{
    Set* s = SetOf(unit >> kPositionBits);
    const u32 position = unit & kPositionMask;
    // Set even when the result is empty. The returned span points into the set's bytes and must
    // not be kept past Unregister.
    if (bound != nullptr)
        *bound = s != nullptr && s->bound;
    if (s == nullptr || position == 0 || position > s->units.size())
        return {};
    const Unit& u = s->units[position - 1];
    return {s->bytes.data() + u.offset, u.size};
}

bool KyvRenderingUnits::BindTextures(KyvUnitHandle set)
{
    Set* s = SetOf(set);
    if (s == nullptr || !EngineTextureManager::IsInitialised())
        return false;
    // A second pass would take the handles already written into the fills for texture ids.
    if (s->bound)
        return true;
    s->bound = true;
    const char* title = s->title;
    EachFill(*s,
             [title](u8* fill)
             {
                 const u32 id = Bytes::LoadBE32(fill + kFillTexture);
                 if (id == 0 || Bytes::LoadBE32(fill + kFillMaterial) != 0)
                     return;
                 char name[128];
                 // Id 12 in a set titled "hud" gives "12_hud_KYV". The longest name is 10 digits,
                 // 63 title characters and 5 more, so the buffer is large enough.
                 std::snprintf(name, sizeof name, "%u_%s_KYV", id, title);
                 const long handle = EngineTextureManager::Register_Texture(name, kTextureFlags);
                 EngineTexture* tex = EngineTextureManager::FromHandle(handle);
                 if (tex == nullptr)
                 {
                     // With texture 0 the fill counts as untextured, and UnbindTextures passes
                     // over it, having nothing to release.
                     Bytes::StoreBE32(fill + kFillTexture, 0);
                     return;
                 }
                 // A material is made for the first reference to a texture, or when it has none
                 // yet; later fills with the same texture share it.
                 if (tex->refcount == 1 || tex->FirstMatUsesTexture < 0)
                 {
                     const short m = RegisterKyvTextureMaterial(handle);
                     if (m >= 0)
                         tex->FirstMatUsesTexture = m;
                 }
                 Bytes::StoreBE32(fill + kFillTexture, static_cast<u32>(handle));
                 // A texture without a material keeps its handle (to be
                 // released) with material 0: the fill draws nothing.
                 Bytes::StoreBE32(fill + kFillMaterial, tex->FirstMatUsesTexture >= 0
                                                            ? static_cast<u32>(tex->FirstMatUsesTexture)
                                                            : 0);
             });
    return true;
}

u32 KyvRenderingUnits::SetCount()
{
    u32 n = 0;
    for (const Set& s : s_Sets)
        n += s.used ? 1 : 0;
    return n;
}

} // namespace Mirel::Kyv
