// Filter records of placed instances and the script objects made from them.
//
// A place control of a movie may carry filter records (kinds 0 to 7, fixed
// point, big-endian in the image); the display list turns each into an
// object of the matching kyvui.filters class when it places the instance, so
// scripts can read the clip's "filters" array. The classes come from the
// built-in filters movie (or from a movie that defines them first); before
// they exist no object is made. Nothing here draws a filter: the renderer
// only hands the objects to the host.
//
// Records live in validated images: the validator checked every record's
// size and each gradient record's colour and ratio arrays against the image.
// Reads still refuse anything outside console memory (a read answers 0, an
// array outside it reads as empty).
#pragma once

#include <span>

#include "platform/os/OSTypes.h"
#include "uiruntime/String/StringPool.h"

class KyvArray;
class KyvValue;

namespace KyvFilterHelper
{
// The signed upper 16 bits plus the lower 16 divided by 65535.
float Fixed16ToFloat(u32 v);
// The signed upper 8 bits plus the lower 8 divided by 255.
float Fixed8ToFloat(u16 v);
// A 16.16 angle in radians as degrees.
float Fixed16AngleToDegrees(u32 v);
// The alpha byte of an ARGB word as 0 to 1, and its RGB part.
float AlphaOf(u32 argb);
s32 ColourOf(u32 argb);
// The class name's string code for a record kind (SC_LAST for none).
StringCode GetFilterClassStringCode(u32 id);
} // namespace KyvFilterHelper

class KyvFilter
{
public:
    // The movie fix-up of one record at image offset filter: a gradient
    // record's colour and ratio offsets become addresses (base added; 0
    // stays 0), and back. Other kinds hold no offsets.
    static void Resolve(std::span<u8> image, u32 filter, u32 base);
    static void Unresolve(std::span<u8> image, u32 filter, u32 base);

    // The script object for the record at console address filter, its class
    // looked up by dotted name from scope; null for a kind without a class,
    // a class the scope does not define or cannot construct, or no memory.
    // The answer holds no reference.
    static KyvValue* CreateFilterObject(u32 filter, KyvValue* scope);

    // A new array of the elements' clones (each element's "clone" method
    // called; an element without one is taken as it is): what a clip's
    // "filters" member reads and stores, so scripts never edit the stored
    // objects in place. Null without memory.
    static KyvArray* CloneArray(const KyvArray* source);
};
