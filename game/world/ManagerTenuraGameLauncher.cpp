/*
 * Holds the catalogues of tokens and boards and the choices for the four player slots, and carries
 * both into the profile's game set-up. Registration modules fill the catalogues, while SimUpdate
 * starts the preview streams of entries that are still uninitialised. A slot refers to its token
 * by index into the token catalogue, and GetSlotToken is where that index is checked and resolved.
 * Once slots and board are chosen, the SetProfile methods copy them into the set-up, and the Load
 * methods request the token packs and the chapter. ParseSeats and ApplySeats fill the slots from a
 * text setting instead.
 */
#include "game/world/ManagerTenuraGameLauncher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "entities/Entity.h"
#include "entities/ManagerEntityUnlock.h"
#include "entities/ManagerGameState.h"
#include "foundation/core/Trace.h"
#include "foundation/services/CommandLine.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/ModuleRegister.h"
#include "platform/os/OSHost.h"
#include "rules/state/TenuraProfile.h"
#include "rules/state/TenuraProfileManager.h"
#include "streaming/ManagerStreamingPacks.h"

namespace Entities
{
namespace
{

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first so that a name which is only the beginning of the other does
    // not match.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Where a new catalogue entry goes: before the first entry of another pack or
// of a larger bias, so equal biases keep registration order.
template <typename Info> typename std::vector<Info>::iterator InsertPlace(std::vector<Info>& list, s32 bias)
{
    // With biases 1, 3, 3, 5 a new 3 goes in front of the 5. If no entry stops the search, the
    // place is the end of the list.
    return std::find_if(list.begin(), list.end(),
                        [bias](const Info& info) { return info.packId != -1 || info.sortBias > bias; });
}

// Starts up to `room` previews of the entries still uninitialised, the n-th
// started into preview slot n; answers how many were counted streaming and
// how many it started.
template <typename Info>
void StreamPreviews(std::vector<Info>& list, ILauncherPacks& packs, u32& streaming, u32& started)
{
    Info* collected[ManagerTenuraGameLauncher::kMaxPreviewsStreaming] = {};
    u32 count = 0;
    streaming = 0;
    started = 0;
    for (Info& info : list)
    {
        // The scan ends as soon as enough candidates are collected, so streaming entries further
        // down are not counted.
        if (count == ManagerTenuraGameLauncher::kMaxPreviewsStreaming)
            break;
        if (info.state == Uninitialized)
            collected[count++] = &info;
        else if (info.state == Streaming)
            ++streaming;
    }
    // The test comes before the subtraction because both numbers are unsigned and a larger
    // streaming count would wrap round to a huge room.
    const u32 room = streaming < ManagerTenuraGameLauncher::kMaxPreviewsStreaming
                         ? ManagerTenuraGameLauncher::kMaxPreviewsStreaming - streaming
                         : 0;
    for (u32 n = 0; n < std::min(room, count); ++n)
    {
        packs.LoadPreview(n, collected[n]->previewStreamName.c_str());
        // Marked at once, so that the next update counts this entry as streaming and does not
        // start it again. Registration later moves it on to Initialized.
        collected[n]->state = Streaming;
        ++started;
    }
}

// Null when there is no profile manager, so callers test the result before using it.
cTenuraProfile* CurrentProfile()
{
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

// The counterpart of the switch in RestoreLoadedPlayers. The two do not mirror each other fully:
// EMPTY_SLOT is written as -1, and -1 is read back as INVALID_SLOT.
s32 SetUpKind(TokenSlotState kind)
{
    switch (kind)
    {
    case EASY_AI:
        return 1;
    case MEDIUM_AI:
        return 2;
    case HARD_AI:
        return 3;
    case HUMAN:
        return 0;
    default:
        return -1;
    }
}

// The packs used when none were supplied. It keeps no state and looks up the streaming manager on
// each call, so one shared instance is enough.
class StreamingPacks final : public ILauncherPacks
{
public:
    void Load(u32 tokenPack, const char* name) override
    {
        ManagerStreamingPacks::It()->Load(static_cast<long>(tokenPack), name);
    }
    void LoadPreview(u32 previewSlot, const char* name) override
    {
        ManagerStreamingPacks::It()->LoadPreview(previewSlot, name);
    }
    void LoadPreviewFILO(const char* name, int direction) override
    {
        ManagerStreamingPacks::It()->LoadPreviewFILO(name, direction);
    }
    void UnloadAllSlots() override { ManagerStreamingPacks::It()->UnloadAllSlots(); }
};

// Tells only whether the option is present; its value is dropped.
bool CommandLineOption(const char* name)
{
    const char* value = nullptr;
    return KESTRA::Framework::CommandLineInstance.FindOption(name, &value);
}

} // namespace

ILauncherPacks& ManagerTenuraGameLauncher::Packs() const
{
    // A supplied m_pPacks takes the place of the real streaming, and it is looked at on each call,
    // so a change takes effect at the next request.
    static StreamingPacks s_Packs;
    return m_pPacks != nullptr ? *m_pPacks : s_Packs;
}

eCallResult ManagerTenuraGameLauncher::SimUpdate(const cTime&)
{
    u32 boardsStreaming = 0;
    u32 boardsStarted = 0;
    StreamPreviews(m_BoardInfos, Packs(), boardsStreaming, boardsStarted);
    // Tokens wait until the boards have nothing streaming and nothing just started. Both lists
    // number their preview slots from 0, so serving both in one update would give the same slots
    // out twice.
    if (boardsStreaming == 0 && boardsStarted == 0)
    {
        u32 tokensStreaming = 0;
        u32 tokensStarted = 0;
        StreamPreviews(m_TokenInfos, Packs(), tokensStreaming, tokensStarted);
    }
    // Registrations only raise this flag, so several of them between two updates cost a single
    // pass over the unlocks. The flag drops even if there is no unlock manager.
    if (m_UpdateLockInformation)
    {
        if (ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton())
            unlocks->FixUpUnlocks();
        m_UpdateLockInformation = false;
    }
    return eCALL_SUCCESS;
}

// Adds a token to the catalogue or refreshes the entry that has the same entity name, so
// registering a token again makes no duplicate.
void ManagerTenuraGameLauncher::RegisterTokenInformation(ModuleRegisterToken* module)
{
    if (module == nullptr)
        return;
    const BlueprintModuleRegisterToken& data = module->GetData();
    auto it =
        std::find_if(m_TokenInfos.begin(), m_TokenInfos.end(),
                     [&](const TokenInformation& info) { return info.tokenName == data.m_TokenEntityName; });
    TokenInformation fresh;
    // The fields below are written either into the listed entry or into the local one, which is
    // copied into the list at the end. The list does not change in between, so the iterator is
    // still good for the second test.
    TokenInformation& info = it != m_TokenInfos.end() ? *it : fresh;
    info.displayName = data.m_DisplayName;
    info.displayDescription = data.m_DisplayDescription;
    info.streamName = data.m_StreamName;
    info.tokenName = data.m_TokenEntityName;
    info.tenuraMoneyCost = data.m_TenuraCost;
    info.platformPointsCost = data.m_PlatformPointsCost;
    info.state = Initialized;
    info.entityToRemove.Register(data.m_AvatarEntityName);
    info.tokenEntity.Register(info.tokenName);
    // The id is read from the reference, so the name has to be registered on the line before.
    info.tokenId = info.tokenEntity.GetId();
    // A repeated registration also clears the avatar mark, so SetTokenToBeAvatar has to be called
    // after it.
    info.isAvatar = false;
    info.previewTextureName = data.m_PreviewTextureName;
    info.previewCharacterTextureName = data.m_PreviewCharacterTextureName;
    // Only a new entry receives its preview entity, preview stream, pack and bias; a refreshed one
    // keeps these and its place in the list.
    if (it == m_TokenInfos.end())
    {
        info.previewEntity.Register(&module->m_Entity);
        info.previewStreamName = data.m_PreviewStreamName;
        info.packId = -1;
        info.sortBias = data.m_SortBias;
        // Inserting shifts the entries behind it and may move the whole vector. An index in
        // m_TokenList or a pointer from GetSlotToken that was taken earlier may then no longer
        // mean the same token.
        m_TokenInfos.insert(InsertPlace(m_TokenInfos, info.sortBias), info);
    }
    m_UpdateLockInformation = true;
}

void ManagerTenuraGameLauncher::RegisterBoardInformation(ModuleRegisterBoard* module)
{
    if (module == nullptr)
        return;
    const BlueprintModuleRegisterBoard& data = module->GetData();
    // Boards are recognised by their chapter stream name, not by the board name, and the
    // comparison is case-sensitive.
    auto it =
        std::find_if(m_BoardInfos.begin(), m_BoardInfos.end(),
                     [&](const BoardInformation& info) { return info.streamName == data.m_StreamName; });
    BoardInformation fresh;
    BoardInformation& info = it != m_BoardInfos.end() ? *it : fresh;
    info.displayName = data.m_DisplayName;
    info.displayDescription = data.m_DisplayDescription;
    info.streamName = data.m_StreamName;
    info.previewTextureName = data.m_PreviewTextureName;
    info.boardName = data.m_BoardName;
    info.tenuraMoneyCost = data.m_TenuraCost;
    info.platformPointsCost = data.m_PlatformPointsCost;
    info.bIsClassic = data.m_IsClassicBoard;
    info.state = Initialized;
    if (it == m_BoardInfos.end())
    {
        info.previewEntity.Register(&module->m_Entity);
        info.previewStreamName = data.m_PreviewStreamName;
        info.packId = -1;
        info.sortBias = data.m_SortBias;
        m_BoardInfos.insert(InsertPlace(m_BoardInfos, info.sortBias), info);
    }
    m_UpdateLockInformation = true;
}

bool ManagerTenuraGameLauncher::SetToken(u32 slot, s32 tokenIndex, bool asAvatar)
{
    if (slot >= kNumSlots)
    {
        Trace::Line(Trace::kFlow, "launcher: a token for slot %u is refused: the slots are 0-3",
                    static_cast<unsigned>(slot));
        return false;
    }
    // The index is stored unchecked. GetSlotToken answers null while it fits no entry, and
    // SetProfilePlayers replaces a negative one with the slot's own number.
    m_TokenList[slot] = tokenIndex;
    m_AvatarCreation[slot] = asAvatar;
    return true;
}

void ManagerTenuraGameLauncher::SetupOnlineDefaults()
{
    for (u32 i = 0; i < kNumSlots; ++i)
        m_TokenList[i] = static_cast<s32>(i);
}

TokenInformation* ManagerTenuraGameLauncher::SlotToken(u32 slot)
{
    // The cast is sound because this method is itself not const, so the object may be modified; it
    // lets both versions share one set of checks.
    return const_cast<TokenInformation*>(GetSlotToken(slot));
}

// Null for a slot out of range and for an index that is negative or past the catalogue, so callers
// need no checks of their own. The pointer leads into the vector and must not be kept across a
// registration.
const TokenInformation* ManagerTenuraGameLauncher::GetSlotToken(u32 slot) const
{
    if (slot >= kNumSlots)
        return nullptr;
    const s32 index = m_TokenList[slot];
    if (index < 0 || static_cast<size_t>(index) >= m_TokenInfos.size())
        return nullptr;
    return &m_TokenInfos[static_cast<size_t>(index)];
}

s32 ManagerTenuraGameLauncher::GetControllerForToken(u32 tokenId) const
{
    // The first slot holding the token wins, whether or not that slot is active. An unknown token
    // gets 0, which cannot be told from a real mapping to controller 0.
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        const TokenInformation* token = GetSlotToken(slot);
        if (token != nullptr && token->tokenId == tokenId)
            return m_SlotToControllerMapping[slot];
    }
    return 0;
}

void ManagerTenuraGameLauncher::SetTokenToBeAvatar(const std::string& tokenName, u32 personaIndex)
{
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        TokenInformation* token = SlotToken(slot);
        if (IsSlotActive(slot) && token != nullptr && SameIgnoringCase(token->tokenName, tokenName))
        {
            // The mark is put on the catalogue entry, not on the slot, so it stays with the token
            // if the slot later takes another one.
            token->isAvatar = true;
            token->personaIndex = personaIndex;
            return;
        }
    }
}

