/*
 * Names the application, installs font names, and catches any exception that escapes event
 * delivery, passing its text to App's handler or, before an App exists, to Qt's critical log.
 */
#include "app/Application.h"

#include "app/App.h"
#include "platform/FontNames.h"

#include <exception>

StrivelogApplication::StrivelogApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Strivelog"));
    Platform::InstallFontNames();
}

bool StrivelogApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ReportUnhandled(QString::fromLocal8Bit(failure.what()), 0);
    } catch (...) {
        ReportUnhandled(QString(), 0);
    }
    // Reached only after a catch; the event then counts as not handled.
    return false;
}

void StrivelogApplication::ReportUnhandled(const QString& message, int errorNumber)
{
    if (App* app = App::Instance()) {
        app->UnhandledException(message, errorNumber);
        return;
    }
    qCritical("Strivelog: unexpected error %d: %s", errorNumber, qUtf8Printable(message));
}
