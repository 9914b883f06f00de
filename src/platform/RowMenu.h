#pragma once

#include "platform/Control.h"

#include <QComboBox>

namespace Platform {

// The rows of a pop-up menu or a combo box and the chosen row, ListIndex (-1 for none). Adding or
// removing rows from code never runs Change and keeps the chosen row where it was.
class RowMenu : public QComboBox, public Control
{
    Q_OBJECT

public:
    void AddRow(const QString& text);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    QString List(int row) const { return itemText(row); }
    int ListCount() const { return count(); }
    QVariant RowTag(int row) const { return itemData(row); }
    void SetRowTag(int row, const QVariant& tag) { setItemData(row, tag); }
    int ListIndex() const { return listIndex_; }

    std::function<void()> Change;

protected:
    explicit RowMenu(QWidget* parent);
    // A closed pop-up menu shows its chosen row cut with a mark where it is wider than the box.
    void paintEvent(QPaintEvent* event) override;
    // Whatever the box shows besides its rows (a combo box's typed text) survives row changes.
    virtual QString ShownText() const { return {}; }
    virtual void RestoreShownText(const QString& /*text*/) {}
    // Changes the rows with Qt's signals held back, keeping ListIndex on its row.
    template <class Edit> void ChangeRows(Edit edit);

    int listIndex_ = -1;
};

} // namespace Platform
