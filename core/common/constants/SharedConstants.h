/*
 * Supplies display texts, templates, lookup names, SQL fragments and small tables as inline
 * constants, so that sources including them share one object for each and no separate definition
 * is needed. Templates take their values by position, which makes the order and kind of the
 * placeholders part of what a caller relies on. Some templates nest: a phrase is completed first
 * and then goes into the confirmation question. The arrays are read by position too, and
 * FieldTypeDisplayName is the lookup here that checks its range. XML names, table names and option
 * keys are data rather than wording, so a changed spelling no longer matches what was stored under
 * the old one.
 */
#pragma once
// SharedHeaderConstants: the texts every module shares, exactly as the design writes
// them. "%s" and "%d" are filled with Format (platform/base/Format.h), never with arg().
#include <QString>
#include <array>

// Messages.
inline const QString SCannotCreateDir = QStringLiteral("不能创建目录 [%s].");
inline const QString SDuplicateFieldName = QStringLiteral("字段名重复.");
inline const QString SDuplicateIndexName = QStringLiteral("索引名重复.");
inline const QString SDuplicateName = QStringLiteral("名称 [%s] 不能重复.");
inline const QString SEmptyFieldDefs = QStringLiteral("字段定义不能为空.");
inline const QString SPropertyRequired = QStringLiteral("属性 [%s] 不能为空.");
inline const QString SEmptyTableName = QStringLiteral("表名不能为空.");
inline const QString SKeyNeedsFirstField = QStringLiteral("该类型的数据库表主键必须包含第一个字段.");
inline const QString SFileModifiedSave = QStringLiteral("文件 [%s] 已经修改,要保存吗?");
inline const QString SInvalidName = QStringLiteral("名称 [%s] 非法.");
// Takes the kind of thing first and the offending value second: 连接名 and x give "连接名 [x] 无效." Both
// are strings, so swapped arguments would still fill in and only read wrongly.
inline const QString SInvalidValueOf = QStringLiteral("%s [%s] 无效.");
inline const QString SNotAnInteger = QStringLiteral("值 [%s] 不是一个有效的整数.");
inline const QString SNotAFieldName = QStringLiteral("[%s] 不是一个有效的字段名.");
inline const QString SNotAFloat = QStringLiteral("值 [%s] 不是一个有效的浮点数.");
inline const QString SPickFromList = QStringLiteral("%s [%s] 无效,请在列表中选取一个.");
inline const QString SDeletedByOtherUser = QStringLiteral("[%s] 已经被另一用户删除或改名.");
inline const QString SParadoxNeedsPrimaryKey = QStringLiteral("Paradox表索引中必须建立主键.");
// The login target comes first, the message returned by the failed attempt second.
inline const QString SCannotLogin = QStringLiteral("不能登录到 [%s],返回信息 [%s],请确认后再试一次.");
inline const QString SOnePrimaryKeyOnly = QStringLiteral("表定义中只能有一个主键.");
inline const QString SNoChildNodes = QStringLiteral("属性 [%s] 无可用子节点.");
inline const QString SNoCrossMonth = QStringLiteral("不能跨月选取日期,请分多次选取.");
inline const QString SItemDeleted = QStringLiteral("项目 [%s] 已经删除.");
inline const QString SNotFound = QStringLiteral("[%s] 没有找到.");
inline const QString SCannotOpenExcel = QStringLiteral("不能打开 Microsoft Excel.");
inline const QString SOverwrite = QStringLiteral("[%s] 已经存在,要覆盖吗?");
inline const QString SRowsAffected = QStringLiteral("%d 条记录受影响.");
inline const QString SChooseValidFolder = QStringLiteral("请选择一个有效的文件夹.");
// The noun joins the sentence directly, without brackets or a blank: 文件夹 gives the very text of
// SChooseValidFolder.
inline const QString SChooseValid = QStringLiteral("请选择一个有效的%s.");
inline const QString SInvalidSql = QStringLiteral("SQL语句无效.");
inline const QString STaskCancelled = QStringLiteral("任务已经取消.");
inline const QString STestPassed = QStringLiteral("测试成功通过.");
inline const QString SSaveDocumentFirst = QStringLiteral("请先保存该文档,然后再试一次.");
// The escaped quotation marks are part of the text and enclose the expression, so the caller
// passes it without quotes of its own.
inline const QString SInvalidLogicalExpr = QStringLiteral("无效的逻辑表达式 \"%s\".");
inline const QString SInvalidArithmeticExpr = QStringLiteral("无效的运算表达式 \"%s\".");
inline const QString SAdoConnectError = QStringLiteral("使用ADO连接时出错,返回信息 [%s],ADO使用被取消.");
inline const QString SDbxConnectError = QStringLiteral("使用dbExpress连接时出错,返回信息 [%s],dbExpress使用被取消.");
inline const QString SKeyFieldsNotNull = QStringLiteral("主键字段必须为非空.");
inline const QString SCopySourceConflict = QStringLiteral("数据源 [%s] 同目标路径冲突,因此不能复制.");

