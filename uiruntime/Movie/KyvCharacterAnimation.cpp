/*
 * Turns the offsets stored in a movie image into console addresses and back, in place, from the
 * main character down through its character table, sprite frames, controls and action streams.
 * Resolve runs first, then Link, which reads the tables and import records Resolve left; Unresolve
 * takes both back. The image bytes are the shared state: one word may hold an offset, an address,
 * a character id or a host handle depending on the last pass, so the lookups here need a resolved
 * image. Walks keep plain offsets in locals and reach the bytes through Fields.
 */
#include "uiruntime/Movie/KyvCharacterAnimation.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvObject/KyvFilter.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvNativeHash.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderItem.h"

using namespace KyvLayout;

namespace
{

// Field access over an image being converted. Reads outside give 0 and
// writes outside do nothing.
struct Fields
{
    const KyvStreamImage& img;

    // A 0 may be a zero word or a read past the end. The walks treat both as nothing there, so a
    // count read outside the image runs no loop.
    u32 W(u32 off) const
    {
        u32 v = 0;
        return Bytes::be32(img.image, off, v) ? v : 0;
    }
    void Set(u32 off, u32 v) const
    {
        if (Bytes::InRange(img.image.size(), off, 4))
            Bytes::StoreBE32(img.image.data() + off, v);
    }
    u16 H(u32 off) const
    {
        u16 v = 0;
        return Bytes::be16(img.image, off, v) ? v : 0;
    }
    void SetH(u32 off, u16 v) const
    {
        if (Bytes::InRange(img.image.size(), off, 2))
            Bytes::StoreBE16(img.image.data() + off, v);
    }
    // Offset field -> address; answers the offset (0 for none).
    u32 Resolve(u32 off) const
    {
        // Zero is left alone because it means none; adding the base would make it point at the
        // image start. With base 0x1000, a stored 0x40 becomes 0x1040 and 0x40 is returned. Use it
        // once per field, or the base is added twice.
        const u32 v = W(off);
        if (v)
            Set(off, v + img.base);
        return v;
    }
    // Address field -> offset; answers the offset.
    u32 Unresolve(u32 off) const
    {
        // The field must hold an address or 0. With base 0x1000, 0x1040 goes back to 0x40; a field
        // already converted would wrap below zero.
        const u32 v = W(off);
        if (!v)
            return 0;
        Set(off, v - img.base);
        return v - img.base;
    }
    // The image offset an address field holds (0 for none).
    u32 OffsetAt(u32 off) const
    {
        // Reads like Unresolve but leaves the field as it is, for walks that still need the
        // address afterwards.
        const u32 v = W(off);
        return v ? v - img.base : 0;
    }
    const char* Text(u32 off) const
    {
        // Offset 0 gives null, so a missing name can be told from an empty one. The pointer goes
        // into the image buffer and lasts no longer than it.
        return off && off < img.image.size() ? reinterpret_cast<const char*>(img.image.data() + off)
                                             : nullptr;
    }
};

// A word of any record in console memory (another file's character).
u32 LoadConsoleWord(u32 address)
{
    return Bytes::LoadBE32(static_cast<const u8*>(OSConsoleToHost(address)));
}
void StoreConsoleWord(u32 address, u32 v)
{
    Bytes::StoreBE32(static_cast<u8*>(OSConsoleToHost(address)), v);
}
// The character reference count: the high half of the data word.
void AddCharacterRef(u32 character, int delta)
{
    // The address may lie in another file's image, so it is checked against console memory and not
    // against this image. The 16 bytes must cover the data word at kCharData.
    if (!character || !OSIsConsoleRange(character, 16))
        return;
    const u32 data = LoadConsoleWord(character + kCharData);
    const u32 count = data >> 16;
    // A count of 0 stays 0; taking one away would leave 0xFFFF in the high half.
    if (delta < 0 && count == 0)
        return;
    // The low half is carried over unchanged. For example 0x00020005 with delta -1 has count 2,
    // which becomes 1, and 0x00010005 is stored.
    StoreConsoleWord(character + kCharData, ((count + static_cast<u32>(delta)) << 16) | (data & 0xFFFFu));
}

KyvNativeHash* NewLabelTable()
{
    // The table lives outside the collected heap and is built by placement new, so it must be
    // given back through DeleteLabelTable. Null when the allocation fails.
    void* p = KyvNonGCAllocSaveSize(sizeof(KyvNativeHash));
    return p ? ::new (p) KyvNativeHash(2) : nullptr;
}
void DeleteLabelTable(KyvNativeHash* h)
{
    if (!h)
        return;
    // Placement new leaves the destructor to be called by hand, before the memory goes back to the
    // allocator it came from.
    h->~KyvNativeHash();
    KyvNonGCFreeSavedSize(h);
}

} // namespace

