/*
 * Builds the rows of the Data Entry pick lists and popups from tab-separated records, sizes and
 * places a pick list inside the window, removes a record from a table, and puts a keyword into a
 * comment. No control is touched here: callers pass records, counts and measurements in and apply
 * what comes back. The row builders read only the first count records, cut to the table's size.
 */
#include "lists/PickLists.h"

#include <QtGlobal>

namespace PickLists {

// A field that does not exist, whether negative or past the last tab, reads as empty.
QString RecordField(const QString& record, int field)
{
    const QStringList fields = record.split(QLatin1Char('\t'));
    return field >= 0 && field < fields.size() ? fields[field] : QString();
}

namespace {

int Bounded(std::span<const QString> records, int count)
{
    return qBound(0, count, int(records.size()));
}

} // namespace

// Record rows carry two blanks in front. The action row comes last, and only while count is under
// kMaxRecords.
QStringList PickRows(std::span<const QString> records, int count, int nameField, const QString& actionRow)
{
    QStringList rows;
    const int n = Bounded(records, count);
    for (int i = 0; i < n; ++i)
        rows << QStringLiteral("  ") + RecordField(records[size_t(i)], nameField);
    if (count < kMaxRecords)
        rows << actionRow;
    return rows;
}

QStringList SelectRows(std::span<const QString> records, int count, int nameField)
{
    // The leading empty row lets the popup show no choice, so record i sits at row i + 1.
    QStringList rows{QString()};
    const int n = Bounded(records, count);
    for (int i = 0; i < n; ++i)
        rows << RecordField(records[size_t(i)], nameField);
    return rows;
}

QStringList WeightKeywordRows(std::span<const QString> keywords, int count)
{
    QStringList rows;
    const int n = Bounded(keywords, count);
    for (int i = 0; i < n; ++i) {
        if (RecordField(keywords[size_t(i)], 0) == QLatin1String("1"))
            rows << RecordField(keywords[size_t(i)], 1);
    }
    return rows;
}

QStringList GraphTypeRows(std::span<const QString> keywords, int count)
{
    QStringList rows;
    const int n = Bounded(keywords, count);
    for (int i = 0; i < n; ++i) {
        if (RecordField(keywords[size_t(i)], 0) != QLatin1String("3"))
            rows << RecordField(keywords[size_t(i)], 2);
    }
    return rows;
}

// The height counts one row per record plus the action row, at most kMaxShownRows, and 4 more for
// the border. For example, count 3 and text height 15 give rowHeight 16 and height 4 * 16 + 4 =
// 68.
PickListSize SizeFor(int count, int widestText, int textHeight)
{
    PickListSize size;
    size.width = widestText + 40;
    size.rowHeight = textHeight + 1;
    int rows = count + 1;
    if (rows > kMaxShownRows) {
        size.scrollBar = true;
        rows = kMaxShownRows;
    }
    size.height = rows * size.rowHeight + 4;
    return size;
}

PickListPlace PlaceInWindow(const PickListSize& size, int rows, int left, int top, int windowWidth, int windowHeight)
{
    PickListPlace place;
    place.width = qMin(size.width, qMax(0, windowWidth));
    place.left = qBound(0, left, qMax(0, windowWidth - place.width));
    place.height = size.height;
    if (size.rowHeight > 0 && place.height > windowHeight) {
        // Whole rows only, and at least one, so that the last row shown is never cut.
        const int shownRows = qMax(1, (windowHeight - 4) / size.rowHeight);
        place.height = shownRows * size.rowHeight + 4;
    }
    // Clamping moves the list up or left so that it stays inside the window; a list wider than the
    // window is cut to the window's width at left 0.
    place.top = qBound(0, top, qMax(0, windowHeight - place.height));
    // A window that cut rows also needs the scroll bar. For example, windowHeight 50 and rowHeight
    // 16 show (46) / 16 = 2 rows.
    const int shownRows = size.rowHeight > 0 ? (place.height - 4) / size.rowHeight : rows;
    place.scrollBar = size.scrollBar || shownRows < rows;
    return place;
}

// An index outside the first count records leaves the table as it is and returns count. Otherwise
// each later record moves up one place and the freed last slot is emptied.
int RemoveRecord(std::span<QString> table, int count, int index)
{
    const int n = qBound(0, count, int(table.size()));
    if (index < 0 || index >= n)
        return count;
    for (int i = index; i + 1 < n; ++i)
        table[size_t(i)] = table[size_t(i) + 1];
    table[size_t(n) - 1].clear();
    return n - 1;
}

QString KeywordInsertion(const QString& keywordRecord)
{
    const QString type = RecordField(keywordRecord, 0);
    const QString abbreviation = RecordField(keywordRecord, 1);
    // Types "3" and "7" are followed by a blank; any other type gets "=" for its value.
    const bool text = type == QLatin1String("3") || type == QLatin1String("7");
    return abbreviation + (text ? QStringLiteral(" ") : QStringLiteral("="));
}

CommentEdit InsertKeyword(const QString& comment, int selStart, int selLength, const QString& insertion)
{
    // The selection is clamped to the comment and replaced, with a blank put in front unless the
    // insertion starts the text or follows a blank. For example, "ran" with the caret at 3 and
    // "HR=" gives "ran HR=" with the caret at 7.
    const int start = qBound(0, selStart, int(comment.size()));
    const int length = qBound(0, selLength, int(comment.size()) - start);
    QString inserted = insertion;
    if (start > 0 && comment[start - 1] != QLatin1Char(' '))
        inserted.prepend(QLatin1Char(' '));
    CommentEdit edit;
    edit.text = comment.left(start) + inserted + comment.mid(start + length);
    edit.caret = start + int(inserted.size());
    return edit;
}

} // namespace PickLists
