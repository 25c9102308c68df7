// Object creation and type tests shared by the opcodes and the natives.
#pragma once

class KyvValue;
class JxStringC;

// Creates an object of the class that szObject names, as new does: consumes
// nParams arguments from the value stack and answers the object holding one
// reference for the caller, or null (nothing made).
KyvValue* _createObject(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* szObject, int nParams,
                        bool bRunConstructor);

// The prototype of a constructor's member table, made (with the constructor
// as its super-constructor) when it has none yet; null without a table or
// memory.
KyvValue* KyvConstructorPrototype(KyvValue* ctor);

// True when pObject is an instance of the class pInterface (its prototype
// along the __proto__ chain, or an implemented interface).
bool isObjectOfType(KyvValue* pObject, KyvValue* pInterface);
