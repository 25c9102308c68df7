// The name of one streamed asset file: its text (when known), the hash of its
// base name and the hash of its extension.
//
// Both hashes are the case-insensitive name hash of the engine. The name hash
// covers the base name only: the text after the last '/' or '\\', up to the
// first '.', at most 57 characters. The identifier does not own its text: it
// points into the bundle that carries the asset (or into the caller's string)
// and is valid as long as that is. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class cPloskFileIdentifier
{
public:
    const char* mpFileName = nullptr;
    u32 mNameHash = 0;
    u32 mExtHash = 0;
    bool mAlternate = false;

    cPloskFileIdentifier() = default;
    cPloskFileIdentifier(const cPloskFileIdentifier&) = default;
    cPloskFileIdentifier& operator=(const cPloskFileIdentifier&) = default;

    void Clear();

    // No effect for a null name; else the name, the hash of its base name and
    // the hash of ext (a leading '.' skipped).
    void SetFileName(const char* name, const char* ext);
    // No name; the given name hash and the hash of ext.
    void SetFileName(u32 nameHash, const char* ext);
    void SetFileName(const char* name, u32 nameHash, const char* ext);
    // The form the bundle reader uses: both hashes as stored in the bundle.
    void SetFileName(const char* name, u32 nameHash, u32 extHash);

    // The name from its last '/' or '\\' on (the separator included), the
    // whole name when it has none, null without a name.
    [[nodiscard]] const char* GetpShortFileName() const;

    // The hashes of a base name and of an extension as identifiers use them.
    [[nodiscard]] static u32 HashBaseName(const char* name);
    [[nodiscard]] static u32 HashExtension(const char* ext);
};
