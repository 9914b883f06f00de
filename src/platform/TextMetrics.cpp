/*
 * Measures text on a paint device, on the screen, or with fixed sizes. A process-wide pointer
 * holds the installed metrics, which InstallTextMetrics sets for its lifetime; Installed returns
 * it, or nullptr when no scope is active.
 */
#include "platform/TextMetrics.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace Platform {

namespace {

// Not owned: it points at metrics an InstallTextMetrics scope was given.
const TextMetrics* g_installed = nullptr;

} // namespace

TextMetrics::~TextMetrics() = default;

const TextMetrics* TextMetrics::Installed()
{
    return g_installed;
}

QFontMetrics DeviceTextMetrics::MetricsFor(const QFont& font) const
{
    return device_ != nullptr ? QFontMetrics(font, device_) : QFontMetrics(font);
}

int DeviceTextMetrics::TextHeight(const QFont& font) const
{
    return MetricsFor(font).height();
}

int DeviceTextMetrics::TextAscent(const QFont& font) const
{
    return MetricsFor(font).ascent();
}

int DeviceTextMetrics::StringWidth(const QFont& font, const QString& text) const
{
    return MetricsFor(font).horizontalAdvance(text);
}

// With no ascent given, the baseline sits at three quarters of the height in integer division:
// height 16 gives 12, height 10 gives 7.
FixedTextMetrics::FixedTextMetrics(int textHeight, int charWidth, int ascent)
    : textHeight_(textHeight), charWidth_(charWidth), ascent_(ascent >= 0 ? ascent : textHeight * 3 / 4)
{
}

int FixedTextMetrics::TextHeight(const QFont&) const
{
    return textHeight_;
}

int FixedTextMetrics::TextAscent(const QFont&) const
{
    return ascent_;
}

int FixedTextMetrics::StringWidth(const QFont&, const QString& text) const
{
    return charWidth_ * int(text.size());
}

// Nested scopes must end in reverse order, since each puts back the pointer it found.
InstallTextMetrics::InstallTextMetrics(const TextMetrics& metrics) : previous_(g_installed)
{
    g_installed = &metrics;
}

InstallTextMetrics::~InstallTextMetrics()
{
    g_installed = previous_;
}

QFont PixelSized(const QFont& font)
{
    // A size already in pixels is kept; otherwise the pixel size the font resolves to on the
    // screen replaces it.
    if (font.pixelSize() > 0)
        return font;
    QFont pixels = font;
    pixels.setPixelSize(QFontInfo(font).pixelSize());
    return pixels;
}

} // namespace Platform
