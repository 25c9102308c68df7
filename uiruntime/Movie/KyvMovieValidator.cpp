/*
 * Checks a movie image and its constant file without changing them, and reports the first rule
 * broken as a status and an offset. The walk starts at the main character that the constant file
 * names, goes through the character table, and from each record into its frames, controls, event
 * blocks and action streams. Ids are looked up but not followed, so a sprite placed inside itself
 * cannot make the walk loop. Ranges marked as written are gathered on the way and compared once at
 * the end, which shows up structures that are shared or overlap. Constant numbers are counted
 * across all streams, so the order of the walk is part of what is checked.
 */
#include "uiruntime/Movie/KyvMovieValidator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace KyvLayout;

namespace
{

// Half-open: end is one past the last byte, so 0x40..0x50 and 0x50..0x60 touch without
// overlapping.
struct Range
{
    u32 begin;
    u32 end;
};

// A position a branch or with may name: an instruction start, or the end of a
// body, inside body number `body`.
struct Boundary
{
    u32 pos;
    u32 body;
    // Orders by position, then body. The sort and the binary search in Stream both rely on this
    // order, so the two must keep using the same one.
    bool operator<(const Boundary& o) const { return pos != o.pos ? pos < o.pos : body < o.body; }
    bool operator==(const Boundary& o) const { return pos == o.pos && body == o.body; }
};

// A branch or with target to check: a with must end on a boundary of its own
// body; a branch may land on any boundary of its function (the function body
// around it, or the stream's top level), whatever try, catch or finally body
// holds it, since those runs end where a branch leaves them.
struct Target
{
    // An offset from the start of the image; the relative distance in the operand has already been
    // added.
    u32 pos;
    u32 body;
    // Offset of the operand that named the target, reported if the target turns out to be wrong.
    u32 at;
    bool with;
};

// Serves a single Run: the lists, counters and result it fills are not reset between runs. Checks
// return false as soon as one fails, and callers pass that false straight up, so a later check may
// count on what earlier ones proved.
class Validator
{
public:
    Validator(std::span<const u8> image, std::span<const u8> constFile, const KyvMovieLimits& limits)
        : m_Img(image), m_Cf(constFile), m_Limits(limits)
    {
    }

    // The steps depend on each other from left to right: Main reads the counts Header stored, and
    // Overlaps needs the full list of written ranges that Main gathers.
    KyvMovieCheck Run()
    {
        // The rest of the code tests offsets for alignment, not addresses. With both bases on a
        // multiple of 4, an aligned offset is an aligned address too.
        if ((reinterpret_cast<std::uintptr_t>(m_Img.data()) & 3) != 0 ||
            (reinterpret_cast<std::uintptr_t>(m_Cf.data()) & 3) != 0)
            return Fail(KyvMovieStatus::Misaligned, 0), m_Result;
        if (!Header() || !Main() || !Overlaps())
            return m_Result;
        return {};
    }

private:
    // Returns false so that a check can end with "return Fail(...)". The first failure is kept: if
    // Record reports OffsetOutside for the main character and Main then calls Fail with
    // MainCharacter, the result stays OffsetOutside.
    bool Fail(KyvMovieStatus status, u32 offset, bool inConst = false)
    {
        if (m_Result.ok())
            m_Result = {status, offset, inConst};
        return false;
    }
    // Reads a big-endian word, giving 0 if it cannot be read. A 0 from here may therefore mean a
    // stored 0 or an offset outside the image, so callers range-check a record before they trust a
    // 0 in it.
    u32 W(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(m_Img, off, v) ? v : 0;
    }
    // The same as W, but for offsets into the constant file.
    u32 CW(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(m_Cf, off, v) ? v : 0;
    }
    // A record of size bytes at off: non-zero, aligned, inside the image.
    bool Record(u32 off, u64 size, u32 at)
    {
        // The parameter at is the place that named the record, so a failure points to the bad
        // reference and not to where it leads.
        if (off == 0 || (off & 3) != 0 || size > 0xFFFFFFFFu || !Bytes::InRange(m_Img.size(), off, size))
            return Fail(KyvMovieStatus::OffsetOutside, at);
        return true;
    }
    // count elements of size at off (off may be 0 only with count 0). With
    // written set, the fix-up writes there: the range is registered.
    bool Array(u32 off, u32 count, u32 size, u32 at, bool written, u32 align = 4)
    {
        // Multiplied in 64 bits: a count of 0x40000001 with 4-byte elements gives 0x100000004,
        // which 32 bits would cut down to 4.
        const u64 bytes = u64{count} * size;
        if (bytes > m_Img.size())
            return Fail(KyvMovieStatus::CountOverflow, at);
        // With no elements the offset is not looked at, and no empty range gets into the written
        // list.
        if (count == 0)
            return true;
        if (off == 0 || (off % align) != 0 || !Bytes::InRange(m_Img.size(), off, bytes))
            return Fail(KyvMovieStatus::OffsetOutside, at);
        if (written)
            m_Written.push_back({off, static_cast<u32>(off + bytes)});
        return true;
    }
    // Does no range check itself; callers first pass the same offset and size through Record. It
    // returns true so that it can stand in a chain of conditions.
    bool Written(u32 off, u32 size)
    {
        m_Written.push_back({off, off + size});
        return true;
    }
    // A zero-terminated string at image offset off (0 allowed when optional).
    bool String(u32 off, u32 at, bool optional = true)
    {
        // Offset 0 stands for "no string". Strings are not registered as written, so several
        // records may share one.
        if (off == 0)
            return optional || Fail(KyvMovieStatus::OffsetOutside, at);
        if (off >= m_Img.size())
            return Fail(KyvMovieStatus::OffsetOutside, at);
        // The search is bounded by the end of the image, so a string may run up to the last byte
        // but must have its zero there at the latest.
        if (!std::memchr(m_Img.data() + off, 0, m_Img.size() - off))
            return Fail(KyvMovieStatus::UnterminatedString, at);
        return true;
    }
    // Compares unsigned, so a negative id fails as a very large one. It needs m_nChars, which Main
    // sets.
    bool Id(u32 id, u32 at) { return id < m_nChars || Fail(KyvMovieStatus::CharacterId, at); }
    // The id must be below m_nChars, otherwise the word read lies past the table.
    u32 EntryOf(u32 id) const { return W(m_Chars + 4 * id); }
    // Gives 0 for an empty slot. The id may belong to a character whose record has not been
    // checked yet; W then gives 0 if the entry points outside the image.
    u32 KindOf(u32 id) const { return EntryOf(id) ? W(EntryOf(id)) : 0; }

