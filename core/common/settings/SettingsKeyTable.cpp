/*
 * Holds the descriptions of the configuration keys as one constant list and looks rows up in it.
 * The list is built by MakeTable when SettingsKeyTable is first called and is then shared by every
 * caller; FindSettingsKey walks it and hands out a pointer into it. Nothing here opens the
 * settings file: a row tells how a value is written and what its default is, and the value itself
 * is read elsewhere.
 */
#include "core/common/settings/SettingsKeyTable.h"
#include "core/common/constants/SharedConstants.h"

namespace {

using K = TSettingKind;

// Builds the rows by value; called once, from the static in SettingsKeyTable. A row is filled by
// position in the member order of TSettingsKey: section, key, kind, default text, ReadByWeb,
// description. The last three must keep their places when a row is added. The default is text even
// for numbers and booleans, so it has to be in the form its kind asks for, "1" and not "true" for
// a Boolean. An empty QString() stands for an empty text, as for the fonts, UserName and
// LibraryAllow.
QList<TSettingsKey> MakeTable()
{
    // Short names for the section strings, to keep the rows readable. Copying a QString shares its
    // text, so the rows of a section do not each hold a copy of the name.
    const QString gen = Settings::Gen, db = Settings::DB, view = Settings::View, tsk = Settings::TSK,
                  web = Settings::Web;
    // Units differ by row and are told only in the description: ScanInterval "600" is seconds (ten
    // minutes, the same as Settings::DefaultScanInterval), TimeOut "20" is minutes, and
    // MaxUploadSize "20480" is KB, which is 20 MB. A default of "-1" means no limit for
    // PacketRecords and MaxConnection. System colours are the signed form of 0x80000000 plus the
    // system index: clWindow is index 5, so -2147483648 + 5 gives "-2147483643". Keys spelled out
    // as literals here have to be changed together with their readers; "AutoStarup" is such a key.
    return {
        {gen, QStringLiteral("BackLimit"), K::Integer, QStringLiteral("10"), false,
         QStringLiteral("the most entries a back history keeps")},
        {gen, QStringLiteral("ConfirmDelete"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether ConfirmDelete asks before a deletion")},
        {gen, QStringLiteral("DefaultPath"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether the tree and the repository explorer reopen the remembered path")},
        {gen, QStringLiteral("ConfirmCancel"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether Escape asks before cancelling a task")},
        {gen, QStringLiteral("CancelHint"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether a cancelled task says so")},
        {gen, QStringLiteral("SampleCreated"), K::Integer, QStringLiteral("0"), false,
         QStringLiteral("the sample alias is added only while this is 0")},
        {gen, QStringLiteral("LibraryCalls"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether query documents may call functions of outside libraries")},
        {gen, QStringLiteral("LibraryFolder"), K::Text, QStringLiteral("Lib"), false,
         QStringLiteral("the one folder those libraries are loaded from (relative: to the program folder)")},
        {gen, QStringLiteral("LibraryAllow"), K::Text, QString(), false,
         QStringLiteral("\"lib|function\" entries separated by \";\" that may be called; empty: all")},

        {db, QStringLiteral("Style"), K::Integer, QStringLiteral("2"), true,
         QStringLiteral("captions: 0 physical names, 1 mapped only, 2 mapped and unmapped")},
        {db, QStringLiteral("ApplyIndex"), K::Boolean, QStringLiteral("0"), true,
         QStringLiteral("whether mapped fields are reordered by the mapping's order")},
        {db, QStringLiteral("SaveUser"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether the login dialog starts with the remembered user name")},
        {db, QStringLiteral("UserName"), K::Text, QString(), false, QStringLiteral("the remembered user name")},
        {db, QStringLiteral("CopyMemo"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether memo texts are copied with the rows")},
        {db, QStringLiteral("ExcelFormat"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether exported Excel cells get formats by field type")},
        {db, QStringLiteral("CopyTableCase"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether pasting a table sets the case of its new name")},
        {db, QStringLiteral("CreateIndex"), K::Boolean, QStringLiteral("1"), true,
         QStringLiteral("whether indexes are created with the system tables")},
        {db, QStringLiteral("ProcessPending"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether every opened query fetches all rows at once")},
        {db, QStringLiteral("DeleteRemark"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether comments are removed from scripts before they run")},
        {db, QStringLiteral("SelectDateTime"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether date-time grid columns get a picker button")},
        {db, QStringLiteral("PacketRecords"), K::Integer, QStringLiteral("-1"), false,
         QStringLiteral("rows per packet of cached dbExpress datasets; -1 all")},
        {db, Settings::ScrambleKey, K::Text, QString(ScramblerKey), true,
         QStringLiteral("the key of the stored-password scrambler")},

        {view, QStringLiteral("WordWrap"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("word wrap of the SQL, expression, rich-text and monitor editors")},
        {view, QStringLiteral("MemoFont"), K::Font, QString(), false, QStringLiteral("font of these editors")},
        {view, QStringLiteral("TableFont"), K::Font, QString(), false, QStringLiteral("font of the data grids")},
        {view, QStringLiteral("TitleFont"), K::Font, QString(), false, QStringLiteral("font of the grids' titles")},
        {view, QStringLiteral("TableColor"), K::Colour, QStringLiteral("-2147483643"), false,
         QStringLiteral("background of the grids (clWindow)")},
        {view, QStringLiteral("TitleColor"), K::Colour, QStringLiteral("-2147483633"), false,
         QStringLiteral("colour of the grids' fixed cells (clBtnFace)")},
        {view, QStringLiteral("SelRowColor"), K::Colour, QStringLiteral("-2147483624"), false,
         QStringLiteral("highlight of the grids' current row (clInfoBk)")},
        {view, QStringLiteral("Stretch"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether pictures are stretched")},
        {view, QStringLiteral("ListHint"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether the palette lists show comments")},
        {view, QStringLiteral("HintCharCount"), K::Integer, QStringLiteral("50"), false,
         QStringLiteral("characters of a value the XML designer shows as a hint")},

        {tsk, QStringLiteral("Allow"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether the scheduled-task timer runs")},
        {tsk, QStringLiteral("AutoStarup"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether the task list is loaded at start (spelled so)")},
        {tsk, QStringLiteral("ScanInterval"), K::Integer, QStringLiteral("600"), false,
         QStringLiteral("period of the scheduled-task timer in seconds")},
        {tsk, QStringLiteral("StartDBName"), K::Text, QString(), false,
         QStringLiteral("the database whose scheduled tasks run")},
        {tsk, QStringLiteral("StopExcept"), K::Boolean, QStringLiteral("1"), false,
         QStringLiteral("whether an exception in a task stops the timer and is shown")},
        {tsk, QStringLiteral("LibraryCalls"), K::Boolean, QStringLiteral("0"), false,
         QStringLiteral("whether scheduled runs may call functions of outside libraries")},

        {web, QStringLiteral("TimeOut"), K::Integer, QStringLiteral("20"), true, QStringLiteral("session time-out, minutes")},
        {web, QStringLiteral("MaxConnection"), K::Integer, QStringLiteral("-1"), true,
         QStringLiteral("most sessions at a time; -1 no limit")},
        {web, QStringLiteral("NoRunSQL"), K::Boolean, QStringLiteral("1"), true, QStringLiteral("the SQL console is refused")},
        {web, QStringLiteral("ConsoleRows"), K::Integer, QStringLiteral("500"), true,
         QStringLiteral("most rows the SQL console shows of a result")},
        {web, QStringLiteral("RecLog"), K::Boolean, QStringLiteral("1"), true, QStringLiteral("web users' actions are logged")},
        {web, QStringLiteral("GuestRec"), K::Boolean, QStringLiteral("1"), true,
         QStringLiteral("actions of guest users are not logged")},
        {web, QStringLiteral("OtherFiles"), K::Boolean, QStringLiteral("1"), true,
         QStringLiteral("other accessible files are offered")},
        {web, QStringLiteral("HistoryFileCount"), K::Integer, QStringLiteral("10"), true,
         QStringLiteral("length of each user's recent-file list")},
        {web, QStringLiteral("ChartWidth"), K::Integer, QStringLiteral("600"), true, QStringLiteral("width of chart pictures")},
        {web, QStringLiteral("ChartHeight"), K::Integer, QStringLiteral("480"), true, QStringLiteral("height of chart pictures")},
        {web, QStringLiteral("BitmapChart"), K::Boolean, QStringLiteral("0"), true,
         QStringLiteral("chart pictures as bitmaps instead of JPEG")},
        {web, QStringLiteral("LibraryCalls"), K::Boolean, QStringLiteral("0"), true,
         QStringLiteral("whether documents run for web requests may call functions of outside libraries")},
        {web, Settings::PoolSize, K::Integer, QStringLiteral("25"), true,
         QStringLiteral("requests the web host serves at a time, each on a worker thread")},
        {web, Settings::TrustedProxies, K::Text, QString(), true,
         QStringLiteral("addresses or networks (\"a/bits\") of reverse proxies whose X-Forwarded-For and -Proto are believed, separated by \",\"")},
        {web, Settings::MaxPostSize, K::Integer, QStringLiteral("1024"), true,
         QStringLiteral("largest body of a web request without files, KB")},
        {web, Settings::MaxUploadSize, K::Integer, QStringLiteral("20480"), true,
         QStringLiteral("largest body of a web request with uploaded files, KB")},
    };
}

} // namespace

// Returns a reference to the one list, not a copy. The list is const and keeps its rows in place,
// so references and row pointers taken from it stay good until the statics are destroyed at
// program exit.
const QList<TSettingsKey>& SettingsKeyTable()
{
    // Built at the first call and not while the program's globals are being set up; the language
    // makes sure that threads arriving together build it only once.
    static const QList<TSettingsKey> table = MakeTable();
    return table;
}

// Gives the address of a row inside the shared list; the caller must not delete it and has to test
// for null before using it. FindSettingsKey("web", "timeout") finds the [Web] TimeOut row with
// default "20", while ("TSK", "AutoStartup") gives null because the key in the table has no second
// "t".
const TSettingsKey* FindSettingsKey(const QString& section, const QString& key)
{
    // Section and key must both match: LibraryCalls stands in Gen, TSK and Web with a different
    // meaning in each. The first match wins, so a second row for the same pair would never be
    // found. The loop variable has to stay a reference, as the address returned would otherwise be
    // that of a local copy.
    for (const TSettingsKey& row : SettingsKeyTable())
        if (row.Section.compare(section, Qt::CaseInsensitive) == 0 && row.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &row;
    // Reached for a key the table does not know, which says nothing about whether the settings
    // file holds it.
    return nullptr;
}
