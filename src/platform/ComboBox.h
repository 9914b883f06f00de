#pragma once

#include "platform/Control.h"

#include <QComboBox>

namespace Platform {

// A text box with a menu of rows. ListIndex is the row last chosen (-1 for none); typing changes
// the text, not the row. Choosing a row, by the user or from code, sets the text to the row and
// runs Change before it returns, also when the row was already chosen. Adding rows never does.
class ComboBox : public QComboBox, public Control
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    QString List(int row) const { return itemText(row); }
    int ListCount() const { return count(); }
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);
    QString Text() const;
    void SetText(const QString& text);
    bool AutoComplete() const { return false; }

    // True consumes the key.
    std::function<bool(const QString& key)> KeyDown;
    std::function<void()> Change;

protected:
    bool RouteEvent(QObject* source, QEvent* event) override;

private:
    void Chosen(int row);

    int listIndex_ = -1;
};

} // namespace Platform