    bool Header()
    {
        // The magic is compared in two pieces, bytes 0 to 9 and 12 to 15, because bytes 10 and 11
        // can differ from image to image. The size test comes first so that the compared bytes
        // exist.
        if (m_Img.size() < kImageHeaderSize || std::memcmp(m_Img.data(), kImageMagic, 10) != 0 ||
            std::memcmp(m_Img.data() + 12, kImageMagic + 12, 4) != 0)
            return Fail(KyvMovieStatus::ImageMagic, 0);
        // Byte 11 is held to a digit just when byte 10 is a colon; this is the same pair of bytes
        // that KyvMovieVersionOf reads.
        if (m_Img[10] == ':' && (m_Img[11] < '0' || m_Img[11] > '9'))
            return Fail(KyvMovieStatus::Version, 11);
        if (m_Cf.size() < kConstHeaderSize || std::memcmp(m_Cf.data(), kConstMagic, sizeof kConstMagic) != 0)
            return Fail(KyvMovieStatus::ConstMagic, 0, true);
        m_nConsts = CW(kConstCount);
        m_Entries = CW(kConstEntries);
        // The count is compared with the whole file before the table's position is, so that an
        // oversized count gets its own status.
        if (u64{m_nConsts} * kConstEntrySize > m_Cf.size())
            return Fail(KyvMovieStatus::CountOverflow, kConstCount, true);
        // A file without constants may hold any table offset, since no entry will be read through
        // it. Otherwise the table has to start behind the header.
        if (m_nConsts != 0 && ((m_Entries & 3) != 0 || m_Entries < kConstHeaderSize ||
                               !Bytes::InRange(m_Cf.size(), m_Entries, u64{m_nConsts} * kConstEntrySize)))
            return Fail(KyvMovieStatus::OffsetOutside, kConstEntries, true);
        return true;
    }

    // Checks that the header words shared by all character kinds still hold the values they are
    // stored with. Any other value is reported at the start of the record.
    bool CharHeader(u32 rec, u32 kind)
    {
        const u32 data = W(rec + kCharData);
        const bool shape = kind == kShape;
        // A shape may keep a value here as long as the upper 16 bits and the kFlagHigh bits are
        // clear, so 0x00010000 fails. For the other kinds the word must be 0.
        const bool dataOk = shape ? (data & 0xFFFF0000u) == 0 && (data & kFlagHigh) == 0 : data == 0;
        if (W(rec + kCharParent) != kParentPlaceholder || !dataOk || W(rec + kCharAnimFile) != 0)
            return Fail(KyvMovieStatus::CharacterHeader, rec);
        return true;
    }

    // Sets m_nChars and m_Chars, which Id, EntryOf and KindOf depend on, so the table has to be
    // checked before exports, imports or characters are.
    bool Main()
    {
        // The offset is read from the constant file but points into the image.
        const u32 main = CW(kConstMainCharacter);
        if (!Record(main, kAnimSize, main) || W(main) != kAnimation)
            return Fail(KyvMovieStatus::MainCharacter, kConstMainCharacter, true);
        m_nChars = W(main + kAnimCharCount);
        m_Chars = W(main + kAnimChars);
        if (m_nChars == 0)
            return Fail(KyvMovieStatus::MainCharacter, main + kAnimCharCount);
        if (!Array(m_Chars, m_nChars, 4, main + kAnimChars, true))
            return false;
        // Slot 0 must lead back to the record the constant file named, so both ways of reaching
        // the main character agree.
        if (EntryOf(0) != main)
            return Fail(KyvMovieStatus::MainCharacter, m_Chars);
        if (W(main + kAnimFrameTime) == 0)
            return Fail(KyvMovieStatus::FrameTime, main + kAnimFrameTime);
        if (W(main + kAnimConstantIndex) != 0)
            return Fail(KyvMovieStatus::CharacterHeader, main + kAnimConstantIndex);
        // Exports.
        const u32 nExports = W(main + kAnimExportCount), exports = W(main + kAnimExports);
        if (!Array(exports, nExports, kExportSize, main + kAnimExports, true))
            return false;
        for (u32 i = 0; i < nExports; ++i)
        {
            const u32 e = exports + i * kExportSize;
            if (!String(W(e + kExportName), e, false))
                return false;
            // Id would refuse a negative id as well; testing the sign first gives it a status of
            // its own.
            if (static_cast<s32>(W(e + kExportId)) < 0)
                return Fail(KyvMovieStatus::NegativeId, e + kExportId);
            if (!Id(W(e + kExportId), e + kExportId))
                return false;
        }
        // Imports: their slots must be empty in the table.
        const u32 nImports = W(main + kAnimImportCount), imports = W(main + kAnimImports);
        if (!Array(imports, nImports, kImportSize, main + kAnimImports, true))
            return false;
        for (u32 i = 0; i < nImports; ++i)
        {
            const u32 im = imports + i * kImportSize;
            if (!String(W(im + kImportFile), im, false) || !String(W(im + kImportName), im + 4, false) ||
                !Id(W(im + kImportId), im + kImportId))
                return false;
            // Id 0 is the main character and cannot be imported. The import's own record word must
            // still be 0 as well.
            if (W(im + kImportId) == 0 || EntryOf(W(im + kImportId)) != 0 || W(im + kImportRecord) != 0)
                return Fail(KyvMovieStatus::CharacterId, im + kImportId);
        }
        // Characters, in id order (the order the fix-up resolves streams in).
        for (u32 k = 0; k < m_nChars; ++k)
            if (!Character(k))
                return false;
        return true;
    }

