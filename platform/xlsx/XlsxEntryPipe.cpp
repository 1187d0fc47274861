#include "platform/xlsx/XlsxEntryPipe.h"
#include "platform/xlsx/XlsxZipWriter.h"

namespace {

// Room for the time either thread waits to be scheduled on a busy machine: with
// only a piece or two of room the maker stops at each piece and the pipe gains
// nothing. Sixteen pieces of a sheet are some 4 MB.
constexpr size_t MostPiecesWaiting = 16;

} // namespace

TXlsxEntryPipe::TXlsxEntryPipe(TXlsxZipWriter& zip)
    : FZip(zip)
{
    FThread = std::thread([this] { Run(); });
}

TXlsxEntryPipe::~TXlsxEntryPipe()
{
    if (!FThread.joinable())
        return;
    {
        std::lock_guard lock(FMutex);
        FClosing = true;
        FDropping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TXlsxEntryPipe::Write(QByteArray& piece)
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FPieces.size() < MostPiecesWaiting || FFailure; });
    if (FFailure)
        std::rethrow_exception(FFailure);
    FPieces.push_back(std::move(piece));
    piece = QByteArray();
    lock.unlock();
    FChanged.notify_all();
}

void TXlsxEntryPipe::Close()
{
    {
        std::lock_guard lock(FMutex);
        FClosing = true;
    }
    FChanged.notify_all();
    FThread.join();
    if (FFailure)
        std::rethrow_exception(FFailure);
}

void TXlsxEntryPipe::Run()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return !FPieces.empty() || FClosing; });
        if (FPieces.empty() || FDropping)
            return;
        // The piece stays counted as waiting until it is written.
        const QByteArray piece = FPieces.front();
        lock.unlock();
        try {
            FZip.Write(piece);
        } catch (...) {
            lock.lock();
            FFailure = std::current_exception();
            FChanged.notify_all();
            return;
        }
        lock.lock();
        FPieces.pop_front();
        FChanged.notify_all();
    }
}