// Status texts.
inline const QString SCopyingItem = QStringLiteral("正在复制 [%s] ...");
inline const QString SCopyingRecords = QStringLiteral("正在复制记录...");
inline const QString SCreatingTable = QStringLiteral("正在创建表 [%s] ...");
inline const QString SDeletingItem = QStringLiteral("正在删除 [%s] ...");
// The duration is a string placeholder: the caller turns the elapsed time into text, unit
// included, before filling it in.
inline const QString STaskDone = QStringLiteral("任务已经完成,耗时 %s.");
inline const QString SConnecting = QStringLiteral("正在连接数据库...");
inline const QString SOpening = QStringLiteral("正在打开 %s ...");
// The number counts thousands: 3 reads as three thousand records. A caller passes the record count
// divided by 1000; the plain count 3000 would read as three million.
inline const QString SRecordsProcessed = QStringLiteral("已处理记录 %d 千条...");
inline const QString SProcessing = QStringLiteral("处理中...");
inline const QString SSaving = QStringLiteral("正在保存 %s ...");
inline const QString SItemsSelected = QStringLiteral("%d 项被选中");
// Mixed kinds in a fixed order, the parent's name as a string and then the count as an integer:
// Root and 4 give "在 Root 中有 4 子项".
inline const QString SChildCount = QStringLiteral("在 %s 中有 %d 子项");
inline const QString SFetchingFolder = QStringLiteral("正在获取文件夹 [%s] 的数据...");
// Folders come before files. Both are integers, so exchanged counts would go unnoticed: 2 and 7
// must mean two folders and seven files.
inline const QString SFolderFileCount = QStringLiteral("%d 个文件夹, %d 个文件");

// Phrases for "确认要%s吗?".
inline const QString SAnyCachedChange = QStringLiteral("对缓存的任何修改");
// Carries no closing mark because SConfirmFormat adds the question ending: together they read
// "确认要取消正在执行的任务吗?".
inline const QString SCancelRunningTask = QStringLiteral("取消正在执行的任务");
// Filled with abc and then placed in SConfirmFormat it gives "确认要删除 [abc] 吗?", where the blank
// separates the bracket from the question word.
inline const QString SDeleteItem = QStringLiteral("删除 [%s] ");  // the trailing blank belongs to it
// A noun phrase without a verb: 3 gives "所选的3项内容", so the action has to be put in front of it
// before it makes a full question.
inline const QString SSelectedItems = QStringLiteral("所选的%d项内容");
inline const QString SImportFoldersInto = QStringLiteral("把以下目录导入至 [%s]");
inline const QString SExportSelection = QStringLiteral("把所选择的文件/目录导出至以下目录");

// Words and box titles.
inline const QString SWordAdoConnection = QStringLiteral("ADO连接");
inline const QString SWordAll = QStringLiteral("全部");
inline const QString SWordColumnName = QStringLiteral("列名");
inline const QString SWordConfirm = QStringLiteral("确认");
inline const QString SWordConnectionName = QStringLiteral("连接名");
inline const QString SWordCurrent = QStringLiteral("当前");
inline const QString SWordCurrentRecord = QStringLiteral("当前所选记录");
inline const QString SWordDbxConnection = QStringLiteral("dbExpress连接");
inline const QString SWordDatabaseName = QStringLiteral("数据库名");
inline const QString SWordDisplayName = QStringLiteral("显示名");
inline const QString SWordDisplayFormat = QStringLiteral("显示格式");
inline const QString SWordDisplayWidth = QStringLiteral("显示宽度");
inline const QString SWordEditFormat = QStringLiteral("编辑格式");
inline const QString SWordError = QStringLiteral("错误");
inline const QString SWordFolder = QStringLiteral("文件夹");
inline const QString SWordGeneral = QStringLiteral("常规");
inline const QString SWordInformation = QStringLiteral("信息");
inline const QString SWordNew = QStringLiteral("新建");
inline const QString SWordNo = QStringLiteral("否");
inline const QString SWordOpen = QStringLiteral("打开");
inline const QString SWordOrderColumn = QStringLiteral("排序列");
inline const QString SWordPassword = QStringLiteral("密码");
inline const QString SWordPrimaryKey = QStringLiteral("主键");
inline const QString SWordReplace = QStringLiteral("替换");
inline const QString SWordSave = QStringLiteral("保存");
inline const QString SWordTableName = QStringLiteral("表名");
inline const QString SWordUnique = QStringLiteral("唯一性");
inline const QString SWordUserName = QStringLiteral("用户名");
inline const QString SWordVisible = QStringLiteral("可视");
inline const QString SWordWarning = QStringLiteral("警告");
inline const QString SWordAwaitingInput = QStringLiteral("等待输入");
inline const QString SWordYes = QStringLiteral("是");
// The square brackets belong to the text and are not a placeholder; they set it apart from real
// content shown in the same place.
inline const QString SWordNoContent = QStringLiteral("[无内容]");
inline const QString SWordFileName = QStringLiteral("文件名");
inline const QString SWordVirtualDisk = QStringLiteral("虚拟磁盘");

