/*
 * Turns file names into the hash pairs that identify assets, and keeps the list of variables that
 * choose between alternative files. The SetFileName forms differ in which hashes they compute and
 * which they take as given; the form taking two stored hashes also checks for a decorated name.
 * That check splits the name, looks the variable up by hash and, when its value is current, puts
 * the base part's hash in place of the stored one. Name text is only pointed to, never copied into
 * the identifier.
 */
#include "streaming/PloskFileIdentifier.h"

#include "foundation/core/ElfHash.h"
#include "foundation/memory/String.h"

// Set before any constructor runs, so variables may register from static constructors.
IPloskAssetAlternateVariable* IPloskAssetAlternateVariable::spFirst = nullptr;

void IPloskAssetAlternateVariable::Register(IPloskAssetAlternateVariable* variable)
{
    if (variable == nullptr)
    {
        return;
    }
    // Linking a variable a second time could make it its own successor, and Find would then never
    // end.
    for (IPloskAssetAlternateVariable* v = spFirst; v != nullptr; v = v->mpNext)
    {
        if (v == variable)
        {
            return;
        }
    }
    variable->mpNext = spFirst;
    spFirst = variable;
}

void IPloskAssetAlternateVariable::Unregister(IPloskAssetAlternateVariable* variable)
{
    for (IPloskAssetAlternateVariable** link = &spFirst; *link != nullptr; link = &(*link)->mpNext)
    {
        if (*link == variable)
        {
            *link = variable->mpNext;
            variable->mpNext = nullptr;
            return;
        }
    }
}

IPloskAssetAlternateVariable* IPloskAssetAlternateVariable::Find(u32 nameHash)
{
    for (IPloskAssetAlternateVariable* v = spFirst; v != nullptr; v = v->mpNext)
    {
        if (v->GetNameHash() == nameHash)
        {
            return v;
        }
    }
    return nullptr;
}

namespace
{
// The hash of the decorated name's base part when the decoration names a
// registered variable at its current value; false otherwise.
bool AlternateBaseHash(const char* name, u32& baseHash)
{
    // Worked example: "ui/board~region.eu.tga" has its base at "board", the variable "region" and
    // the value "eu". Both hashes stop at a '.', so a further extension does not matter.
    const char* begin = name;
    for (const char* p = name; *p != 0; ++p)
    {
        if (*p == '/' || *p == '\\')
        {
            begin = p + 1;
        }
    }
    const char* tilde = begin;
    // Stops at the first '.', so a '~' that comes later, as in "board.a~b", is no decoration. An
    // empty base part is refused too.
    while (*tilde != 0 && *tilde != '~' && *tilde != '.')
    {
        ++tilde;
    }
    if (*tilde != '~' || tilde == begin)
    {
        return false;
    }
    const char* variable = tilde + 1;
    const char* dot = variable;
    while (*dot != 0 && *dot != '.')
    {
        ++dot;
    }
    // Both the '.' and a non-empty variable name are required; "board~region" and "board~.eu" keep
    // their stored hash.
    if (*dot != '.' || dot == variable)
    {
        return false;
    }
    const IPloskAssetAlternateVariable* v =
        IPloskAssetAlternateVariable::Find(ELFHASH::BuildHash(variable, '.'));
    if (v == nullptr || ELFHASH::BuildHash(dot + 1, '.') != v->GetValueHash())
    {
        return false;
    }
    // The base part, as long as base names are hashed.
    char base[PELK::Common::kTrimmedNameSize];
    // A long base part is cut to the buffer with room for the final 0, so that it hashes like the
    // same name trimmed by HashBaseName.
    u32 n = 0;
    for (const char* p = begin; p != tilde && n + 1 < sizeof(base); ++p)
    {
        base[n++] = *p;
    }
    base[n] = 0;
    baseHash = ELFHASH::BuildHash(base);
    return true;
}
} // namespace

void cPloskFileIdentifier::Clear()
{
    mpFileName = nullptr;
    mNameHash = 0;
    mExtHash = 0;
    mAlternate = false;
}

u32 cPloskFileIdentifier::HashBaseName(const char* name)
{
    char base[PELK::Common::kTrimmedNameSize];
    return ELFHASH::BuildHash(PELK::Common::TrimNameFromPath(name, base));
}

u32 cPloskFileIdentifier::HashExtension(const char* ext)
{
    if (ext == nullptr)
    {
        return 0;
    }
    if (*ext == '.')
    {
        ++ext;
    }
    return ELFHASH::BuildHash(ext);
}

void cPloskFileIdentifier::SetFileName(const char* name, const char* ext)
{
    if (name == nullptr)
    {
        // The old name, hashes and alternate mark all stay as they were.
        return;
    }
    mpFileName = name;
    mNameHash = HashBaseName(name);
    mExtHash = HashExtension(ext);
    mAlternate = false;
}

void cPloskFileIdentifier::SetFileName(u32 nameHash, const char* ext)
{
    mpFileName = nullptr;
    mNameHash = nameHash;
    mExtHash = HashExtension(ext);
    mAlternate = false;
}

void cPloskFileIdentifier::SetFileName(const char* name, u32 nameHash, const char* ext)
{
    // Unlike the form that hashes the name, this one accepts a null name, because the hash is
    // supplied.
    mpFileName = name;
    mNameHash = nameHash;
    mExtHash = HashExtension(ext);
    mAlternate = false;
}

void cPloskFileIdentifier::SetFileName(const char* name, u32 nameHash, u32 extHash)
{
    mpFileName = name;
    mNameHash = nameHash;
    mExtHash = extHash;
    mAlternate = false;
    u32 baseHash = 0;
    // With no variable registered the name is not parsed at all, and the stored hash stands.
    if (name != nullptr && IPloskAssetAlternateVariable::spFirst != nullptr &&
        AlternateBaseHash(name, baseHash))
    {
        mNameHash = baseHash;
        mAlternate = true;
    }
}

const char* cPloskFileIdentifier::GetpShortFileName() const
{
    if (mpFileName == nullptr)
    {
        return nullptr;
    }
    const char* last = nullptr;
    for (const char* p = mpFileName; *p != 0; ++p)
    {
        if (*p == '/' || *p == '\\')
        {
            // Keeps the separator's own position: "ui/board.tga" gives "/board.tga", while
            // "board.tga" is returned whole.
            last = p;
        }
    }
    return last != nullptr ? last : mpFileName;
}