// Movies -------------------------------------------------------------------

KyvNativeHash* KyvMovie::Labels() const
{
    // Null before resolve has made the table, when that allocation failed, and again after
    // unresolve.
    const u32 a = Fields{m_Img}.W(m_Record + kMovieLabels);
    return a ? static_cast<KyvNativeHash*>(OSConsoleToHost(a)) : nullptr;
}

// Walks frames, then controls, then what each control points at. Resolve rewrites a field but
// answers its offset, and the walk goes on with that offset, because Fields takes offsets and not
// addresses.
void KyvMovie::resolve(long* constantIndex)
{
    const Fields f{m_Img};
    KyvNativeHash* labels = NewLabelTable();
    // Without a table the field is 0 and labels are skipped below; the rest of the movie is still
    // resolved.
    f.Set(m_Record + kMovieLabels, labels ? OSHostToConsole(labels) : 0);
    const u32 nFrames = f.W(m_Record + kMovieFrameCount);
    const u32 frames = f.Resolve(m_Record + kMovieFrames);
    // A frames offset of 0 means no frames. Without the test the loop would take the image's first
    // bytes for frame records.
    for (u32 i = 0; frames && i < nFrames; ++i)
    {
        const u32 frame = frames + i * kFrameSize;
        const u32 n = f.W(frame + kFrameControlCount);
        const u32 controls = f.Resolve(frame + kFrameControls);
        for (u32 c = 0; controls && c < n; ++c)
        {
            const u32 ctl = f.Resolve(controls + 4 * c);
            switch (f.W(ctl))
            {
            case kDoAction:
                // The counter is shared by the streams of the whole image, so the order in which
                // streams are visited decides what each one sees.
                if (const u32 s = f.Resolve(ctl + kControlWord))
                    resolveStream(m_Img, s, constantIndex);
                break;
            case kFrameLabel:
                if (const char* text = f.Text(f.Resolve(ctl + kControlWord)); text && labels)
                {
                    // Frames count from 0, so a label on the first frame maps to 0, which
                    // labelToFrame keeps apart from its -1 for not found.
                    const JxStringC name(text);
                    (void)labels->Set(&name, KyvInteger::Create(static_cast<int>(i)));
                }
                break;
            case kPlaceObject2:
            case kPlaceObject3:
            {
                f.Resolve(ctl + kPlaceName);
                // Clip actions sit three steps down: the control points at an event set, the set
                // at an array of blocks, and each block at its own action stream.
                if (const u32 set = f.Resolve(ctl + kPlaceActions))
                {
                    const u32 nb = f.W(set + kEventSetCount);
                    const u32 blocks = f.Resolve(set + kEventSetBlocks);
                    for (u32 b = 0; blocks && b < nb; ++b)
                        if (const u32 s = f.Resolve(blocks + b * kEventBlockSize + kEventBlockStream))
                            resolveStream(m_Img, s, constantIndex);
                }
                // The control's kind word is not touched by the fix-up and can be read again. The
                // filter fields are used for kPlaceObject3 alone.
                if (f.W(ctl) != kPlaceObject3)
                    break;
                const u32 nf = f.W(ctl + kPlaceFilterCount);
                const u32 filters = f.Resolve(ctl + kPlaceFilters);
                // Each slot of the filter list is an offset too. It is converted first, and the
                // offset it answers tells KyvFilter where its record lies.
                for (u32 k = 0; filters && k < nf; ++k)
                    KyvFilter::Resolve(m_Img.image, f.Resolve(filters + 4 * k), m_Img.base);
                break;
            }
            case kDoInitAction:
                if (const u32 s = f.Resolve(ctl + kInitActionStream))
                    resolveStream(m_Img, s, constantIndex);
                break;
            default:
                break;
            }
        }
    }
}

