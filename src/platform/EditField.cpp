#include "platform/EditField.h"

#include "platform/Keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>

namespace Platform {

namespace {

// A one-line field holds one line: a TAB or any line break typed or pasted into it becomes a blank,
// so that nothing the user enters can split a record of the log.
bool BreaksALine(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// What the user typed or pasted into a one-line field: line breaks become blanks, and text beyond
// the field's limit is cut off (a paste keeps what fits, as a multi-line field does). Text set from
// code is left as it is and may be longer than the limit; the user can still shorten it.
class LimitValidator : public QValidator
{
public:
    LimitValidator(const QString* committed, const int* limit, const bool* fromCode, QObject* parent)
        : QValidator(parent), committed_(committed), limit_(limit), fromCode_(fromCode)
    {
    }
    State validate(QString& input, int& position) const override
    {
        if (*fromCode_)
            return Acceptable;
        const QString& before = *committed_;
        // The new text is the old one with something put in just before the caret.
        const qsizetype after = input.size() - position;
        if (position < 0 || after < 0 || after > before.size() ||
            QStringView(before).right(after) != QStringView(input).right(after)) {
            return *limit_ > 0 && input.size() > *limit_ && input.size() > before.size() ? Invalid : Acceptable;
        }
        const qsizetype most = std::min<qsizetype>(position, before.size() - after);
        qsizetype start = 0;
        while (start < most && before[start] == input[start])
            ++start;
        QString added = input.mid(start, position - start);
        bool changed = false;
        for (QChar& c : added) {
            if (BreaksALine(c)) {
                c = u' ';
                changed = true;
            }
        }
        const qsizetype kept = input.size() - added.size();
        if (*limit_ > 0 && input.size() > *limit_ && input.size() > before.size()) {
            const qsizetype room = std::max<qsizetype>(0, *limit_ - kept);
            if (room < added.size()) {
                // Never split a surrogate pair at the cut.
                qsizetype cut = room;
                if (cut > 0 && added[cut - 1].isHighSurrogate())
                    --cut;
                added.truncate(cut);
                changed = true;
            }
        }
        if (!changed)
            return Acceptable;
        QString result = input.left(start) + added + input.right(after);
        if (result == before)
            return Invalid;
        input = std::move(result);
        position = int(start + added.size());
        return Acceptable;
    }

private:
    const QString* committed_;
    const int* limit_;
    const bool* fromCode_;
};

// The multi-line editor: a paste or a drop puts in its text, and with a limit only what fits. Cutting
// the surplus after it is in would be too late: a paste of a megabyte is laid out whole first, which
// holds the window for a minute. The text goes in through the cursor, never through Qt's own insertion
// from the clipboard's data: that reads the first of the data's formats without asking whether there
// is one, and a desktop's empty clipboard (nothing copied, or the program that copied has quit) offers
// data with none, which ended the program. What is not text (an image, a file) puts in nothing, and a
// paste of nothing leaves a selection in place.
class LimitedTextEdit : public QTextEdit
{
public:
    LimitedTextEdit(const int* limit, QWidget* parent) : QTextEdit(parent), limit_(limit) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source != nullptr && source->hasText();
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (source == nullptr || !source->hasText() || isReadOnly())
            return;
        QString text = source->text();
        const QTextCursor cursor = textCursor();
        if (*limit_ > 0) {
            const int kept =
                int(document()->characterCount()) - 1 - (cursor.selectionEnd() - cursor.selectionStart());
            const qsizetype room = std::max(0, *limit_ - kept);
            if (text.size() > room) {
                // Never split a surrogate pair at the cut.
                qsizetype cut = room;
                if (cut > 0 && text[cut - 1].isHighSurrogate())
                    --cut;
                text.truncate(cut);
            }
        }
        if (text.isEmpty())
            return;
        // Through the editor's own cursor: the field's change handling may place the caret anew
        // while the text goes in, and that place must stay.
        insertPlainText(text);
        ensureCursorVisible();
    }

private:
    const int* limit_;
};

QString FromEditor(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

QString ToEditor(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

bool ClipboardHoldsText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

EditField::EditField(QWidget* parent) : QWidget(parent), Control(this)
{
    UseFocusRing = false;
    BuildEditor(false);
}

QWidget* EditField::Editor() const
{
    return area_ != nullptr ? static_cast<QWidget*>(area_) : static_cast<QWidget*>(line_);
}

QWidget* EditField::FocusTarget() const
{
    return Editor();
}

void EditField::BuildEditor(bool multiline)
{
    const QString text = Text();
    delete line_;
    delete area_;
    line_ = nullptr;
    area_ = nullptr;
    if (multiline) {
        area_ = new LimitedTextEdit(&limit_, this);
        area_->setAcceptRichText(false);
        area_->setLineWrapMode(QTextEdit::WidgetWidth);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setPlainText(ToEditor(text));
        Watch(area_);
        Watch(area_->viewport());
        connect(area_, &QTextEdit::textChanged, this, &EditField::EditorTextChanged);
        connect(area_, &QTextEdit::cursorPositionChanged, this, &EditField::EditorSelectionChanged);
        connect(area_, &QTextEdit::selectionChanged, this, &EditField::EditorSelectionChanged);
        connect(area_->document(), &QTextDocument::contentsChange, this,
                [this](int position, int /*removed*/, int added) {
                    pendingPosition_ = position;
                    pendingAdded_ = added;
                });
    } else {
        line_ = new QLineEdit(this);
        line_->setValidator(new LimitValidator(&lastText_, &limit_, &fromCode_, line_));
        fromCode_ = true;
        line_->setText(text);
        fromCode_ = false;
        Watch(line_);
        connect(line_, &QLineEdit::textChanged, this, &EditField::EditorTextChanged);
        connect(line_, &QLineEdit::cursorPositionChanged, this, &EditField::EditorSelectionChanged);
        connect(line_, &QLineEdit::selectionChanged, this, &EditField::EditorSelectionChanged);
    }
    QWidget* editor = Editor();
    setFocusProxy(editor);
    editor->setGeometry(rect());
    editor->setVisible(true);
    ApplyLook();
}

void EditField::ApplyLook()
{
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, backColor_);
    setPalette(palette);

    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment_ == 2)
        horizontal = Qt::AlignHCenter;
    else if (alignment_ == 3)
        horizontal = Qt::AlignRight;

    if (line_ != nullptr) {
        line_->setFrame(border_);
        line_->setReadOnly(readOnly_);
        line_->setAlignment(horizontal | Qt::AlignVCenter);
    } else {
        area_->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
        area_->setReadOnly(readOnly_);
        area_->setVerticalScrollBarPolicy(scrollbarVertical_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area_->setTabChangesFocus(!acceptTabs_);
        QTextOption option = area_->document()->defaultTextOption();
        option.setAlignment(horizontal);
        area_->document()->setDefaultTextOption(option);
    }
}

void EditField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Editor()->setGeometry(rect());
}

QString EditField::Text() const
{
    if (line_ != nullptr)
        return line_->text();
    if (area_ != nullptr)
        return FromEditor(area_->toPlainText());
    return {};
}

void EditField::SetText(const QString& text)
{
    const int limit = limit_;
    limit_ = 0;
    fromCode_ = true;
    if (line_ != nullptr)
        line_->setText(text);
    else
        area_->setPlainText(ToEditor(text));
    fromCode_ = false;
    limit_ = limit;
}

int EditField::SelStart() const
{
    if (line_ != nullptr)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return area_->textCursor().selectionStart();
}

void EditField::SetSelStart(int start)
{
    start = qBound(0, start, int(Text().size()));
    if (line_ != nullptr) {
        line_->setCursorPosition(start);
        return;
    }
    QTextCursor cursor = area_->textCursor();
    cursor.setPosition(start);
    area_->setTextCursor(cursor);
}

int EditField::SelLength() const
{
    if (line_ != nullptr)
        return line_->selectionLength();
    const QTextCursor cursor = area_->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void EditField::SetSelLength(int length)
{
    const int start = SelStart();
    length = qBound(0, length, int(Text().size()) - start);
    if (line_ != nullptr) {
        if (length == 0)
            line_->setCursorPosition(start);
        else
            line_->setSelection(start, length);
        return;
    }
    QTextCursor cursor = area_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    area_->setTextCursor(cursor);
}

QString EditField::SelText() const
{
    if (line_ != nullptr)
        return line_->selectedText();
    return FromEditor(area_->textCursor().selectedText());
}

void EditField::SetSelText(const QString& text)
{
    // Code may write past the typing limit, as it may with Text.
    const int limit = limit_;
    limit_ = 0;
    fromCode_ = true;
    if (line_ != nullptr) {
        line_->insert(text);
    } else {
        QTextCursor cursor = area_->textCursor();
        cursor.insertText(ToEditor(text));
        area_->setTextCursor(cursor);
    }
    fromCode_ = false;
    limit_ = limit;
}

void EditField::SetMultiline(bool multiline)
{
    if (multiline != Multiline())
        BuildEditor(multiline);
}

void EditField::SetScrollbarVertical(bool shown)
{
    scrollbarVertical_ = shown;
    ApplyLook();
}

void EditField::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ApplyLook();
}

void EditField::SetBorder(bool border)
{
    border_ = border;
    ApplyLook();
}

void EditField::SetBackColor(const QColor& color)
{
    backColor_ = color;
    ApplyLook();
}

void EditField::SetAlignment(int alignment)
{
    alignment_ = alignment;
    ApplyLook();
}

void EditField::SetAcceptTabs(bool accept)
{
    acceptTabs_ = accept;
    ApplyLook();
}

void EditField::SetStyleRun(int start, int length, const QColor& color, bool underline)
{
    if (area_ == nullptr || length <= 0)
        return;
    QTextCursor cursor(area_->document());
    const int end = qMin(start + length, int(area_->document()->characterCount()) - 1);
    cursor.setPosition(qMax(0, start));
    cursor.setPosition(qMax(0, end), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontUnderline(underline);
    cursor.mergeCharFormat(format);
}

QColor EditField::CharColor(int position) const
{
    if (area_ == nullptr)
        return TextColor();
    QTextCursor cursor(area_->document());
    cursor.setPosition(qBound(0, position + 1, int(area_->document()->characterCount()) - 1));
    const QBrush brush = cursor.charFormat().foreground();
    return brush.style() == Qt::NoBrush ? TextColor() : brush.color();
}

bool EditField::CharUnderline(int position) const
{
    if (area_ == nullptr)
        return Underline();
    QTextCursor cursor(area_->document());
    cursor.setPosition(qBound(0, position + 1, int(area_->document()->characterCount()) - 1));
    return cursor.charFormat().fontUnderline();
}

int EditField::CharPosAtXY(int x, int y) const
{
    if (line_ != nullptr)
        return line_->cursorPositionAt(line_->mapFrom(this, QPoint(x, y)));
    return area_->cursorForPosition(area_->viewport()->mapFrom(this, QPoint(x, y))).position();
}

void EditField::KeepToLimit(int position, int added)
{
    // Typing or pasting past the limit: keep only what fits, so the text never grows beyond it.
    if (cutting_ || limit_ <= 0 || added <= 0)
        return;
    const int length = int(area_->document()->characterCount()) - 1;
    if (length <= limit_)
        return;
    const int end = qMin(position + added, length);
    const int cut = qMin(length - limit_, end - position);
    if (cut <= 0)
        return;
    cutting_ = true;
    QTextCursor cursor(area_->document());
    cursor.setPosition(end - cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cutting_ = false;
}

void EditField::EditorTextChanged()
{
    if (area_ != nullptr && pendingAdded_ > 0) {
        const int position = pendingPosition_;
        const int added = pendingAdded_;
        pendingAdded_ = 0;
        KeepToLimit(position, added);
    }
    const QString text = Text();
    if (text == lastText_)
        return;
    lastText_ = text;
    if (TextChange)
        TextChange();
}

void EditField::EditorSelectionChanged()
{
    const int start = SelStart();
    const int length = SelLength();
    if (start == lastSelStart_ && length == lastSelLength_)
        return;
    lastSelStart_ = start;
    lastSelLength_ = length;
    if (SelChange)
        SelChange();
}

bool EditField::RouteEvent(QObject* source, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && source == Editor()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QString key = KeyText(keyEvent);
        const KeyInHand inHand(keyEvent);
        if (!key.isEmpty() && KeyDown && KeyDown(key))
            return true;
        // A one-line editor would delete its selection for a paste of nothing; a paste puts in
        // text or changes nothing, as in a multi-line field.
        return line_ != nullptr && keyEvent->matches(QKeySequence::Paste) && !ClipboardHoldsText();
    }
    return Control::RouteEvent(source, event);
}

} // namespace Platform
