/*
 * Answers the script calls made on the "system" object. Initialize binds the names in
 * kSystemMethods to free functions, which read their arguments from the running call and wrap the
 * result as a script value. Calls with nothing to report answer undefined. Most answers come from
 * the locale, the screen or the movie manager at the time of the call, and nothing is cached here.
 */
#include "ui/KyvSystem.h"

#include <cstring>
#include <iterator>

#include "foundation/language/Language.h"
#include "shadercore/Screen.h"
#include "text/Locale.h"
#include "ui/KyvManager.h"
#include "ui/KyvScreen.h"
#include "ui/KyvTick.h"
#include "ui/ScreenNatives.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace Mirel::Kyv
{

namespace
{

using UI::ScreenNatives::Undefined;

KyvValue* Answer(bool value)
{
    return KyvBoolean::Create(value);
}

// The argument is read and dropped; the script gets undefined back.
KyvValue* Failure(KyvValue*, int)
{
    static_cast<void>(KyvSystem::TextArgument(0));
    return Undefined();
}

KyvValue* Tick(KyvValue*, int)
{
    static_cast<void>(QXS::SendMsg(KyvTickMessage()));
    return Undefined();
}

// The temporary text lives until the end of the full expression, so the pointer from c_str holds
// for the whole call but must not be kept after it. The script hears true when a screen was found
// for the name.
KyvValue* LoadComplete(KyvValue*, int)
{
    return Answer(KyvScreen::OnLoadComplete(KyvSystem::TextArgument(0).c_str()) != nullptr);
}

KyvValue* PlaySoundRequest(KyvValue*, int)
{
    return Answer(KyvScreen::OnPlaySoundRequest(KyvSystem::TextArgument(0).c_str(),
                                                KyvSystem::TextArgument(1).c_str()) != nullptr);
}

// Falls back to undefined when the string value cannot be made.
KyvValue* LanguageCodeMethod(KyvValue*, int)
{
    KyvString* code = KyvString::Create(KyvSystem::LanguageCode());
    return code != nullptr ? code : Undefined();
}

// One body for the platform questions whose answer is fixed at build time; each table row picks
// its value.
template <bool Value> KyvValue* Constant(KyvValue*, int)
{
    return Answer(Value);
}

KyvValue* IsEuSku(KyvValue*, int)
{
    return Answer(KESTRA::Modules::Locale::IsEuropeanProduct());
}

KyvValue* IsEnglishMethod(KyvValue*, int)
{
    return Answer(KyvSystem::IsEnglish(KyvSystem::LanguageCode()));
}

KyvValue* IsWideScreen(KyvValue*, int)
{
    return Answer(KESTRA::System::GetScreenAspectRatio() == 1);
}

// Without a movie manager the answer is false.
KyvValue* UseMouse(KyvValue*, int)
{
    const KyvManager* manager = KyvManager::GetSingleton();
    return Answer(manager != nullptr && manager->UseMousePointer());
}

// Both arguments are converted before the target is checked, and the script gets undefined whether
// or not a target is set.
KyvValue* CallFunction(KyvValue*, int)
{
    const s32 a = KyvExtObject::GetParam(0)->toInteger();
    const s32 b = KyvExtObject::GetParam(1)->toInteger();
    if (KyvSystem::m_KyvCallbackFunction != nullptr)
        KyvSystem::m_KyvCallbackFunction(a, b);
    return Undefined();
}

// The constructor hands kMethods to the base class, so a row added here needs that constant raised
// too; the assert below stops the build when they differ.
constexpr UI::ScreenNatives::Native kSystemMethods[] = {
    {"Failure", &Failure},
    {"Tick", &Tick},
    {"LoadComplete", &LoadComplete},
    {"PlaySoundRequest", &PlaySoundRequest},
    {"LanguageCode", &LanguageCodeMethod},
    {"IsPS3", &Constant<false>},
    {"IsXBox360", &Constant<false>},
    {"IsPC", &Constant<false>},
    {"IsConsole", &Constant<true>},
    {"IsEuSku", &IsEuSku},
    {"IsEnglish", &IsEnglishMethod},
    {"IsWideScreen", &IsWideScreen},
    {"UseMouse", &UseMouse},
    {"CallFunction", &CallFunction},
};
static_assert(std::size(kSystemMethods) == KyvSystem::kMethods);

} // namespace

void KyvSystem::Initialize()
{
    UI::ScreenNatives::SetFunctions(*this, kSystemMethods);
}

bool KyvSystem::RegisterExtension()
{
    KyvSystem* system = new KyvSystem();
    return system != nullptr && KyvRegisterExtension(system);
}

JxStringC KyvSystem::TextArgument(long index)
{
    JxStringC text;
    // A failed conversion may leave something in text, so it is set to the empty string again.
    if (!GetParam(index)->toString(text))
        text = JxStringC("");
    return text;
}

// The pointer is the locale's own, not a copy; callers here use it at once.
const char* KyvSystem::LanguageCode()
{
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    const char* code = locale != nullptr ? locale->Language()->Get() : nullptr;
    return code != nullptr ? code : "";
}

bool KyvSystem::IsEnglish(const char* code)
{
    return code != nullptr && (std::strcmp(code, KESTRA::Modules::gpEnglishUS) == 0 ||
                               std::strcmp(code, KESTRA::Modules::gpEnglish) == 0);
}

} // namespace Mirel::Kyv
