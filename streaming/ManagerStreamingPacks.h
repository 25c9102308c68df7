// The streaming packs of the game set-up screens: four token packs, each with
// its localised companion, in the "SSGToken" slot group and its localised twin.
//
// A pack "Tokens/A.str" comes with the companion "Tokens/A/<language>.str". The
// language code comes from a source the game installs (SetLanguageSource);
// without one no companion is loaded. The preview operations stream into the
// "SSGPreview" group, which the game's slot table does not define: while it is
// missing they do nothing. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class ManagerStreamingPacks
{
public:
    static constexpr int kTokenPacks = 4;
    static constexpr u32 kNameSize = 128;
    using LanguageSource = const char* (*)();

    static ManagerStreamingPacks* It();

    void SetLanguageSource(LanguageSource source) { mpLanguageSource = source; }

    // Token pack index 0..3 (other indices do nothing).
    void Load(long index, const char* name);
    void LoadPreview(unsigned long player, const char* name);
    void LoadPreviewFILO(const char* name, int forward);
    // Unloads both slots of every token pack and forgets the names.
    void UnloadAllSlots();

    const char* GetPackName(int index) const;
    // The companion of a pack name; false when there is no language or the
    // result does not fit.
    [[nodiscard]] bool MakeLocalisedName(const char* name, char* out, u32 size) const;

private:
    ManagerStreamingPacks() = default;

    char m_Slots[kTokenPacks][kNameSize] = {};
    LanguageSource mpLanguageSource = nullptr;
};
