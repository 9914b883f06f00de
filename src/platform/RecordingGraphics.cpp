/*
 * Keeps every operation Graphics notes in a list stamped with the current page, and filters it by
 * kind or collects the drawn texts.
 */
#include "platform/RecordingGraphics.h"

#include <QStringList>

namespace Platform {

RecordingGraphics::RecordingGraphics(int width, int height, int textHeight, int charWidth)
    : RecordingDevice(textHeight, charWidth), Graphics(painter, width, height)
{
    SetTextMetrics(&metrics);
}

RecordingGraphics::~RecordingGraphics() = default;

std::vector<DrawOp> RecordingGraphics::Ops(DrawOp::Kind kind) const
{
    std::vector<DrawOp> found;
    for (const DrawOp& op : ops_) {
        if (op.kind == kind)
            found.push_back(op);
    }
    return found;
}

QStringList RecordingGraphics::Strings() const
{
    QStringList texts;
    for (const DrawOp& op : ops_) {
        if (op.kind == DrawOp::Kind::DrawString)
            texts << op.text;
    }
    return texts;
}

void RecordingGraphics::Note(DrawOp op)
{
    // Stamped here, so each operation keeps the page in force when it was drawn even after SetPage
    // moves on.
    op.page = page_;
    ops_.push_back(std::move(op));
}

} // namespace Platform
