/*
 * Reads and edits big-endian character records in place in console memory. A KyvCharacter holds
 * just the record's address, so copies share one record and the setters can be const. Records
 * refer to one another by console address: a character leads to its parent animation, whose table
 * leads to its siblings, imports and exports. LoadResourcesFromCharacter follows those links to
 * load and bind a whole table's textures, keeping its progress in the records' flag bits, which
 * SetupCharacter must have put in their starting state.
 */
#include "uiruntime/Display/KyvCharacter.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvRenderingContext.h"

using namespace KyvLayout;

namespace
{
// The largest record a view reads (a button); smaller records lie inside the
// image before its end, which the validator checked.
constexpr u32 kHeaderBytes = 16;

u8* Host(u32 address)
{
    return static_cast<u8*>(OSConsoleToHost(address));
}
} // namespace

// A zero address, or one without 16 readable bytes, is not taken, and the view then counts as no
// character. Accessors that test m_Address alone rely on this check.
KyvCharacter::KyvCharacter(u32 address)
{
    if (address && OSIsConsoleRange(address, kHeaderBytes))
        m_Address = address;
}

// An unreadable word gives 0, the same as a stored zero. Callers use this: a count read from an
// invalid view is 0, so the loops over it do not run.
u32 KyvCharacter::W(u32 offset) const
{
    if (!m_Address || !OSIsConsoleRange(m_Address + offset, 4))
        return 0;
    return Bytes::LoadBE32(Host(m_Address + offset));
}

void KyvCharacter::SetW(u32 offset, u32 value) const
{
    if (m_Address && OSIsConsoleRange(m_Address + offset, 4))
        Bytes::StoreBE32(Host(m_Address + offset), value);
}

const u8* KyvCharacter::Run(u32 offset, u32 length) const
{
    if (!m_Address || !OSIsConsoleRange(m_Address + offset, length))
        return nullptr;
    return Host(m_Address + offset);
}

// Reinterprets the word's bits and converts no number; an unreadable word becomes 0.0.
float KyvCharacter::F(u32 offset) const
{
    return Bytes::BitsToFloat(W(offset));
}

s16 KyvCharacter::H(u32 offset) const
{
    if (!m_Address || !OSIsConsoleRange(m_Address + offset, 2))
        return 0;
    return static_cast<s16>(Bytes::LoadBE16(Host(m_Address + offset)));
}

KyvMatrix KyvCharacter::Matrix(u32 offset) const
{
    return KyvMatrix{F(offset), F(offset + 4), F(offset + 8), F(offset + 12), F(offset + 16), F(offset + 20)};
}

// The record stores four scales and then four translations, not pairs: for c = 2 the scale is at
// offset + 8 and the translation at offset + 24.
KyvCXForm KyvCharacter::FloatCXForm(u32 offset) const
{
    KyvFloatArrayCXForm f;
    for (u32 c = 0; c < 4; ++c)
    {
        f.scale[c] = F(offset + 4 * c);
        f.translate[c] = F(offset + 16 + 4 * c);
    }
    KyvCXForm cx;
    cx.KyvFloatArrayCXFormCopy(f);
    return cx;
}

const char* KyvCharacter::Text(u32 offset) const
{
    const u32 a = W(offset);
    return a && OSIsConsoleRange(a, 1) ? static_cast<const char*>(OSConsoleToHost(a)) : nullptr;
}

u16 KyvCharacter::RefCount() const
{
    return m_Address ? Bytes::LoadBE16(Host(m_Address + kCharData)) : 0;
}

u16 KyvCharacter::Flags() const
{
    return m_Address ? Bytes::LoadBE16(Host(m_Address + kCharFlags)) : 0;
}

void KyvCharacter::SetFlags(u16 flags) const
{
    if (m_Address)
        Bytes::StoreBE16(Host(m_Address + kCharFlags), flags);
}

KyvFile* KyvCharacter::AnimFile() const
{
    const u32 a = W(kCharAnimFile);
    return a && OSIsConsoleRange(a, sizeof(KyvFile)) ? static_cast<KyvFile*>(OSConsoleToHost(a)) : nullptr;
}

// The link is stored as a console address, with 0 for no file, so that AnimFile can read it back.
void KyvCharacter::SetAnimFile(const KyvFile* file) const
{
    if (m_Address)
        Bytes::StoreBE32(Host(m_Address + kCharAnimFile), file ? file->ConsoleAddress() : 0);
}

// Gives the record its state before loading: no file, no references. kFlagHigh has opposite
// meanings by type: on a shape it means textures are still to be loaded, so it is set when the
// texture id is nonzero; on a bitmap it means the texture has been loaded, so it is cleared.
void KyvCharacter::SetupCharacter() const
{
    if (!m_Address)
        return;
    SetAnimFile(nullptr);
    Bytes::StoreBE16(Host(m_Address + kCharData), 0);
    const u16 flags = Flags();
    if (GetType() == KyvCharacterType_Shape)
        SetFlags(static_cast<u16>((flags & kTextureIdMask) ? flags | kFlagHigh : flags & ~kFlagHigh));
    else if (GetType() == KyvCharacterType_Bitmap)
        SetFlags(static_cast<u16>(flags & ~(kFlagHigh | kFlagBound)));
}

