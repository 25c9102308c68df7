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

// A named variable that selects between alternative asset files. A decorated
// file name is a base name, '~', the variable's name, '.', and a value
// ("board~region.eu"): while a variable of that name is registered and the
// value's hash equals the variable's current value hash, the asset stands
// under its base name ("board") and is marked alternate. Variables register
// themselves in one list; none is registered in this program.
class IPloskAssetAlternateVariable
{
public:
    virtual ~IPloskAssetAlternateVariable() = default;
    // The name hash of the variable's name.
    [[nodiscard]] virtual u32 GetNameHash() const = 0;
    // The name hash of the variable's current value.
    [[nodiscard]] virtual u32 GetValueHash() const = 0;

    // Puts the variable at the head of the list (once).
    static void Register(IPloskAssetAlternateVariable* variable);
    static void Unregister(IPloskAssetAlternateVariable* variable);
    // The registered variable of that name hash; null when none.
    [[nodiscard]] static IPloskAssetAlternateVariable* Find(u32 nameHash);

    static IPloskAssetAlternateVariable* spFirst;
    IPloskAssetAlternateVariable* mpNext = nullptr;
};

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
    // The form the bundle reader uses: both hashes as stored in the bundle; a
    // name decorated for a registered alternate variable whose value is current
    // takes the hash of its base part and is marked alternate.
    void SetFileName(const char* name, u32 nameHash, u32 extHash);

    // The name from its last '/' or '\\' on (the separator included), the
    // whole name when it has none, null without a name.
    [[nodiscard]] const char* GetpShortFileName() const;

    // The hashes of a base name and of an extension as identifiers use them.
    [[nodiscard]] static u32 HashBaseName(const char* name);
    [[nodiscard]] static u32 HashExtension(const char* ext);
};
