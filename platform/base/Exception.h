#pragma once
#include <QString>
#include <QByteArray>
#include <exception>

// The one exception type of the program: it carries the message the user reads.
// Failures travel as exceptions up to the boundary that shows them.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
