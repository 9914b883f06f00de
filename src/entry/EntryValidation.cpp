// The check of the date, distance, time and pace fields, run when each is left and again for the
// focused field when the entry is saved, and the one routine that shows a field's error.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

namespace {

// A time text checked and rewritten in its canonical form; false after a fault, which is shown
// (when asked) with the time reader's own words.
bool CheckTime(KOVX* w, Platform::EditField* field, bool showErrors)
{
    float minutes = 0;
    const QString canonical = KOVX::ReformatTime(field->Text(), minutes);
    if (canonical.left(6).compare(QLatin1String("Error:"), Qt::CaseInsensitive) == 0) {
        if (showErrors)
            w->ErrorBeep(canonical.mid(7));
        field->SetFocus();
        return false;
    }
    if (canonical.compare(field->Text(), Qt::CaseInsensitive) != 0)
        field->SetText(canonical);
    return true;
}

const QString kMisplacedSeparators = QStringLiteral("Incorrect placement of separator characters in the Date field!");

bool CheckDate(KOVX* w, bool showErrors)
{
    QString normalised;
    const int status = KOVX::ReadTypedDate(w->DateField->Text(), normalised);
    if (status == 2) {
        w->DateField->SetText(normalised);
        return true;
    }
    if (showErrors) {
        // Every refusal says why; a text without any "/" (or none at all) is no date.
        QString message = QStringLiteral("Invalid Date entry!");
        if (status == 3)
            message = QStringLiteral("Too many separator characters in the Date field!");
        else if (status == 4)
            message = kMisplacedSeparators;
        w->ErrorBeep(message);
    }
    return false;
}

// Cuts the distance back to its number; a unit letter typed after it chooses the units box's row.
void ScanDistance(KOVX* w)
{
    const QString text = w->DistanceField->Text();
    qsizetype i = 0;
    QString kept;
    if (text.startsWith(u'~')) {
        kept = QStringLiteral("~");
        i = 1;
    }
    for (; i < text.size(); ++i) {
        const QString c(text.at(i));
        if (KOVX::IsNumber(c)) {
            kept += c;
            continue;
        }
        if (i == text.size() - 1) {
            const QChar letter = text.at(i).toLower();
            if (letter == u'm')
                w->DistanceUnitsField->SetText(QStringLiteral("miles"));
            else if (letter == u'k')
                w->DistanceUnitsField->SetText(QStringLiteral("km"));
            else if (letter == u'y')
                w->DistanceUnitsField->SetText(QStringLiteral("yards"));
            else if (letter == u'f')
                w->DistanceUnitsField->SetText(QStringLiteral("feet"));
        }
        w->SetDistanceUnitsIndex(w->DistanceUnitsField->Text());
        w->DistanceField->SetText(kept);
        return;
    }
}

} // namespace

bool KOVX::ValidateFields(int field, bool showErrors)
{
    bool valid = true;
    switch (field) {
    case 0:
        if (!CheckDate(this, showErrors))
            return false;
        break;
    case 2: {
        const int row = qBound(0, SportField->ListIndex(), qBound(0, Globals::numSports, Globals::kMaxSports));
        if (Globals::sport[row][Globals::kSportDistanceUnits] == QStringLiteral(" "))
            return true;
        if (DistanceUnitsField->Text() != QStringLiteral(" "))
            ScanDistance(this);
        if (!CountDecimals(DistanceField->Text())) {
            if (showErrors)
                ErrorBeep(QStringLiteral("You have more than one decimal in the Distance field!"));
            DistanceField->SetFocus();
            valid = false;
        }
        break;
    }
    case 3:
        valid = CheckTime(this, TimeFIeld, showErrors);
        break;
    case 4: {
        const QString code = PaceUnitsField->Text().trimmed();
        if (code.isEmpty())
            break;
        if (IsSpeedPace(code)) {
            if (!CountDecimals(PaceField->Text())) {
                if (showErrors)
                    ErrorBeep(QStringLiteral("You have more than one decimal in the Pace field!"));
                PaceField->SetFocus();
                valid = false;
            }
        } else {
            valid = CheckTime(this, PaceField, showErrors);
        }
        break;
    }
    default:
        break;
    }
    if (valid)
        ErrorMessage->SetText(QString());
    return valid;
}

void KOVX::ErrorBeep(const QString& message)
{
    const QString stored = Globals::lastErrorMessage;
    Globals::lastErrorMessage = message;
    if (message != stored)
        Platform::Prompt().MsgBox(QStringLiteral("Error: ") + message);
    switch (Globals::focusField) {
    case 0:
        DateField->SetFocus();
        break;
    case 2:
        DistanceField->SetFocus();
        break;
    case 3:
        TimeFIeld->SetFocus();
        break;
    case 4:
        PaceField->SetFocus();
        break;
    default:
        break;
    }
    update();
}

void KOVX::DateField_LostFocus()
{
    if (ClearingTheForm())
        return;
    // An empty date keeps the focus without a word on the way out (the form before its first
    // clearing has none); saving it says what is wrong.
    if (DateField->Text().isEmpty()) {
        DateField->SetFocus();
        return;
    }
    if (!ValidateFields(0, true))
        DateField->SetFocus();
}
