// The game launcher: everything chosen before a board game starts. It holds
// the four player slots (token, kind of player, controller, avatar choice),
// the catalogue of selectable tokens and boards and the selected board.
//
// Tokens and boards enter the catalogue when entities with a register module
// load (ModuleRegister.h); an entry registered again is updated in place and
// keeps its place, preview entity, preview stream, pack id, sort bias, icons
// and avatar index. The catalogue is never emptied. Each simulation step the
// launcher keeps the preview streams flowing, five at a time (boards first,
// tokens only while no board streams), and refreshes the unlock manager
// after a registration. When a game starts the set-up natives copy the slots
// into the game's set-up record (SetProfilePlayers, SetProfileNames,
// SetProfileBoard), stream the chosen tokens into token packs 0-3 and load the
// selected board's chapter.
//
// Every slot index and every token index a slot holds is checked: a slot
// outside 0-3 is refused, a token index past the catalogue reads as no token
// (token id 0, name "EMPTY_SLOT"). Unknown names give index 0 (the same as the
// first entry) or leave the selection as it is.
//
// Until the set-up screens exist, the host setting TENURA_SEATS chooses the
// slots (ParseSeats, ApplySeats). Created with the game's own services. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "entities/EntityRef.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TenuraProfileRecords.h"

namespace Entities
{

class ModuleRegisterBoard;
class ModuleRegisterToken;

enum TokenSlotState : s32
{
    EMPTY_SLOT = 0,
    EASY_AI = 1,
    MEDIUM_AI = 2,
    HARD_AI = 3,
    CLOSED_SLOT = 4,
    HUMAN = 5,
    RESERVED_SLOT = 6,
    INVALID_SLOT = 7,
};

enum ItemState : s32
{
    Uninitialized = 0,
    Streaming = 1,
    Initialized = 2,
};

struct TokenInformation
{
    u32 tokenId = 0; // the token entity's id (name hash of tokenName)
    s32 packId = -1; // -1: registered from the game data
    s32 sortBias = 0;
    std::string displayName;
    std::string displayDescription;
    std::string streamName; // the token's in-game pack
    std::string tokenName;  // the token entity's name
    std::string previewTextureName;
    std::string previewCharacterTextureName;
    std::string previewStreamName;
    std::string mapIconTextureName;
    std::string playerIconTextureName;
    s32 tenuraMoneyCost = 0;
    s32 platformPointsCost = 0;
    bool isAvatar = false;
    u32 personaIndex = 0;
    EntityRef tokenEntity;
    EntityRef entityToRemove; // the token's avatar character
    EntityRef previewEntity;  // the entity that registered the token
    ItemState state = Uninitialized;
};

struct BoardInformation
{
    s32 packId = -1;
    s32 sortBias = 0;
    std::string displayName;
    std::string displayDescription;
    std::string streamName; // the board's chapter
    std::string boardName;
    std::string previewTextureName;
    std::string previewStreamName;
    s32 tenuraMoneyCost = 0;
    s32 platformPointsCost = 0;
    EntityRef previewEntity; // the entity that registered the board
    ItemState state = Uninitialized;
    bool bIsClassic = false;
};

// The pack requests the launcher makes: by default the streaming packs'
// (ManagerStreamingPacks); tests hand in a recorder.
class ILauncherPacks
{
public:
    virtual void Load(u32 tokenPack, const char* name) = 0;
    virtual void LoadPreview(u32 previewSlot, const char* name) = 0;
    virtual void LoadPreviewFILO(const char* name, int direction) = 0;
    virtual void UnloadAllSlots() = 0;

protected:
    ~ILauncherPacks() = default;
};

class ManagerTenuraGameLauncher final : public iModule, public BasicSingleton<ManagerTenuraGameLauncher>
{
public:
    static constexpr u32 kNumSlots = 4;
    static constexpr u32 kNoBoard = 0xFFFFFFFFu;
    static constexpr u32 kMaxPreviewsStreaming = 5;
    // The name a set-up records for a seat without a token.
    static constexpr const char* kEmptySlotName = "EMPTY_SLOT";

    ManagerTenuraGameLauncher() : BasicSingleton<ManagerTenuraGameLauncher>(this) {}

    const char* GetpModuleName() const override { return "ManagerTenuraGameLauncher"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }
    // Preview streaming and the unlock refresh.
    eCallResult SimUpdate(const cTime& time) override;

    // Registration, by the register modules.
    void RegisterTokenInformation(ModuleRegisterToken* module);
    void RegisterBoardInformation(ModuleRegisterBoard* module);

