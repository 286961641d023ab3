#pragma once

#include <functional>

#include <QApplication>
#include <QString>

// The application object: an exception that escapes any event handler is reported with its
// message, and the event loop goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's message to the user: a message box, unless a reporter is installed.
void ReportException(const QString& message);

// Replaces the message box by another reporter (an empty function restores the box).
void SetExceptionReporter(std::function<void(const QString&)> reporter);
