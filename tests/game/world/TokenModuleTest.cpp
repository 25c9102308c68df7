// The token module: leaving the game, its board slot and icons, the avatar
// it stands for, its move sounds and its ownership tags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "rules/state/TQPlayerState.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace Entities;

// Screens that know the textures named "Known*" and record the slots.
struct RecordingScreens final : NeutralBoardScreens
{
    // Each attempt is recorded before the name is tested, so built also lists the failed ones. The
    // prefix "No" lets the fallback names NoMapTokenID and NoTokenID succeed. The material is the
    // number of attempts so far, hence never 0 on success, and the handle is ten times that: a
    // success on the second attempt gives 2 and 20.
    bool BuildReplacementMaterial(const char* texture, u16& material, u32& handle) override
    {
        built.emplace_back(texture);
        if (std::string(texture).rfind("Known", 0) != 0 && std::string(texture).rfind("No", 0) != 0)
            return false;
        material = static_cast<u16>(built.size());
        handle = static_cast<u32>(built.size()) * 10;
        return true;
    }
    bool AssignReplacementTexture(s32 slot, u16, u32) override
    {
        slots.push_back(slot);
        return true;
    }
    void EnableReplacementTextures() override { ++enables; }
    void DestroyReplacementMaterial(u16, u32) override { ++destroyed; }
    std::vector<std::string> built;
    std::vector<s32> slots;
    int enables = 0;
    int destroyed = 0;
};

// Runs tokens in the test world with a recording screen and a launcher whose player tables each
// test fills by hand.
class TokenModule : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        // The board is a singleton that outlives a test, so its entities are cleared here and in
        // TearDown; otherwise slots taken earlier would shift the slot numbers expected below.
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
        SetBoardScreens(&m_Screens);
        m_Launcher = std::make_unique<ManagerTenuraGameLauncher>();
    }
    void TearDown() override
    {
        m_Launcher.reset();
        World::TearDown();
        // The screens stay installed until the world is torn down, so a call made by a module on
        // its way out still reaches m_Screens. The pointer is then reset because m_Screens dies
        // with the test object.
        SetBoardScreens(nullptr);
        cTQGameSceneBoard::GetSingleton()->ClearBoardEntities();
    }
    BlueprintModuleToken* Blueprint(const char* mapIcon = "KnownMap", const char* playerIcon = "KnownPlayer")
    {
        auto* b = static_cast<BlueprintModuleToken*>(BlueprintModuleToken::Construct());
        b->m_InitialActivated = true;
        b->m_MapIconTextureName = mapIcon;
        b->m_PlayerIconTextureName = playerIcon;
        return b;
    }
    // Puts the token's blueprint ahead of the other modules and creates one entity from it. The
    // entity bears the plain name, which the launcher's removal entry is matched against; the
    // blueprint gets the prefix "Print".
    u32 Token(const std::string& name, BlueprintModuleToken* b, std::vector<BlueprintModuleBase*> more = {})
    {
        more.insert(more.begin(), b);
        const std::string print = "Print" + name;
        AddBlueprint(print.c_str(), more);
        return Create(print.c_str(), name.c_str());
    }
    ModuleToken* TokenOf(u32 id) { return ModuleOf<ModuleToken>(id, KindOf::KINDOF_TOKEN); }

    RecordingScreens m_Screens;
    std::unique_ptr<ManagerTenuraGameLauncher> m_Launcher;
};

