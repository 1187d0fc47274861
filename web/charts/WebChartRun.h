#pragma once
// What the query page answers for a chart document: the page with the picture's
// link, the picture itself (asked for by that link with "chart=1", or as the answer
// to the post of the one dialog its data needs), a dialog, or a message.
#include "web/charts/WebChartPicture.h"
#include "platform/web/WebFields.h"

#include <QStringList>
#include <optional>

class TWebChartSources;

struct TWebChartRequest {
    TWebFields QueryFields;  // the request's query fields: "chart", and the link's
    QString FileName;        // the chart document's stored name
    TChartPictureFormat Format;
};

struct TWebChartAnswer {
    QStringList Lines;                        // for the page
    std::optional<TWebChartPicture> Picture;  // in place of the page
};

// Two query-document sources that need a dialog cannot be answered with one post.
inline const QString TwoDialogSourcesParagraph =
    QStringLiteral("<p class=\"normal\">Web图表不支持二个及以上包含对话框的查询数据源,请用宏参数或静态值代替对话框参数.<p>");

// Runs a chart document (its lines) for one request. The document is read whole
// first, so that a broken one is reported on the page rather than as a picture that
// does not show. Then:
// - two or more query-document sources that name a dialog: the paragraph above;
// - one: it runs; when it did not run (its dialog is shown) or gave no data, the
//   lines hold what it wrote; when it ran, the picture, whatever "chart" says;
// - none: unless the query field "chart" is exactly "1", "<p>" and the picture's
//   link; with it, every source is opened, the layers bound and the picture drawn.
// A source that gives no data leaves its layers empty. Every source opened is
// freed before this returns. Raises the error of the first fault.
TWebChartAnswer RunWebChartDocument(const QStringList& documentLines, const TWebChartRequest& request,
                                    TWebChartSources& sources);

// A stored chart document's lines. Content beyond what the component text reader
// takes (TComponentTextLimits) is refused before it is decoded, so a huge document
// costs no more memory than its bytes.
QStringList ChartDocumentLinesOf(const QByteArray& content, const QString& fileName);

// The picture's link: the query fields of the page, without any "chart", and
// "chart=1", names and values percent-encoded (so the attribute needs no escaping).
QString ChartPictureLink(const TWebFields& queryFields);
