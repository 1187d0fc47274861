#pragma once
#include "desktop/shell/Application.h"

#include <concepts>
#include <functional>
#include <utility>

// Handlers the program's windows hand to Qt (slots, signal lambdas, timers, menu
// items, event handlers): what they throw is shown where they were entered, by the
// program's exception display, and never unwinds through Qt's own code.

// Runs a handler and shows what it throws.
template <class F>
void RunGuarded(F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

// The handler wrapped for connect(): it takes the leading signal arguments the
// handler takes, as the bare handler would.
template <class F>
auto Guarded(F handler)
{
    return [handler = std::move(handler)]<class... A>(A&&... args) mutable requires std::invocable<F&, A...> {
        RunGuarded([&] { std::invoke(handler, std::forward<A>(args)...); });
    };
}
