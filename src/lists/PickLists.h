#pragma once

// The pick lists of memorized workouts and keywords, worked out without a window: the rows of
// every list that shows them, the size of a pick list, the deletion of a record, and the text a
// keyword puts into the comment.

#include <QString>
#include <QStringList>
#include <span>

namespace PickLists {

// Both tables hold at most this many records; below it the pick list ends with its action row.
inline constexpr int kMaxRecords = 32;
// A pick list shows at most this many rows and scrolls beyond.
inline constexpr int kMaxShownRows = 25;

inline const QString kMemorizeRow = QStringLiteral("   Memorize Info");
inline const QString kAddKeywordRow = QStringLiteral("   Add New");
inline const QString kOtherEquipmentRow = QStringLiteral("  Other Equipment Use");

// Field `field` of a TAB-separated record; empty when the record has fewer fields.
QString RecordField(const QString& record, int field);

// The rows of a pick list: "  " and the record's name (field `nameField`) for each record, then
// the action row while there are fewer than 32 records.
QStringList PickRows(std::span<const QString> records, int count, int nameField, const QString& actionRow);
// The rows of the Select tab's popup: an empty row, then each record's bare name.
QStringList SelectRows(std::span<const QString> records, int count, int nameField);

// The keyword rows of the calorie settings' weight popup: the abbreviation of each averaged
// keyword (type "1").
QStringList WeightKeywordRows(std::span<const QString> keywords, int count);
// The keyword rows of the Graph tab's type popup, after its five fixed rows: the label of each
// keyword that carries a number (any type but "3").
QStringList GraphTypeRows(std::span<const QString> keywords, int count);

struct PickListSize
{
    int width = 0;
    int height = 0;
    int rowHeight = 0;
    bool scrollBar = false;
};
// A pick list as wide as its widest row plus 40 pixels, as tall as count + 1 rows of the text
// height + 1, plus 4 (25 rows at most, with a scroll bar beyond).
PickListSize SizeFor(int count, int widestText, int textHeight);

// Where an open pick list lies in a window of windowWidth by windowHeight (its content area), for a
// list of `rows` rows sized by SizeFor whose own place is (left, top), in window coordinates.
struct PickListPlace
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool scrollBar = false;
};
// The list keeps its place and size where they fit. One that would run past the window's bottom is
// moved up until its bottom is the window's, one that would run past its right edge is moved left;
// one taller than the window shows the whole rows that fit, down to the window's bottom, and one wider
// than the window is as wide as the window. So the whole list, its scroll bar and through it every
// row lie inside the window, within reach of the pointer and the wheel.
PickListPlace PlaceInWindow(const PickListSize& size, int rows, int left, int top, int windowWidth, int windowHeight);

// Removes record `index` of a table holding `count` records: those after it move down one place in
// their order and the freed last slot is emptied. Returns the new count; a bad index changes
// nothing.
int RemoveRecord(std::span<QString> table, int count, int index);

// What a keyword puts into the comment: its abbreviation and "=" for a numeric keyword, and a blank
// after it for a non-numeric one (types "3" and "7").
QString KeywordInsertion(const QString& keywordRecord);

struct CommentEdit
{
    QString text;
    int caret = 0;
};
// The comment after the insertion at the caret (replacing a selection), with a blank put in front
// when the character before the caret is not one; the caret stands just after the insertion.
CommentEdit InsertKeyword(const QString& comment, int selStart, int selLength, const QString& insertion);

} // namespace PickLists