bool ManagerTenuraGameLauncher::IsTokenAvatar(u32 tokenId) const
{
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        const TokenInformation* token = GetSlotToken(slot);
        // A marked token still counts as no avatar unless an active slot holds it.
        if (IsSlotActive(slot) && token != nullptr && token->tokenId == tokenId)
            return token->isAvatar;
    }
    return false;
}

u32 ManagerTenuraGameLauncher::GetTokenPersonaDBId(u32 tokenId) const
{
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        const TokenInformation* token = GetSlotToken(slot);
        if (IsSlotActive(slot) && token != nullptr && token->tokenId == tokenId)
            return token->personaIndex;
    }
    return 0;
}

bool ManagerTenuraGameLauncher::IsTokenToBeRemoved(u32 entityId) const
{
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        const TokenInformation* token = GetSlotToken(slot);
        // Compares with the entity named as the token's avatar at registration, not with the
        // token's own entity.
        if (IsSlotActive(slot) && token != nullptr && token->entityToRemove.GetId() == entityId)
            return true;
    }
    return false;
}

void ManagerTenuraGameLauncher::RestoreLoadedPlayers()
{
    const cTenuraProfile::LoadData* setup = GetGameSetUp();
    cTenuraProfile* profile = CurrentProfile();
    if (setup == nullptr)
        return;
    // The profile serves only to count the players; without one, the set-up's own number of seated
    // players is used.
    const s32 players = profile != nullptr ? profile->mClassicGameSlot.GetNumberTotalPlayers(*setup, -1)
                                           : static_cast<s32>(setup->GetNumberSeatedPlayers());
    // Slots past the player count keep the kind they had, as does a slot whose stored number is
    // not among the cases.
    for (s32 i = 0; i < players && i < static_cast<s32>(kNumSlots); ++i)
    {
        switch (setup->mPlayerTypes[i])
        {
        case 0:
            m_PlayerType[i] = HUMAN;
            break;
        case 1:
            m_PlayerType[i] = EASY_AI;
            break;
        case 2:
            m_PlayerType[i] = MEDIUM_AI;
            break;
        case 3:
            m_PlayerType[i] = HARD_AI;
            break;
        case -1:
            m_PlayerType[i] = INVALID_SLOT;
            break;
        default:
            break;
        }
    }
}

