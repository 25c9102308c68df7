// Blueprint and placed-entity files from arbitrary bytes: the input is split
// into a blueprint image and a placed-entity image (the first two bytes give
// the first one's length), each handed to its handler's Init and, when taken,
// to DeInit, over test module types with one attribute per data-file type,
// the input, remap and cursor modules and the game screens' modules (the deed
// viewer's texture names among them).
#include <cstddef>
#include <cstdint>

#include "fuzz/BlueprintFuzzSupport.h"
#include "input/game/InputModules.h"
#include "registration/Registration.h"
#include "tests/entities/BlueprintTestTypes.h"
#include "ui/ScreenModuleTypes.h"

namespace
{

Entities::ManagerEntity* Manager()
{
    static Entities::ManagerEntity* s_Manager = []
    {
        Entities::InstallInputModuleTypes();
        Entities::InstallScreenModuleTypes();
        Registration::RegisterAll();
        BlueprintTestTypes::LinkBlueprintTestTypes();
        return BlueprintFuzz::OpenManager();
    }();
    return s_Manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BlueprintFuzz::LoadSplitInput(*Manager(), data, size, [] {});
    return 0;
}
