#pragma once

#include <QApplication>

// The Qt application with the program's last line of defence: a failure that escapes any event
// handler reaches App::UnhandledException instead of ending the program, and the event loop goes on.
class StrivelogApplication : public QApplication
{
public:
    StrivelogApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Hands a failure that nothing caught to the application object (or the log, before it exists).
    static void ReportUnhandled(const QString& message, int errorNumber);
};
