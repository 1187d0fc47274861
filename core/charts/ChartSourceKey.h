#pragma once
// The key of a chart layer's data source: the kind digit, "|", the text. Kind 0 is
// an SQL statement, 1 a table name (without database), 2 the repository path of a
// query document (beginning with a database name). The chart opens its sources on
// the database its document is opened from, whatever database a key was made on.
#include <QString>

struct TChartSourceKey {
    enum TKind { skSql = 0, skTable = 1, skQueryDocument = 2 };
    int Kind = skSql;
    QString Text;

    // "kind|text". Line breaks in the text (CR LF, a lone CR or a lone LF) become
    // one blank each, so that the key stays on one line of a document.
    QString ToString() const;
    // Reads "kind|text" (split at the first "|"); the text is trimmed of blanks and
    // control characters. Raises "'%s' 不是有效的整数值." for a kind that is not a
    // number and "数据源 [%s] 的类型无效." for one that is not 0, 1 or 2.
    static TChartSourceKey FromString(const QString& key);
    // The query document's path as it runs on the database: the path's first part
    // replaced by the database's name.
    QString DocumentPathOn(const QString& databaseName) const;
    bool operator==(const TChartSourceKey&) const = default;
};

// A whole decimal number (blanks around it allowed), or "'%s' 不是有效的整数值.".
int ChartDocumentInteger(const QString& text);
