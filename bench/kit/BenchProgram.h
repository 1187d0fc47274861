#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// What the benchmarks share: a program folder of their own (with the mapping table
// that connecting a database reads), a SQLite database in it under an alias, the
// platform's chatter kept off the figures, and the spread of the rounds.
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

// The spread of a figure over a benchmark's rounds: under load the median alone
// hides how far the rounds lay apart, so every figure is printed with its least and
// its greatest round.
struct TSpread {
    double Min = 0;
    double Median = 0;
    double Max = 0;
};
TSpread SpreadOf(std::vector<double> values);
// "median X ms (min A, max B, N rounds)", in the unit given.
QString SpreadText(const TSpread& spread, int rounds, const char* unit = "ms");

// The time of each of `runs` runs, in milliseconds.
std::vector<double> TimeRuns(int runs, const std::function<void()>& run);

// One round of each first (caches and fonts warm for both), then the rounds taken in
// turns, so that the load other programs put on the machine meets both alike; the
// milliseconds of each round.
struct TRounds {
    std::vector<double> Ours;
    std::vector<double> Peer;
    double Ratio() const;  // the medians', ours over the peer's
};
TRounds AlternateRounds(int rounds, const std::function<double()>& ours, const std::function<double()>& peer);
// Prints the spread of both sides under their labels, then "ratio: X".
void PrintRounds(const TRounds& rounds, const char* oursLabel, const char* peerLabel);
// One side's spread under its label.
void PrintSpread(const char* label, const std::vector<double>& ms, const char* unit = "ms");

// The peak resident memory of this process so far, in kilobytes (0 when unknown).
long PeakRssKb();