// Takes the same path as resolve, but converts a field only after everything reached through it is
// done. OffsetAt expects an address: with base 0x1000, a field already back at 0x200 would read as
// 0xFFFFF200.
void KyvMovie::unresolve(long* constantIndex)
{
    const Fields f{m_Img};
    const u32 nFrames = f.W(m_Record + kMovieFrameCount);
    const u32 frames = f.OffsetAt(m_Record + kMovieFrames);
    for (u32 i = 0; frames && i < nFrames; ++i)
    {
        const u32 frame = frames + i * kFrameSize;
        const u32 n = f.W(frame + kFrameControlCount);
        const u32 controls = f.OffsetAt(frame + kFrameControls);
        for (u32 c = 0; controls && c < n; ++c)
        {
            const u32 ctl = f.OffsetAt(controls + 4 * c);
            switch (f.W(ctl))
            {
            case kDoAction:
                // The stream is undone while its field still holds the address that leads to it.
                if (const u32 s = f.OffsetAt(ctl + kControlWord))
                    unresolveStream(m_Img, s, constantIndex);
                f.Unresolve(ctl + kControlWord);
                break;
            case kFrameLabel:
                f.Unresolve(ctl + kControlWord);
                break;
            case kPlaceObject2:
            case kPlaceObject3:
            {
                if (const u32 set = f.OffsetAt(ctl + kPlaceActions))
                {
                    const u32 nb = f.W(set + kEventSetCount);
                    const u32 blocks = f.OffsetAt(set + kEventSetBlocks);
                    for (u32 b = 0; blocks && b < nb; ++b)
                    {
                        const u32 field = blocks + b * kEventBlockSize + kEventBlockStream;
                        if (const u32 s = f.OffsetAt(field))
                            unresolveStream(m_Img, s, constantIndex);
                        f.Unresolve(field);
                    }
                    // The block array is finished, so the set's pointer can go back; the control's
                    // pointer to the set follows it.
                    f.Unresolve(set + kEventSetBlocks);
                }
                f.Unresolve(ctl + kPlaceActions);
                f.Unresolve(ctl + kPlaceName);
                if (f.W(ctl) != kPlaceObject3)
                    break;
                const u32 nf = f.W(ctl + kPlaceFilterCount);
                const u32 filters = f.OffsetAt(ctl + kPlaceFilters);
                for (u32 k = 0; filters && k < nf; ++k)
                {
                    KyvFilter::Unresolve(m_Img.image, f.OffsetAt(filters + 4 * k), m_Img.base);
                    // The slot goes back after its filter, and the list pointer after the last
                    // slot.
                    f.Unresolve(filters + 4 * k);
                }
                f.Unresolve(ctl + kPlaceFilters);
                break;
            }
            case kDoInitAction:
            {
                if (const u32 s = f.OffsetAt(ctl + kInitActionStream))
                    unresolveStream(m_Img, s, constantIndex);
                f.Unresolve(ctl + kInitActionStream);
                // A negative sprite id is stored back as its positive value: -5 (0xFFFFFFFB)
                // becomes 5. Negating in 64 bits keeps the smallest 32-bit value from overflowing.
                const s32 id = static_cast<s32>(f.W(ctl + kInitActionSprite));
                if (id < 0)
                    f.Set(ctl + kInitActionSprite, static_cast<u32>(-static_cast<s64>(id)));
                break;
            }
            default:
                break;
            }
            // Converted last in the step: the kind tests above work from the local ctl, and no
            // later step follows this slot again.
            f.Unresolve(controls + 4 * c);
        }
        f.Unresolve(frame + kFrameControls);
    }
    f.Unresolve(m_Record + kMovieFrames);
    // The table is fetched before its field is cleared, since the field holds the sole address of
    // it kept in the record. Clearing afterwards makes Labels answer null instead of freed memory.
    if (KyvNativeHash* labels = Labels())
    {
        labels->ClearData();
        DeleteLabelTable(labels);
    }
    f.Set(m_Record + kMovieLabels, 0);
}