    // Checks one slot of the table and all that hangs from its record. An empty slot passes, as
    // imported characters leave theirs empty.
    bool Character(u32 k)
    {
        const u32 at = m_Chars + 4 * k;
        const u32 rec = EntryOf(k);
        if (rec == 0)
            return true;
        // The first 16 bytes are checked so that the kind can be read; the full size is known, and
        // checked, after that.
        if (!Record(rec, 16, at))
            return false;
        const u32 kind = W(rec);
        // Indexed by kind, so the kind test must come before the first use. Sound and bitmap
        // records have the same size.
        static constexpr u32 kSizes[11] = {0,           kShapeSize,  kTextSize,      kFontSize,
                                           kButtonSize, kSpriteSize, kSoundSize,     kSoundSize,
                                           kMorphSize,  kAnimSize,   kStaticTextSize};
        // Only the main character is an animation: instances count references
        // on every other character and release them on all but animations.
        if (kind < kShape || kind > kStaticText || (kind == kAnimation) != (k == 0))
            return Fail(KyvMovieStatus::CharacterKind, rec);
        // Registering the record here means that two slots naming the same record end up as two
        // equal ranges, which Overlaps refuses.
        if (!Record(rec, kSizes[kind], at) || !CharHeader(rec, kind) || !Written(rec, kSizes[kind]))
            return false;
        switch (kind)
        {
        case kShape:
            // A shape stores its own id in this word, so the record in slot 5 must hold 5.
            return W(rec + kShapeRenderUnit) == k ||
                   Fail(KyvMovieStatus::CharacterHeader, rec + kShapeRenderUnit);
        case kText:
            if (static_cast<s32>(W(rec + kTextFontId)) < 0)
                return Fail(KyvMovieStatus::NegativeId, rec + kTextFontId);
            return String(W(rec + kTextInitial), rec + kTextInitial) &&
                   String(W(rec + kTextVariable), rec + kTextVariable);
        case kFont:
        {
            const u32 n = W(rec + kFontGlyphCount), glyphs = W(rec + kFontGlyphs);
            if (!String(W(rec + kFontName), rec + kFontName) || !Array(glyphs, n, 4, rec + kFontGlyphs, true))
                return false;
            for (u32 i = 0; i < n; ++i)
                if (!Id(W(glyphs + 4 * i), glyphs + 4 * i))
                    return false;
            return true;
        }
        case kButton:
            return Button(rec);
        case kSprite:
        case kAnimation:
            return Movie(rec);
        case kSound:
        case kBitmap:
            // Sounds and bitmaps share a layout, and both repeat their own id in it.
            return W(rec + kSoundId) == k || Fail(KyvMovieStatus::CharacterHeader, rec + kSoundId);
        case kMorph:
            return Id(W(rec + kMorphStart), rec + kMorphStart) && Id(W(rec + kMorphEnd), rec + kMorphEnd);
        case kStaticText:
        {
            const u32 n = W(rec + kStaticTextRecordCount), records = W(rec + kStaticTextRecords);
            if (!Array(records, n, kTextRecordSize, rec + kStaticTextRecords, true))
                return false;
            for (u32 i = 0; i < n; ++i)
            {
                const u32 r = records + i * kTextRecordSize;
                // The glyph lists are not registered as written, so two text records may use the
                // same list, while the array of text records itself must stand alone.
                if (!Array(W(r + kTextRecordGlyphs), W(r + kTextRecordGlyphCount), kGlyphEntrySize,
                           r + kTextRecordGlyphs, false))
                    return false;
            }
            return true;
        }
        default:
            return true;
        }
    }

