#include "streaming/PloskFileIdentifier.h"

#include "foundation/core/ElfHash.h"
#include "foundation/memory/String.h"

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
    mpFileName = name;
    mNameHash = nameHash;
    mExtHash = HashExtension(ext);
    mAlternate = false;
}

void cPloskFileIdentifier::SetFileName(const char* name, u32 nameHash, u32 extHash)
{
    // No alternate-file variable is registered in this program, so no name is
    // decorated and the stored hashes stand as they are.
    mpFileName = name;
    mNameHash = nameHash;
    mExtHash = extHash;
    mAlternate = false;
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
            last = p;
        }
    }
    return last != nullptr ? last : mpFileName;
}
