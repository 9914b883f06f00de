#pragma once

// The main window on its "Journal" tab, activated, over a log of ten entries kept in a temporary
// folder with two sports (Running in miles and "mpm", Swimming in yards and "phy"), today fixed at
// 4 March 2009. Pictures for the entries to name are made by the tests in that folder.

#include "journal/Picture.h"
#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/TextClicks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class JournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetNow(QDateTime(QDate(2009, 3, 4), QTime(10, 0)));
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        ASSERT_TRUE(folder.isValid());
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::prefs[Globals::kDateFormat] = 1;
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Swimming", "S", "Y", "phy", "0"};
        Globals::numSports = 2;
        Globals::openFileInfo = QFileInfo(folder.filePath(QStringLiteral("My Log.kov")));
        w->FillSportsPopup();
        w->TabPanel->SetValue(0);
        w->ClearButton->Push();
    }

    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        w->ClearButton->Push();
        Globals::Reset();
        w->FillLogListBox(-1);
        Clock::SetNow(std::nullopt);
    }

    // Entry i of the log: dated 3/(i+1)/09, its route and comment as given.
    static QString Entry(int i, const QString& route = QString(), const QString& comment = QString())
    {
        return QStringLiteral("03/%1/09\tTR\t5M\t40:00\t8:00\t").arg(i + 1, 2, 10, QLatin1Char('0')) +
               (route.isEmpty() ? QStringLiteral("Loop %1").arg(i) : route) + u'\t' +
               (comment.isEmpty() ? QStringLiteral("day %1").arg(i) : comment);
    }
    // A log of `count` entries, those in `selected` selected (all when it is empty).
    void Load(int count, const QList<int>& selected = {})
    {
        Globals::entry.clear();
        Globals::selected.clear();
        for (int i = 0; i < count; ++i) {
            const bool on = selected.isEmpty() || selected.contains(i);
            Globals::entry.append(Entry(i));
            Globals::selected.append(on);
            Globals::numSelected += on ? 1 : 0;
        }
        Globals::numEntries = count;
        w->FillLogListBox(-1);
    }
    // Shows the Journal tab with entry `index` (-1: the last selected one).
    void ShowJournal(int index)
    {
        Globals::selectedEntry = index;
        w->TabPanel->SetValue(0);
        w->TabPanel->SetValue(2);
    }

    // Makes a picture of width x height in one colour, saved in the log's folder under `name` as
    // a JPEG or a GIF.
    QString MakePicture(const QString& name, int width, int height, QColor color, const char* format)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (qstrcmp(format, "GIF") == 0) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
            file.write(SolidGif(width, height, color));
            return path;
        }
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }

    // A GIF of one colour. Qt reads GIFs but does not write them, so the test writes its own: a
    // four-colour table and LZW codes of three bits, with a clear code after every two pixels so
    // that the code size never grows.
    static QByteArray SolidGif(int width, int height, QColor color)
    {
        QByteArray gif("GIF89a");
        const auto put16 = [&gif](int value) {
            gif.append(char(value & 0xFF));
            gif.append(char((value >> 8) & 0xFF));
        };
        put16(width);
        put16(height);
        gif.append(char(0x91)).append(char(0)).append(char(0));
        gif.append(char(color.red())).append(char(color.green())).append(char(color.blue()));
        gif.append(QByteArray(9, 0));
        gif.append(char(0x2C));
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        gif.append(char(0));
        gif.append(char(2)); // the least code size: clear 4, end 5

        QByteArray codes;
        quint32 bits = 0;
        int count = 0;
        const auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                codes.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        const int pixels = width * height;
        for (int i = 0; i < pixels; i += 2) {
            code(4);
            code(0);
            if (i + 1 < pixels)
                code(0);
        }
        code(5);
        if (count > 0)
            codes.append(char(bits & 0xFF));
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0)).append(char(0x3B));
        return gif;
    }

    // The page's texts, in one line, for comparisons.
    QString PageTexts() const
    {
        return QStringList{w->DayIndex->Text(),    w->DayDate->Text(),     w->DaySport->Text(),
                           w->DayCategory->Text(), w->DayDistance->Text(), w->DayTime->Text(),
                           w->DayPace->Text(),     w->DayRoute->Text(),    w->DayComment->Text()}
            .join(QStringLiteral(" | "));
    }

    KOVX* w = nullptr;
    QTemporaryDir folder;
};
