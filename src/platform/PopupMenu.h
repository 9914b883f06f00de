#pragma once

#include "platform/RowMenu.h"

namespace Platform {

// A pop-up menu of rows. Choosing a row, by the user or from code, runs Change before it returns,
// but only when the row really changes.
class PopupMenu : public RowMenu
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void SetListIndex(int row);
    // The text of the chosen row; empty when none is chosen.
    QString Text() const;

private:
    void Chosen(int row);
};

} // namespace Platform