s32 KyvMovie::labelToFrame(const char* label) const
{
    // No label text and no table both answer -1, the same as a label that was never set.
    const KyvNativeHash* labels = Labels();
    if (!label || !labels)
        return -1;
    const JxStringC name(label);
    const KyvValue* v = labels->Lookup(&name);
    return v ? v->toInteger() : -1;
}

// The main character ------------------------------------------------------

u32 KyvCharacterAnimation::CharacterCount() const
{
    return Fields{m_Img}.W(m_Main + kAnimCharCount);
}

// Expects the table pointer to be an address, so it holds from Resolve until Unresolve converts
// that pointer. A negative id passed in becomes a huge unsigned number, fails the count test and
// answers 0.
u32 KyvCharacterAnimation::CharacterAt(u32 id) const
{
    const Fields f{m_Img};
    const u32 table = f.OffsetAt(m_Main + kAnimChars);
    return id < CharacterCount() && table ? f.W(table + 4 * id) : 0;
}

// Scans the import list from the front. Link and Unresolve use it to leave out slots whose records
// lie in another file's image.
s32 KyvCharacterAnimation::IsImport(s32 id) const
{
    const Fields f{m_Img};
    const u32 n = f.W(m_Main + kAnimImportCount);
    const u32 imports = f.OffsetAt(m_Main + kAnimImports);
    for (u32 i = 0; imports && i < n; ++i)
        if (static_cast<s32>(f.W(imports + i * kImportSize + kImportId)) == id)
            return static_cast<s32>(i);
    return -1;
}

// Works while the slots hold addresses, so Unresolve calls it before it takes the table apart.
// Address 0 is not special: it matches the first empty slot.
s32 KyvCharacterAnimation::UnmapCharacter(u32 address) const
{
    const u32 n = CharacterCount();
    for (u32 k = 0; k < n; ++k)
        if (CharacterAt(k) == address)
            return static_cast<s32>(k);
    return -1;
}

namespace
{
bool SameNoCase(const char* a, const char* b)
{
    // Folds the letters A to Z and nothing else, whatever the locale; other bytes must match
    // exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    // True only when both strings ended together: "Menu" against "menuBar" stops with a terminator
    // facing 'B' and fails.
    return *a == *b;
}
} // namespace

u32 KyvCharacterAnimation::FindExport(const char* name) const
{
    return FindExport(name, false, nullptr);
}

u32 KyvCharacterAnimation::FindExport(const char* name, bool bIgnoreCase, const char** ppExportName) const
{
    // Cleared first, so a caller never sees a stale name after a failed search.
    if (ppExportName)
        *ppExportName = nullptr;
    const Fields f{m_Img};
    const u32 n = f.W(m_Main + kAnimExportCount);
    const u32 exports = f.OffsetAt(m_Main + kAnimExports);
    for (u32 i = 0; name && exports && i < n; ++i)
    {
        const u32 e = exports + i * kExportSize;
        const char* text = f.Text(f.OffsetAt(e + kExportName));
        if (text && (bIgnoreCase ? SameNoCase(text, name) : std::strcmp(text, name) == 0))
        {
            if (ppExportName)
                *ppExportName = text;
            // An export id may be negative and is used by its size, so -7 finds character 7. If
            // that slot is empty the answer is 0 although the name was matched and handed out.
            const s32 id = static_cast<s32>(f.W(e + kExportId));
            return CharacterAt(static_cast<u32>(id < 0 ? -id : id));
        }
    }
    return 0;
}

