#pragma once
#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

class TXlsxZipWriter;

// The pieces of one zip entry, compressed and written on a thread of their own
// while the caller makes the next: a big sheet's compression runs beside the
// making of its rows instead of after each piece. At most a few pieces wait, so
// the memory is a few megabytes whatever the entry's length. The caller begins
// the entry before and ends it after Close; nothing else writes to the zip between.
class TXlsxEntryPipe {
public:
    explicit TXlsxEntryPipe(TXlsxZipWriter& zip);
    // Without Close (the caller failed): the piece being written is finished, the
    // rest dropped.
    ~TXlsxEntryPipe();
    TXlsxEntryPipe(const TXlsxEntryPipe&) = delete;
    TXlsxEntryPipe& operator=(const TXlsxEntryPipe&) = delete;

    // Takes the piece, leaving the argument empty; raises what writing an earlier
    // piece raised.
    void Write(QByteArray& piece);
    // Returns once every piece is written; raises what writing one raised.
    void Close();

private:
    void Run();

    TXlsxZipWriter& FZip;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<QByteArray> FPieces;  // the first one is being written
    bool FClosing = false;
    bool FDropping = false;
    std::exception_ptr FFailure;
    std::thread FThread;
};
