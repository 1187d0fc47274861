#pragma once
#include <QtGlobal>

// How much component text the reader takes: text from outside (a document on the
// web) must not make it use unbounded memory or stack.
struct TComponentTextLimits {
    qsizetype MaxLength = 16 * 1024 * 1024;  // characters of text
    int MaxDepth = 32;                       // objects, lists and collections inside each other
    int MaxObjects = 2048;                   // object blocks
};
