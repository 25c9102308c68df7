/*
 * Fills and opens the title card of one square and replaces ten pictures of its movie with named
 * textures. ShowHudDeed reads the game state, then sends the owner, the values and the square's
 * data, and opens the card last; HideHudDeed forgets the square and closes the card. The texture
 * names start as the blueprint's, can be changed by scripts and are read when LoadPostProcess
 * registers them. Names, material handles and texture handles share one index, which also gives
 * the replacement slot.
 */
#include "ui/ModuleHudDeeds.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ScriptHost.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTenura.h"
#include "ui/DeedText.h"
#include "ui/MoneyText.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

// The rent line's mark of a doubled rent (an inline icon of the movie).
constexpr char16_t kRentDoubled[] = u" \\[:2.5,2.5:RENT_DOUBLED]";

Tenz::cTQCGameState* Game()
{
    // Null before the shell exists or while it has no game; ShowHudDeed then shows nothing.
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

// The square the player whose turn it is stands on (Go when there is none).
s32 CurrentPlayerSquare(const Tenz::cTQCGameState& game)
{
    const Tenz::cTQPlayerState* player = game.GetPlayer(game.GetCurrentPlayerIdx());
    const cTQTile* tile = player != nullptr ? player->GetCurrentTile() : nullptr;
    return tile != nullptr ? static_cast<s32>(tile->GetTileID()) : 0;
}

// What an owner's line shows of the owner's holding: mortgaged, the stations
// of the group held besides this one, a street's building level (the hotel
// its own), nothing for a utility.
s32 OwnerLevel(const cTQPropertyTile& property, const Tenz::cTQPlayerState& owner)
{
    // Tested first, so a mortgaged station or street reports the mortgage and not its count or
    // level.
    if (property.IsMortgaged())
        return ModuleHudDeeds::kOwnerLevelMortgaged;
    switch (property.GetPropertyType())
    {
    case ePT_Station:
    {
        const cTQTenura* group = property.GetTenura();
        // The group's count includes this station, so an owner of three gets 2.
        return group != nullptr ? group->GetNumPropertiesHeldByPlayer(&owner) - 1 : 0;
    }
    case ePT_Site:
        // The level that means a hotel is asked of the property, but the movie is always sent 5
        // for it: were HotelLevel 4, a street at level 4 would be sent as 5.
        return property.GetLevel() == HotelLevel(property) ? ModuleHudDeeds::kOwnerLevelHotel
                                                           : property.GetLevel();
    default:
        return 0;
    }
}

// An unbuilt street of a group one player holds whole pays double.
bool RentDoubled(const cTQPropertyTile& property, const Tenz::cTQPlayerState& owner)
{
    // The banker is ruled out, so a group still wholly in the bank's hands isn't marked as
    // doubled.
    const cTQTenura* group = property.GetTenura();
    return property.GetPropertyType() == ePT_Site && property.GetLevel() == 0 && !owner.IsBanker() &&
           group != nullptr && group->PlayerHoldsTenura(&owner);
}

// Appends text to the terminated line of size characters, cut to fit.
void Append(char16_t* line, u32 size, const char16_t* text)
{
    // The end stops at size - 1 at the latest, which keeps a place for the terminator. With size 8
    // and five characters in the line, two more are copied and the terminator lands at index 7.
    // The size must be at least 1, because the terminator is written even when nothing fits.
    u32 end = 0;
    while (end + 1 < size && line[end] != 0)
        ++end;
    for (u32 i = 0; text[i] != 0 && end + 1 < size; ++i)
        line[end++] = text[i];
    line[end] = 0;
}

// "SetPropertyValues": the value, the mortgage value and six rent texts.
void SendValues(s64 value, s64 mortgage, const char16_t* const (&rents)[cTQPropertyTile::kNumLevels])
{
    // Each %L takes one wide text, so the format must keep as many as there are arguments. The two
    // FormatMoney results are temporaries that live until this statement ends, long enough for the
    // call to read them.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        ModuleHudDeeds::kScreenId, "SetPropertyValues", "%L%L%L%L%L%L%L%L", FormatMoney(value).text,
        FormatMoney(mortgage).text, rents[0], rents[1], rents[2], rents[3], rents[4], rents[5]);
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleHudDeeds, ModuleHudDeeds)

