#pragma once
#include <pugixml.hpp>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class TXlsxPackage;

// The cell formats of a workbook (its styles part), as far as cells are concerned:
// which ones show a number as a date or a time, and two date formats added on
// demand for dates written into a template.
class TXlsxStyles {
public:
    explicit TXlsxStyles(const TXlsxPackage& package);

    // Whether the cell format of that index shows its number as a date or time.
    bool IsDateStyle(int xf) const;
    // Whether the cell format shows only a time of day.
    bool IsTimeStyle(int xf) const;
    // The index of a cell format showing a date (withTime: and a time), added to
    // the styles part the first time it is asked for; -1 for a workbook without one.
    int DateStyle(bool withTime);
    bool Changed() const { return FChanged; }
    // The styles part with what was added.
    QByteArray Content() const;

    // Whether a number format code shows a date or a time (exposed for tests).
    static bool IsDateFormat(const QString& code);

private:
    int NumFmtOf(int xf) const;

    pugi::xml_document FDocument;
    QList<int> FXfNumFmts;            // numFmtId of every cellXfs entry
    QHash<int, QString> FCustomFormats;
    int FDateXf = -1, FDateTimeXf = -1;
    bool FChanged = false;
};
