// How report classes declare their class information and their stored
// fields.
#pragma once

#include "rpPropInfo.h"

#include <type_traits>

// Every class with a property table declares these two.
#define RP_CLASS_INFO                                                                                        \
public:                                                                                                      \
    static const TrpClassInfo& StaticClassInfo();                                                            \
    const TrpClassInfo& ClassInfo() const override                                                           \
    {                                                                                                        \
        return StaticClassInfo();                                                                            \
    }

// What dynamic_cast<T*> answers, from the class tables: the engine asks it
// of every object of every band it places, and a dynamic_cast that fails
// walks the whole hierarchy comparing type names. T declares its own class
// information; otherwise every object of its parent class would pass.
template <class T, class U> T* rpAs(U* Obj)
{
    using C = std::remove_const_t<T>;
    static_assert(std::is_same_v<decltype(&C::ClassInfo), const TrpClassInfo& (C::*)() const>,
        "T declares RP_CLASS_INFO");
    return Obj && Obj->ClassInfo().InheritsFrom(C::StaticClassInfo()) ? static_cast<T*>(Obj) : nullptr;
}

// A plain field with reader and writer. Its initial value is also the
// declared default of the property table (Name##Default), so the two can
// never disagree.
#define RP_FIELD(Type, Name, Initial)                                                                        \
public:                                                                                                      \
    static Type Name##Default()                                                                              \
    {                                                                                                        \
        return Initial;                                                                                      \
    }                                                                                                        \
    Type Name() const                                                                                        \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type Value)                                                                               \
    {                                                                                                        \
        F##Name = Value;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Initial;