ModuleHudDeeds::ModuleHudDeeds(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
    const auto& data = *static_cast<const BlueprintModuleHudDeeds*>(blueprint);
    // The order matters: a name's index is its script attribute and, added to 26, its replacement
    // slot. The luxury tax at index 6 goes to slot 32.
    m_TextureNames = {data.m_RailRoadTexture0Name,   data.m_RailRoadTexture1Name, data.m_RailRoadTexture2Name,
                      data.m_RailRoadTexture3Name,   data.m_UtilityTexture0Name,  data.m_UtilityTexture1Name,
                      data.m_LuxuryTaxTextureName,   data.m_HudMapTextureName,    data.m_HudMapGOTextureName,
                      data.m_DeedGoCornerTextureName};
    // The "none" marks let the first UnregisterReplacementTextures pass over entries that were
    // never built.
    m_MaterialHandles.fill(kNoMaterial);
    m_TextureHandles.fill(kNoTexture);
}

ModuleHudDeeds::~ModuleHudDeeds()
{
    UnregisterReplacementTextures();
}

ModuleHudDeeds* ModuleHudDeeds::GetModule()
{
    // The cast gives null both when the screen has no module and when its module is of another
    // type.
    return dynamic_cast<ModuleHudDeeds*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleHudDeeds::LoadPostProcess()
{
    ModuleKyvScreenBase::LoadPostProcess();
    RegisterReplacementTextures();
}

void ModuleHudDeeds::RegisterReplacementTextures()
{
    // The pairs of an earlier loading go first.
    UnregisterReplacementTextures();
    IBoardScreens& screens = BoardScreens();
    for (u32 i = 0; i < kNumTextures; ++i)
    {
        // A texture that can't be built costs only its own slot; the loop goes on with the others.
        // The pair stays in the arrays whether or not it was assigned, so it is still destroyed
        // later.
        if (screens.BuildReplacementMaterial(m_TextureNames[i].c_str(), m_MaterialHandles[i],
                                             m_TextureHandles[i]))
            static_cast<void>(screens.AssignReplacementTexture(kFirstReplacementSlot + static_cast<s32>(i),
                                                               m_MaterialHandles[i], m_TextureHandles[i]));
    }
    screens.EnableReplacementTextures();
}

void ModuleHudDeeds::UnregisterReplacementTextures()
{
    IBoardScreens& screens = BoardScreens();
    for (u32 i = 0; i < kNumTextures; ++i)
    {
        // One valid handle is enough, so a half-built pair is given back too.
        if (m_MaterialHandles[i] != kNoMaterial || m_TextureHandles[i] != kNoTexture)
            screens.DestroyReplacementMaterial(m_MaterialHandles[i], m_TextureHandles[i]);
        // Resetting both makes a second call harmless, as when the destructor follows an earlier
        // unregistering.
        m_MaterialHandles[i] = kNoMaterial;
        m_TextureHandles[i] = kNoTexture;
    }
}

bool ModuleHudDeeds::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleHudDeedsGet"))
        return ModuleKyvScreenBase::GetKilnishModuleData(typeHash, attribute, out);
    if (attribute < 0 || static_cast<u32>(attribute) >= kNumTextures)
        return false;
    // The script receives the id of the registered string, not the text; on a false return above,
    // out is left as it was.
    out = GetScriptHost().RegisterStringLiteral(m_TextureNames[static_cast<u32>(attribute)].c_str());
    return true;
}

bool ModuleHudDeeds::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleHudDeedsSet"))
        return ModuleKyvScreenBase::SetKilnishModuleData(typeHash, attribute, value);
    if (attribute < 0 || static_cast<u32>(attribute) >= kNumTextures)
        return false;
    // A script's id that names no string changes nothing.
    const IScriptHost& scripts = GetScriptHost();
    if (!scripts.HasStringLiteral(value))
        return false;
    // Only the name changes here. The handles in use stay until RegisterReplacementTextures runs
    // again.
    m_TextureNames[static_cast<u32>(attribute)] = scripts.GetStringLiteral(value);
    return true;
}

void ModuleHudDeeds::OpenScreen() const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "OpenScreenAsset", "%d", 0);
}

void ModuleHudDeeds::OpenScreenSpeedDieCallout() const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "OpenScreenAsset", "%d", 1);
}

