#pragma once
#include "core/repository/designercore/DesignerSchema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

// What a document still needs before it can run: every attribute, in document order,
// whose value its row in the designer would refuse (a required value empty, a value
// not in its list, no whole number, an illegal or repeated form name), and every
// required attribute the schema defines for an element that the element lacks. The
// row check is the designer's own (ValidateRow), so the messages are its messages.
struct TDocumentGap {
    pugi::xml_node Element;
    QString Attribute;
    QString Message;
    bool Missing = false;  // the element has no such attribute at all
};

QList<TDocumentGap> FindDocumentGaps(const TDesignerSchema& schema, pugi::xml_node documentElement,
                                     const QString& documentKind, const QStringList& databaseNames);

// The gaps as the user reads them: one line each, the element's name, ".", the
// attribute and its message.
QString DocumentGapsText(const QList<TDocumentGap>& gaps);
