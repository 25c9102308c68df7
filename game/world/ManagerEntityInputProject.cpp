/*
 * Links three game inputs to entity messages when the layer is constructed, hands input events on
 * to the base layer, and registers input modules for the join message.
 */
#include "game/world/ManagerEntityInputProject.h"

#include "input/game/InputModules.h"

namespace Entities
{

ManagerEntityInputProject ManagerEntityInputProject::s_Singleton;

// The static instance runs this before main, so it must not rely on statics of other source files.
ManagerEntityInputProject::ManagerEntityInputProject()
{
    LinkMessage(InputType::INPUT_EZJOIN, KilnorMessage::MESSAGE_EZJOIN);
    LinkMessage(InputType::INPUT_SPECIAL_ABILITY_1, KilnorMessage::MESSAGE_SPECIAL_ABILITY_1);
    LinkMessage(InputType::INPUT_SPECIAL_ABILITY_2, KilnorMessage::MESSAGE_SPECIAL_ABILITY_2);
}

ManagerEntityInputProject* ManagerEntityInputProject::GetSingleton()
{
    return &s_Singleton;
}

void ManagerEntityInputProject::SendEventToRegisteredEntities(EventState state, InputType::InputType type,
                                                              PlayerNum player)
{
    ManagerEntityInput::SendEventToRegisteredEntities(state, type, player);
}

// The caller's f decides what is done with the registration; a null module is ignored.
void ManagerEntityInputProject::ModuleInputRegistrations(ModuleInput* module, RegistrationFunction f)
{
    if (module != nullptr)
        module->DoRegistration(f, KilnorMessage::MESSAGE_EZJOIN);
}

} // namespace Entities