// Formats.
inline const QString SConfirmFormat = QStringLiteral("确认要%s吗?");
// Here mm is the month and nn the minute, as in Delphi's date patterns. Qt's QDateTime::toString
// reads mm as minutes and leaves nn as plain letters, so this pattern cannot be handed to it
// unchanged.
inline const QString SStampFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
// Builds an identifier from a name: Save gives GetSaveEnabled. The inserted part has to keep its
// exact letters, since the result is a name and not a sentence.
inline const QString SGetEnabledFormat = QStringLiteral("Get%sEnabled");
// The counterpart of SGetEnabledFormat for the checked state: Save gives GetSaveChecked.
inline const QString SGetCheckedFormat = QStringLiteral("Get%sChecked");
// The position comes first and the total second: 3 and 20 give "3 / 20".
inline const QString SRecordPositionFormat = QStringLiteral("%d / %d");
// A number picture in the notation of Delphi's FormatFloat, not a template for Format: 0 stands
// for the digits and the quoted part is literal, so 45 becomes "45 %". Its percent sign introduces
// no placeholder.
inline const QString SPercentFormat = QStringLiteral("0' %'");
// The main caption comes first and the bracketed addition second: Editor and notes give "Editor -
// [notes]".
inline const QString SCaptionSuffixFormat = QStringLiteral("%s - [%s]");

