// The background scenery event policy: while a zone is tracked (or, with none,
// while the game is paused in its menus) it asks the event slot for the
// background file "Events/Background_Scenery.str", and for the scenery variant
// that the variant table gives for the tracked zone (and, where a row names a
// cell, the cell of that zone holding the tracked point). The variant files and
// the table are game data that the game hands over with SetSceneryData; without
// them only the background file is asked for. The game-flow state comes from a
// query the game installs; without it the game never counts as paused.
// Main thread only.
#pragma once

#include "streaming/PolicyManager.h"

struct BackgroundSceneryRow
{
    s32 mVariant;          // 0-3
    const char* mZoneName; // null ends the table
    const char* mCellName; // null: any cell of the zone
};

class QJBackgroundEventPolicy final : public VOQ::iPolicy
{
public:
    static constexpr const char* kBackgroundFile = "Events/Background_Scenery.str";
    static constexpr s32 kVariantNum = 4;
    using GamePausedQuery = bool (*)();

    static QJBackgroundEventPolicy* It();

    // Both switch the policy off.
    void Init() override { Enable(false); }
    void UnInit() override { Enable(false); }
    // Switching off a policy that is on clears the background file and the held
    // variant's file.
    void Enable(bool enable) override;
    void AllocateSlots(VOQ::iPolicyManager* manager) override;

    // The four variant files (entries may be null) and the table; both are kept,
    // not copied.
    void SetSceneryData(const char* const* variantFiles, const BackgroundSceneryRow* rows);
    void SetGamePausedQuery(GamePausedQuery query) { mpGamePaused = query; }
    // The variant held (-1: none).
    s32 GetVariant() const { return mVariant; }

private:
    QJBackgroundEventPolicy() = default;
    const char* VariantFile(s32 variant) const;

    s32 mVariant = -1;
    const char* mVariantFiles[kVariantNum] = {};
    const BackgroundSceneryRow* mpRows = nullptr;
    GamePausedQuery mpGamePaused = nullptr;
};