// Exports, then characters, then imports. Export names come before the characters because the
// sound case in FixupCharacter reads them as addresses through OffsetAt.
void KyvCharacterAnimation::Resolve(KyvHandle pUserData, u32 file, const KyvImportHost& imports)
{
    const Fields f{m_Img};
    long counter = 0;
    f.Set(m_Main + kAnimConstantIndex, 0);
    // Exports and the character table.
    const u32 table = f.Resolve(m_Main + kAnimChars);
    const u32 nExports = f.W(m_Main + kAnimExportCount);
    const u32 exports = f.Resolve(m_Main + kAnimExports);
    for (u32 i = 0; exports && i < nExports; ++i)
        f.Resolve(exports + i * kExportSize + kExportName);
    const u32 n = f.W(m_Main + kAnimCharCount);
    // Taken before the loop, while slot 0 still holds an offset: base 0x1000 and offset 0x80 give
    // 0x1080. After the loop the slot would be an address and the base would count twice.
    const u32 parent = m_Img.base + f.W(table);
    for (u32 k = 0; table && k < n; ++k)
    {
        const u32 rec = f.Resolve(table + 4 * k);
        // Empty slots stay 0; Link later fills those that belong to imports.
        if (!rec)
            continue;
        f.Set(rec + kCharParent, parent);
        FixupCharacter(k, rec, pUserData, file, &counter);
    }
    // Imports: the loader finds or queues each imported file.
    const u32 nImports = f.W(m_Main + kAnimImportCount);
    const u32 list = f.Resolve(m_Main + kAnimImports);
    for (u32 i = 0; list && i < nImports; ++i)
    {
        const u32 im = list + i * kImportSize;
        const u32 name = f.Resolve(im + kImportFile);
        f.Resolve(im + kImportName);
        // The loader gets the name by its offset through Text, as the field itself now holds an
        // address. A record of 0 makes Link leave the import's slot empty.
        f.Set(im + kImportRecord,
              imports.pfnLoadFile ? imports.pfnLoadFile(imports.context, f.Text(name)) : 0);
    }
    // How far the counter ran over the action streams of this image.
    f.Set(m_Main + kAnimConstantIndex, static_cast<u32>(counter));
}

void KyvCharacterAnimation::FixupCharacter(u32 k, u32 rec, KyvHandle pUserData, u32 file, long* counter)
{
    const Fields f{m_Img};
    // Bitmaps and morphs need no work here and fall to the default; Link deals with them once the
    // table is complete.
    switch (f.W(rec))
    {
    case kShape:
    {
        // The host is asked for the unit only when the renderable could be made.
        KyvRenderableGeometry* r = new KyvRenderableGeometry(0, file);
        // The unit is asked for by character id. UnresolveCharacter releases the renderable and
        // puts the id back in this field.
        if (r && gKyvFuncs.pfnLoadRenderingUnit)
            r->mRenderUnit = gKyvFuncs.pfnLoadRenderingUnit(pUserData, static_cast<s32>(k));
        f.Set(rec + kShapeRenderUnit, r ? OSHostToConsole(r) : 0);
        // A shape with a texture id waits for its textures until first drawn.
        const u16 flags = f.H(rec + kCharFlags);
        if (flags & kTextureIdMask)
            f.SetH(rec + kCharFlags, static_cast<u16>(flags | kFlagHigh));
        break;
    }
    case kText:
        f.Resolve(rec + kTextInitial);
        f.Resolve(rec + kTextVariable);
        break;
    case kFont:
        f.Resolve(rec + kFontName);
        f.Resolve(rec + kFontGlyphs);
        break;
    case kButton:
    {
        f.Resolve(rec + kButtonVertices);
        f.Resolve(rec + kButtonIndices);
        f.Resolve(rec + kButtonRecords);
        const u32 nc = f.W(rec + kButtonConditionCount);
        const u32 conds = f.Resolve(rec + kButtonConditions);
        // Each condition record carries its own stream. The field is converted first, and the
        // stream is then resolved by its offset.
        for (u32 i = 0; conds && i < nc; ++i)
            if (const u32 s = f.Resolve(conds + i * kConditionSize + kConditionStream))
                resolveStream(m_Img, s, counter);
        f.Resolve(rec + kButtonSound);
        break;
    }
    case kSprite:
    case kAnimation:
        KyvMovie(m_Img, rec).resolve(counter);
        break;
    case kSound:
    {
        // The last export naming this id gives the sound its name.
        const char* name = nullptr;
        const u32 n = f.W(m_Main + kAnimExportCount);
        const u32 exports = f.OffsetAt(m_Main + kAnimExports);
        for (u32 i = 0; exports && i < n; ++i)
            if (f.W(exports + i * kExportSize + kExportId) == k)
                name = f.Text(f.OffsetAt(exports + i * kExportSize + kExportName));
        // The handle takes the place of the word in the record; UnresolveCharacter frees it and
        // writes k there. A sound that no export names is asked for with a null name.
        f.Set(rec + kSoundId,
              gKyvFuncs.pfnLoadSound ? gKyvFuncs.pfnLoadSound(pUserData, static_cast<s32>(k), name) : 0);
        break;
    }
    case kStaticText:
    {
        // Set up with the character: its text records and their glyphs.
        const u32 nr = f.W(rec + kStaticTextRecordCount);
        const u32 recs = f.Resolve(rec + kStaticTextRecords);
        for (u32 i = 0; recs && i < nr; ++i)
            f.Resolve(recs + i * kTextRecordSize + kTextRecordGlyphs);
        break;
    }
    default:
        break;
    }
}