// Separators and tokens.
inline const QString SBackslash = QStringLiteral("\\");
inline const QString SSlash = QStringLiteral("/");
inline const QString SBlank = QStringLiteral(" ");
inline const QString SComma = QStringLiteral(",");
inline const QString SBar = QStringLiteral("|");
inline const QString SPoint = QStringLiteral(".");
inline const QString SSemicolon = QStringLiteral(";");
inline const QString SAsterisk = QStringLiteral("*");
// Three separate ASCII points, not the single ellipsis character, so it adds three to a text's
// length and does not equal a typed "…".
inline const QString SEllipsis = QStringLiteral("...");
inline const QString SEmpty;
inline const QString SCR = QStringLiteral("\r");
inline const QString SLF = QStringLiteral("\n");
// Two characters that also contain SCR and SLF. Code that treats all three as line ends has to
// test this one first, or one line break counts as two.
inline const QString SCRLF = QStringLiteral("\r\n");
inline const QString STab = QStringLiteral("\t");
inline const QString SZero = QStringLiteral("0");
inline const QString SOne = QStringLiteral("1");
// The token delimiter set of the SQL token engine: 35 characters in this order.
inline const QString STokenDelimiters = QStringLiteral(" `~!@#$%^&*()-=+\\|[{]};:'\",<.>/?\t\r\n");
// The characters CheckItemName refuses, in the order they are checked.
inline const std::array<QString, 9> SInvalidNameChars = {
    QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("*"), QStringLiteral("?"),
    QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|")};

// Identifiers.
inline const QString SControlProgram = QStringLiteral("control");
inline const QString SParamPassword = QStringLiteral("Password");
// The underscore sets this apart from SOptUserName, whose text is UserName; as lookup keys the two
// are not interchangeable.
inline const QString SParamUserName = QStringLiteral("User_Name");
inline const QString SFormClassPrefix = QStringLiteral("TFm");
inline const QString SIndex = QStringLiteral("Index");
inline const QString SNewItem = QStringLiteral("NewItem");
inline const QString SStandardDriver = QStringLiteral("STANDARD");
inline const QString SFolderIconFile = QStringLiteral("QM.qm__1");
inline const QString SDocumentIconFile = QStringLiteral("QM.qm__2");
// The position in the list is the index of a class name, from 0 for TLineSeries to 10 for
// TBubbleSeries, so a new name belongs at the end unless users of the indexes change too. The size
// is fixed: an extra entry fails to compile, while a dropped one leaves an empty string in the
// last place.
inline const std::array<QString, 11> SChartSeriesClasses = {
    QStringLiteral("TLineSeries"),     QStringLiteral("TAreaSeries"),  QStringLiteral("TPointSeries"),
    QStringLiteral("TBarSeries"),      QStringLiteral("THorizBarSeries"), QStringLiteral("TPieSeries"),
    QStringLiteral("TChartShape"),     QStringLiteral("TFastLineSeries"), QStringLiteral("TArrowSeries"),
    QStringLiteral("TGanttSeries"),    QStringLiteral("TBubbleSeries")};

// XML names (compared with element and attribute names of documents).
inline const QString SXmlTitle = QStringLiteral("标题");
// Though it looks like wording, translating it would keep it from matching the names in existing
// documents.
inline const QString SXmlValue = QStringLiteral("值");
inline const QString SXmlItem = QStringLiteral("条目");
inline const QString SXmlName = QStringLiteral("名称");

// SQL texts.
inline const QString SSelectAllFrom = QStringLiteral("select * from ");  // trailing blank: a name follows
// The placeholder is the select list, so an expression can be evaluated without naming another
// table: 1+1 gives "select 1+1 from QM__DUAL". The table name is spelled out here, so renaming
// SDualTable means changing this text as well.
inline const QString SSelectFromDual = QStringLiteral("select %s from QM__DUAL");
// Type 'P' limits the search to primary keys, so a returned row means that the named one exists.
// Oracle keeps unquoted names in upper case and compares this value exactly, so the name has to be
// given in the case in which it is stored.
inline const QString SOraclePrimaryKeyTest =
    QStringLiteral("SELECT * FROM ALL_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'P' AND CONSTRAINT_NAME = '%s'");

// System tables: names and TableSpecString definitions.
inline const QString SDualTable = QStringLiteral("QM__DUAL");
// A specification has seven parts divided by "|", and empty ones keep their bars. This one names a
// single column A1 with type code 3 and leaves the other five parts empty, which is why five bars
// follow the 3.
inline const QString SDualSpec = QStringLiteral("A1|3|||||");
inline const QString SDatabaseTable = QStringLiteral("QM__DATABASE");
// The first four parts are lists parallel to the columns, so an empty entry still needs its comma:
// nine names, nine type codes, and "1,1" followed by seven commas for nine flags. The last three
// parts run parallel by index: QM__DBUK, the second name, covers A2 and has code 1. In the
// specifications here code 0 goes with names ending in PK, 1 with UK, and 2 with IX or INX.
inline const QString SDatabaseSpec = QStringLiteral(
    "A1,A2,A3,A4,A5,A6,A7,A8,A9|1,1,1,1,1,16,2,2,3|50,100,100,100,100,,,,|1,1,,,,,,,|QM__DBPK,QM__DBUK,QM__DBIX|A1,A2,A9|0,1,2");
inline const QString SFieldTable = QStringLiteral("QM__FIELD");
// In the index part a semicolon joins the columns of one index and a comma starts the next:
// "A1;A2,A1;A3,A1;A16" describes three indexes of two columns each. Adding a column means
// extending all four leading lists, here from 16 entries to 17.
inline const QString SFieldSpec = QStringLiteral(
    "A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16|1,1,1,1,2,1,1,6,6,2,2,1,3,1,2,3|"
    "50,50,100,50,,50,50,,,,,255,,255,,|1,1,1,,,,,,,,,,,,,|QM__FDPK,QM__FDUK,QM__FDIX|A1;A2,A1;A3,A1;A16|0,1,2");
inline const QString STableTable = QStringLiteral("QM__TABLE");
// Third-part numbers appear only at columns of type code 1: A1 and A2 have 50 and 100, while A3
// and A4, with codes 2 and 3, have empty entries.
inline const QString STableSpec =
    QStringLiteral("A1,A2,A3,A4|1,1,2,3|50,100,,|1,1,,|QM__TBPK,QM__TBUK,QM__TBIX|A1,A2,A4|0,1,2");
inline const QString SOrderTable = QStringLiteral("QM__ORDER");
// Only two indexes, so the last part reads "0,2": QM__ORPK spans A1 and A2 together, and QM__ORINX
// covers A3 alone.
inline const QString SOrderSpec = QStringLiteral(
    "A1,A2,A3,A4,A5,A6,A7,A8,A9|3,3,1,3,3,3,3,3,15|,,255,,,,,,|1,1,1,,,,,,|QM__ORPK,QM__ORINX|A1;A2,A3|0,2");
inline const QString SOrganTable = QStringLiteral("QM__ORGAN");
inline const QString SOrganSpec = QStringLiteral("A1,A2|1,15|255,|1,|QM__OGPK|A1|0");
// The web sessions that every host of a database shares: the hash of the session's
// identifier, the user, the values, the version each change raises, and when it was
// last seen (milliseconds since the epoch, UTC).
inline const QString SSessionTable = QStringLiteral("QM__SESSION");
// The columns A1 to A5 follow the order of the description above. A5 has an index of its own,
// QM__SSIX, which lets sessions be looked up by the time they were last seen. A millisecond count
// since the epoch far exceeds 2147483647, so that column has to hold more than 32 bits.
inline const QString SSessionSpec =
    QStringLiteral("A1,A2,A3,A4,A5|1,1,16,25,25|64,255,,,|1,,,1,1|QM__SSPK,QM__SSIX|A1,A5|0,2");

// Engine names by the engine code of a database mapping, and code 3.
inline const std::array<QString, 3> SEngineNames = {QStringLiteral("BDE"), QStringLiteral("ADO"),
                                                    QStringLiteral("dbExpress")};
// Kept outside SEngineNames, whose valid indexes are 0 to 2: code 3 has to be recognised before
// the array is indexed.
inline const QString SDefaultEngine = QStringLiteral("默认引擎");

// Option keys, in the design's order; the sections among them are DB, Gen, View, TSK.
inline const QString SOptApplyIndex = QStringLiteral("ApplyIndex");
inline const QString SOptAutoPlace = QStringLiteral("AutoPlace");
inline const QString SOptBackLimit = QStringLiteral("BackLimit");
inline const QString SOptCancelHint = QStringLiteral("CancelHint");
inline const QString SOptConfirmCancel = QStringLiteral("ConfirmCancel");
inline const QString SOptConfirmDelete = QStringLiteral("ConfirmDelete");
inline const QString SOptCopyMemo = QStringLiteral("CopyMemo");
inline const QString SOptCopyTableCase = QStringLiteral("CopyTableCase");
inline const QString SOptCreateIndex = QStringLiteral("CreateIndex");
inline const QString SOptDB = QStringLiteral("DB");
inline const QString SOptDefaultPath = QStringLiteral("DefaultPath");
inline const QString SOptExcelFormat = QStringLiteral("ExcelFormat");
inline const QString SOptGen = QStringLiteral("Gen");
inline const QString SOptListHint = QStringLiteral("ListHint");
inline const QString SOptMemoFont = QStringLiteral("MemoFont");
inline const QString SOptPacketRecords = QStringLiteral("PacketRecords");
inline const QString SOptSaveUser = QStringLiteral("SaveUser");
inline const QString SOptStyle = QStringLiteral("Style");
inline const QString SOptStretch = QStringLiteral("Stretch");
inline const QString SOptTableColor = QStringLiteral("TableColor");
inline const QString SOptTableFont = QStringLiteral("TableFont");
inline const QString SOptTitleColor = QStringLiteral("TitleColor");
inline const QString SOptTitleFont = QStringLiteral("TitleFont");
inline const QString SOptUserName = QStringLiteral("UserName");
inline const QString SOptView = QStringLiteral("View");
inline const QString SOptTSK = QStringLiteral("TSK");
inline const QString SOptWordWrap = QStringLiteral("WordWrap");
inline const QString SOptProcessPending = QStringLiteral("ProcessPending");
inline const QString SOptDeleteRemark = QStringLiteral("DeleteRemark");
inline const QString SOptSelRowColor = QStringLiteral("SelRowColor");
inline const QString SOptSelectDateTime = QStringLiteral("SelectDateTime");
inline const QString SOptHintCharCount = QStringLiteral("HintCharCount");
inline const QString SOptStopExcept = QStringLiteral("StopExcept");
inline const QString SOptScanInterval = QStringLiteral("ScanInterval");
inline const QString SOptAllow = QStringLiteral("Allow");

// dbExpress file keys and message.
inline const QString SDbxDriverName = QStringLiteral("DriverName");
// In dbExpress driver settings this key names the function exported by the library given under
// LibraryName, while VendorLib names the database's own client library. The spellings come from
// that file format and must stay as they are.
inline const QString SDbxGetDriverFunc = QStringLiteral("GetDriverFunc");
inline const QString SDbxLibraryName = QStringLiteral("LibraryName");
inline const QString SDbxVendorLib = QStringLiteral("VendorLib");
inline const QString SDbxConfigMissing = QStringLiteral("dbExpress配置文件未能找到.");

// Display names of the field types, indexed by the TFieldType ordinal 0..37.
inline const std::array<QString, 38> SFieldTypeNames = {
    QStringLiteral("未知"),       QStringLiteral("字符串"),     QStringLiteral("短整数"),   QStringLiteral("整数"),
    QStringLiteral("无符号短整数"), QStringLiteral("布尔"),       QStringLiteral("浮点数"),   QStringLiteral("货币"),
    QStringLiteral("BCD"),        QStringLiteral("日期"),       QStringLiteral("时间"),     QStringLiteral("日期和时间"),
    QStringLiteral("字节"),       QStringLiteral("可变字节"),   QStringLiteral("自动增量"), QStringLiteral("大二进制对象"),
    QStringLiteral("文本"),       QStringLiteral("图"),         QStringLiteral("格式化文本"), QStringLiteral("Paradox OLE"),
    QStringLiteral("DBASE OLE"),  QStringLiteral("类型二进制"), QStringLiteral("指针"),     QStringLiteral("固定字符"),
    QStringLiteral("宽字符"),     QStringLiteral("大整数"),     QStringLiteral("抽象数据"), QStringLiteral("排列"),
    QStringLiteral("引用"),       QStringLiteral("数据集"),     QStringLiteral("Oracle BLOB"), QStringLiteral("Oracle CLOB"),
    QStringLiteral("可变"),       QStringLiteral("接口"),       QStringLiteral("IDispatch"), QStringLiteral("GUID"),
    QStringLiteral("时间戳"),     QStringLiteral("大BCD")};

// The display name of a field-type ordinal; "未知" outside 0..37.
inline const QString& FieldTypeDisplayName(int ordinal)
{
    // Testing for a negative ordinal comes before the cast, since -1 as a size_t would be a huge
    // index. 37 gives the last name, 大BCD, while 38 and -1 both give the first. The reference
    // points into the array itself, so it stays valid while the program runs normally.
    return ordinal >= 0 && ordinal < int(SFieldTypeNames.size()) ? SFieldTypeNames[size_t(ordinal)] : SFieldTypeNames[0];
}

// File filters and file types (0 text, 1 bitmap).
inline const QString SAllFilesFilter = QStringLiteral("所有文件(*.*)|*.*");
// Extensions without the point, in the same order as SFileTypeFilters, so one file type number
// indexes both arrays.
inline const std::array<QString, 2> SFileTypeExtensions = {QStringLiteral("TXT"), QStringLiteral("BMP")};
// Each entry ends in "|" so that SAllFilesFilter can be appended directly: type 0 then gives
// "文本文件(*.TXT)|*.TXT|所有文件(*.*)|*.*".
inline const std::array<QString, 2> SFileTypeFilters = {QStringLiteral("文本文件(*.TXT)|*.TXT|"),
                                                        QStringLiteral("位图文件(*.BMP)|*.BMP|")};

// Other arrays.
inline const std::array<QString, 3> SDefaultVirtualDisks = {
    QStringLiteral("虚拟磁盘(C)"), QStringLiteral("虚拟磁盘(D)"), QStringLiteral("虚拟磁盘(E)")};
// Indexed by a flag as a number: false, or 0, gives "0" and true, or 1, gives "1".
inline const std::array<QString, 2> SFlagTexts = {QStringLiteral("0"), QStringLiteral("1")};

// The built-in key of the password scrambler: 59 printable ASCII characters, the
// default of the setting [DB] ScrambleKey, the same in both deliverables.
inline constexpr char ScramblerKey[] = "Qm7#Valtorin-Quillmere/keeps:logins~out;of~plain$sight!!K59";
// sizeof also counts the terminating zero, so the 60 bytes of the array make 59 characters. A
// different length stops the build; a changed character of the same length does not.
static_assert(sizeof(ScramblerKey) - 1 == 59, "the scrambler key has 59 characters");
