/*
 * Turns the board and token pieces of a read source into bundle assets, in the order of m_Pieces.
 * AddRegisters appends to groups the caller owns, while AddTokenPacks makes finished files with
 * groups of its own. Both go through Place, which pairs a blueprint with its placement. The token
 * path helpers tie the two together: a register entity carries the stream name, and the pack is
 * written under the matching file name.
 */
#include "tools/mkdisc/SampleDiscFlow.h"

#include <cctype>

#include "tools/writers/BlueprintWriter.h"
#include "tools/writers/BoardFilesWriter.h"

namespace MkDisc
{

namespace
{

// The cast to unsigned char matters for bytes above 0x7F: std::tolower is undefined for negative
// values other than EOF.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Both assets are built from the one name, so a placement and its blueprint cannot drift apart.
void Place(const std::string& name, const BlueprintWrite::Image& blueprint, BundleWrite::Group& blueprints,
           BundleWrite::Group& entities)
{
    blueprints.assets.push_back({name + ".Blueprint", "Blueprint", blueprint});
    entities.assets.push_back({name + ".Construct", "Construct", BlueprintWrite::Cont(name, name, {}, {})});
}

} // namespace

std::string TokenStreamName(const std::string& token)
{
    return "Tokens/" + token + ".str";
}

// Must stay in step with TokenStreamName: a token "Ab" streams as "Tokens/Ab.str" and is stored as
// "tokens/ab.rpk". Token names therefore have to differ by more than case, or two packs get one
// path.
std::string TokenPackFile(const std::string& token)
{
    return "tokens/" + Lower(token) + ".rpk";
}

std::string TokenTextsFile(const std::string& token)
{
    return "tokens/" + Lower(token) + "/en-us.rpk";
}

void AddRegisters(const Source& source, BundleWrite::Group& blueprints, BundleWrite::Group& entities)
{
    using BoardFiles::Str;
    for (const Piece& piece : source.m_Pieces)
    {
        if (piece.kind == Piece::kBoard)
        {
            // The callback picks texts by position, so the order of this list and the text[]
            // numbers must change together.
            const BlueprintWrite::Image blueprint = BoardFiles::WithTexts(
                {piece.text.c_str(), piece.chapter.c_str(), piece.name.c_str()},
                [&](const std::vector<u32>& text)
                {
                    return BlueprintWrite::Blup(
                        piece.name + "_Register", {},
                        {{"BlueprintModuleRegisterBoard",
                          1,
                          {Str("DisplayName", text[0]), Str("StreamName", text[1]), Str("BoardName", text[2]),
                           BoardFiles::Bool("IsClassicBoard", true)}}});
                });
            // The suffix keeps this entity's name apart from the token's own, which AddTokenPacks
            // places under the plain name.
            Place(piece.name + "_Register", blueprint, blueprints, entities);
        }
        else if (piece.kind == Piece::kToken)
        {
            const std::string stream = TokenStreamName(piece.name);
            const BlueprintWrite::Image blueprint =
                BoardFiles::WithTexts({piece.name.c_str(), piece.text.c_str(), stream.c_str()},
                                      [&](const std::vector<u32>& text)
                                      {
                                          return BlueprintWrite::Blup(
                                              piece.name + "_Register", {},
                                              {{"BlueprintModuleRegisterToken",
                                                1,
                                                {Str("TokenEntityName", text[0]), Str("DisplayName", text[1]),
                                                 Str("StreamName", text[2])}}});
                                      });
            Place(piece.name + "_Register", blueprint, blueprints, entities);
        }
    }
}

void AddTokenPacks(const Source& source, std::vector<DiscFile>& out)
{
    for (const Piece& piece : source.m_Pieces)
    {
        if (piece.kind != Piece::kToken)
            continue;
        // Fresh groups for each token, so a pack holds that token's entity alone.
        BundleWrite::Group blueprints{"Blueprint", 16, {}};
        BundleWrite::Group entities{"Construct", 16, {}};
        Place(piece.name, BlueprintWrite::Blup(piece.name, {}, {}), blueprints, entities);
        out.push_back(
            {TokenPackFile(piece.name), BundleWrite::Stored(BundleWrite::Write({blueprints, entities}))});
        // The group has no assets, yet the bundle is still written so that the file exists on the
        // disc.
        out.push_back(
            {TokenTextsFile(piece.name), BundleWrite::Stored(BundleWrite::Write({{"HAL", 16, {}}}))});
    }
}

} // namespace MkDisc
