#pragma once
#include <QApplication>

// The application object. Its notify is the one boundary exceptions stop at: what
// no caller caught is shown to the user (a silent abort shows nothing), and the
// event loop goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception that nobody caught, as an error box.
void ShowException(const std::exception_ptr& error);
