/*
 * Generates the assembler text of a movie whose init actions define a family of filter classes,
 * and renders the assembled files as C++ arrays. Classes supplies a table, FiltersMovie turns its
 * rows into exported sprites with one init action each, and InitAction joins the text made by
 * Package, ClassObject and Member. The snippets share one operand stack: Package and ClassObject
 * each leave one object on top for the text appended after them. Row order matters, because the
 * rows marked derived extend BitmapFilter, the first row.
 */
#include "tools/writers/KyvFiltersMovie.h"

#include <cstdio>

#include "uiruntime/Movie/KyvMovieLayout.h"

namespace KyvAsm
{

namespace
{

struct Param
{
    const char* name;
    // Stored as it stands: when Member takes the default it jumps past the clamp, the mask and the
    // modulo, so a default has to lie in range already.
    const char* fallback; // a Push item, or "" for the identity matrix
    // A range needs both ends, since Member tests only high and then reads low as well.
    const char* low;      // range, or null
    const char* high;
    int kind = 0; // 1 colour (low 24 bits), 2 angle (modulo 360)
};

struct ClassDef
{
    const char* package; // "kyvui.filters"
    const char* name;
    int filterType; // -1: none (the base classes)
    bool derived;
    std::vector<Param> params;
    int clone; // 0 undefined, 1 with its members, 2 with no arguments
};

// FiltersMovie gives row i the id i + 1 and loops to a literal 11, so adding a row also means
// raising that bound and the count passed to NewMovie.
std::vector<ClassDef> Classes()
{
    const Param colour{"color", "16711680", nullptr, nullptr, 1};
    return {
        {"kyvui.filters", "BitmapFilter", -1, false, {}, 0},
        {"kyvui.filters",
         "GlowFilter",
         2,
         true,
         {colour,
          {"alpha", "1", "0", "1"},
          {"blurX", "6", "0", "255"},
          {"blurY", "6", "0", "255"},
          {"strength", "2", "0", "255"},
          {"quality", "1", "0", "15"},
          {"inner", "false", nullptr, nullptr},
          {"knockout", "false", nullptr, nullptr}},
         1},
        {"kyvui.filters", "GradientGlowFilter", 4, true, {}, 2},
        {"kyvui.filters", "DisplacementMapFilter", 8, true, {}, 2},
        {"kyvui.filters",
         "BlurFilter",
         1,
         true,
         {{"blurX", "4", "0", "255"}, {"blurY", "4", "0", "255"}, {"quality", "1", "0", "15"}},
         1},
        {"kyv.effects", "Specular", -1, false, {}, 2},
        {"kyvui.filters", "BevelFilter", 3, true, {}, 2},
        {"kyvui.filters", "ConvolutionFilter", 5, true, {}, 2},
        {"kyvui.filters",
         "DropShadowFilter",
         0,
         true,
         {{"distance", "4", nullptr, nullptr},
          {"angle", "45", nullptr, nullptr, 2},
          {"color", "0", nullptr, nullptr, 1},
          {"alpha", "1", "0", "1"},
          {"blurX", "4", "0", "255"},
          {"blurY", "4", "0", "255"},
          {"strength", "1", "0", "255"},
          {"quality", "1", "0", "15"},
          {"inner", "false", nullptr, nullptr},
          {"knockout", "false", nullptr, nullptr},
          {"hideObject", "false", nullptr, nullptr}},
         1},
        {"kyvui.filters", "GradientBevelFilter", 7, true, {}, 2},
        {"kyvui.filters", "ColorMatrixFilter", 6, true, {{"matrix", "", nullptr, nullptr}}, 1},
    };
}

std::string Quote(const std::string& s)
{
    return "\"" + s + "\"";
}

// Pushes _global, then each package member in turn: the package object.
std::string Package(const std::string& package)
{
    std::string out = "PushGlobalVariable\n";
    std::size_t p = 0;
    while (p <= package.size())
    {
        const std::size_t dot = package.find('.', p);
        const std::string part = package.substr(p, dot == std::string::npos ? std::string::npos : dot - p);
        out += "Push " + Quote(part) + "\nGetMember\n";
        if (dot == std::string::npos)
            break;
        p = dot + 1;
    }
    return out;
}

std::string ClassObject(const ClassDef& c)
{
    return Package(c.package) + "Push " + Quote(c.name) + "\nGetMember\n";
}

// One member of the constructor: the argument, its default when it equals
// undefined, clamped to its range, as a colour or an angle.
std::string Member(const Param& p, int k)
{
    // Labels share one namespace in a stream, function bodies included, so the parameter's index
    // keeps given, low and set apart: the second parameter uses given1, low1 and set1.
    const std::string n = std::to_string(k);
    // The object and the member name wait under the value until the final SetMember takes all
    // three, so each path in between must leave exactly one value above them.
    std::string out = "Push \"this\"\nGetVariable\nPush " + Quote(p.name) + "\n";
    out += "Push " + Quote(p.name) + "\nGetVariable\nPushUndefined\nEquals2\nBranchIfFalse given" + n + "\n";
    if (std::string(p.fallback).empty())
    {
        // A new 20-element identity 4 x 5 matrix.
        out += "Push";
        // InitArray takes element 0 from nearest the top, just below the count, so i runs
        // downwards. The ones belong at row r, column r, which is 5r + r: 0, 6, 12 and 18.
        // Counting upwards would put them at 1, 7, 13 and 19.
        for (int i = 19; i >= 0; --i)
            out += (i == 0 || i == 6 || i == 12 || i == 18) ? " 1" : " 0";
        out += " 20\nInitArray\n";
    }
    else
        out += "Push " + std::string(p.fallback) + "\n";
    out += "BranchAlways set" + n + "\ngiven" + n + ":\nPush " + Quote(p.name) + "\nGetVariable\n";
    if (p.high)
    {
        // Each comparison uses up the duplicate and leaves the value. With the range 0 to 255, 300
        // is popped and replaced by 255, -5 goes on to low and becomes 0, and 6 reaches set
        // unchanged.
        out += "PushDuplicate\nPush " + std::string(p.high) + "\nGreater\nBranchIfFalse low" + n + "\n";
        out += "Pop\nPush " + std::string(p.high) + "\nBranchAlways set" + n + "\n";
        out += "low" + n + ":\nPushDuplicate\nPush " + std::string(p.low) + "\nLessThan2\nBranchIfFalse set" +
               n + "\nPop\nPush " + std::string(p.low) + "\n";
    }
    // Clamped values can jump to set past this mask and the modulo, which works because no row
    // gives a parameter both a range and a kind. 0xFF123456 is stored as 0x123456, and an angle of
    // 405 as 45.
    if (p.kind == 1)
        out += "Push 16777215\nBitAnd\n";
    if (p.kind == 2)
        out += "Push 360\nModulo\n";
    return out + "set" + n + ":\nSetMember\n";
}

std::string InitAction(const ClassDef& c)
{
    std::string out;
    // The package objects along the path, made when missing.
    const std::string package = c.package;
    std::size_t dot = package.find('.');
    // Exactly two path parts are handled; a deeper path would leave a dot inside the second name.
    const std::string parts[2] = {package.substr(0, dot), package.substr(dot + 1)};
    for (int i = 0; i < 2; ++i)
    {
        const std::string parent = i == 0 ? "PushGlobalVariable\n" : Package(parts[0]);
        const std::string n = std::to_string(i);
        // The object is made only when the lookup gives nothing, so a package that already holds
        // classes is not overwritten by the next class's init action.
        out += parent + "Push " + Quote(parts[i]) + "\nGetMember\nNot\nBranchIfFalse has" + n + "\n";
        out +=
            parent + "Push " + Quote(parts[i]) + "\nPush 0 \"Object\"\nNewObject\nSetMember\nhas" + n + ":\n";
    }
    // An existing class is never replaced.
    out += ClassObject(c) + "Not\nBranchIfFalse done\n";
    // The constructor.
    out += Package(c.package) + "Push " + Quote(c.name) + "\nDefineFunction \"\"";
    for (const Param& p : c.params)
    {
        out += ' ';
        out += Quote(p.name);
    }
    out += " {\n";
    // With an undefined method name CallMethod calls the object itself, here the super constructor
    // with 0 arguments. Pop drops its result to keep the stack level.
    if (c.derived)
        out += "Push 0 \"super\"\nGetVariable\nPushUndefined\nCallMethod\nPop\n";
    if (c.filterType >= 0)
        out += "Push \"this\"\nGetVariable\nPush \"filterType\" " + std::to_string(c.filterType) +
               "\nSetMember\n";
    for (std::size_t k = 0; k < c.params.size(); ++k)
        out += Member(c.params[k], static_cast<int>(k));
    out += "}\nSetMember\n";
    // Extends gives the class a new prototype object, so it has to run after the constructor is
    // stored and before clone is added; a clone set earlier would be lost.
    if (c.derived)
        out += ClassObject(c) + Package("kyvui.filters") + "Push \"BitmapFilter\"\nGetMember\nExtends\n";
    // prototype.clone.
    out += ClassObject(c) + "Push \"prototype\"\nGetMember\nPush \"clone\"\nDefineFunction \"\" {\n";
    if (c.clone == 0)
        out += "PushUndefined\nReturn\n";
    else
    {
        const std::size_t nArgs = c.clone == 1 ? c.params.size() : 0;
        // Arguments go on the stack last to first. BlurFilter pushes quality, blurY and blurX,
        // then the count 3.
        for (std::size_t k = nArgs; k-- > 0;)
            out += "Push \"this\"\nGetVariable\nPush " + Quote(c.params[k].name) + "\nGetMember\n";
        out += "Push " + std::to_string(nArgs) + "\n" + Package(c.package) + "Push " + Quote(c.name) +
               "\nNewMethod\nReturn\n";
    }
    out += "}\nSetMember\n";
    // ASSetPropFlags(prototype, null, 1).
    out += "Push 1\nPushNULL\n" + ClassObject(c) +
           "Push \"prototype\"\nGetMember\nPush 3 \"ASSetPropFlags\"\nCallFunction\nPop\n";
    return out + "done:\nEnd\n";
}

} // namespace

Movie FiltersMovie()
{
    Movie m = NewMovie(12);
    Frame frame;
    frame.push_back(Control::Background(0xFFFFFFFFu));
    std::string script;
    for (int i = 1; i <= 9; ++i)
        script += "Push \"KyvMovieNativeFilter" + std::to_string(i) + "\"\nDefineLocal2\n";
    script += "Push \"KyvEffect1\"\nDefineLocal2\nEnd\n";
    frame.push_back(Control::DoAction(script));
    const std::vector<ClassDef> classes = Classes();
    for (u32 id = 1; id <= 11; ++id)
    {
        const ClassDef& c = classes[id - 1];
        m.characters[id].kind = KyvLayout::kSprite;
        m.exports.push_back({std::string("__Packages.") + c.package + "." + c.name, id});
        frame.push_back(Control::InitAction(id, InitAction(c)));
    }
    m.characters[0].frames = {frame};
    return m;
}

std::string FiltersMovieSource(const std::vector<u8>& image, const std::vector<u8>& consts)
{
    std::string out = "// The built-in filters movie, as assembled from tools/writers/KyvFiltersMovie.cpp\n"
                      "// (kyv-filters-movie writes this file).\n"
                      "#include \"uiruntime/Movie/KyvFiltersMovie.h\"\n";
    const auto array = [&](const char* name, const std::vector<u8>& bytes)
    {
        out += "\nalignas(4) const u8 " + std::string(name) + "[" + std::to_string(bytes.size()) + "] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            // An entry such as 0x0a with its comma takes five characters and the terminator, so
            // eight bytes are enough for any u8.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
            out += (i % 16 == 0 ? "\n    " : " ") + std::string(hex);
        }
        out += "\n};\n";
    };
    array("g_arrFiltersKyvFile", image);
    array("g_arrFiltersConstFile", consts);
    out += "\nconst u32 g_nFiltersKyvFileSize = sizeof g_arrFiltersKyvFile;\n"
           "const u32 g_nFiltersConstFileSize = sizeof g_arrFiltersConstFile;\n";
    return out;
}

} // namespace KyvAsm