    // Checks the hit-test mesh, the button records, the conditions with their streams, and the
    // sounds. The streams come in stored order, which the numbering of constants relies on.
    bool Button(u32 rec)
    {
        const u32 nVerts = W(rec + kButtonVertexCount), nTris = W(rec + kButtonTriangles);
        const u32 verts = W(rec + kButtonVertices), idx = W(rec + kButtonIndices);
        if (!Array(verts, nVerts, 8, rec + kButtonVertices, false))
            return false;
        // Later lines use nTris * 3 in 32 bits. Without this test 0x55555556 triangles would wrap
        // to 2 indices and pass as a tiny array.
        if (u64{nTris} * 3 > 0xFFFFFFFFu)
            return Fail(KyvMovieStatus::CountOverflow, rec + kButtonTriangles);
        // Indices are 2 bytes wide, so an alignment of 2 is enough here.
        if (!Array(idx, nTris * 3, 2, rec + kButtonIndices, false, 2))
            return false;
        for (u32 i = 0; i < nTris * 3; ++i)
        {
            u16 v = 0;
            (void)Bytes::be16(m_Img, idx + 2 * i, v);
            // An index counts as a signed 16-bit number: 0x8000 and above fail even if the button
            // has that many vertices.
            if (static_cast<s16>(v) < 0 || v >= nVerts)
                return Fail(KyvMovieStatus::HitTestIndex, idx + 2 * i);
        }
        const u32 nRecs = W(rec + kButtonRecordCount), recs = W(rec + kButtonRecords);
        if (!Array(recs, nRecs, kButtonRecordSize, rec + kButtonRecords, true))
            return false;
        for (u32 i = 0; i < nRecs; ++i)
        {
            const u32 r = recs + i * kButtonRecordSize + kButtonRecordCharacter;
            if (!Id(W(r), r))
                return false;
        }
        const u32 nConds = W(rec + kButtonConditionCount), conds = W(rec + kButtonConditions);
        if (!Array(conds, nConds, kConditionSize, rec + kButtonConditions, true))
            return false;
        for (u32 i = 0; i < nConds; ++i)
            if (!Stream(W(conds + i * kConditionSize + kConditionStream), conds + i * kConditionSize + 4))
                return false;
        // The sound block is optional, and 0 in one of its four id words means no sound there.
        if (const u32 sound = W(rec + kButtonSound))
        {
            if (!Record(sound, kButtonSoundSize, rec + kButtonSound) || !Written(sound, kButtonSoundSize))
                return false;
            for (u32 i = 0; i < 4; ++i)
                if (W(sound + 4 * i) != 0 && !Id(W(sound + 4 * i), sound + 4 * i))
                    return false;
        }
        return true;
    }

    // Serves both sprites and the main animation, which share this part of their layout. Frames
    // are walked in order, and so are the controls in each, because their streams number their
    // constants in that order.
    bool Movie(u32 rec)
    {
        if (W(rec + kMovieLabels) != 0)
            return Fail(KyvMovieStatus::CharacterHeader, rec + kMovieLabels);
        const u32 nFrames = W(rec + kMovieFrameCount), frames = W(rec + kMovieFrames);
        // Clips keep their frame of creation in 14 signed bits.
        if (nFrames > kMaxTimelineFrames)
            return Fail(KyvMovieStatus::FrameCount, rec + kMovieFrameCount);
        if (!Array(frames, nFrames, kFrameSize, rec + kMovieFrames, true))
            return false;
        for (u32 f = 0; f < nFrames; ++f)
        {
            const u32 fr = frames + f * kFrameSize;
            const u32 n = W(fr + kFrameControlCount), controls = W(fr + kFrameControls);
            // The array of control offsets and each control behind it are registered separately,
            // so a control listed in two frames is refused as an overlap.
            if (!Array(controls, n, 4, fr + kFrameControls, true))
                return false;
            for (u32 c = 0; c < n; ++c)
                if (!Control(W(controls + 4 * c), controls + 4 * c))
                    return false;
        }
        return true;
    }

    // Decides whether a place control may name this id. Fonts, sounds, bitmaps and animations are
    // refused.
    bool Placeable(u32 id, u32 at)
    {
        // All ones means that no character is named. This has to come before Id, which would
        // refuse it as out of range.
        if (id == 0xFFFFFFFFu)
            return true;
        if (!Id(id, at))
            return false;
        switch (KindOf(id))
        {
        case 0:
            // Kind 0 has two causes. An empty slot is accepted, since an import may belong there;
            // a filled slot whose record reads as kind 0 is refused.
            return EntryOf(id) == 0 && id != 0 ? true : Fail(KyvMovieStatus::PlaceCharacter, at);
        case kShape:
        case kText:
        case kButton:
        case kSprite:
        case kMorph:
        case kStaticText:
            return true;
        default:
            return Fail(KyvMovieStatus::PlaceCharacter, at);
        }
    }

    // Reads the kind from the first 8 bytes, then checks and registers the control at the size its
    // kind calls for.
    bool Control(u32 ctl, u32 at)
    {
        if (!Record(ctl, 8, at))
            return false;
        const u32 kind = W(ctl);
        // Indexed by control kind, so the range test on the kind must stay ahead of it.
        static constexpr u32 kSizes[10] = {0,
                                           kSimpleControlSize,
                                           kSimpleControlSize,
                                           kPlace2Size,
                                           kSimpleControlSize,
                                           kSimpleControlSize,
                                           kSimpleControlSize,
                                           kSimpleControlSize,
                                           kInitActionSize,
                                           kPlace3Size};
        if (kind < kDoAction || kind > kPlaceObject3)
            return Fail(KyvMovieStatus::ControlKind, ctl);
        if (!Record(ctl, kSizes[kind], at) || !Written(ctl, kSizes[kind]))
            return false;
        switch (kind)
        {
        case kDoAction:
            return Stream(W(ctl + kControlWord), ctl + kControlWord);
        case kFrameLabel:
            return String(W(ctl + kControlWord), ctl + kControlWord, false);
        case kStartSound:
        {
            const u32 id = W(ctl + kControlWord);
            if (!Id(id, ctl + kControlWord))
                return false;
            // As in Placeable, an empty slot passes because an import may belong there; a filled
            // one must hold a sound.
            return KindOf(id) == kSound || (EntryOf(id) == 0 && id != 0) ||
                   Fail(KyvMovieStatus::CharacterId, ctl + kControlWord);
        }
        case kDoInitAction:
            if (static_cast<s32>(W(ctl + kInitActionSprite)) < 0)
                return Fail(KyvMovieStatus::NegativeId, ctl + kInitActionSprite);
            return Stream(W(ctl + kInitActionStream), ctl + kInitActionStream);
        case kPlaceObject2:
        case kPlaceObject3:
            return Place(ctl, kind == kPlaceObject3);
        default:
            return true;
        }
    }