cTenuraProfile::LoadData* ManagerTenuraGameLauncher::GetGameSetUp()
{
    return Tenura::GetProfileLoadOptions();
}

bool ManagerTenuraGameLauncher::FindOption(const char* name) const
{
    // A supplied function answers instead of the command line, not in addition to it.
    return m_FindOption != nullptr ? m_FindOption(name) : CommandLineOption(name);
}

// Writes each slot's controller, token and kind into the set-up. It also changes the slots
// themselves: negative token indexes are filled in, and with skipfe some computer players become
// human.
void ManagerTenuraGameLauncher::SetProfilePlayers()
{
    cTenuraProfile::LoadData* setup = GetGameSetUp();
    cTenuraProfile* profile = CurrentProfile();
    Tenz::cTQBoardSaveData* save = profile != nullptr ? profile->mClassicGameSlot.GetSaveData() : nullptr;
    const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    // The kinds go into the save data as the original ones only while the memory card manager
    // reports that game data is being saved.
    const bool saving = memCard != nullptr && memCard->IsSavingGameData();
    const bool skipFrontEnd = FindOption("skipfe");
    u32 humansToPlace = m_NumHumanPlayers;
    for (u32 i = 0; i < kNumSlots; ++i)
    {
        // This has to come before the lookup below, which would answer null for a negative index.
        if (m_TokenList[i] < 0)
            m_TokenList[i] = static_cast<s32>(i);
        const TokenInformation* token = GetSlotToken(i);
        if (setup != nullptr)
        {
            // The lookup goes by token id from slot 0 up, so if two slots hold the same token,
            // both get the controller of the lower slot.
            setup->SetControllerIndex(i, token != nullptr ? GetControllerForToken(token->tokenId) : 0);
            if (m_PlayerType[i] != EMPTY_SLOT && token != nullptr)
            {
                // The set-up's token id is the index into the catalogue here, not the entry's
                // tokenId.
                setup->SetTokenID(static_cast<s32>(i), m_TokenList[i]);
                setup->SetTokenName(static_cast<s32>(i), token->tokenName.c_str());
            }
            else
            {
                setup->SetTokenID(static_cast<s32>(i), 0);
                setup->SetTokenName(static_cast<s32>(i), kEmptySlotName);
            }
        }
        if (skipFrontEnd)
        {
            // Human slots use up the wanted number of people first come, first served, and easy
            // computer slots are turned into humans while some are left. With two people and
            // human, easy, medium, easy, slot 0 takes one, slot 1 becomes human, and slot 3 stays
            // easy.
            if (m_PlayerType[i] == HUMAN && humansToPlace > 0)
                --humansToPlace;
            else if (m_PlayerType[i] == EASY_AI && humansToPlace > 0)
            {
                m_PlayerType[i] = HUMAN;
                --humansToPlace;
            }
        }
        // Worked out after the skipfe step, so that the set-up sees the changed kind.
        const s32 kind = SetUpKind(m_PlayerType[i]);
        if (setup != nullptr)
            setup->mPlayerTypes[i] = kind;
        if (save != nullptr && saving)
            save->m_OriginalPlayerTypes[i] = kind;
    }
    if (m_TokenSelectionComplete)
    {
        // An online game has one client here whatever the number of players; a local one has as
        // many as there are players.
        if (Tenura* game = Tenura::GetSingleton())
            game->SetUiNumClients(m_IsOnlineGame ? 1 : static_cast<s32>(m_NumPlayers));
    }
}