// Imports are filled in first, so that a button, font or morph naming an imported character finds
// its address in the table. Run it once after Resolve: a second run would look up addresses as if
// they were ids.
void KyvCharacterAnimation::Link(KyvHandle pUserData, const KyvImportHost& imports)
{
    const Fields f{m_Img};
    const u32 table = f.OffsetAt(m_Main + kAnimChars);
    const u32 nImports = f.W(m_Main + kAnimImportCount);
    const u32 list = f.OffsetAt(m_Main + kAnimImports);
    for (u32 i = 0; list && i < nImports; ++i)
    {
        const u32 im = list + i * kImportSize;
        const u32 file = f.W(im + kImportRecord);
        const u32 c = imports.pfnFindExport && file
                          ? imports.pfnFindExport(imports.context, file, f.Text(f.OffsetAt(im + kImportName)))
                          : 0;
        // The import's id is its slot in this file's table. A file or export that was not found
        // leaves 0 there.
        f.Set(table + 4 * f.W(im + kImportId), c);
        if (c && OSIsConsoleRange(c, 16))
        {
            StoreConsoleWord(c + kCharAnimFile, file);
            // The reference this file holds on the imported character; the first step of Unresolve
            // gives it back.
            AddCharacterRef(c, 1);
        }
    }
    const u32 n = CharacterCount();
    for (u32 k = 0; k < n; ++k)
    {
        const u32 a = CharacterAt(k);
        // An imported record lies in another image, so subtracting this image's base from its
        // address would give a meaningless offset.
        if (!a || IsImport(static_cast<s32>(k)) >= 0)
            continue;
        const u32 rec = a - m_Img.base;
        switch (f.W(rec))
        {
        case kBitmap:
            // The bitmap's word sits at the same record offset as a sound's, hence kSoundId here.
            if (gKyvFuncs.pfnBindTexture)
                gKyvFuncs.pfnBindTexture(pUserData, static_cast<s32>(k), f.W(rec + kSoundId));
            break;
        case kMorph:
            f.Set(rec + kMorphStart, CharacterAt(f.W(rec + kMorphStart)));
            f.Set(rec + kMorphEnd, CharacterAt(f.W(rec + kMorphEnd)));
            break;
        case kButton:
        {
            const u32 nr = f.W(rec + kButtonRecordCount);
            const u32 recs = f.OffsetAt(rec + kButtonRecords);
            for (u32 i = 0; recs && i < nr; ++i)
            {
                const u32 field = recs + i * kButtonRecordSize + kButtonRecordCharacter;
                f.Set(field, CharacterAt(f.W(field)));
            }
            if (const u32 sound = f.OffsetAt(rec + kButtonSound))
                for (u32 i = 0; i < 4; ++i)
                    if (const u32 id = f.W(sound + 4 * i))
                        f.Set(sound + 4 * i, CharacterAt(id));
            break;
        }
        case kFont:
        {
            const u32 ng = f.W(rec + kFontGlyphCount);
            const u32 glyphs = f.OffsetAt(rec + kFontGlyphs);
            for (u32 i = 0; glyphs && i < ng; ++i)
                f.Set(glyphs + 4 * i, CharacterAt(f.W(glyphs + 4 * i)));
            break;
        }
        default:
            break;
        }
    }
}

