#pragma once

#include "platform/RowMenu.h"

#include <QElapsedTimer>

class QKeyEvent;

namespace Platform {

// A pop-up menu of rows. Choosing a row, by the user or from code, runs Change before it returns,
// but only when the row really changes. In the open list, characters typed in quick succession move
// to the row they start, and one that leads to no row beeps.
class PopupMenu : public RowMenu
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void SetListIndex(int row);
    // The text of the chosen row; empty when none is chosen.
    QString Text() const;

    // Whether the arrow keys, typed letters and the wheel over the closed popup move its row (and
    // so run Change). False for a popup whose change acts: a row is then only ever chosen from the
    // open list, by a click or by Return or Space; Up, Down and Space open the list, and a typed
    // character, which picks nothing, beeps.
    bool KeysPickRows = true;

protected:
    bool RouteEvent(QObject* source, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Chosen(int row);
    void SearchOpenList(QKeyEvent* key);

    QString typedSearch_;
    QElapsedTimer typedAt_;
};

} // namespace Platform
