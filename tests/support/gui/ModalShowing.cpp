/*
 * Builds a plain modal dialog sized to its label, queues the user's action and the acceptance to
 * run once exec's loop is going, then puts activation back on the window underneath.
 */
#include "support/gui/ModalShowing.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

void ShowModallyUntilAnswered(const QString& text, const std::function<void()>& meanwhile)
{
    // QPointer because the window underneath may be deleted while the dialog is up.
    QPointer<QWidget> under = QApplication::activeWindow();
    QDialog dialog(under);
    dialog.setModal(true);
    auto* label = new QLabel(text, &dialog);
    label->adjustSize();
    dialog.resize(label->size() + QSize(40, 40));
    QTimer::singleShot(0, &dialog, [&dialog, meanwhile] {
        if (meanwhile)
            meanwhile();
        dialog.accept();
    });
    dialog.exec();
    if (under != nullptr && under->isVisible() && QApplication::activeWindow() != under) {
        under->activateWindow();
        QApplication::setActiveWindow(under);
        EXPECT_TRUE(QTest::qWaitForWindowActive(under));
    }
}