// The count sticks at 0xFFFF and does not wrap to 0. Once there it no longer moves, because the
// true number of holders is unknown.
void KyvCharacter::AddCharacterReference() const
{
    const u16 n = RefCount();
    if (m_Address && n != 0xFFFF)
        Bytes::StoreBE16(Host(m_Address + kCharData), static_cast<u16>(n + 1));
}

void KyvCharacter::ReleaseCharacterReference() const
{
    // A count at 0 has nothing to give back; a saturated one is kept for good.
    const u16 n = RefCount();
    if (!m_Address || n == 0 || n == 0xFFFF)
        return;
    Bytes::StoreBE16(Host(m_Address + kCharData), static_cast<u16>(n - 1));
    // n is the count before the release, so 1 means the last reference has just gone and the file
    // link goes with it.
    if (n == 1)
        ReleaseAnimationFile();
}

void KyvCharacter::ReleaseAnimationFile() const
{
    SetAnimFile(nullptr);
}

// The table is an array of 4-byte record addresses, so id 5 is read at table + 20. An empty slot
// holds 0, which the constructor turns into an invalid view; callers must test IsValid.
KyvCharacter KyvCharacter::InTable(u32 animation, s32 id)
{
    const KyvCharacter anim(animation);
    if (!anim.IsValid() || id < 0 || static_cast<u32>(id) >= anim.W(kAnimCharCount))
        return {};
    const u32 table = anim.W(kAnimChars);
    if (!table || !OSIsConsoleRange(table + 4 * static_cast<u32>(id), 4))
        return {};
    return KyvCharacter(Bytes::LoadBE32(Host(table + 4 * static_cast<u32>(id))));
}

KyvCharacter KyvCharacter::Sibling(s32 id) const
{
    return InTable(ParentAnim(), id);
}

u32 KyvCharacter::TableSize() const
{
    return KyvCharacter(ParentAnim()).W(kAnimCharCount);
}

// These three types keep four floats from byte 16 on. For other types out is left untouched, so
// the result must be tested first.
bool KyvCharacter::GetBounds(KyvRect& out) const
{
    const u32 t = GetType();
    if (t != KyvCharacterType_Shape && t != KyvCharacterType_StaticText && t != KyvCharacterType_Text)
        return false;
    out = KyvRect{F(16), F(20), F(24), F(28)};
    return true;
}

u16 KyvCharacter::TextureId() const
{
    return static_cast<u16>(Flags() & kTextureIdMask);
}

bool KyvCharacter::NotLoaded() const
{
    return GetType() == KyvCharacterType_Shape && (Flags() & kFlagHigh) != 0;
}

// Narrower than GetBounds: KyvCharacterType_Text is left out here although it has bounds. When
// nothing applies, out keeps the caller's value.
void KyvCharacter::GetBoundingRect(const KyvMatrix* matrix, KyvRect& out) const
{
    const u32 t = GetType();
    KyvRect r;
    if ((t == KyvCharacterType_Shape || t == KyvCharacterType_StaticText) && GetBounds(r))
        KyvRenderingContext::expandBoundingRect(r, matrix, out);
}

