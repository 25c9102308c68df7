/*
 * Lets movies drive the screens: each named screen in the registry gets an object whose methods
 * forward to it. A shared list of the live objects links the two sides, and a value coming from a
 * movie counts as a screen only if it is found in that list. Methods called on something else, or
 * on an object whose screen has been forgotten, change nothing.
 */
#include "ui/KyvScreenObject.h"

#include <iterator>
#include <vector>

#include "ui/KyvScreen.h"
#include "ui/KyvSystem.h"
#include "ui/ScreenNatives.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace Mirel::Kyv
{

namespace
{

// A function-local static is built on first use, so the list is ready however early an object is
// constructed.
std::vector<KyvScreenObject*>& Objects()
{
    static std::vector<KyvScreenObject*> s_Objects;
    return s_Objects;
}

using UI::ScreenNatives::Undefined;

KyvScreen* Self(KyvValue* self)
{
    return KyvScreenObject::ScreenOf(self);
}

KyvValue* OpenChild(KyvValue*, int)
{
    return Undefined();
}

// Without options the target can come back here; a second argument replaces that default instead
// of adding to it. So (b) gives flags 1, (b, "inherit_controller") gives 4 and no way back, and a
// second argument that isn't text gives 0.
KyvValue* CloseAndOpen(KyvValue* self, int count)
{
    KyvScreen* screen = Self(self);
    KyvScreen* target = KyvScreenObject::ScreenOf(KyvExtObject::GetParam(0));
    if (screen == nullptr || target == nullptr || (count != 1 && count != 2))
        return Undefined();
    u32 flags = KyvScreen::kCloseKeepPredecessor;
    if (count == 2)
    {
        const KyvValue* options = KyvExtObject::GetParam(1);
        flags = options->GetKind() == KyvVFT_StringValue || options->GetKind() == KyvVFT_StringObject
                    ? KyvScreen::CloseAndOpenFlags(KyvSystem::TextArgument(1).c_str())
                    : 0;
    }
    screen->CloseAndOpen(target, flags);
    return Undefined();
}

// Closes with an unload and doesn't reopen the predecessor; Back is the call for that.
KyvValue* Close(KyvValue* self, int)
{
    if (KyvScreen* screen = Self(self))
        screen->Close(KyvScreen::kCloseUnload);
    return Undefined();
}

KyvValue* Back(KyvValue* self, int)
{
    if (KyvScreen* screen = Self(self))
        screen->Back();
    return Undefined();
}

// Answers false, not undefined, when self is no screen.
KyvValue* HasPredecessor(KyvValue* self, int)
{
    const KyvScreen* screen = Self(self);
    return KyvBoolean::Create(screen != nullptr && screen->HasPredecessor());
}

KyvValue* SetPredecessor(KyvValue* self, int)
{
    KyvScreen* screen = Self(self);
    KyvScreen* predecessor = KyvScreenObject::ScreenOf(KyvExtObject::GetParam(0));
    if (screen != nullptr && predecessor != nullptr)
        screen->SetPredecessor(predecessor);
    return Undefined();
}

// Finds the screen by the path in the argument, not by self, and lets it leave its stall. The
// movie gets that screen's object back, or undefined if the path or the object isn't found.
KyvValue* LoadComplete(KyvValue*, int)
{
    const KyvScreen* found = KyvScreen::OnLoadComplete(KyvSystem::TextArgument(0).c_str());
    // The null test matters: a forgotten object also holds a null screen and would otherwise match
    // a path nobody has.
    for (KyvScreenObject* object : Objects())
        if (found != nullptr && object->m_pScreen == found)
            return object;
    return Undefined();
}

constexpr UI::ScreenNatives::Native kScreenMethods[] = {
    {"OpenChild", &OpenChild},
    {"CloseAndOpen", &CloseAndOpen},
    {"Close", &Close},
    {"Back", &Back},
    {"HasPredecessor", &HasPredecessor},
    {"SetPredecessor", &SetPredecessor},
    {"LoadComplete", &LoadComplete},
};
// The constructor passes kMethods to the base as the method count, so a method added to the table
// must be counted there too.
static_assert(std::size(kScreenMethods) == KyvScreenObject::kMethods);

} // namespace

KyvScreenObject::KyvScreenObject(KyvScreen& screen) : KyvExtObject(kMethods), m_pScreen(&screen)
{
    Objects().push_back(this);
}

// Leaves the list, so a later value at the same address isn't taken for this object.
KyvScreenObject::~KyvScreenObject()
{
    std::vector<KyvScreenObject*>& objects = Objects();
    for (auto it = objects.begin(); it != objects.end(); ++it)
    {
        if (*it == this)
        {
            objects.erase(it);
            break;
        }
    }
}

const char* KyvScreenObject::GetName()
{
    return m_pScreen != nullptr ? m_pScreen->GetName() : "";
}

void KyvScreenObject::Initialize()
{
    UI::ScreenNatives::SetFunctions(*this, kScreenMethods);
}

// Compares addresses only and never reads through value, so null or a value of another kind simply
// gives null.
KyvScreen* KyvScreenObject::ScreenOf(const KyvValue* value)
{
    for (KyvScreenObject* object : Objects())
        if (object == value)
            return object->m_pScreen;
    return nullptr;
}

u32 KyvScreenObject::GetObjectCount()
{
    return static_cast<u32>(Objects().size());
}

// The objects stay listed, as a movie may still hold them; with a null screen their methods do
// nothing and GetName gives "".
void KyvScreenObject::Forget(const KyvScreen* screen)
{
    for (KyvScreenObject* object : Objects())
        if (object->m_pScreen == screen)
            object->m_pScreen = nullptr;
}

u32 KyvScreenObject::RegisterScreenObjects()
{
    u32 registered = 0;
    for (u32 i = 0; i < KyvScreen::GetScreenCount(); ++i)
    {
        KyvScreen* screen = KyvScreen::GetListedScreen(i);
        // GetName falls back to the parent's name, so this skips only screens that end up with no
        // name at all.
        if (screen->GetName()[0] == 0)
            continue;
        auto* object = new KyvScreenObject(*screen);
        if (object != nullptr && KyvRegisterExtension(object))
            ++registered;
    }
    return registered;
}

} // namespace Mirel::Kyv
