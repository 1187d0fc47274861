#pragma once
#include "desktop/shell/Application.h"
#include <exception>

// The entry of an event handler of a form or frame: what the body raises is shown
// there and goes no further, so the window stays open and no exception crosses the
// toolkit's code. The second form gives `failed` after an exception.
template <class F>
void HandlerEntry(F&& body)
{
    try {
        body();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

template <class F, class R>
R HandlerEntry(F&& body, R failed)
{
    try {
        return body();
    } catch (...) {
        ShowException(std::current_exception());
        return failed;
    }
}
