// A bound call: an object and one of its member functions (or a free function
// with a context pointer), called later with one argument.
//
// A delegate holds no allocation and does not own its object; the object must
// outlive every call. An unbound delegate does nothing when called and answers
// a value-initialised result.
#pragma once

namespace Delegates
{

template <typename Arg, typename Result> class Delegate1
{
public:
    Delegate1() = default;

    template <typename T, Result (T::*Method)(Arg)> static Delegate1 FromMethod(T* object)
    {
        Delegate1 d;
        d.m_pObject = object;
        d.m_pStub = [](void* o, Arg a) -> Result { return (static_cast<T*>(o)->*Method)(a); };
        return d;
    }

    static Delegate1 FromFunction(Result (*function)(void* context, Arg), void* context)
    {
        Delegate1 d;
        d.m_pObject = context;
        d.m_pStub = function;
        return d;
    }

    [[nodiscard]] bool IsBound() const { return m_pStub != nullptr; }

    Result operator()(Arg a) const
    {
        if (m_pStub == nullptr)
            return Result();
        return m_pStub(m_pObject, a);
    }

private:
    void* m_pObject = nullptr;
    Result (*m_pStub)(void*, Arg) = nullptr;
};

} // namespace Delegates
