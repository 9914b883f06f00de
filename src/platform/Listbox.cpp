/*
 * Implements a list control as a table view over ListboxModel. The model holds either stored rows
 * (cells plus a tag) or, once given a cell source, only a row count whose cells the source
 * computes on demand; editing, moving and tags work only on stored rows. Listbox keeps its chosen
 * row in listIndex_, mirrored from the selection model, and quiet_ holds back the Change callback
 * while code rebuilds rows. A delegate sends every cell to PaintCell, which lets the owner's
 * callbacks draw before falling back to default drawing. Viewport mouse events drive cell clicks,
 * double clicks and drag reordering.
 */
#include "platform/Listbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace Platform {

// ---- Model ----

int ListboxModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : Count();
}

int ListboxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Only display text is served, so colours and fonts come from PaintCell alone.
    return Cell(index.row(), index.column());
}

void ListboxModel::SetColumns(int columns)
{
    // Never fewer than one column; a reset happens only on a real change.
    columns = qMax(1, columns);
    if (columns == columns_)
        return;
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ListboxModel::SetCellSource(CellSource source)
{
    // Setting a source discards stored rows and starts at zero rows; ResetCount or AppendCount
    // then supplies the count.
    beginResetModel();
    rows_.clear();
    virtualCount_ = 0;
    source_ = std::move(source);
    endResetModel();
}

void ListboxModel::ResetCount(int count)
{
    // Ignored for stored rows, whose count is their vector's size.
    if (!source_)
        return;
    beginResetModel();
    virtualCount_ = qMax(0, count);
    endResetModel();
}

void ListboxModel::AppendCount(int count)
{
    if (source_ && count > 0)
        Grow(virtualCount_, count);
}

void ListboxModel::Grow(int row, int count)
{
    // Virtual rows hold no data, so inserting means announcing the new index range and raising the
    // count. Example: with 3 rows, Grow(3, 2) announces rows 3 to 4 and leaves 5.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    virtualCount_ += count;
    endInsertRows();
}

void ListboxModel::Append(std::vector<Row> rows)
{
    if (rows.empty())
        return;
    const int first = Count();
    // With a source, the given rows' contents are dropped; only their number is added.
    if (source_) {
        Grow(first, int(rows.size()));
        return;
    }
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ListboxModel::Assign(std::vector<Row> rows)
{
    beginResetModel();
    source_ = nullptr;
    virtualCount_ = 0;
    rows_ = std::move(rows);
    endResetModel();
}

void ListboxModel::Insert(int row, Row value)
{
    // Out-of-range positions are clamped: -5 inserts at the top, and a row past the end appends.
    row = qBound(0, row, Count());
    if (source_) {
        Grow(row, 1);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(rows_.begin() + row, std::move(value));
    endInsertRows();
}

void ListboxModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    if (source_)
        --virtualCount_;
    else
        rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ListboxModel::Move(int from, int to)
{
    // Stored rows only. `to` is the row the moved one should precede, as beginMoveRows expects. A
    // `to` equal to from or from+1 would leave the row in place, and beginMoveRows rejects such
    // moves.
    if (source_ || from < 0 || from >= Count() || to < 0 || to > Count() || to == from || to == from + 1)
        return;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
    Row moved = std::move(rows_[from]);
    rows_.erase(rows_.begin() + from);
    // Erasing `from` shifts later indices down by one, hence to-1. Moving row 0 before row 3 of
    // [A,B,C,D] erases A and inserts at 2, giving [B,C,A,D].
    rows_.insert(rows_.begin() + (to > from ? to - 1 : to), std::move(moved));
    endMoveRows();
}

void ListboxModel::Clear()
{
    // An empty model sends no reset; a cell source, if any, stays set.
    if (Count() == 0)
        return;
    beginResetModel();
    rows_.clear();
    virtualCount_ = 0;
    endResetModel();
}

QString ListboxModel::Cell(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0)
        return {};
    // Columns beyond the column count read as empty without calling the source.
    if (source_)
        return column < columns_ ? source_(row, column) : QString();
    // QStringList::value gives an empty string past a row's stored cells, so short rows read as
    // blank.
    return rows_[row].cells.value(column);
}

void ListboxModel::SetCell(int row, int column, const QString& text)
{
    // Missing cells up to `column` are padded with empty strings before the write; virtual rows
    // cannot be written.
    if (source_ || row < 0 || row >= Count() || column < 0 || column >= columns_)
        return;
    QStringList& cells = rows_[row].cells;
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant ListboxModel::Tag(int row) const
{
    // Virtual rows carry no tags: reads give an empty QVariant, and writes are ignored.
    return !source_ && row >= 0 && row < Count() ? rows_[row].tag : QVariant();
}

void ListboxModel::SetTag(int row, const QVariant& tag)
{
    if (!source_ && row >= 0 && row < Count())
        rows_[row].tag = tag;
}

// ---- Painting ----

namespace {

class ListboxDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the list and is deleted with it.
    explicit ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        list_->PaintCell(*painter, option.rect, index.row(), index.column());
    }

private:
    Listbox* list_;
};

// Grid codes below 2 draw nothing. Code 2 is dotted, 4 is two pixels wide, and 5 adds a second
// line two steps back; any other code draws one solid one-pixel line.
void DrawGridLine(QPainter& painter, int code, QPoint from, QPoint to, QPoint step)
{
    if (code < 2)
        return;
    QPen pen(QColor(192, 192, 192), code == 4 ? 2 : 1, code == 2 ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLine(from, to);
    // `step` points out of the cell, so from - 2*step lies inside it: for the vertical line at
    // x=w-1 with step (1,0), the second line lands at x=w-3.
    if (code == 5)
        painter.drawLine(from - step * 2, to - step * 2);
}

} // namespace

void Listbox::PaintCell(QPainter& painter, const QRect& rect, int row, int column)
{
    // The painter is moved to the cell's corner and clipped to it, so callbacks draw in cell
    // coordinates from (0,0); restore undoes both.
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(0, 0, rect.width(), rect.height());
    const bool chosen = row == listIndex_;

    Graphics background(painter, rect.width(), rect.height());
    background.SetFont(font());
    // A CellBackgroundPaint that returns true takes over the background, even for the chosen row,
    // which then gets no highlight and keeps TextColor.
    const bool backgroundDone = CellBackgroundPaint && CellBackgroundPaint(background, row, column);
    if (!backgroundDone && chosen)
        painter.fillRect(0, 0, rect.width(), rect.height(), palette().color(QPalette::Highlight));

    Graphics textSurface(painter, rect.width(), rect.height());
    textSurface.SetFont(font());
    const QFontMetrics metrics(font());
    // Codes 3 and 4 right-align, 2 centres, and anything else left-aligns at x=2.
    const int code = ColumnAlignment(column);
    // A right-aligned column holds numbers, which are drawn whole. A text in any other column that
    // is wider than its cell is cut with a mark at a whole character, rather than clipped
    // through a letter at the cell's edge.
    const bool number = code == 3 || code == 4;
    const QString text = number ? Cell(row, column) : textSurface.CutString(Cell(row, column), rect.width() - 4);
    int x = 2;
    // Example: a cell 100 wide with text 40 wide gives x = 100-3-40 = 57, three pixels short of
    // the right edge.
    if (number)
        x = rect.width() - 3 - metrics.horizontalAdvance(text);
    else if (code == 2)
        x = (rect.width() - metrics.horizontalAdvance(text)) / 2;
    // Centres the font's line height on the baseline: a cell 20 high with height 16 and ascent 12
    // gives y = 2+12 = 14.
    const int y = (rect.height() - metrics.height()) / 2 + metrics.ascent();

    textSurface.SetForeColor(chosen && !backgroundDone ? palette().color(QPalette::HighlightedText) : TextColor());
    // CellTextPaint gets the computed x, the baseline y and a surface already coloured; returning
    // true skips the default drawing.
    const bool textDone = CellTextPaint && CellTextPaint(textSurface, row, column, x, y);
    if (!textDone && !text.isEmpty()) {
        // Font and colour come from the surface, so a callback that declined to draw may still
        // have changed them.
        painter.setFont(textSurface.Font());
        painter.setPen(textSurface.ForeColor());
        painter.drawText(x, y, text);
    }

    // Grid lines go last, on the right and bottom edges, over whatever the callbacks drew.
    DrawGridLine(painter, gridVertical_, QPoint(rect.width() - 1, 0), QPoint(rect.width() - 1, rect.height() - 1),
                 QPoint(1, 0));
    DrawGridLine(painter, gridHorizontal_, QPoint(0, rect.height() - 1), QPoint(rect.width() - 1, rect.height() - 1),
                 QPoint(0, 1));
    painter.restore();
}

// ---- The list ----

Listbox::Listbox(QWidget* parent) : QTableView(parent), Control(this), model_(new ListboxModel(this))
{
    UseFocusRing = false;
    setModel(model_);
    setItemDelegate(new ListboxDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed sections: widths come only from ApplyColumnWidths, heights only from DefaultRowHeight.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    // Single whole-row selection is what SyncListIndex and SelectionChanged read back as one row
    // number.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    Watch(viewport());
    // Every selection change, whether from the user or from SetListIndex, passes through
    // SelectionChanged, which updates listIndex_ and calls Change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Listbox::SelectionChanged);
    // Row height and scroll-bar policy are applied here, and again when their settings or the font
    // change.
    ApplyRowHeight();
    ApplyScrollBars();
}

void Listbox::AddRow(const QString& text)
{
    AddRow(QStringList{text});
}

void Listbox::AddRow(const QStringList& cells)
{
    std::vector<ListboxModel::Row> rows;
    rows.push_back({cells, {}});
    model_->Append(std::move(rows));
    // lastIndex_ tracks the row added last.
    lastIndex_ = ListCount() - 1;
}

void Listbox::AddRows(const std::vector<QStringList>& rows)
{
    std::vector<ListboxModel::Row> added;
    added.reserve(rows.size());
    for (const QStringList& cells : rows)
        added.push_back({cells, {}});
    model_->Append(std::move(added));
    lastIndex_ = ListCount() - 1;
}

void Listbox::SetRowSource(ListboxModel::CellSource source)
{
    // quiet_ keeps the reset's selection changes from firing Change. SyncListIndex then reads the
    // emptied selection, so listIndex_ becomes -1 without a callback.
    quiet_ = true;
    model_->SetCellSource(std::move(source));
    selectionModel()->clearSelection();
    quiet_ = false;
    lastIndex_ = -1;
    SyncListIndex();
}

void Listbox::SetRowCount(int count)
{
    quiet_ = true;
    model_->ResetCount(count);
    selectionModel()->clearSelection();
    quiet_ = false;
    // After a count reset lastIndex_ is the last row, or -1 for zero rows.
    lastIndex_ = ListCount() - 1;
    SyncListIndex();
}

void Listbox::SetAllRows(std::vector<ListboxModel::Row> rows)
{
    quiet_ = true;
    model_->Assign(std::move(rows));
    selectionModel()->clearSelection();
    quiet_ = false;
    lastIndex_ = ListCount() - 1;
    SyncListIndex();
}

void Listbox::AppendRows(int count)
{
    if (count <= 0)
        return;
    if (model_->IsVirtual())
        model_->AppendCount(count);
    else
        model_->Append(std::vector<ListboxModel::Row>(size_t(count)));
    lastIndex_ = ListCount() - 1;
}

void Listbox::InsertRow(int row, const QString& text)
{
    row = qBound(0, row, ListCount());
    quiet_ = true;
    // The insert shifts the selection. quiet_ holds back Change, and SyncListIndex picks up the
    // shifted chosen row.
    model_->Insert(row, {QStringList{text}, {}});
    quiet_ = false;
    lastIndex_ = row;
    SyncListIndex();
}

void Listbox::RemoveRow(int row)
{
    quiet_ = true;
    // Removing the chosen row drops it from the selection; listIndex_ follows silently, so edits
    // made by code fire no Change.
    model_->Remove(row);
    quiet_ = false;
    SyncListIndex();
}

void Listbox::DeleteAllRows()
{
    quiet_ = true;
    model_->Clear();
    selectionModel()->clearSelection();
    quiet_ = false;
    lastIndex_ = -1;
    SyncListIndex();
}

void Listbox::SyncListIndex()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Refreshing the viewport repaints the highlight, which PaintCell draws from listIndex_.
    listIndex_ = rows.isEmpty() ? -1 : rows.first().row();
    viewport()->update();
}

void Listbox::SelectionChanged()
{
    if (quiet_)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    // A selection signal that leaves the same row chosen fires no Change.
    if (row == listIndex_)
        return;
    listIndex_ = row;
    viewport()->update();
    if (Change)
        Change();
}

void Listbox::SetListIndex(int row)
{
    // Out-of-range rows and the current row are ignored, and -1 clears the choice. The change
    // arrives through SelectionChanged, so Change fires as it does for a user's pick.
    if (row < -1 || row >= ListCount() || row == listIndex_)
        return;
    if (row == -1)
        selectionModel()->clearSelection();
    else
        selectionModel()->select(model_->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Listbox::Settle()
{
    // Qt lays rows out later; the scroll range must be right now.
    executeDelayedItemsLayout();
    updateGeometries();
}

int Listbox::ScrollPosition()
{
    Settle();
    // The value counts rows, because scrolling goes per item.
    return verticalScrollBar()->value();
}

void Listbox::SetScrollPosition(int row)
{
    Settle();
    verticalScrollBar()->setValue(row);
}

int Listbox::RowFromXY(int x, int y) const
{
    // x and y are control coordinates; points on the frame or the scroll bar fall outside the
    // viewport and give -1.
    const QPoint point = viewport()->mapFrom(this, QPoint(x, y));
    if (!viewport()->rect().contains(point))
        return -1;
    // rowAt also gives -1 below the last row.
    return rowAt(point.y());
}

int Listbox::ColumnFromXY(int x, int y) const
{
    const QPoint point = viewport()->mapFrom(this, QPoint(x, y));
    if (!viewport()->rect().contains(point))
        return -1;
    return columnAt(point.x());
}

void Listbox::SetColumnCount(int columns)
{
    model_->SetColumns(columns);
    ApplyColumnWidths();
}

void Listbox::SetColumnWidths(const QString& widths)
{
    columnWidths_ = widths;
    ApplyColumnWidths();
}

void Listbox::ApplyColumnWidths()
{
    // Widths come as a comma list of pixels or percentages of the viewport width, and columns
    // without a valid entry share what remains equally. Example: viewport 300, three columns,
    // "100,20%" uses 100+60 = 160, so the third column gets 140.
    const int columns = ColumnCount();
    const int available = viewport()->width();
    // Empty parts are dropped, so ",50" lists only "50", which then applies to the first column.
    const QStringList parts = columnWidths_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int used = 0;
    int given = 0;
    std::vector<int> widths(size_t(columns), -1);
    for (int c = 0; c < columns && c < parts.size(); ++c) {
        const QString part = parts[c].trimmed();
        bool ok = false;
        int width = 0;
        if (part.endsWith(QLatin1Char('%')))
            width = int(part.chopped(1).toDouble(&ok) * available / 100.0);
        else
            width = part.toInt(&ok);
        // An entry that fails to parse leaves its column to share the remainder, like a missing
        // entry.
        if (!ok)
            continue;
        widths[size_t(c)] = qMax(0, width);
        used += widths[size_t(c)];
        ++given;
    }
    // When the given widths exceed the viewport, the rest is clamped to zero.
    const int rest = columns > given ? qMax(0, available - used) / (columns - given) : 0;
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, widths[size_t(c)] >= 0 ? widths[size_t(c)] : rest);
}

int Listbox::ColumnAlignment(int column) const
{
    return column >= 0 && size_t(column) < alignments_.size() ? alignments_[size_t(column)] : 0;
}

void Listbox::SetColumnAlignment(int column, int code)
{
    // Columns above 255 are ignored, which bounds the alignment table's growth.
    if (column < 0 || column > 255)
        return;
    // New entries are filled with 0, which means left alignment.
    if (alignments_.size() <= size_t(column))
        alignments_.resize(size_t(column) + 1, 0);
    alignments_[size_t(column)] = code;
    viewport()->update();
}

void Listbox::SetGridLinesVertical(int code)
{
    gridVertical_ = code;
    viewport()->update();
}

void Listbox::SetGridLinesHorizontal(int code)
{
    gridHorizontal_ = code;
    viewport()->update();
}

void Listbox::SetScrollBarVertical(bool shown)
{
    scrollBarVertical_ = shown;
    ApplyScrollBars();
}

void Listbox::SetAutoHideScrollbars(bool autoHide)
{
    autoHide_ = autoHide;
    ApplyScrollBars();
}

void Listbox::ApplyScrollBars()
{
    // With auto-hide the vertical bar shows only when the rows overflow; without it the bar always
    // shows.
    if (!scrollBarVertical_)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        setVerticalScrollBarPolicy(autoHide_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

int Listbox::DefaultRowHeight() const
{
    // A height of zero or less means automatic: the font's line height plus two pixels.
    return rowHeight_ > 0 ? rowHeight_ : QFontMetrics(font()).height() + 2;
}

void Listbox::SetDefaultRowHeight(int height)
{
    rowHeight_ = height;
    ApplyRowHeight();
}

void Listbox::ApplyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
}

void Listbox::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // An automatic row height follows the font, and a fixed one is applied again unchanged.
    if (event->type() == QEvent::FontChange)
        ApplyRowHeight();
}

bool Listbox::RouteEvent(QObject* source, QEvent* event)
{
    if (source == viewport()) {
        switch (event->type()) {
        // Percentage widths and the shared remainder depend on the viewport width, so a resize
        // recomputes them; the event still goes on to the view.
        case QEvent::Resize:
            ApplyColumnWidths();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return RouteListMouse(event);
        default:
            break;
        }
    }
    // Every other event, and every event from another source, takes Control's usual route.
    return Control::RouteEvent(source, event);
}

bool Listbox::RouteListMouse(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The view works in viewport coordinates, while RouteMouse is given control coordinates.
    const QPoint inViewport = mouse->position().toPoint();
    const QPoint inControl = viewport()->mapTo(this, inViewport);
    // When RouteMouse claims the event, no cell click, selection or drag starts.
    if (RouteMouse(event, inControl))
        return true;

    const int row = rowAt(inViewport.y());
    const int column = columnAt(inViewport.x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (row >= 0 && CellClick) {
            // A press beside the columns (column -1) is measured against column 0's rectangle.
            // CellClick gets the point relative to the cell's top-left, and returning true keeps
            // the view from selecting.
            const QRect cell = visualRect(model_->index(row, qMax(0, column)));
            if (CellClick(row, column, inViewport.x() - cell.left(), inViewport.y() - cell.top()))
                return true;
        }
        // A row reaches across the whole list: a press in the blank beside its last column (a list
        // narrower than its columns' room once its scroll bar hides) chooses the row as a press on
        // a cell does. The view itself would take it for a press on nothing and let the row go.
        const bool besideColumns = row >= 0 && column < 0;
        if (besideColumns)
            SetListIndex(row);
        // A double click fires DoubleClick even below the last row; the press itself still reaches
        // the view unless it fell beside the columns.
        if (event->type() == QEvent::MouseButtonDblClick && DoubleClick)
            DoubleClick();
        if (besideColumns)
            return true;
        // A drag candidate is recorded only when reordering is on and a row lies under the
        // pointer; returning false lets the view select the row as usual.
        dragRow_ = dragReorder_ ? row : -1;
        dragging_ = false;
        dragStart_ = inViewport;
        return false;
    }
    case QEvent::MouseMove:
        if (dragRow_ >= 0 && (mouse->buttons() & Qt::LeftButton)) {
            if ((inViewport - dragStart_).manhattanLength() >= QApplication::startDragDistance())
                dragging_ = true;
            // Once the pointer passes the start-drag distance, moves are swallowed so that the
            // view does not drag the selection along.
            return dragging_;
        }
        return false;
    case QEvent::MouseButtonRelease: {
        const int from = dragRow_;
        const bool dragged = dragging_;
        // Drag state is reset before any early return, so the next press starts fresh.
        dragRow_ = -1;
        dragging_ = false;
        if (!dragged || from < 0)
            return false;
        // The row goes before the row `to` (ListCount(): after the last). Dropped on a row below
        // its own it goes after that row; dropped below the last row, after the last.
        int to = row < 0 ? ListCount() : row;
        // Example with rows 0 to 4: dragging row 1 onto row 3 makes `to` 4, so the row lands at
        // newPosition 3. Dragging row 3 onto row 1 keeps `to` 1, and newPosition is 1.
        if (row >= 0 && to > from)
            ++to;
        // A drop onto the row itself, or just below it, keeps the order; the release is still
        // consumed.
        if (to == from || to == from + 1)
            return true;
        const int newPosition = to > from ? to - 1 : to;
        // DragReorderRows gets the new position and -1. Returning true means the owner handled the
        // move, and the model and selection are left as they were.
        if (DragReorderRows && DragReorderRows(newPosition, -1))
            return true;
        quiet_ = true;
        model_->Move(from, to);
        // The moved row is selected again silently, and SyncListIndex updates listIndex_ without
        // firing Change.
        selectionModel()->select(model_->index(newPosition, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        quiet_ = false;
        SyncListIndex();
        return true;
    }
    default:
        return false;
    }
}

} // namespace Platform
