#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// One element of a form document: its name, its attributes in document order and
// its child elements. A form says everything in attributes; element text is never
// read.
struct TFormElement {
    QString Name;
    QList<QPair<QString, QString>> Attributes;
    QList<TFormElement> Children;
    QString ParentName{};  // the name of the element it stands in; empty for the root

    // Whether the element is named `name`, compared without regard to case.
    bool Is(QStringView name) const;
    // The attribute's text, or nothing when the element has no such attribute.
    std::optional<QString> Attribute(QStringView name) const;
    bool Has(QStringView name) const { return Attribute(name).has_value(); }
};

// Reads a form document from its text lines and gives its root element: the root
// describes the form, its children are the pages, their children the controls. A
// text that is not well-formed XML raises the parser's error.
TFormElement ReadFormDocument(const QStringList& lines);

// The text lines of a stored document: a document that declares a Chinese code page
// (or is no valid UTF-8) is decoded from GBK; lines end at CR LF, LF or CR.
QStringList FormDocumentLines(const QByteArray& content);
