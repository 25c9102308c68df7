// Writer of a board as blueprint files: one blueprint file per square,
// card and personality of a board's records (named by OrderedName), each with one board module whose
// attributes carry the record, written with the blueprint file writer. Colour-group lists are not written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "rules/state/TQBoardData.h"
#include "tools/writers/BlueprintWriter.h"

namespace BoardFiles
{

using namespace BlueprintWrite;

// The name of record i of a kind ('T' squares, 'C' cards, 'P' personalities):
// the kind and five decimal digits. Each digit sits in its own nibble of the
// name hash, so the hashes (the entity ids) ascend with i.
inline std::string OrderedName(char kind, u32 i)
{
    char name[8];
    std::snprintf(name, sizeof name, "%c%05u", kind, static_cast<unsigned>(i % 100000));
    return name;
}

inline Image S32(const std::string& name, s32 value)
{
    return Record(name, "S32", Words({static_cast<u32>(value)}));
}
inline Image F32(const std::string& name, f32 value)
{
    return Record(name, "FP32", Floats({value}));
}
// A text attribute: the offset of its text in the file (WithTexts).
inline Image Str(const std::string& name, u32 offset)
{
    return Record(name, "jxstl::string", Words({offset}));
}

// A file whose text attributes point at their texts, kept after the file's
// records: build makes the file from the texts' offsets (its size does not
// depend on them).
template <typename Build> Image WithTexts(const std::vector<const char*>& texts, Build build)
{
    std::vector<u32> offsets(texts.size(), 0);
    u32 at = static_cast<u32>(build(offsets).size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        offsets[i] = at;
        at += static_cast<u32>(Text(texts[i]).size());
    }
    Image out = build(offsets);
    for (const char* text : texts)
        Append(out, Text(text));
    return out;
}
inline Image Bool(const std::string& name, bool value)
{
    return Record(name, "bool", Image{0, 0, 0, static_cast<u8>(value ? 1 : 0)});
}

inline Image TileFile(const std::string& name, const Tenz::sTQTileData& t)
{
    return WithTexts(
        {t.m_TQTileDisplayName},
        [&](const std::vector<u32>& text)
        {
            return Blup(
                name, {},
                {{"BlueprintModuleTile",
                  1,
                  {S32("TQTileIndex", t.m_TQTileIndex), S32("TQTileType", t.m_TQTileType),
                   S32("TQTilePropertyTypes", t.m_TQTilePropertyTypes), S32("TQTileValue", t.m_TQTileValue),
                   S32("TQTileGroup", t.m_TQTileGroup), S32("TQTileAlternateExit", t.m_TQTileAlternateExit),
                   Str("TQTileDisplayName", text[0]), S32("TQTileMortgageValue", t.m_TQTileMortgageValue),
                   S32("TQTileRentNoHouse", t.m_TQTileRentNoHouse),
                   S32("TQTileRent1House", t.m_TQTileRent1House),
                   S32("TQTileRent2Houses", t.m_TQTileRent2Houses),
                   S32("TQTileRent3Houses", t.m_TQTileRent3Houses),
                   S32("TQTileRent4Houses", t.m_TQTileRent4Houses),
                   S32("TQTileRentHotel", t.m_TQTileRentHotel),
                   S32("TQTileUpgradeCost", t.m_TQTileUpgradeCost)}}});
        });
}

inline Image CardFile(const std::string& name, const Tenz::sTQCardData& c)
{
    return WithTexts({c.m_DescriptionString},
                     [&](const std::vector<u32>& text)
                     {
                         return Blup(
                             name, {},
                             {{"BlueprintModuleCard",
                               1,
                               {S32("DeckType", c.m_DeckType), S32("CardType", c.m_CardType),
                                S32("DialogCardType", c.m_DialogCardType), Str("DescriptionString", text[0]),
                                S32("Value", c.m_Value), S32("SecondaryValue", c.m_SecondaryValue)}}});
                     });
}

inline Image PersonalityFile(const std::string& name, const Tenz::sTQPersonalityData& p)
{
    return WithTexts({p.m_PersonalityName},
                     [&](const std::vector<u32>& text)
                     {
                         return Blup(
                             name, {},
                             {{"BlueprintModuleAIPersonality",
                               1,
                               {Str("PersonalityName", text[0]), F32("MistakeSizeEasy", p.m_MistakeSizeEasy),
                                F32("CashReserveDollars", p.m_CashReserveDollars),
                                Bool("SingleColorTenurist", p.m_SingleColorTenurist),
                                S32("PropertyCountGoal", p.m_PropertyCountGoal),
                                F32("TradePercentage", p.m_TradePercentage),
                                S32("TenuraBreakingDifficulty", p.m_TenuraBreakingDifficulty),
                                F32("PlayBalanceMultiplier", p.m_PlayBalanceMultiplier)}}});
                     });
}

struct File
{
    std::string name;
    Image image;
};

// Every record's file, squares first.
inline std::vector<File> Files(const Tenz::iTQBoardData& board)
{
    std::vector<File> files;
    for (u32 i = 0; i < board.GetTileCount(); ++i)
    {
        const std::string name = OrderedName('T', i);
        files.push_back({name, TileFile(name, board.GetTile(i))});
    }
    for (u32 i = 0; i < board.GetCardCount(); ++i)
    {
        const std::string name = OrderedName('C', i);
        files.push_back({name, CardFile(name, board.GetCard(i))});
    }
    for (u32 i = 0; i < board.GetPersonalityCount(); ++i)
    {
        const std::string name = OrderedName('P', i);
        files.push_back({name, PersonalityFile(name, board.GetPersonality(i))});
    }
    return files;
}

} // namespace BoardFiles