    // Both place kinds share the character, name and event fields; the filter list is read just
    // for kPlaceObject3, whose record is the one that has it.
    bool Place(u32 ctl, bool three)
    {
        if (!Placeable(W(ctl + kPlaceCharacter), ctl + kPlaceCharacter) ||
            !String(W(ctl + kPlaceName), ctl + kPlaceName))
            return false;
        if (const u32 set = W(ctl + kPlaceActions))
        {
            if (!Record(set, kEventSetSize, ctl + kPlaceActions) || !Written(set, kEventSetSize))
                return false;
            const u32 n = W(set + kEventSetCount), blocks = W(set + kEventSetBlocks);
            if (!Array(blocks, n, kEventBlockSize, set + kEventSetBlocks, true))
                return false;
            for (u32 i = 0; i < n; ++i)
            {
                const u32 b = blocks + i * kEventBlockSize + kEventBlockStream;
                if (!Stream(W(b), b))
                    return false;
            }
        }
        if (!three)
            return true;
        const u32 n = W(ctl + kPlaceFilterCount), filters = W(ctl + kPlaceFilters);
        // Without a list the stored count is not looked at.
        if (filters == 0)
            return true;
        if (!Array(filters, n, 4, ctl + kPlaceFilters, true))
            return false;
        for (u32 i = 0; i < n; ++i)
        {
            const u32 f = W(filters + 4 * i);
            // As with controls, the kind word is checked and read first because the record's size
            // depends on it.
            if (!Record(f, 4, filters + 4 * i))
                return false;
            const u32 kind = W(f);
            // The kind indexes kFilterSize just below, so it must be known to be in range by then.
            if (kind >= kFilterKinds)
                return Fail(KyvMovieStatus::FilterKind, f);
            if (!Record(f, kFilterSize[kind], filters + 4 * i) || !Written(f, kFilterSize[kind]))
                return false;
            if (kind == kGradientGlow || kind == kGradientBevel)
            {
                // One count serves both lists: 5 colours need 20 bytes of colours and 5 bytes of
                // ratios. The ratios are single bytes and may start anywhere.
                const u32 colours = W(f + kGradientCount);
                if (!Array(W(f + kGradientColours), colours, 4, f + kGradientColours, false) ||
                    !Array(W(f + kGradientRatios), colours, 1, f + kGradientRatios, false, 1))
                    return false;
            }
        }
        return true;
    }