namespace
{
// The id the imported file exports under the import's name, or -1.
s32 ImportedId(const KyvCharacter& anim, s32 importIndex)
{
    const u32 imports = anim.W(kAnimImports);
    if (!imports)
        return -1;
    const u32 im = imports + static_cast<u32>(importIndex) * kImportSize;
    if (!OSIsConsoleRange(im, kImportSize))
        return -1;
    const u32 fileAddr = Bytes::LoadBE32(Host(im + kImportRecord));
    const u32 nameAddr = Bytes::LoadBE32(Host(im + kImportName));
    if (!fileAddr || !nameAddr || !OSIsConsoleRange(fileAddr, sizeof(KyvFile)))
        return -1;
    const KyvFile* file = static_cast<const KyvFile*>(OSConsoleToHost(fileAddr));
    // An import can be resolved only once the exporting file has its data and a main character,
    // since the export table hangs off that character.
    if (!file->mKyvData || !file->GetMainCharacter())
        return -1;
    // GetMainCharacter is an offset from the start of the file's data, so the data's console
    // address is added to it.
    const KyvCharacter main(OSHostToConsole(file->mKyvData) + file->GetMainCharacter());
    const u32 n = main.W(kAnimExportCount), exports = main.W(kAnimExports);
    const char* name = static_cast<const char*>(OSConsoleToHost(nameAddr));
    for (u32 i = 0; exports && i < n; ++i)
    {
        const u32 e = exports + i * kExportSize;
        const u32 s = Bytes::LoadBE32(Host(e + kExportName));
        if (s && std::strcmp(static_cast<const char*>(OSConsoleToHost(s)), name) == 0)
        {
            const s32 id = static_cast<s32>(Bytes::LoadBE32(Host(e + kExportId)));
            // An export id may be stored negative; its magnitude is the table index, so -7 gives
            // 7. This also keeps -1 free to mean not found.
            return id < 0 ? -id : id;
        }
    }
    return -1;
}

// Returns a position in the import list, not a character id; -1 means the character belongs to
// this animation itself.
s32 ImportIndexOf(const KyvCharacter& anim, u32 id)
{
    const u32 n = anim.W(kAnimImportCount), imports = anim.W(kAnimImports);
    for (u32 i = 0; imports && i < n; ++i)
        if (Bytes::LoadBE32(Host(imports + i * kImportSize + kImportId)) == id)
            return static_cast<s32>(i);
    return -1;
}

void Bind(const KyvFile* file, s32 id, KyvHandle texture)
{
    if (file && gKyvFuncs.pfnBindTexture)
        gKyvFuncs.pfnBindTexture(file->GetUserData(), id, texture);
}

// Without a file or an installed callback the handle is 0.
KyvHandle Load(const KyvFile* file, s32 id)
{
    return file && gKyvFuncs.pfnLoadTexture ? gKyvFuncs.pfnLoadTexture(file->GetUserData(), id) : 0;
}

// The file of the first exported character that has a file link.
KyvFile* FirstExportedFile(const KyvCharacter& anim)
{
    const u32 n = anim.W(kAnimExportCount), exports = anim.W(kAnimExports);
    for (u32 i = 0; exports && i < n; ++i)
    {
        const s32 id = static_cast<s32>(Bytes::LoadBE32(Host(exports + i * kExportSize + kExportId)));
        if (KyvFile* f = KyvCharacter::InTable(anim.Address(), id < 0 ? -id : id).AnimFile())
            return f;
    }
    return nullptr;
}
} // namespace

// One call serves the whole table, not just this shape: it clears the flag on every shape, so
// calls for the others return at once.
void KyvCharacter::LoadResourcesFromCharacter() const
{
    if (!NotLoaded())
        return;
    const KyvCharacter anim(ParentAnim());
    const u32 n = anim.W(kAnimCharCount);
    KyvFile* own = AnimFile();
    for (u32 i = 0; i < n; ++i)
    {
        const KyvCharacter c = InTable(anim.Address(), static_cast<s32>(i));
        if (!c.IsValid())
            continue;
        const s32 id = static_cast<s32>(i);
        if (c.GetType() == KyvCharacterType_Shape)
        {
            c.SetFlags(static_cast<u16>(c.Flags() & ~kFlagHigh));
            continue;
        }
        if (c.GetType() != KyvCharacterType_Bitmap)
            continue;
        const u16 flags = c.Flags();
        const KyvHandle handle = c.W(kSoundId);
        // An already loaded bitmap is not loaded again; the handle kept in its record is bound
        // under this file's id where needed.
        if (flags & kFlagHigh)
        {
            KyvFile* theirs = c.AnimFile();
            // NotLoaded asks about the shape this was called on. It turns false once the loop has
            // passed that shape's own row, so the answer can differ between bitmaps before and
            // after it.
            if (!theirs && NotLoaded())
                Bind(own, id, handle);
            else if (theirs && theirs != own && (!(flags & kFlagBound) || NotLoaded()))
            {
                Bind(own, id, handle);
                c.SetFlags(static_cast<u16>(c.Flags() | kFlagBound));
            }
            continue;
        }
        const s32 imp = ImportIndexOf(anim, i);
        if (imp < 0)
        {
            // A character without a file link of its own borrows the file of an exported one,
            // because the callbacks need some file's user data.
            KyvFile* file = own ? own : FirstExportedFile(anim);
            if (!file)
                continue;
            const KyvHandle t = Load(file, id);
            // The handle is kept in the record so that a later pass can bind it again without
            // loading.
            Bytes::StoreBE32(Host(c.Address() + kSoundId), t);
            Bind(file, id, t);
            // Set even when the handle is 0, so a failed load is not tried again until
            // SetupCharacter clears the flag.
            c.SetFlags(static_cast<u16>(c.Flags() | kFlagHigh));
            continue;
        }
        const s32 theirId = ImportedId(anim, imp);
        KyvFile* theirs = c.AnimFile();
        // An unresolved import is skipped with its flags unchanged, so a later pass over the table
        // treats it as not loaded.
        if (!theirs || theirId < 0)
            continue;
        // An imported texture is loaded under the exporter's id and bound in both files. If
        // character 12 here is exported there as 5, the load uses 5, then the one handle is bound
        // as 12 in own and as 5 in theirs.
        const KyvHandle t = Load(theirs, theirId);
        Bytes::StoreBE32(Host(c.Address() + kSoundId), t);
        Bind(own, id, t);
        Bind(theirs, theirId, t);
        c.SetFlags(static_cast<u16>(c.Flags() | kFlagHigh | kFlagBound));
    }
}
