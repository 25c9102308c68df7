// One-instance base of the managers and the framework services.
//
// A class derives from BasicSingleton<T> (managers) or Singleton<T> (framework
// services, which adds nothing) and hands `this` to the base from its
// constructor; the base publishes it, so GetSingleton answers null before
// construction. A second instance replaces the published pointer; an instance
// clears it when destroyed only while the pointer is its own, so destroying a
// replaced instance leaves its successor published.
//
// The pointer is published from the base constructor, before the derived
// object is built, and is a plain pointer: GetSingleton is for the thread that
// creates and destroys the instance (the main thread for every manager and
// service). Another thread hands its work to that thread instead.
#pragma once

template <typename T> class BasicSingleton
{
public:
    static T* GetSingleton() { return ms_pInstance; }

    BasicSingleton(const BasicSingleton&) = delete;
    BasicSingleton& operator=(const BasicSingleton&) = delete;

protected:
    explicit BasicSingleton(T* instance)
    {
        ms_pInstance = instance;
        ms_pOwner = this;
    }
    ~BasicSingleton()
    {
        if (ms_pOwner != this)
            return;
        ms_pInstance = nullptr;
        ms_pOwner = nullptr;
    }

private:
    static inline T* ms_pInstance = nullptr;
    // The base of the published instance: compared in the destructor, where the
    // derived object is already gone.
    static inline const BasicSingleton* ms_pOwner = nullptr;
};

// The framework services' name for the same base.
template <typename T> class Singleton : public BasicSingleton<T>
{
protected:
    explicit Singleton(T* instance) : BasicSingleton<T>(instance) {}
};