// Slots 0-3 in load order; the icons go to slot + 4 and slot, falling back to
// the undefined textures; a fifth token builds its icons but assigns none.
TEST_F(TokenModule, TokensTakeBoardSlotsAndTheirIconsTheHudSlots)
{
    for (int i = 0; i < 4; ++i)
    {
        const u32 id = Token("Tok" + std::to_string(i), Blueprint());
        EXPECT_EQ(TokenOf(id)->m_tokenOwner, i);
    }
    // Each token assigns its map icon first and its player icon second, so token 2 adds 6 and then
    // 2.
    EXPECT_EQ(m_Screens.slots, (std::vector<s32>{4, 0, 5, 1, 6, 2, 7, 3}));
    m_Screens.slots.clear();
    m_Screens.built.clear();
    // Neither name has a prefix the screens accept, so each icon takes two attempts, the named
    // texture and then its fallback.
    const u32 fifth = Token("Tok4", Blueprint("Missing", "AlsoMissing"));
    ModuleToken& token = *TokenOf(fifth);
    EXPECT_EQ(token.m_tokenOwner, -1);
    EXPECT_TRUE(m_Screens.slots.empty()) << "no slot, no icon";
    EXPECT_EQ(m_Screens.built,
              (std::vector<std::string>{"Missing", "NoMapTokenID", "AlsoMissing", "NoTokenID"}));
    EXPECT_NE(token.m_MapTokenMaterial, 0);
    // The result tells whether the requested textures were found, not whether materials exist: the
    // fallbacks did build, yet the answer is false.
    EXPECT_FALSE(token.BuildRirTokenMaterials()) << "fallbacks report failure";
}

TEST_F(TokenModule, ATokenTheLauncherRemovesFlagsItselfForDeletion)
{
    // The launcher's slot 0 plays a token whose avatar character is "Gone".
    m_Launcher->m_TokenInfos.emplace_back();
    // The entry must be complete before the token is created, since the token compares itself with
    // it while loading. Player 0 is human and its token list entry 0 points to this first info.
    m_Launcher->m_TokenInfos.back().entityToRemove.Register("Gone");
    m_Launcher->m_PlayerType[0] = HUMAN;
    m_Launcher->m_TokenList[0] = 0;
    const u32 gone = Token("Gone", Blueprint());
    EXPECT_EQ(TokenOf(gone)->m_tokenOwner, -1) << "it took no board slot";
    EXPECT_TRUE(EntityOf(gone).IsFlagged());
}

// Played as a console avatar, the token swaps its characters in its container
// on the first call only.
TEST_F(TokenModule, GetAvatarSwapsTheContainedCharacterOnce)
{
    // Both characters are created before the token because its blueprint refers to them by entity
    // id.
    AddBlueprint("PrintChar", {});
    const u32 own = Create("PrintChar", "OwnChar");
    const u32 persona = Create("PrintChar", "PersonaChar");
    auto* b = Blueprint();
    b->m_AvatarEntityID = own;
    b->m_AvatarEntityIDPersona = persona;
    auto* contain = static_cast<BlueprintModuleContainGeneric*>(BlueprintModuleContainGeneric::Construct());
    contain->m_InitialActivated = true;
    const u32 id = Token("Alpha", b, {contain});
    ModuleToken& token = *TokenOf(id);
    // Called directly, as the end of a stream load would do; the container is expected to hold the
    // token's own character from here on.
    token.OnStreamLoadFinished();
    auto& container = *ModuleOf<ModuleContainGeneric>(id, KindOf::KINDOF_CONTAIN);
    ASSERT_NE(container.GetPair(own), nullptr);
    EXPECT_EQ(token.GetAvatar(), own) << "not an avatar token";

    m_Launcher->m_TokenInfos.emplace_back();
    m_Launcher->m_TokenInfos.back().tokenId = id;
    m_Launcher->m_PlayerType[0] = HUMAN;
    m_Launcher->m_TokenList[0] = 0;
    // Until now no launcher entry named this token, so GetAvatar gave its own character. The flag,
    // together with the matching tokenId and player 0's choice of entry 0, makes it an avatar
    // token.
    m_Launcher->m_TokenInfos.back().isAvatar = true;
    EXPECT_EQ(token.GetAvatar(), persona);
    EXPECT_TRUE(token.m_ContainersSwitched);
    EXPECT_EQ(container.GetPair(own), nullptr);
    ASSERT_NE(container.GetPair(persona), nullptr);
    // Emptying the container by hand makes a repeated swap visible: a second one would put the
    // persona character back, while m_ContainersSwitched keeps the call from touching the
    // container.
    container.OnReleaseFromContainer(persona);
    EXPECT_EQ(token.GetAvatar(), persona);
    EXPECT_EQ(container.GetPair(persona), nullptr) << "the second call swaps nothing";
}

