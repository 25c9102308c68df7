// The game's entity input layer: the board game's three links from game
// actions to entity messages (join 6 -> 260, special abilities 4 -> 0 and
// 5 -> 1), and every input module's entity registered for 260 as well. A
// static module: the start-up's list of static modules places it, and its
// initialisation links it to the paused tick. Main thread only.
#pragma once

#include "input/game/ManagerEntityInput.h"

namespace Entities
{

class ManagerEntityInputProject final : public ManagerEntityInput
{
public:
    static ManagerEntityInputProject* GetSingleton();
    // The program's layer is the singleton; a test builds a fresh one to run
    // as a new program would.
    ManagerEntityInputProject();

    void SendEventToRegisteredEntities(EventState state, InputType::InputType type,
                                       PlayerNum player) override;
    void ModuleInputRegistrations(ModuleInput* module, RegistrationFunction f) override;

private:
    static ManagerEntityInputProject s_Singleton;
};

} // namespace Entities