    // Player slots. A slot outside 0-3 is refused (false, one line).
    bool SetToken(u32 slot, s32 tokenIndex, bool asAvatar);
    void SetupOnlineDefaults();
    // The controller of the first slot whose token has this id; 0 when none.
    [[nodiscard]] s32 GetControllerForToken(u32 tokenId) const;
    void SetTokenToBeAvatar(const std::string& tokenName, u32 personaIndex);
    [[nodiscard]] bool IsTokenAvatar(u32 tokenId) const;
    [[nodiscard]] u32 GetTokenPersonaDBId(u32 tokenId) const;
    [[nodiscard]] bool IsTokenToBeRemoved(u32 entityId) const;
    void RestoreLoadedPlayers();
    // The slot's token record, or null when the slot holds none that exists.
    [[nodiscard]] const TokenInformation* GetSlotToken(u32 slot) const;

    // Game set-up, into the game's set-up record (GetGameSetUp).
    void SetProfilePlayers();
    void SetProfileNames();
    // Nothing, one line, when no board is selected.
    void SetProfileBoard();
    void SetSelectedBoard(u32 index);
    [[nodiscard]] u32 GetSelectedBoard() const;
    void SetSelectedChapterStream(const std::string& name);
    void LoadSelectedChapterStream();
    void LoadTokenStreams();
    void UnloadTokenStreams();

    // Catalogue queries.
    [[nodiscard]] u32 GetIndexForBoard(const std::string& boardName) const;
    // quirk: 0 for an unknown name, the same as the first entry.
    [[nodiscard]] u32 GetIndexForToken(const std::string& tokenName) const;
    // quirk: an unstable sort, as the set-up screens always had it.
    void SortBoards();
    [[nodiscard]] bool IsTokenPreviewReady(u32 index) const;
    [[nodiscard]] bool IsBoardPreviewReady(u32 index) const;
    [[nodiscard]] bool IsBoardLocked(u32 index) const;
    [[nodiscard]] static bool IsBoardPreviewEntityLocked(const EntityRef& ref);
    [[nodiscard]] bool IsTokenLocked(u32 index) const;
    void LoadTokenPreviewStream(u32 previewSlot, u32 tokenIndex);
    void LoadTokenPreviewStreamFilo(u32 tokenIndex, int direction);
    void LoadBoardPreviewStream(s32 boardIndex);

    // The set-up record the game starts from: the current profile's (the
    // game shell's GetProfileLoadOptions); null without profiles.
    [[nodiscard]] static cTenuraProfileRecords::LoadData* GetGameSetUp();

    // The seats of TENURA_SEATS: one to four comma-separated words of
    // "human", "easy", "medium", "hard", "empty" (case ignored), one of them
    // at least not "empty"; the slots after the last word are empty. False, with one line on stderr naming
    // the setting and what it takes, for anything else (an empty text included).
    struct SeatChoice
    {
        TokenSlotState kinds[kNumSlots] = {EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT};
        u32 count = 0; // the words read
    };
    [[nodiscard]] static bool ParseSeats(const char* text, SeatChoice& out);
    // The slot kinds, the taken seats first in their order, each with the
    // token of its place in the setting; the player counts; token selection
    // marked complete.
    void ApplySeats(const SeatChoice& seats);

    // Whether a command-line option is present; the program's command line
    // answers no for every option. Tests hand in another.
    using OptionFinder = bool (*)(const char* name);
    void SetOptionFinder(OptionFinder finder) { m_FindOption = finder; }
    // Null: the streaming packs.
    void SetPacks(ILauncherPacks* packs) { m_pPacks = packs; }

    u32 m_NumPlayers = 4;
    u32 m_NumHumanPlayers = 1;
    bool m_TokenSelectionComplete = false;
    u32 m_SelectedBoard = kNoBoard;
    bool m_bTokensLoaded = false;
    bool m_IsOnlineGame = false;
    bool m_UpdateLockInformation = false;
    s32 m_TokenList[kNumSlots] = {-1, -1, -1, -1};
    bool m_AvatarCreation[kNumSlots] = {};
    TokenSlotState m_PlayerType[kNumSlots] = {INVALID_SLOT, INVALID_SLOT, INVALID_SLOT, INVALID_SLOT};
    std::vector<TokenInformation> m_TokenInfos;
    std::vector<BoardInformation> m_BoardInfos;
    s32 m_SlotToControllerMapping[kNumSlots] = {};
    bool m_PassedTitleScreen = false;
    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;

private:
    [[nodiscard]] bool IsSlotActive(u32 slot) const
    {
        return m_PlayerType[slot] != EMPTY_SLOT && m_PlayerType[slot] != INVALID_SLOT;
    }
    [[nodiscard]] TokenInformation* SlotToken(u32 slot);
    [[nodiscard]] bool FindOption(const char* name) const;

    [[nodiscard]] ILauncherPacks& Packs() const;

    OptionFinder m_FindOption = nullptr;
    ILauncherPacks* m_pPacks = nullptr;
};

} // namespace Entities