TEST_F(TokenModule, MoveSoundsStartOnceAndStopOnlyWhilePlaying)
{
    auto* b = Blueprint();
    b->m_MoveStartSoundEvent = "Start";
    const u32 id = Token("Mover", b);
    ModuleToken& token = *TokenOf(id);
    token.m_StartMoveSoundEventId = 7; // as the audio manager would name it
    using namespace KilnorMessage;
    // A stop with no sound playing still counts as handled and leaves the flag false.
    EXPECT_TRUE(token.HandleMessage(MessageGenericNoData<MESSAGE_LOCOMOTION_RAILSTOPMOTION>(), 0));
    EXPECT_FALSE(token.m_IsPlayingMoveSound);
    // Without a sound object nothing plays and nothing is marked playing.
    EXPECT_TRUE(token.HandleMessage(MessageGenericNoData<MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(), 0));
    EXPECT_FALSE(token.m_IsPlayingMoveSound);
    // A deactivated token answers false to the same message it handled a moment ago.
    token.Deactivate();
    EXPECT_FALSE(token.HandleMessage(MessageGenericNoData<MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(), 0));
}

// The tag blueprint by board and group; the classic tag is a copy of the
// player's template entity, handed to the icon entity by message 168.
TEST_F(TokenModule, OwnershipTagsFollowTheBoardAndThePlayer)
{
    auto* b = Blueprint();
    b->m_OwnershipTagBlueprint = 11;
    b->m_TenuraOwnershipTagBlueprint = 12;
    b->m_OwnershipTagClassicBlueprint = 21;
    const u32 id = Token("Tagger", b);
    ModuleToken& token = *TokenOf(id);
    // This is a reference into the shared game options, so the old value is saved and put back
    // below. The checks in between are EXPECTs, which do not end the test early and skip the
    // restoring.
    bool& classic = Tenura::GetSingleton()->m_StartGameOptions.m_IsClassicBoard;
    const bool wasClassic = classic;
    classic = false;
    EXPECT_EQ(token.GetTokenOwnershipTagBlueprint(false), 11u);
    EXPECT_EQ(token.GetTokenOwnershipTagBlueprint(true), 12u);
    classic = true;
    EXPECT_EQ(token.GetTokenOwnershipTagBlueprint(false), 21u);
    EXPECT_EQ(token.GetTokenOwnershipTagBlueprint(true), 21u) << "no complete-group classic tag";
    classic = wasClassic;
    EXPECT_EQ(token.CreateOwnershipTag(BlueprintModuleToken::kNoBlueprint), kNoEntity);

    const u32 templBlueprint = AddBlueprint("PrintTagTemplate", {});
    // The template is found by its entity name. Only the plain one for this player is created, so
    // the first request, which asks for the complete-group tag, finds none.
    Create("PrintTagTemplate", "OwnershipTagPlayer2");
    auto* holder = static_cast<BlueprintModuleContainGeneric*>(BlueprintModuleContainGeneric::Construct());
    holder->m_InitialActivated = true;
    AddBlueprint("PrintIcon", {holder});
    const u32 icon = Create("PrintIcon", "TagIcon");
    Tenz::cTQPlayerState player;
    player.Init(u"P", 0, 1);
    auto& container = *ModuleOf<ModuleContainGeneric>(icon, KindOf::KINDOF_CONTAIN);
    token.CreateGenericOwnershipTagClassic(icon, &player, true);
    // The tag travels by message, so the container is looked at only after a step has delivered
    // what was sent. Without the step, the two empty results would prove nothing.
    Step();
    EXPECT_TRUE(container.GetPairs().empty()) << "no Tenurized template";
    token.CreateGenericOwnershipTagClassic(icon, nullptr, false);
    Step();
    EXPECT_TRUE(container.GetPairs().empty()) << "no player";
    token.CreateGenericOwnershipTagClassic(icon, &player, false);
    Step();
    // The two earlier requests left the container empty, so the single pair comes from this last
    // one.
    ASSERT_EQ(container.GetPairs().size(), 1u);
    const Entity* tag = container.GetPairs()[0]->containedEntity.GetEntity();
    ASSERT_NE(tag, nullptr);
    // Sharing the template's blueprint shows which template the tag was copied from.
    EXPECT_EQ(tag->GetBlueprintId(), templBlueprint);
}

} // namespace
