#pragma once
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class QJSEngine;
class TPageTemplate;

// The Response object of page scripts: collects what a template's script writes.
class TScriptOutput : public QObject {
    Q_OBJECT
public:
    explicit TScriptOutput(QJSEngine& engine) : FEngine(engine) {}

    // Set for one run of a template.
    void Begin(const TPageTemplate* page, const std::function<QString()>* body);
    QString Take();
    // A failure of the body while the script ran, raised again after it.
    std::exception_ptr Failure() const { return FFailure; }

    Q_INVOKABLE void Write(const QString& text);
    Q_INVOKABLE void WriteHtml(const QString& text);
    // Writes text chunk `index` of the template, its transparent tags replaced.
    Q_INVOKABLE void Literal(int index);

private:
    QJSEngine& FEngine;
    const TPageTemplate* FPage = nullptr;
    const std::function<QString()>* FBody = nullptr;
    QString FOut;
    std::exception_ptr FFailure;
};
