#pragma once
#include <QList>
#include <QString>
#include <optional>

// What the document readers read, noted while a TDocumentReadLog lives on the
// thread: every attribute a reader of a form, query, analysis, batch or task
// document reads, with the rule it is read by. The designer's schemas are checked
// against these notes, so the definition files can never lag behind a reader again.
// Without a log a reader pays one test of a thread-local pointer per attribute.

enum class TReadRule {
    Text,            // any text
    FlagOnlyOne,     // on exactly for "1"
    FlagUnlessZero,  // off exactly for "0"
    Boolean,         // a truth value: "1" or "0" (some readers take more spellings)
    Integer,         // a whole number
};

struct TDocumentRead {
    const void* Node = nullptr;  // the element as the reader holds it
    QString Element;             // its name
    QString Parent;              // its parent's name, when the reader knows it
    QString Attribute;
    TReadRule Rule = TReadRule::Text;
    bool Required = false;       // a missing attribute is an error
    bool EmptyAllowed = true;    // the empty text reads without error
    // A text that reads the same as a missing attribute, when the reader itself
    // decides what missing means (nothing when the setting is left to the frame).
    std::optional<QString> WhenMissing;
};

class TDocumentReadLog {
public:
    TDocumentReadLog();
    ~TDocumentReadLog();
    TDocumentReadLog(const TDocumentReadLog&) = delete;
    TDocumentReadLog& operator=(const TDocumentReadLog&) = delete;

    QList<TDocumentRead> Reads;

    // The log of this thread, or nothing.
    static TDocumentReadLog* Current();

private:
    TDocumentReadLog* FPrevious;
};

// Notes a read when a log is listening; make builds the note only then.
template <class Make>
void NoteDocumentRead(Make make)
{
    if (TDocumentReadLog* log = TDocumentReadLog::Current())
        log->Reads.append(make());
}
