// The script Array's methods and helpers for the code that makes arrays.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

// The shared method object by index (concat, join, pop, push, shift, unshift,
// reverse, sort, splice, slice, sortOn), made on first use; null without
// memory or for an index outside.
KyvNativeFunction* KyvArrayMethod(int index);
KyvNativeFunctionPtr KyvArrayMethodBody(int index);
int KyvArrayMethodCount();

// A new array of nElements values (null entries become undefined), each with
// a reference; null without memory.
KyvArray* KyvArrayFrom(int nElements, KyvValue** values);

// Appends the elements' texts with separator between them; an array met again
// on the way (one holding itself) adds nothing. False when memory ran out.
bool KyvArrayAppendText(const KyvArray* a, JxStringC& out, const JxStringC& separator);