void ModuleHudDeeds::HideHudDeed()
{
    // Without this, ShowHudDeed would take the closed square for the one showing and refuse to
    // open it again.
    m_CurrentTileId = kNoTile;
    CloseScreen();
    isUp = false;
}

void ModuleHudDeeds::ShowHudDeed(u32 tileId, bool useSpeedDieCallout)
{
    // Repeated requests for the same square end here, so the movie isn't refilled or reopened.
    if (tileId == m_CurrentTileId)
        return;
    Tenz::cTQCGameState* game = Game();
    // The range is checked before the lookup. A number of 40 or more leads to the return below,
    // which leaves a card already showing in place.
    const cTQTile* tile = game != nullptr && tileId < static_cast<u32>(kSquaresAround)
                              ? game->GetTile(static_cast<s32>(tileId))
                              : nullptr;
    // No such square in play: nothing to show.
    if (tile == nullptr)
        return;
    // This must come before the two assignments below, since HideHudDeed resets both fields.
    if (isUp)
        HideHudDeed();
    isUp = true;
    m_CurrentTileId = tileId;

    const s32 from = CurrentPlayerSquare(*game);
    const s32 square = static_cast<s32>(tile->GetTileID());
    // Counts forward around the board: from 5 to 12 is 7, and from 35 to 5 is 5 + 40 - 35 = 10.
    // The player's own square gives a full lap of 40, not 0.
    const s32 dieRoll = square > from ? square - from : square + kSquaresAround - from;
    const cTenuraProfile::ClassicRuleSet* rules = game->GetRuleSet();
    char16_t information[kDeedChars] = {};
    s32 owned = 0;
    s32 housesToHotel = 0;
    if (tile->GetType() == eTT_Property)
    {
        const auto& property = static_cast<const cTQPropertyTile&>(*tile);
        housesToHotel = HotelLevel(property) - 1;
        bool doubled = false;
        if (const Tenz::cTQPlayerState* owner = property.GetOwner())
        {
            doubled = RentDoubled(property, *owner);
            const s32 id = owner->GetPlayerID();
            // The movie gets an owner line only for ids 0 to 3; with another owner the card counts
            // as not owned.
            if (id >= 0 && id <= 3)
            {
                UIScreenManager::CallKyvFunctionMultiArgFormat(
                    kScreenId, "SetOwnerData", "%d%L%d", id, owner->GetName(),
                    static_cast<int>(OwnerLevel(property, *owner)));
                owned = 1;
            }
        }
        FormatDeedBuildingCosts(property, information);
        // The first rent is the rent line: a street's headed, and marked when doubled.
        DeedRents texts = FormatDeedRents(property);
        if (doubled)
            Append(texts.line, DeedRents::kLineChars, kRentDoubled);
        // A reference into texts, which must outlive the call below. The first entry isn't used
        // because texts.line takes its place.
        const MoneyText(&rents)[cTQPropertyTile::kNumLevels] = texts.rents;
        SendValues(property.m_Value, property.m_MortgageValue,
                   {texts.line, rents[1].text, rents[2].text, rents[3].text, rents[4].text, rents[5].text});
    }
    else if (tile->GetType() == eTT_Go || tile->GetType() == eTT_Free || tile->GetType() == eTT_Tax)
    {
        const s64 value = DeedSquareValue(*game, rules, *tile);
        // A free square has no owner; here the flag tells the movie that there is money on it.
        if (tile->GetType() == eTT_Free && value > 0)
            owned = 1;
        const MoneyText none = FormatMoney(0);
        SendValues(value, 0, {none.text, none.text, none.text, none.text, none.text, none.text});
    }
    // Sent for each type of square; one that is neither property, Go, free nor tax arrives with
    // empty information and zeros for owned and housesToHotel.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPropertyData", "%d%L%L%d%d%d", square,
                                                   tile->GetName(), information, owned, dieRoll,
                                                   housesToHotel);
    // Opening comes last, when the movie already has the card's data.
    if (useSpeedDieCallout)
        OpenScreenSpeedDieCallout();
    else
        OpenScreen();
}

} // namespace Entities

namespace Mirel::UI
{

void UIHudDeeds::Initialize()
{
    // Static, so the table outlasts this call. The names are those the movie calls, and
    // ScreenIsClosed is bound to this screen's id.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<Entities::ModuleHudDeeds::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIHudDeeds::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIHudDeeds>();
}

} // namespace Mirel::UI
