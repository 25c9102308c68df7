// The objects new makes for the built-in class names, and the shutdown of
// the classes' shared methods.
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvObject/KyvTextField.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"

namespace
{

// Argument i (0 = argument 1, on top) when given, else null.
KyvValue* Given(s32 nParams, s32 i)
{
    // The count is tested before the stack is read, so an argument the script did not pass is
    // never fetched from entries below its own.
    return i < nParams ? KyvArg(i) : nullptr;
}

s32 IntOr(s32 nParams, s32 i, s32 otherwise)
{
    KyvValue* v = Given(nParams, i);
    return v ? v->toInteger() : otherwise;
}

} // namespace

// Class names match without regard to case. A null answer with bBuiltIn still true means that a
// known class failed to make its object, which a caller can thus tell from a name to look up
// elsewhere.
KyvObject* KyvCreateBuiltInObject(const JxStringC& name, KyvValue* pCurrentContext, KyvValue* pWith,
                                  s32 nParams, bool& bBuiltIn)
{
    bBuiltIn = true;
    KyvObject* o = nullptr;
    if (name.EqualNoCase("Sound"))
    {
        o = KyvSound::Create(pCurrentContext);
    }
    else if (name.EqualNoCase("String"))
    {
        JxStringC text;
        // Just a single argument is converted; with none or several the text stays as constructed.
        if (nParams == 1)
            KyvArg(0)->toString(text);
        o = KyvStringObject::Create(text);
    }
    else if (name.EqualNoCase("Date"))
    {
        // -1 doubles as the mark for a missing field, so a script that passes -1 itself gets the
        // host clock's value for that field.
        o = KyvDate::Create(IntOr(nParams, 0, -1), IntOr(nParams, 1, -1), IntOr(nParams, 2, -1),
                            IntOr(nParams, 3, -1), IntOr(nParams, 4, -1), IntOr(nParams, 5, -1),
                            IntOr(nParams, 6, -1));
    }
    else if (name.EqualNoCase("TextFormat"))
    {
        KyvValue* args[13] = {};
        for (s32 i = 0; i < 13; ++i)
            args[i] = Given(nParams, i);
        o = KyvTextFormat::Create(args);
    }
    else if (name.EqualNoCase("Color"))
    {
        KyvValue* target = Given(nParams, 0);
        if (target && target->isString())
        {
            // A string names its target by path, resolved here from the current context and the
            // with object, so Create receives the value found and not the text.
            JxStringC buf;
            const JxStringC* path = target->Get_ToString(buf);
            target = getObject(pCurrentContext, pWith, path);
        }
        o = KyvScriptColour::Create(target);
    }
    else if (name.EqualNoCase("Error"))
    {
        KyvValue* first = Given(nParams, 0);
        // The address of one local is enough for any nParams, since Create reads args[0] alone,
        // and that only when nParams is 1.
        o = KyvError::Create(&first, nParams);
    }
    else if (name.EqualNoCase("LoadVars"))
    {
        o = KyvLoadVars::Create();
    }
    else if (name.EqualNoCase("MovieClipLoader"))
    {
        o = KyvMovieClipLoader::Create();
    }
    else if (name.EqualNoCase("XML"))
    {
        // Declared outside the call because Create is handed a pointer into its text, which must
        // stay valid until Create returns. Anything but one string argument passes null instead.
        JxStringC source;
        KyvValue* text = nParams == 1 ? KyvArg(0) : nullptr;
        if (text && text->isString())
            text->toString(source);
        o = KyvXml::Create(text && text->isString() ? source.c_str() : nullptr);
    }
    else
    {
        bBuiltIn = false;
    }
    return o;
}

void KyvCleanBuiltInNativeFunctions()
{
    // String objects have no call here: they keep no method table and answer through the string
    // they wrap.
    KyvMathObj::CleanNativeFunctions();
    KyvKey::CleanNativeFunctions();
    KyvMouse::CleanNativeFunctions();
    KyvScriptColour::CleanNativeFunctions();
    KyvSound::CleanNativeFunctions();
    KyvError::CleanNativeFunctions();
    KyvDate::CleanNativeFunctions();
    KyvTextFormat::CleanNativeFunctions();
    KyvLoadVars::CleanNativeFunctions();
    KyvMovieClipLoader::CleanNativeFunctions();
    KyvXmlNode::CleanNativeFunctions();
    KyvCleanTextFieldNativeFunctions();
}
