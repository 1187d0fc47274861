#pragma once
#include "shell/Application.h"

#include <concepts>
#include <functional>
#include <utility>

// Handlers the explorer windows hand to Qt (signal lambdas, menu items, editors):
// what they throw is shown where they were entered and never unwinds through Qt.
template <class F>
void RunGuarded(F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

template <class F>
auto Guarded(F handler)
{
    return [handler = std::move(handler)]<class... A>(A&&... args) mutable requires std::invocable<F&, A...> {
        RunGuarded([&] { std::invoke(handler, std::forward<A>(args)...); });
    };
}
