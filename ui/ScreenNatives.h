// What the game screens' movie-side objects share: reading a native's integer
// arguments and forwarding the call to the screen's one module (nothing when
// there is none), filling the object's member table and registering it.
// Main thread only.
#pragma once

#include <span>

#include "ui/UIScreenManager.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Mirel::UI::ScreenNatives
{

struct Native
{
    const char* name;
    KyvNativeFunctionPtr function;
};

// Argument i of the running native as an integer (0 for anything that is no
// number).
inline s32 IntArgument(long index)
{
    return KyvExtObject::GetParam(index)->toInteger();
}

inline KyvValue* Undefined()
{
    return KyvExtObject::GetUndefinedValue();
}

// A native the movie may call that does nothing here.
inline KyvValue* Nothing(KyvValue*, int)
{
    return Undefined();
}

// Calls Module::GetModule()'s Member with the first Arguments (0 to 2)
// integer arguments.
template <class Module, auto Member, int Arguments> KyvValue* Forward(KyvValue*, int)
{
    static_assert(Arguments >= 0 && Arguments <= 2);
    if (Module* module = Module::GetModule())
    {
        if constexpr (Arguments == 0)
            (module->*Member)();
        else if constexpr (Arguments == 1)
            (module->*Member)(IntArgument(0));
        else
            (module->*Member)(IntArgument(0), IntArgument(1));
    }
    return Undefined();
}

// "PlaySound": the UI sound the first argument names.
inline KyvValue* PlaySound(KyvValue*, int)
{
    UIScreenManager::PlaySound(IntArgument(0));
    return Undefined();
}

// "ScreenIsClosed": the screen's movie finished closing.
template <s32 Screen> KyvValue* ScreenIsClosed(KyvValue*, int)
{
    UIScreenManager::SetUiScreenFinishedClosing(Screen);
    return Undefined();
}

inline void SetFunctions(KyvExtObject& object, std::span<const Native> natives)
{
    for (const Native& native : natives)
        static_cast<void>(
            object.SetFunction(native.name, KyvExtObject::CreateNewKyvFunction(native.function)));
}

// Makes the object and registers it with the running movie runtime; false
// when the runtime refuses it or has no memory for it.
template <class Object> bool RegisterExtension()
{
    Object* object = new Object();
    return object != nullptr && KyvRegisterExtension(object);
}

} // namespace Mirel::UI::ScreenNatives
