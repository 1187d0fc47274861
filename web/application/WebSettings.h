#pragma once

// The settings of the application: the [Web] keys and three [DB] keys of
// "Config.ini" in the desktop program's folder, read through the options store with
// the defaults of the settings key table (a missing file or key, or a value that is
// no whole number, gives the default; a flag is on when its number is not 0).
struct TWebSettings {
    int TimeOut = 20;           // session time-out, minutes
    int MaxConnection = -1;     // most sessions; -1: no limit
    bool NoRunSQL = true;       // the SQL console refuses every statement
    int ConsoleRows = 500;      // most rows the SQL console shows of a result
    int Style = 2;              // 0: field-name mappings are not applied to web datasets
    bool ApplyIndex = false;    // mapped fields are reordered by the mapping's order
    bool CreateIndex = true;    // system tables made by the extension get their indexes
    bool RecLog = true;         // the action log is written
    bool OtherFiles = true;     // the repository page lists accessible files of other folders
    int HistoryFileCount = 10;  // length of each user's recent-file list; 0: none
    bool GuestRec = true;       // actions of guests are not logged
    int ChartWidth = 600;
    int ChartHeight = 480;
    bool BitmapChart = false;   // chart pictures as bitmaps instead of JPEG

    bool ApplyMappings() const { return Style != 0; }
    bool operator==(const TWebSettings&) const = default;
};

// Reads the keys in the order of the table above.
TWebSettings ReadWebSettings();

// The process's settings: a copy of the last ones read. Read again whenever
// "Config.ini" has changed since, so that a setting changed in the desktop program
// takes effect on the next request.
TWebSettings WebSettings();
// Reads them now (the application module's creation does).
void RefreshWebSettings();
