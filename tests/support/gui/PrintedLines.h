#pragma once

// The lines of a printed table or calendar grid as the page shows them: the area each recorded
// frame and line covers (its ink, as the drawing surface paints it), and the check every printed
// view's rules share: drawn once, with the frame's pen, ending on the frame's sides.

#include "platform/Graphics.h"

#include <QRect>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace PrintedLines {

// The sides of a recorded frame, or the one area of a recorded line.
inline std::vector<QRect> Ink(const Platform::DrawOp& op)
{
    if (op.kind == Platform::DrawOp::Kind::DrawRect)
        return Platform::Graphics::FrameInk(op.x, op.y, op.width, op.height, op.penWidth);
    if (op.kind == Platform::DrawOp::Kind::DrawLine)
        return {Platform::Graphics::LineInk(op.x, op.y, op.x2, op.y2, op.penWidth)};
    return {};
}

// The rules inside a frame: each with the frame's pen and colour, each drawn once, none on the
// frame's own sides, every rule across running from the left side to the right one and every
// rule down ending on the bottom side (where it starts is the view's own).
inline void ExpectRulesEndOnTheFrame(const Platform::DrawOp& frame, const std::vector<Platform::DrawOp>& rules)
{
    const QRect outline(frame.x, frame.y, frame.width, frame.height);
    std::set<std::tuple<int, int, int, int>> seen;
    for (const Platform::DrawOp& rule : rules) {
        const QRect ink = Ink(rule).at(0);
        SCOPED_TRACE(testing::Message() << "rule from (" << rule.x << ", " << rule.y << ") to (" << rule.x2 << ", "
                                        << rule.y2 << ") in the frame (" << frame.x << ", " << frame.y << ", "
                                        << frame.width << ", " << frame.height << ")");
        EXPECT_EQ(rule.penWidth, frame.penWidth);
        EXPECT_EQ(rule.color, frame.color);
        EXPECT_TRUE(seen.insert({ink.x(), ink.y(), ink.width(), ink.height()}).second) << "drawn twice";
        EXPECT_TRUE(outline.contains(ink)) << "it stands out of the frame";
        if (rule.y == rule.y2) {
            EXPECT_EQ(ink.height(), frame.penWidth);
            EXPECT_EQ(ink.left(), outline.left());
            EXPECT_EQ(ink.right(), outline.right()) << "it ends on the right side";
            EXPECT_GT(ink.top(), outline.top() + frame.penWidth - 1);
            EXPECT_LT(ink.bottom(), outline.bottom() - frame.penWidth + 1);
        } else {
            EXPECT_EQ(ink.width(), frame.penWidth);
            EXPECT_EQ(ink.bottom(), outline.bottom()) << "it ends on the bottom side";
            EXPECT_GT(ink.left(), outline.left() + frame.penWidth - 1);
            EXPECT_LT(ink.right(), outline.right() - frame.penWidth + 1);
        }
    }
}

} // namespace PrintedLines
