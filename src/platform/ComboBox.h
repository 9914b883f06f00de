#pragma once

#include "platform/RowMenu.h"

namespace Platform {

// A text box with a menu of rows. ListIndex is the row last chosen; typing changes the text, not
// the row. Choosing a row, by the user or from code, sets the text to the row and runs Change
// before it returns, also when the row was already chosen.
class ComboBox : public RowMenu
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    void SetListIndex(int row);
    QString Text() const;
    void SetText(const QString& text);
    bool AutoComplete() const { return false; }

    // True consumes the key.
    std::function<bool(const QString& key)> KeyDown;

protected:
    bool RouteEvent(QObject* source, QEvent* event) override;
    QString ShownText() const override { return Text(); }
    void RestoreShownText(const QString& text) override { SetText(text); }

private:
    void Chosen(int row);
};

} // namespace Platform