    // One action stream, walked as the resolver walks it.
    bool Stream(u32 start, u32 at)
    {
        // No alignment is asked of a stream, unlike a record. Offset 0 is refused too, so whatever
        // names a stream must really have one.
        if (start == 0 || start >= m_Img.size())
            return Fail(KyvMovieStatus::OffsetOutside, at);
        // A stream named twice would be resolved twice.
        if (!m_StreamStarts.insert(start).second)
            return Fail(KyvMovieStatus::Overlap, at);
        // Scratch kept across streams: no allocation per stream.
        std::vector<Body>& open = m_Open; // innermost last
        std::vector<Boundary>& boundaries = m_Boundaries;
        std::vector<Target>& targets = m_Targets;
        std::vector<u32>& bodyEnds = m_BodyEnds; // by body id
        open.clear();
        boundaries.clear();
        targets.clear();
        // Body 0 is the top level and its own scope. bodyEnds and m_BodyScope are indexed by the
        // same id, so both must grow together.
        bodyEnds.assign(1, 0);
        m_BodyScope.assign(1, 0);
        const u32 size = static_cast<u32>(m_Img.size());
        u32 pos = start;
        for (;;)
        {
            // A loop, because nested bodies may end at the same place. If body 2 lies in body 1
            // and both end at 0x60, this adds 0x60 for 2 and then for 1, and the line further down
            // adds it for the body around them. An empty body closes here too, before any opcode
            // is read.
            while (!open.empty() && pos == open.back().end)
            {
                boundaries.push_back({pos, open.back().id});
                open.pop_back();
            }
            const u32 body = open.empty() ? 0 : open.back().id;
            // The end of the innermost body is enough as a limit, because each body was checked
            // against its parent's limit when it was opened.
            const u32 limit = open.empty() ? size : open.back().end;
            // At the top level this is a stream that reaches the end of the image without an End.
            if (pos >= limit)
                return Fail(open.empty() ? KyvMovieStatus::OperandOutside : KyvMovieStatus::BodyOutside, pos);
            boundaries.push_back({pos, body});
            const u32 opAt = pos;
            const u8 op = m_Img[pos++];
            // The End's own position is already in the list, so a branch may land on it.
            if (op == KyvStream::kEnd)
            {
                if (!open.empty())
                    return Fail(KyvMovieStatus::EndInBody, opAt);
                break;
            }
            const KyvOperand form = KyvOperandOf(op);
            // Inline operands follow the opcode directly, with no padding.
            if (const u32 n = KyvInlineSize(form))
            {
                if (!Bytes::InRange(limit, pos, n))
                    return Fail(KyvMovieStatus::OperandOutside, opAt);
                // The skip counts from the operand itself, so it is checked before pos moves past
                // it.
                if (op == KyvStream::kTraceStart && !TraceSkip(pos, body, targets))
                    return false;
                pos += n;
                continue;
            }
            if (form == KyvOperand::None)
                continue;
            // Records start at the next multiple of 4: an opcode at 0x41 has its record at 0x44
            // after two bytes of padding, one at 0x43 has it at 0x44 with none. The test on rec <
            // pos below catches a wrap at the top of 32 bits.
            const u32 rec = (pos + 3u) & ~3u;
            const u32 recSize = KyvRecordSize(form);
            if (rec < pos || !Bytes::InRange(limit, rec, recSize))
                return Fail(KyvMovieStatus::OperandOutside, opAt);
            // Bodies start, and branch distances count, from the end of the record. Bodies that
            // Operand opens take effect on the next turn of the loop.
            pos = rec + recSize;
            if (!Operand(op, form, rec, pos, body, limit, open, bodyEnds, targets))
                return false;
        }
        // Every body closed before the End; targets land on boundaries of
        // their own body (a with) or function (a branch), at or before the
        // End.
        std::vector<Boundary>& scoped = m_ScopedBoundaries;
        // A second list in which each body is replaced by the function that holds it. A boundary
        // at 0x80 in try body 2 of function 1 becomes 0x80 in 1, so a branch from elsewhere in
        // that function can find it.
        scoped.clear();
        for (const Boundary& b : boundaries)
            scoped.push_back({b.pos, m_BodyScope[b.body]});
        std::sort(boundaries.begin(), boundaries.end());
        std::sort(scoped.begin(), scoped.end());
        // Targets are looked up after the walk because a forward branch names a position that had
        // not been reached when it was read.
        for (const Target& t : targets)
        {
            const bool found =
                t.with
                    ? std::binary_search(boundaries.begin(), boundaries.end(), Boundary{t.pos, t.body})
                    : std::binary_search(scoped.begin(), scoped.end(), Boundary{t.pos, m_BodyScope[t.body]});
            if (!found)
                return Fail(t.with ? KyvMovieStatus::WithEnd : KyvMovieStatus::BranchTarget, t.at);
        }
        // Covers the bytes from the first opcode through the End. A stream that starts in the
        // middle of another one has a different start, so it is this range that gives it away.
        m_Written.push_back({start, pos});
        return true;
    }

    // A trace's skip, added to its operand's position when the runtime skips
    // trace code, must land where a branch may. Below 4 it needs no check: a
    // skip below -1 ends the run, -1 runs the trace again and 0 to 3 land in
    // the operand's own bytes (00 00 00 0n), which end it.
    bool TraceSkip(u32 operand, u32 body, std::vector<Target>& targets)
    {
        const s32 skip = static_cast<s32>(W(operand));
        if (skip < 4)
            return true;
        // Added in 64 bits so that a sum past 32 bits is seen. An operand at 0x101 with a skip of
        // 0x13 must find a boundary at 0x114.
        const s64 target = s64{operand} + skip;
        if (target > 0xFFFFFFFFll)
            return Fail(KyvMovieStatus::BranchTarget, operand);
        targets.push_back({static_cast<u32>(target), body, operand, false});
        return true;
    }

