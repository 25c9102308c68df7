// One-instance bases of the managers and the framework services.
//
// A class derives from BasicSingleton<T> (managers) or Singleton<T> (framework
// services) and hands `this` to the base from its constructor; the base
// publishes it and clears the pointer again when the object is destroyed, so
// GetSingleton answers null before construction and after destruction. Only one
// instance exists at a time; a second one simply replaces the published pointer.
#pragma once

template <typename T> class BasicSingleton
{
public:
    static T* GetSingleton() { return ms_pInstance; }

    BasicSingleton(const BasicSingleton&) = delete;
    BasicSingleton& operator=(const BasicSingleton&) = delete;

protected:
    explicit BasicSingleton(T* instance) { ms_pInstance = instance; }
    ~BasicSingleton() { ms_pInstance = nullptr; }

    static inline T* ms_pInstance = nullptr;
};

template <typename T> class Singleton
{
public:
    static T* GetSingleton() { return ms_pInstance; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    explicit Singleton(T* instance) { ms_pInstance = instance; }
    ~Singleton() { ms_pInstance = nullptr; }

    static inline T* ms_pInstance = nullptr;
};
