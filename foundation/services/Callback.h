// Plain callbacks: a function and the context it is called with.
//
// Callback0 calls function(context); Callback1<T> calls function(context, value).
// A new callback holds a do-nothing function and a null context, so calling it
// is always safe.
#pragma once

struct Callback0
{
    using Function = void (*)(void* context);

    Function function;
    void* context;

    static void NullFunc(void* /*context*/) {}

    Callback0() : function(&NullFunc), context(nullptr) {}
    Callback0(Function fn, void* ctx) : function(fn), context(ctx) {}

    void operator()() const { function(context); }
};

template <typename T> struct Callback1
{
    using Function = void (*)(void* context, T value);

    Function function;
    void* context;

    static void NullFunc(void* /*context*/, T /*value*/) {}

    Callback1() : function(&NullFunc), context(nullptr) {}
    Callback1(Function fn, void* ctx) : function(fn), context(ctx) {}
    Callback1(const Callback1&) = default;
    Callback1& operator=(const Callback1&) = default;

    void operator()(T value) const { function(context, value); }
};