void ManagerTenuraGameLauncher::SetProfileNames()
{
    cTenuraProfile::LoadData* setup = GetGameSetUp();
    if (setup == nullptr)
        return;
    for (u32 i = 0; i < m_NumPlayers && i < kNumSlots; ++i)
        cTenuraProfile::SetDefaultPlayerName(*setup, static_cast<s32>(i));
}

void ManagerTenuraGameLauncher::SetProfileBoard()
{
    // Nothing is written for a selection outside the catalogue, whereas GetSelectedBoard answers 0
    // in that case.
    if (m_SelectedBoard >= m_BoardInfos.size())
    {
        Trace::Line(Trace::kFlow, "launcher: no board is selected; the set-up keeps its board name");
        return;
    }
    const std::string& name = m_BoardInfos[m_SelectedBoard].boardName;
    if (cTenuraProfile::LoadData* setup = GetGameSetUp())
        setup->SetBoardName(name.c_str());
    if (cTenuraProfile* profile = CurrentProfile())
        profile->mClassicGameSlot.GetSaveData()->SetBoardName(name.c_str());
}

void ManagerTenuraGameLauncher::SetSelectedBoard(u32 index)
{
    // The index is kept even if no board has it yet; the methods that use it check it again. The
    // classic flag is updated only for a board that exists at this moment.
    m_SelectedBoard = index;
    if (index >= m_BoardInfos.size())
        return;
    if (Tenura* game = Tenura::GetSingleton())
        game->m_StartGameOptions.m_IsClassicBoard = m_BoardInfos[index].bIsClassic;
}

