// Runtime switches to compile-time constants: withConstants(f, a, b) calls
// f(A, B) with A and B std::true_type or std::false_type as a and b are,
// so that f can instantiate a loop template without the switches' branches.
// One call site lists the switches; every combination is generated.
#pragma once

#include <type_traits>

namespace tyx {

template <class F> void withConstants(F&& f) { f(); }

template <class F, class... Rest> void withConstants(F&& f, bool first, Rest... rest)
{
    if (first)
        withConstants([&](auto... c) { f(std::true_type{}, c...); }, rest...);
    else
        withConstants([&](auto... c) { f(std::false_type{}, c...); }, rest...);
}

} // namespace tyx
