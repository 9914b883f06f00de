#pragma once

#include "platform/Control.h"
#include "platform/Graphics.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

namespace Platform {

// The rows of a Listbox: texts in a vector, nothing per row but the texts and a tag. Or, once a
// cell source is set, virtual rows: the model keeps only their count and asks the source for a
// cell's text when Qt shows the cell, so a list of a million rows holds no text at all.
class ListboxModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        QStringList cells;
        QVariant tag;
    };

    explicit ListboxModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    using CellSource = std::function<QString(int row, int column)>;

    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int Count() const { return source_ ? virtualCount_ : int(rows_.size()); }
    // Virtual rows (see above); an empty source goes back to rows of texts. Either way the model
    // starts empty.
    void SetCellSource(CellSource source);
    bool IsVirtual() const { return static_cast<bool>(source_); }
    // Virtual rows only: the model now has `count` rows, all of them new to the view.
    void ResetCount(int count);
    // Virtual rows only: `count` more rows at the end.
    void AppendCount(int count);
    void Append(std::vector<Row> rows);
    // Replaces every row in one reset.
    void Assign(std::vector<Row> rows);
    void Insert(int row, Row value);
    void Remove(int row);
    void Move(int from, int to);
    void Clear();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QVariant Tag(int row) const;
    void SetTag(int row, const QVariant& tag);

private:
    void Grow(int row, int count);

    std::vector<Row> rows_;
    int columns_ = 1;
    CellSource source_;
    int virtualCount_ = 0;
};

// A list of rows and columns on a QTableView. No heading, fixed row height, single-row selection.
// Cells are painted by CellBackgroundPaint and CellTextPaint when the program handles them; the
// list draws what they leave, in the colour the text handler left on its Graphics.
class Listbox : public QTableView, public Control
{
    Q_OBJECT

public:
    explicit Listbox(QWidget* parent = nullptr);

    // ---- Rows ----
    // A new last row with `text` in column 0.
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    void AddRows(const std::vector<QStringList>& rows);
    // Replaces all rows (cells and tags) in one go, with no row chosen.
    void SetAllRows(std::vector<ListboxModel::Row> rows);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return model_->Count(); }
    // The row added or inserted last, -1 before any.
    int LastIndex() const { return lastIndex_; }
    QString Cell(int row, int column) const { return model_->Cell(row, column); }
    void SetCell(int row, int column, const QString& text) { model_->SetCell(row, column, text); }
    QString List(int row) const { return Cell(row, 0); }
    QVariant RowTag(int row) const { return model_->Tag(row); }
    void SetRowTag(int row, const QVariant& tag) { model_->SetTag(row, tag); }

    // The chosen row, -1 for none. Setting it runs Change when it changes.
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);
    bool Selected(int row) const { return row >= 0 && row == listIndex_; }
    // The first row shown.
    int ScrollPosition();
    void SetScrollPosition(int row);
    // Row and column under a point given in control coordinates, -1 for none.
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;

    // ---- Design ----
    int ColumnCount() const { return model_->Columns(); }
    void SetColumnCount(int columns);
    // Widths as the design writes them: "10%,6%,..." of the list's inner width or pixels "90,110".
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);
    int ColumnWidth(int column) const { return columnWidth(column); }
    // 0 default (left), 1 left, 2 centred, 3 right, 4 decimal (drawn right-aligned)
    int ColumnAlignment(int column) const;
    void SetColumnAlignment(int column, int code);
    // Grid-line codes: 0 and 1 none, 2 thin dotted, 3 thin solid, 4 thick solid, 5 double.
    int GridLinesVertical() const { return gridVertical_; }
    void SetGridLinesVertical(int code);
    int GridLinesHorizontal() const { return gridHorizontal_; }
    void SetGridLinesHorizontal(int code);
    bool HasHeading() const { return false; }
    bool ScrollBarVertical() const { return scrollBarVertical_; }
    void SetScrollBarVertical(bool shown);
    bool AutoHideScrollbars() const { return autoHide_; }
    void SetAutoHideScrollbars(bool autoHide);
    bool EnableDragReorder() const { return dragReorder_; }
    void SetEnableDragReorder(bool enable) { dragReorder_ = enable; }
    // -1 follows the font.
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);

    // ---- Events ----
    std::function<void()> Change;
    std::function<void()> DoubleClick;
    // g covers the one cell, origin at its top left. True: the handler painted the background.
    std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;
    // True: the handler drew the text; otherwise the list draws it in g's ForeColor.
    std::function<bool(Graphics& g, int row, int column, int x, int y)> CellTextPaint;
    // x and y relative to the cell. True: handled, the list does not choose the row.
    std::function<bool(int row, int column, int x, int y)> CellClick;
    // The user dragged a row to newPosition. True refuses the move.
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;

    // ---- Virtual rows ----
    // The program keeps the rows itself and gives the list only their number: `source` is asked
    // for a cell's text whenever the list shows or reads the cell. AddRow, InsertRow and RemoveRow
    // then add or remove rows whose texts come from the source (the texts passed are not kept) and
    // SetCell does nothing. Setting a source empties the list.
    void SetRowSource(ListboxModel::CellSource source);
    bool HasRowSource() const { return model_->IsVirtual(); }
    // Replaces every row by `count` rows of the source; no row is chosen afterwards.
    void SetRowCount(int count);
    // `count` more rows of the source at the end.
    void AppendRows(int count);

    ListboxModel* Model() const { return model_; }
    // Paints one cell as the list does (used by the delegate; tests call it on an image).
    void PaintCell(QPainter& painter, const QRect& rect, int row, int column);

protected:
    bool RouteEvent(QObject* source, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SelectionChanged();
    void ApplyColumnWidths();
    void ApplyScrollBars();
    void ApplyRowHeight();
    void SyncListIndex();
    void Settle();
    bool RouteListMouse(QEvent* event);

    ListboxModel* model_;
    QString columnWidths_;
    std::vector<int> alignments_;
    int gridVertical_ = 0;
    int gridHorizontal_ = 0;
    bool scrollBarVertical_ = true;
    bool autoHide_ = true;
    bool dragReorder_ = false;
    int rowHeight_ = -1;
    int listIndex_ = -1;
    int lastIndex_ = -1;
    bool quiet_ = false;
    int dragRow_ = -1;
    bool dragging_ = false;
    QPoint dragStart_;
};

} // namespace Platform