u32 ManagerTenuraGameLauncher::GetSelectedBoard() const
{
    // The fallback 0 is also the answer for an empty catalogue, where it is not a valid index.
    return m_SelectedBoard < m_BoardInfos.size() ? m_SelectedBoard : 0;
}

void ManagerTenuraGameLauncher::SetSelectedChapterStream(const std::string& name)
{
    for (size_t i = 0; i < m_BoardInfos.size(); ++i)
    {
        // An exact match is needed, including case; if no board has the stream, the earlier
        // selection stays.
        if (m_BoardInfos[i].streamName == name)
        {
            SetSelectedBoard(static_cast<u32>(i));
            return;
        }
    }
}

void ManagerTenuraGameLauncher::LoadSelectedChapterStream()
{
    if (m_SelectedBoard >= m_BoardInfos.size())
        return;
    if (ManagerGameState* states = ManagerGameState::GetSingleton())
        states->LoadChapter(m_BoardInfos[m_SelectedBoard].streamName.c_str(), 0.0f);
}

void ManagerTenuraGameLauncher::LoadTokenStreams()
{
    for (u32 i = 0; i < kNumSlots; ++i)
    {
        const TokenInformation* token = GetSlotToken(i);
        // The slot number is also the pack number, so gaps remain: with slots 0 and 2 active,
        // packs 0 and 2 are loaded and 1 is left alone.
        if (IsSlotActive(i) && token != nullptr)
            Packs().Load(i, token->streamName.c_str());
    }
    // Set even when no slot had a token to load.
    m_bTokensLoaded = true;
}

void ManagerTenuraGameLauncher::UnloadTokenStreams()
{
    Packs().UnloadAllSlots();
    m_bTokensLoaded = false;
}

// An unknown name gives 0, the same answer as for the first board, so a caller cannot tell the two
// apart. GetIndexForToken does the same.
u32 ManagerTenuraGameLauncher::GetIndexForBoard(const std::string& boardName) const
{
    for (size_t i = 0; i < m_BoardInfos.size(); ++i)
    {
        if (SameIgnoringCase(m_BoardInfos[i].boardName, boardName))
            return static_cast<u32>(i);
    }
    return 0;
}

