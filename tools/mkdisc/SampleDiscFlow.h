// What the sample disc's game flow needs beside the flow scripts: the front
// end's catalogue (a board-register entity per board chapter it offers, a
// token-register entity per token, read by the game launcher when the front
// end loads), the tokens' packs the launcher streams when a game starts, and
// the board chapter's world level, whose zone "Zone_World1" the game waits for
// before it plays.
#pragma once

#include <vector>

#include "tools/mkdisc/SampleDisc.h"
#include "tools/writers/BundleWriter.h"

namespace MkDisc
{

// The stream a token's pack is loaded from, and the disc files of the pack
// and of its English companion.
std::string TokenStreamName(const std::string& token);
std::string TokenPackFile(const std::string& token);
std::string TokenTextsFile(const std::string& token);

// The register entities of the source's boards and tokens (blueprints and
// placements), added to the front end's groups.
void AddRegisters(const Source& source, BundleWrite::Group& blueprints, BundleWrite::Group& entities);

// A pack per token: the token's entity (named as the token), and its texts in
// English (none yet).
void AddTokenPacks(const Source& source, std::vector<DiscFile>& out);

// The board chapter's visibility level: one zone, "Zone_World1", of one cell
// around the board.
BundleWrite::Group WorldLevel();

inline constexpr const char* kWorldZoneName = "Zone_World1";
inline constexpr const char* kWorldLevelName = "TenuraBL";

} // namespace MkDisc
