#pragma once

#include "platform/Control.h"

#include <QWidget>

class QLineEdit;
class QTextEdit;

namespace Platform {

// A text field, one line (QLineEdit) or several (QTextEdit). Line breaks of a multi-line field
// read as CR. Setting Text from code runs TextChange before the setter returns.
class EditField : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit EditField(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as typing would, limit aside.
    void SetSelText(const QString& text);

    // The most characters the user can type or paste (a paste keeps what fits); 0 for no limit.
    // Text set from code is not cut. A one-line field turns a typed or pasted TAB or line break
    // (CR, LF, U+2028, U+2029) into a blank.
    int LimitText() const { return limit_; }
    void SetLimitText(int limit) { limit_ = qMax(0, limit); }
    bool Multiline() const { return area_ != nullptr; }
    void SetMultiline(bool multiline);
    bool ScrollbarVertical() const { return scrollbarVertical_; }
    void SetScrollbarVertical(bool shown);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool Border() const { return border_; }
    void SetBorder(bool border);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);
    // 0 default (left), 1 left, 2 centred, 3 right
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    bool Styled() const { return styled_; }
    void SetStyled(bool styled) { styled_ = styled; }
    bool AcceptTabs() const { return acceptTabs_; }
    void SetAcceptTabs(bool accept);

    // Styled text of a multi-line field: colour and underline per character range.
    void SetStyleRun(int start, int length, const QColor& color, bool underline);
    QColor CharColor(int position) const;
    bool CharUnderline(int position) const;
    // The position of the character at (x, y) in control coordinates.
    int CharPosAtXY(int x, int y) const;

    QLineEdit* LineEditor() const { return line_; }
    QTextEdit* TextEditor() const { return area_; }

    // True consumes the key (see Keys.h for what the key text holds).
    std::function<bool(const QString& key)> KeyDown;
    std::function<void()> TextChange;
    std::function<void()> SelChange;

protected:
    bool RouteEvent(QObject* source, QEvent* event) override;
    QWidget* FocusTarget() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* Editor() const;
    void BuildEditor(bool multiline);
    void ApplyLook();
    void EditorTextChanged();
    void EditorSelectionChanged();
    void KeepToLimit(int position, int added);

    QLineEdit* line_ = nullptr;
    QTextEdit* area_ = nullptr;
    int limit_ = 0;
    bool scrollbarVertical_ = false;
    bool readOnly_ = false;
    bool border_ = true;
    QColor backColor_ = Qt::white;
    int alignment_ = 0;
    bool styled_ = false;
    bool acceptTabs_ = false;
    bool cutting_ = false;
    bool fromCode_ = false; // Text or SelText is being set from code
    int pendingPosition_ = 0;
    int pendingAdded_ = 0;
    QString lastText_;
    int lastSelStart_ = 0;
    int lastSelLength_ = 0;
};

} // namespace Platform