u32 ManagerTenuraGameLauncher::GetIndexForToken(const std::string& tokenName) const
{
    for (size_t i = 0; i < m_TokenInfos.size(); ++i)
    {
        if (SameIgnoringCase(m_TokenInfos[i].tokenName, tokenName))
            return static_cast<u32>(i);
    }
    return 0;
}

// Unlocked boards come first, and the classic rule turns round between the two groups: unlocked
// runs new then classic, locked runs classic then new. The bias decides only within such a group.
// m_SelectedBoard keeps its number, so it may mean another board after a sort.
void ManagerTenuraGameLauncher::SortBoards()
{
    std::sort(m_BoardInfos.begin(), m_BoardInfos.end(),
              [](const BoardInformation& a, const BoardInformation& b)
              {
                  const bool lockedA = IsBoardPreviewEntityLocked(a.previewEntity);
                  const bool lockedB = IsBoardPreviewEntityLocked(b.previewEntity);
                  if (lockedA != lockedB)
                      return !lockedA;
                  if (a.bIsClassic != b.bIsClassic)
                      return lockedA ? a.bIsClassic : !a.bIsClassic;
                  // std::sort does not keep the order of equal elements, so boards with the same
                  // bias may change places here, unlike at registration.
                  return a.sortBias < b.sortBias;
              });
}

bool ManagerTenuraGameLauncher::IsTokenPreviewReady(u32 index) const
{
    if (index >= m_TokenInfos.size())
        return false;
    // The reference may resolve to nothing while the preview is not there, and that counts as not
    // ready.
    const Entity* entity = m_TokenInfos[index].previewEntity.GetEntity();
    return entity != nullptr && entity->IsStreamLoaded();
}

bool ManagerTenuraGameLauncher::IsBoardPreviewReady(u32 index) const
{
    if (index >= m_BoardInfos.size())
        return false;
    const Entity* entity = m_BoardInfos[index].previewEntity.GetEntity();
    return entity != nullptr && entity->IsStreamLoaded();
}

bool ManagerTenuraGameLauncher::IsBoardLocked(u32 index) const
{
    if (index >= m_BoardInfos.size() || m_BoardInfos[index].previewEntity.GetEntity() == nullptr)
        return false;
    return IsBoardPreviewEntityLocked(m_BoardInfos[index].previewEntity);
}

