#pragma once

#include "platform/Control.h"

#include <QComboBox>

namespace Platform {

// A pop-up menu of rows. ListIndex is the chosen row, -1 for none. Choosing a row, by the user or
// from code, runs Change before it returns, but only when the row really changes; adding or
// removing rows from code never runs it.
class PopupMenu : public QComboBox, public Control
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    QString List(int row) const { return itemText(row); }
    int ListCount() const { return count(); }
    QVariant RowTag(int row) const { return itemData(row); }
    void SetRowTag(int row, const QVariant& tag) { setItemData(row, tag); }
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);
    // The text of the chosen row; empty when none is chosen.
    QString Text() const;

    std::function<void()> Change;

private:
    void Chosen(int row);
    void Show(int row);

    int listIndex_ = -1;
};

} // namespace Platform
