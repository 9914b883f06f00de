#pragma once

// What the Journal page computes, apart from its widgets: the texts of an entry's fields as the
// page shows them, the reference runs of a route or comment, the place of the fitted picture, the
// stepping through the selection, the entry shown after a deletion, and where a reference may
// lead (a file inside the picture or log folder, or a web page). The page's handlers gather
// Globals and the controls' texts, call these and put the results on screen.

#include "model/Date.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <optional>

namespace Journal {

// ---- Field texts ----
// "Tue, Mar 21, 2006".
QString AbbreviatedDate(const Date& date);
// The date text of a stored date field, in the log's date order; "" for an empty field.
QString DateText(const QString& dateField);
// "Training", "Intervals", "Race" or "" from the first character of typeAndSport.
QString CategoryText(const QString& typeAndSport);
// The name of sport row `sportRow` ("None" for row 0).
QString SportText(int sportRow);
// A stored distance with its unit word ("5M" -> "5 miles") for a configured sport; as stored
// otherwise.
QString DistanceText(const QString& distanceField, int sportRow);
// A stored pace with its sport's unit ("/100y", "/100m" for the per-100 codes) for a configured
// sport; as stored otherwise.
QString PaceText(const QString& paceField, int sportRow);
// "12/240": the entry's position among all entries.
QString PositionText(int index, int numEntries);
// "#12 of 240": the same position as the printed page writes it.
QString PrintedPositionText(int index, int numEntries);

// ---- Reference runs ----
// One marked reference in a route or comment, counted in characters from 0.
struct Run
{
    int start = 0;
    int length = 0;
    friend bool operator==(const Run&, const Run&) = default;
};
// Every stretch of the text that holds ".htm", ".jpg" or ".gif" (any letter case), bounded by
// blanks and parentheses, without one final full stop.
QList<Run> ReferenceRuns(const QString& text);
// A run whose last four characters are ".jpg" or ".gif".
bool IsPictureRun(const QString& runText);
// A run ending in ".htm" or ".html": a page for the browser.
bool IsPageRun(const QString& runText);

// ---- Where a reference leads ----
// The folder pictures and pages are looked up in: the picture folder when one is chosen, else the
// folder of the open log; with the separator at its end.
QString ReferenceFolder(const QString& pictureFolder, const QString& logFilePath);
// The absolute path of `name` inside `folder`, or nothing when the name would leave the folder
// (an absolute path, "..", a scheme) or is empty.
std::optional<QString> PathInside(const QString& folder, const QString& name);
// What the browser may be given for a page run: the run itself when it is an http or https
// address with a host; nothing for any other scheme. A run with no scheme is not an address.
std::optional<QUrl> WebAddress(const QString& runText);
// Whether the run names a scheme ("mailto:", "file://", ...).
bool HasScheme(const QString& runText);

// ---- The picture ----
// Where a picture of pictureWidth x pictureHeight is drawn on a canvas of width x height: centred
// at its size when it is smaller both ways, else scaled down to touch the top and right edges.
QRect FittedPicture(int width, int height, int pictureWidth, int pictureHeight);
// The size a picture of pictureWidth x pictureHeight takes on the printed page, in a box of
// boxWidth x boxHeight: its proportions kept, the box filled one way (its width when the picture
// is relatively wider, else its height), so a small picture is enlarged. Empty when the box or the
// picture has no size.
QSize FilledPicture(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight);

// ---- Stepping and deleting ----
// The next (+1) or previous (-1) selected entry after `from`, or nothing at either end. `from`
// may be -1 (stepping forward then starts at entry 0).
std::optional<int> StepSelection(const QList<bool>& selected, int numEntries, int from, int direction);
// The entry shown after entry `deleted` was removed, leaving `numEntries`: the one before it, the
// new first one, or -1 for an empty log.
int EntryAfterDelete(int deleted, int numEntries);

} // namespace Journal