// The steps depend on each other: ids are recovered by searching the table for addresses, so the
// slots must survive until the last record that refers to them has been mapped back.
void KyvCharacterAnimation::Unresolve(const KyvImportHost& imports)
{
    const Fields f{m_Img};
    long counter = 0;
    f.Set(m_Main + kAnimConstantIndex, 0);
    const u32 n = CharacterCount();
    const auto unmap = [&](u32 off)
    {
        // The address of a character in slot 5 becomes 5 again; one that is in no slot becomes 0.
        const s32 id = UnmapCharacter(f.W(off));
        f.Set(off, id < 0 ? 0 : static_cast<u32>(id));
    };
    // Step 1: morphs and button sounds back to ids; imported characters lose
    // the reference link gave them.
    for (u32 k = 0; k < n; ++k)
    {
        const u32 a = CharacterAt(k);
        if (IsImport(static_cast<s32>(k)) >= 0)
        {
            // Must come before the third step releases the imported files, because the count lives
            // in the other file's record.
            AddCharacterRef(a, -1);
            continue;
        }
        if (!a)
            continue;
        const u32 rec = a - m_Img.base;
        if (f.W(rec) == kMorph)
        {
            unmap(rec + kMorphStart);
            unmap(rec + kMorphEnd);
        }
        else if (f.W(rec) == kButton)
        {
            if (const u32 sound = f.OffsetAt(rec + kButtonSound))
                for (u32 i = 0; i < 4; ++i)
                    if (f.W(sound + 4 * i))
                        unmap(sound + 4 * i);
            f.Unresolve(rec + kButtonSound);
        }
    }
    // Step 2: every own character by kind.
    for (u32 k = 0; k < n; ++k)
    {
        // Imported slots still hold their addresses here, so buttons and fonts can map references
        // to them back to ids.
        const u32 a = CharacterAt(k);
        if (a && IsImport(static_cast<s32>(k)) < 0)
            UnresolveCharacter(k, a - m_Img.base, &counter);
    }
    // Step 3: imports drop their files and their slots.
    const u32 table = f.OffsetAt(m_Main + kAnimChars);
    const u32 nImports = f.W(m_Main + kAnimImportCount);
    const u32 list = f.OffsetAt(m_Main + kAnimImports);
    for (u32 i = 0; list && i < nImports; ++i)
    {
        const u32 im = list + i * kImportSize;
        if (const u32 file = f.W(im + kImportRecord); file && imports.pfnReleaseFile)
            imports.pfnReleaseFile(imports.context, file);
        f.Set(im + kImportRecord, 0);
        // With the imported slots at 0, the next step converts only records inside this image.
        f.Set(table + 4 * f.W(im + kImportId), 0);
    }
    // Step 4: the table. A character's owning-file link goes too (another
    // file that imported it set it), so the record is as stored.
    for (u32 k = 0; table && k < n; ++k)
        if (const u32 a = f.W(table + 4 * k))
        {
            f.Set(a - m_Img.base + kCharParent, kParentPlaceholder);
            f.Set(a - m_Img.base + kCharAnimFile, 0);
            // The slot goes back after its record has been reached through it, and the table
            // pointer after the last slot.
            f.Unresolve(table + 4 * k);
        }
    f.Unresolve(m_Main + kAnimChars);
    // Step 5: import and export names, export signs.
    for (u32 i = 0; list && i < nImports; ++i)
    {
        f.Unresolve(list + i * kImportSize + kImportFile);
        f.Unresolve(list + i * kImportSize + kImportName);
    }
    const u32 nExports = f.W(m_Main + kAnimExportCount);
    const u32 exports = f.OffsetAt(m_Main + kAnimExports);
    for (u32 i = 0; exports && i < nExports; ++i)
    {
        const u32 e = exports + i * kExportSize;
        f.Unresolve(e + kExportName);
        // Export ids lose their sign as well, so -7 is stored as 7.
        const s32 id = static_cast<s32>(f.W(e + kExportId));
        if (id < 0)
            f.Set(e + kExportId, static_cast<u32>(-static_cast<s64>(id)));
    }
    f.Unresolve(m_Main + kAnimImports);
    f.Unresolve(m_Main + kAnimExports);
    f.Set(m_Main + kAnimConstantIndex, 0);
}