bool ManagerTenuraGameLauncher::IsBoardPreviewEntityLocked(const EntityRef& ref)
{
    const Entity* entity = ref.GetEntity();
    if (entity == nullptr)
        return false;
    // A missing module passes through the cast as null, so a board without an active unlock module
    // counts as unlocked, as does one without an entity.
    const auto* unlock = dynamic_cast<const ModuleUnlockExplicit*>(
        entity->FindModuleOfType(KindOf::KINDOF_UNLOCK_BOARD, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    return unlock != nullptr && unlock->GetIsLocked();
}

bool ManagerTenuraGameLauncher::IsTokenLocked(u32 index) const
{
    const ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton();
    if (index >= m_TokenInfos.size() || unlocks == nullptr)
        return false;
    // Tokens are looked up by entity id in the unlock manager, while boards ask the module on
    // their own preview entity. Without the manager a token counts as unlocked.
    return unlocks->IsEntityLocked(m_TokenInfos[index].previewEntity.GetId());
}

void ManagerTenuraGameLauncher::LoadTokenPreviewStream(u32 previewSlot, u32 tokenIndex)
{
    if (tokenIndex < m_TokenInfos.size())
        Packs().LoadPreview(previewSlot, m_TokenInfos[tokenIndex].previewStreamName.c_str());
}

void ManagerTenuraGameLauncher::LoadTokenPreviewStreamFilo(u32 tokenIndex, int direction)
{
    if (tokenIndex < m_TokenInfos.size())
        Packs().LoadPreviewFILO(m_TokenInfos[tokenIndex].previewStreamName.c_str(), direction);
}

void ManagerTenuraGameLauncher::LoadBoardPreviewStream(s32 boardIndex)
{
    // The index is signed, so -1 can be passed to load nothing. Boards use preview slot 0, which
    // the update's preview streaming also fills first.
    if (boardIndex >= 0 && static_cast<size_t>(boardIndex) < m_BoardInfos.size())
        Packs().LoadPreview(0, m_BoardInfos[static_cast<size_t>(boardIndex)].previewStreamName.c_str());
}

bool ManagerTenuraGameLauncher::ParseSeats(const char* text, SeatChoice& out)
{
    static constexpr struct
    {
        const char* word;
        TokenSlotState kind;
    } kWords[] = {
        {"human", HUMAN}, {"easy", EASY_AI}, {"medium", MEDIUM_AI}, {"hard", HARD_AI}, {"empty", EMPTY_SLOT}};
    // The seats are collected in a local and copied to out only on success, so a refused setting
    // leaves the caller's choice untouched.
    SeatChoice seats;
    // Null or empty text skips the loop altogether, so the null pointer is not read.
    bool good = text != nullptr && *text != '\0';
    const char* at = text;
    while (good)
    {
        const char* end = std::strchr(at, ',');
        // Two commas in a row or a comma at the end give a word of length 0, which matches nothing
        // and so refuses the whole setting.
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        bool known = false;
        for (const auto& w : kWords)
        {
            // Equal length is required, so neither "hum" nor "humans" passes for human.
            if (length == std::strlen(w.word) && strncasecmp(at, w.word, length) == 0)
            {
                // A fifth seat is refused here even if its word is known, which also keeps the
                // write within kinds.
                known = seats.count < kNumSlots;
                if (known)
                    seats.kinds[seats.count++] = w.kind;
            }
        }
        good = known;
        if (end == nullptr)
            break;
        at = end + 1;
    }
    // A game needs two players at least: the rules end one with a single
    // player at once, the player its winner.
    good = good && std::count_if(seats.kinds, seats.kinds + seats.count,
                                 [](TokenSlotState kind) { return kind != EMPTY_SLOT; }) >= 2;
    if (!good)
    {
        std::fprintf(
            stderr,
            "TENURA_SEATS=%s: the seats are one to four of human, easy, medium, hard, empty, "
            "separated by commas%s, two of them at least not empty, such as human,easy,medium,hard\n",
            OSHostShownValue(text != nullptr ? text : "").text,
            text != nullptr && std::strchr(text, ' ') != nullptr
                ? " and no spaces (a space is read as part of its word)"
                : "");
        return false;
    }
    out = seats;
    return true;
}

// With human, empty, easy, human, slots 0 to 2 get human, easy, human with tokens 0, 2, 3 and
// controllers 0, 0, 1. Slot 3 is empty and holds token 1, which leaves three players, two of them
// people.
void ManagerTenuraGameLauncher::ApplySeats(const SeatChoice& seats)
{
    // The game seats its players from the first slot on, so the taken seats
    // move up in their order, each keeping the token of its place in the
    // setting; the empty slots after them hold the tokens no seat took.
    u32 players = 0;
    u32 humans = 0;
    bool tokenTaken[kNumSlots] = {};
    for (u32 i = 0; i < kNumSlots; ++i)
    {
        const TokenSlotState kind = seats.kinds[i];
        if (kind == EMPTY_SLOT)
            continue;
        m_PlayerType[players] = kind;
        m_TokenList[players] = static_cast<s32>(i);
        tokenTaken[i] = true;
        // The people take the controllers in seat order; a computer seat
        // keeps the first person's, as the set-up screens hand it over.
        m_SlotToControllerMapping[players] = kind == HUMAN ? static_cast<s32>(humans) : 0;
        ++players;
        // Raised only after the controller has been given out, so the first person gets controller
        // 0.
        humans += kind == HUMAN ? 1u : 0u;
    }
    u32 freeToken = 0;
    for (u32 slot = players; slot < kNumSlots; ++slot)
    {
        // The search stays inside the array because there are exactly as many slots left to fill
        // as tokens not taken, and each pass uses up one of them.
        while (tokenTaken[freeToken])
            ++freeToken;
        m_PlayerType[slot] = EMPTY_SLOT;
        m_TokenList[slot] = static_cast<s32>(freeToken++);
        m_SlotToControllerMapping[slot] = 0;
    }
    for (bool& creation : m_AvatarCreation)
        creation = false;
    m_NumPlayers = players;
    m_NumHumanPlayers = humans;
    // From here on SetProfilePlayers also passes the number of clients to the game.
    m_TokenSelectionComplete = true;
}

} // namespace Entities
