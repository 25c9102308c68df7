// Demo UI movies with their unit sets, for kyv-view, the picture goldens and
// the fuzz corpus: coloured shapes, nested rotated sprites, a clip layer, a
// script mask, morphs, static text, a menu of buttons, a loader, a timeline
// that loops and seeks, and text fields. Each is on a 640 x 480 stage, one frame but for the
// timeline's three.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"

namespace KyvDemo
{

struct Demo
{
    std::string name;
    std::string about;
    KyvAsm::Movie movie;
    std::vector<KyvUnits::Unit> units;
    // Script masks the player links after loading (instance names on the
    // movie's level): the masked clip, then its mask.
    std::vector<std::pair<std::string, std::string>> masks;
    // The other demos its scripts may load by name (registered with it).
    std::vector<std::string> loads;
    // The files it reads from the disc folder: path in the folder, contents.
    std::vector<std::pair<std::string, std::string>> files;
};

const std::vector<Demo>& Demos();
// The demo of that name, or null.
const Demo* Find(const std::string& name);

} // namespace KyvDemo
