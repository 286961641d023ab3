#include "app/Application.h"

#include <exception>
#include <utility>

#include <QMessageBox>

namespace {

std::function<void(const QString&)>& Reporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Every event handler of the program is reached through here, so this is the one place
    // where an escaping exception can be caught before it unwinds through Qt's own frames.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportException(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportException(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void ReportException(const QString& message)
{
    if (const auto& reporter = Reporter()) {
        reporter(message);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Funkenreigen"), message);
}

void SetExceptionReporter(std::function<void(const QString&)> reporter)
{
    Reporter() = std::move(reporter);
}