    // A template because Body is declared further down in the class, so this signature cannot name
    // it. The function does not walk into a body; it queues targets and opens bodies for the loop
    // in Stream to work through.
    template <class Open>
    bool Operand(u8 op, KyvOperand form, u32 rec, u32 recEnd, u32 body, u32 limit, Open& open,
                 std::vector<u32>& bodyEnds, std::vector<Target>& targets)
    {
        switch (form)
        {
        case KyvOperand::Record:
            if (KyvStream::IsBranch(op))
            {
                // The distance is signed and counts from the end of the record: 0xFFFFFFF0 with a
                // record ending at 0x48 gives 0x38. In 64 bits a target before the start of the
                // image stays negative and is caught.
                const s64 target = s64{recEnd} + static_cast<s32>(W(rec));
                if (target < 0 || target > 0xFFFFFFFFll)
                    return Fail(KyvMovieStatus::BranchTarget, rec);
                targets.push_back({static_cast<u32>(target), body, rec, false});
            }
            return true;
        case KyvOperand::RecordString:
            return String(W(rec), rec);
        case KyvOperand::RecordUrl:
            return String(W(rec), rec) && String(W(rec + 4), rec + 4);
        case KyvOperand::RecordWith:
        {
            // A with does not open a body of its own: its instructions belong to the body around
            // it, and just its end is remembered for the check after the walk.
            const u64 end = u64{recEnd} + W(rec);
            if (end > limit)
                return Fail(KyvMovieStatus::WithEnd, rec);
            targets.push_back({static_cast<u32>(end), body, rec, true});
            return true;
        }
        case KyvOperand::RecordItems:
            return Items(rec);
        case KyvOperand::RecordFunction:
        case KyvOperand::RecordFunction2:
        {
            // The two function forms differ in where their fields lie and in the size of a
            // parameter: 4 bytes holding the name, or 8 bytes with the name in the second word.
            const bool two = form == KyvOperand::RecordFunction2;
            const u32 nParams = W(rec + (two ? KyvStream::kFunc2ParamCount : KyvStream::kFuncParamCount));
            const u32 params = W(rec + (two ? KyvStream::kFunc2Params : KyvStream::kFuncParams));
            const u32 code = W(rec + (two ? KyvStream::kFunc2CodeSize : KyvStream::kFuncCodeSize));
            const u32 pool = rec + (two ? KyvStream::kFunc2Pool : KyvStream::kFuncPool);
            if (!String(W(rec), rec) || !Array(params, nParams, two ? 8 : 4, rec + 8, true))
                return false;
            for (u32 i = 0; i < nParams; ++i)
                if (!String(W(params + (two ? 8 * i + 4 : 4 * i)), params))
                    return false;
            // The two pool words must still hold their placeholders, so a stream that has already
            // been resolved is refused.
            if (W(pool) != KyvStream::kPoolPlaceholder0 || W(pool + 4) != KyvStream::kPoolPlaceholder1)
                return Fail(KyvMovieStatus::CharacterHeader, pool);
            if (u64{recEnd} + code > limit)
                return Fail(KyvMovieStatus::BodyOutside, rec);
            // The new body is its own scope, which keeps branches from entering or leaving a
            // function. Its id is the index just added.
            bodyEnds.push_back(recEnd + code);
            m_BodyScope.push_back(static_cast<u32>(bodyEnds.size() - 1));
            open.push_back({recEnd + code, static_cast<u32>(bodyEnds.size() - 1)});
            return true;
        }
        case KyvOperand::RecordTry:
        {
            // Widened to 64 bits so that three large sizes cannot wrap and slip under the limit.
            const u64 t = W(rec), c = W(rec + 4), f = W(rec + 8);
            if (recEnd + t + c + f > limit)
                return Fail(KyvMovieStatus::BodyOutside, rec);
            // With the flag set, this word is not taken as the offset of a name, so it is not
            // checked as one.
            if ((m_Img[rec + KyvStream::kTryFlags] & KyvStream::kTryCatchInRegister) == 0 &&
                !String(W(rec + KyvStream::kTryCaughtName), rec + KyvStream::kTryCaughtName))
                return false;
            // The three bodies lie back to back. A record ending at 0x100 with sizes 0x20, 0x10
            // and 0 gives the ends 0x120, 0x130 and 0x130.
            const u32 ends[3] = {static_cast<u32>(recEnd + t), static_cast<u32>(recEnd + t + c),
                                 static_cast<u32>(recEnd + t + c + f)};
            // Opened last to first, so that the try body is innermost and closes first, then
            // catch, then finally. In forward order the limit would be the end of the finally body
            // from the start.
            for (int i = 2; i >= 0; --i)
            {
                bodyEnds.push_back(ends[i]);
                // Takes over the scope of the body around it, so branches may cross between these
                // bodies and the rest of the function.
                m_BodyScope.push_back(m_BodyScope[body]);
                open.push_back({ends[i], static_cast<u32>(bodyEnds.size() - 1)});
            }
            return true;
        }
        default:
            return true;
        }
    }

    // Checks a list of constant numbers and the constant each one stands for. A count of 0 passes,
    // a negative one does not.
    bool Items(u32 rec)
    {
        const s32 n = static_cast<s32>(W(rec));
        const u32 items = W(rec + 4);
        if (n < 0)
            return Fail(KyvMovieStatus::CountOverflow, rec);
        if (!Array(items, static_cast<u32>(n), 4, rec + 4, true))
            return false;
        for (s32 i = 0; i < n; ++i)
        {
            const u32 at = items + 4 * static_cast<u32>(i);
            const u32 index = W(at);
            // Numbered in stream order, so that unresolve writes them back.
            if (index >= m_nConsts || index != m_nItems)
                return Fail(KyvMovieStatus::ConstantIndex, at);
            // Runs on across all streams: after 5 earlier items, a list of three must hold 5, 6
            // and 7. Each constant is therefore used at most once, and visiting streams in another
            // order would refuse a good image.
            ++m_nItems;
            const u32 e = m_Entries + index * kConstEntrySize;
            const u32 kind = CW(e), word = CW(e + 4);
            switch (kind)
            {
            case kConstString:
                // The word is an offset into the constant file, so the string has to end there and
                // not in the image.
                if (word >= m_Cf.size())
                    return Fail(KyvMovieStatus::OffsetOutside, e + 4, true);
                if (!std::memchr(m_Cf.data() + word, 0, m_Cf.size() - word))
                    return Fail(KyvMovieStatus::UnterminatedString, e + 4, true);
                break;
            case kConstRegister:
                // The word is an index, and the caller's limits give the size of the array it will
                // be used on.
                if (word >= m_Limits.nRegisters)
                    return Fail(KyvMovieStatus::RegisterRange, e + 4, true);
                break;
            case kConstLookup:
                if (word >= m_Limits.nLookups)
                    return Fail(KyvMovieStatus::LookupRange, e + 4, true);
                break;
            // These kinds hold no offset or index, so any word will do.
            case kConstNone:
            case kConstBoolean:
            case kConstFloat:
            case kConstInteger:
                break;
            default:
                return Fail(KyvMovieStatus::ConstantKind, e, true);
            }
        }
        return true;
    }

