// The streaming packs of the game set-up screens: four token packs, each with
// its localised companion, in the "SSGToken" slot group and its localised twin,
// and the token and board previews.
//
// A pack "Tokens/A.str" comes with the companion "Tokens/A/<language>.str"; a
// preview "Previews\Board\x.str" with "Previews\Board\<language>.str" (the
// name cut after its second backslash; a name with fewer has no companion).
// Without a language (StreamingGameServices) no companion is loaded.
//
// Previews stream into the preview group ("SSGPreview"), which the game's slot
// table does not define: while the group is missing the preview operations do
// nothing. Up to five preview records each hold a preview name and the players
// that show it; a player shows one preview at a time, and a preview no player
// shows any more is unloaded. Browsing (LoadPreviewFILO) cycles through
// preview slots 0-2. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/StreamNames.h"

class ManagerStreamingPacks
{
public:
    static constexpr int kTokenPacks = 4;
    static constexpr int kPreviewSlots = 5;
    static constexpr int kPreviewLoadSlots = 4; // LoadPreview uses records 0-3
    static constexpr int kMaxPreviewPlayers = 4;
    static constexpr int kBrowseSlots = 3;
    static constexpr u32 kNameSize = 128;

    struct PreviewSlot
    {
        char stream[kNameSize] = {}; // "" when none
        unsigned long playerList[kMaxPreviewPlayers] = {};
        int playerCount = 0;
    };

    static ManagerStreamingPacks* It();

    // Token pack index 0..3 (other indices do nothing).
    void Load(long index, const char* name);
    void LoadPreview(unsigned long player, const char* name);
    void LoadPreviewFILO(const char* name, int forward);
    // Unloads both slots of every token pack, forgets the names and empties
    // the browsing list.
    void UnloadAllSlots();

    const char* GetPackName(int index) const;
    const PreviewSlot* GetPreviewSlot(int index) const;
    // The browsing list: preview slot indices in browsing order.
    int GetBrowseCount() const { return m_FiloCount; }
    int GetBrowseIndex(int at) const { return at >= 0 && at < m_FiloCount ? m_FiloPreviewBuffer[at] : -1; }

    // The group previews stream into ("SSGPreview"); another group stands in
    // for it in tests.
    void SetPreviewGroup(VOQ::SlotGroupId group) { mPreviewGroup = group; }

    // The companions of a pack and of a preview; false when there is no
    // language, the name has no companion or the result does not fit.
    [[nodiscard]] bool MakeLocalisedName(const char* name, char* out, u32 size) const;
    [[nodiscard]] bool MakePreviewLocalisedName(const char* name, char* out, u32 size) const;

private:
    ManagerStreamingPacks() = default;
    bool HasPreviewGroup() const;
    void LoadPreviewSlot(int index, const char* name);
    static bool HasPlayer(const PreviewSlot& slot, unsigned long player);
    static void AddPlayer(PreviewSlot& slot, unsigned long player);
    static void RemovePlayer(PreviewSlot& slot, unsigned long player);

    char m_Slots[kTokenPacks][kNameSize] = {};
    PreviewSlot m_PreviewSlots[kPreviewSlots];
    int m_FiloPreviewBuffer[kPreviewSlots] = {};
    int m_FiloCount = 0;
    VOQ::SlotGroupId mPreviewGroup{"SSGPreview"};
};