// Handles are given back to the host before the id k overwrites the word that holds them. Takes
// the record's offset, and needs the character table still in addresses.
void KyvCharacterAnimation::UnresolveCharacter(u32 k, u32 rec, long* counter)
{
    const Fields f{m_Img};
    switch (f.W(rec))
    {
    case kShape:
        if (const u32 r = f.W(rec + kShapeRenderUnit))
            static_cast<KyvRenderableGeometry*>(OSConsoleToHost(r))->Release();
        f.Set(rec + kShapeRenderUnit, k);
        // Clears the mark that fix-up put on shapes with a texture id.
        f.SetH(rec + kCharFlags, static_cast<u16>(f.H(rec + kCharFlags) & ~kFlagHigh));
        break;
    case kText:
    {
        const s32 font = static_cast<s32>(f.W(rec + kTextFontId));
        if (font < 0)
            f.Set(rec + kTextFontId, static_cast<u32>(-static_cast<s64>(font)));
        f.Unresolve(rec + kTextInitial);
        f.Unresolve(rec + kTextVariable);
        break;
    }
    case kFont:
    {
        f.Unresolve(rec + kFontName);
        const u32 ng = f.W(rec + kFontGlyphCount);
        const u32 glyphs = f.OffsetAt(rec + kFontGlyphs);
        for (u32 i = 0; glyphs && i < ng; ++i)
        {
            // Glyph slots held addresses since Link; a glyph that is in no slot becomes 0.
            const s32 id = UnmapCharacter(f.W(glyphs + 4 * i));
            f.Set(glyphs + 4 * i, id < 0 ? 0 : static_cast<u32>(id));
        }
        f.Unresolve(rec + kFontGlyphs);
        break;
    }
    case kButton:
    {
        // The button's sounds are already back to offsets and ids from the first step of
        // Unresolve, so they are not touched here.
        f.Unresolve(rec + kButtonVertices);
        f.Unresolve(rec + kButtonIndices);
        const u32 nr = f.W(rec + kButtonRecordCount);
        const u32 recs = f.OffsetAt(rec + kButtonRecords);
        for (u32 i = 0; recs && i < nr; ++i)
        {
            const u32 field = recs + i * kButtonRecordSize + kButtonRecordCharacter;
            const s32 id = UnmapCharacter(f.W(field));
            f.Set(field, id < 0 ? 0 : static_cast<u32>(id));
        }
        f.Unresolve(rec + kButtonRecords);
        const u32 nc = f.W(rec + kButtonConditionCount);
        const u32 conds = f.OffsetAt(rec + kButtonConditions);
        for (u32 i = 0; conds && i < nc; ++i)
        {
            const u32 field = conds + i * kConditionSize + kConditionStream;
            if (const u32 s = f.OffsetAt(field))
                unresolveStream(m_Img, s, counter);
            f.Unresolve(field);
        }
        f.Unresolve(rec + kButtonConditions);
        break;
    }
    case kSprite:
    case kAnimation:
        KyvMovie(m_Img, rec).unresolve(counter);
        break;
    case kSound:
        if (gKyvFuncs.pfnFreeSound)
            gKyvFuncs.pfnFreeSound(f.W(rec + kSoundId));
        f.Set(rec + kSoundId, k);
        break;
    case kBitmap:
    {
        const u16 flags = f.H(rec + kCharFlags);
        // The texture word is queued for release and not freed on the spot. It has to be read
        // before k replaces it below.
        if (flags & kFlagHigh)
            (void)sFreeTextureQueue.Enqueue(
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(f.W(rec + kSoundId))));
        f.SetH(rec + kCharFlags, static_cast<u16>(flags & ~(kFlagHigh | kFlagBound)));
        f.Set(rec + kSoundId, k);
        break;
    }
    case kStaticText:
    {
        const u32 nr = f.W(rec + kStaticTextRecordCount);
        const u32 recs = f.OffsetAt(rec + kStaticTextRecords);
        for (u32 i = 0; recs && i < nr; ++i)
            f.Unresolve(recs + i * kTextRecordSize + kTextRecordGlyphs);
        // The record array is converted after its entries, since the loop is reached through it.
        f.Unresolve(rec + kStaticTextRecords);
        break;
    }
    default:
        break;
    }
}
