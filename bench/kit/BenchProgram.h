#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// What the benchmarks share: a program folder of their own (with the mapping table
// that connecting a database reads), a SQLite database in it under an alias, the
// platform's chatter kept off the figures, and the median of the rounds.
class TBenchProgram {
public:
    // Makes the folder and points the program at it.
    TBenchProgram();
    // A SQLite file of that name in the folder, made by the statements (run outside
    // the program's engine), entered under the alias; gives the file's path.
    QString AddSqliteDatabase(const QString& alias, const QString& name, const QStringList& statements);

private:
    QTemporaryDir FFolder;
};

// Leaves out the offscreen platform's notes (it cannot pass size hints on, it has no
// runtime folder); everything else goes to standard error.
void InstallQuietMessages();

double Median(std::vector<double> ms);

// One round of each first (caches and fonts warm for both), then the rounds taken in
// turns; the median milliseconds of ours and of the peer.
struct TMedians {
    double Ours;
    double Peer;
};
TMedians MedianRounds(int rounds, const std::function<double()>& ours, const std::function<double()>& peer);
// Prints both medians under their labels, then "ratio: X" (ours over the peer's).
void PrintMedians(const TMedians& medians, const char* oursLabel, const char* peerLabel);

// The peak resident memory of this process so far, in kilobytes (0 when unknown).
long PeakRssKb();
