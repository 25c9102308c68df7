// What the sample disc's game flow needs beside the flow scripts: the front
// end's catalogue (a board-register entity per board chapter it offers, a
// token-register entity per token, read by the game launcher when the front
// end loads) and the tokens' packs the launcher streams when a game starts.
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

} // namespace MkDisc
