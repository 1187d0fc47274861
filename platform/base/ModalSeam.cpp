/*
 * Keeps the seam in one atomic pointer; AnswerFromSeam loads it once, so its null test and its
 * call use the same pointer.
 */
#include "platform/base/ModalSeam.h"

#include <atomic>

namespace {
std::atomic<TModalSeam*> installedSeam{nullptr};
}

void SetModalSeam(TModalSeam* seam)
{
    installedSeam.store(seam);
}

TModalSeam* ModalSeam()
{
    return installedSeam.load();
}

std::optional<TModalAnswer> AnswerFromSeam(const TModalQuestion& question)
{
    if (TModalSeam* seam = installedSeam.load())
        return seam->Answer(question);
    return std::nullopt;
}