    // Once sorted by start, comparing neighbours is enough: if any two ranges overlap, some
    // neighbouring pair does too. Read-only arrays and strings are not in the list and may be
    // shared.
    bool Overlaps()
    {
        std::sort(m_Written.begin(), m_Written.end(),
                  [](const Range& a, const Range& b) { return a.begin < b.begin; });
        for (std::size_t i = 1; i < m_Written.size(); ++i)
            if (m_Written[i].begin < m_Written[i - 1].end)
                return Fail(KyvMovieStatus::Overlap, m_Written[i].begin);
        return true;
    }

    // Views of the caller's buffers, not copies, so both must outlive the validator.
    std::span<const u8> m_Img;
    std::span<const u8> m_Cf;
    KyvMovieLimits m_Limits;
    // Stays in its initial state until the first Fail, which is how Fail knows whether it may
    // write.
    KyvMovieCheck m_Result;
    // An open function, try, catch or finally body: where it ends, and its index in m_BodyScope.
    struct Body
    {
        u32 end;
        u32 id;
    };
    // Collected over the whole movie, unlike the scratch lists after it, which Stream clears for
    // each stream.
    std::vector<Range> m_Written;
    std::vector<Body> m_Open;
    std::vector<Boundary> m_Boundaries;
    std::vector<Target> m_Targets;
    // Its length gives the id of the next body.
    std::vector<u32> m_BodyEnds;
    std::vector<u32> m_BodyScope; // by body id: the function body holding it (0: the top level)
    std::vector<Boundary> m_ScopedBoundaries;
    // Kept for the whole movie, so a stream named by two different characters is noticed.
    std::set<u32> m_StreamStarts;
    u32 m_nConsts = 0;
    u32 m_Entries = 0;
    u32 m_nChars = 0;
    u32 m_Chars = 0;
    // Constants met so far over all streams, which is also the number the next one must have.
    u32 m_nItems = 0;
};

} // namespace

// A new validator for each call, so no counts or ranges carry over. Both spans need to last just
// for the call.
KyvMovieCheck KyvValidateMovie(std::span<const u8> image, std::span<const u8> constFile,
                               const KyvMovieLimits& limits)
{
    return Validator(image, constFile, limits).Run();
}

// Turns the digit behind the colon into a number, so ":7" gives 7. An image that is too short or
// has no colon there counts as version 6. The digit is not checked here; KyvValidateMovie does
// that.
s32 KyvMovieVersionOf(std::span<const u8> image)
{
    if (image.size() >= 12 && image[10] == ':')
        return image[11] - '0';
    return 6;
}

// Returns string literals, so the caller must not free them and may keep the pointer.
const char* KyvMovieStatusText(KyvMovieStatus status)
{
    switch (status)
    {
    case KyvMovieStatus::Ok:
        return "ok";
    case KyvMovieStatus::Misaligned:
        return "a file is not 4-byte aligned";
    case KyvMovieStatus::ImageMagic:
        return "the image header is not a movie image's";
    case KyvMovieStatus::ConstMagic:
        return "the constant file header is not a constant file's";
    case KyvMovieStatus::Version:
        return "the script version is not a digit";
    case KyvMovieStatus::OffsetOutside:
        return "an offset lies outside its file or leaves no room for its record";
    case KyvMovieStatus::CountOverflow:
        // Also covers a negative item count and a triangle count whose indices would not fit in 32
        // bits.
        return "a count is larger than its file";
    case KyvMovieStatus::CharacterKind:
        return "a character record has an unknown kind";
    case KyvMovieStatus::CharacterId:
        return "a character id is out of range or names the wrong slot";
    case KyvMovieStatus::CharacterHeader:
        // Also covers function pool words without their placeholders and a timeline whose label
        // word is not 0.
        return "a record does not hold its stored form";
    case KyvMovieStatus::UnterminatedString:
        return "a string is not terminated inside its file";
    case KyvMovieStatus::ControlKind:
        return "a frame control has an unknown kind";
    case KyvMovieStatus::PlaceCharacter:
        return "a place control names a character that cannot be placed";
    case KyvMovieStatus::FrameTime:
        return "the frame time is 0";
    case KyvMovieStatus::HitTestIndex:
        return "a hit-test index is not below the vertex count";
    case KyvMovieStatus::FilterKind:
        return "a filter record has an unknown kind";
    case KyvMovieStatus::MainCharacter:
        return "the main character is not an animation record at id 0";
    case KyvMovieStatus::Overlap:
        return "a structure is reached twice or overlaps another";
    case KyvMovieStatus::OperandOutside:
        return "an action stream runs past its end";
    case KyvMovieStatus::BodyOutside:
        return "a function or try body runs past its parent";
    case KyvMovieStatus::BranchTarget:
        // Trace skips are reported with this status as well.
        return "a branch lands off an instruction of its body";
    case KyvMovieStatus::WithEnd:
        return "a with-body ends off an instruction of its body";
    case KyvMovieStatus::EndInBody:
        return "an End lies inside a function or try body";
    case KyvMovieStatus::ConstantIndex:
        return "a constant index is out of range or out of stream order";
    case KyvMovieStatus::ConstantKind:
        return "a constant has a kind that makes no value";
    case KyvMovieStatus::RegisterRange:
        return "a register constant is past the register array";
    case KyvMovieStatus::LookupRange:
        return "a look-up constant is past the look-up array";
    case KyvMovieStatus::NegativeId:
        return "a stored id is negative";
    case KyvMovieStatus::FrameCount:
        return "a timeline has more than 8191 frames";
    }
    // Reached for a value that matches none of the cases, such as a number cast to the enum.
    return "unknown";
}
