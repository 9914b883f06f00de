#pragma once

// How wide and high text is. Every window and drawing surface of the program measures through one
// of these: the real one asks the font on the device that will show the text (the screen, an image,
// the printer), the fixed one gives every font the same line height and every character the same
// width, so that a test computes the same places on every machine.

#include <QFont>
#include <QFontMetrics>
#include <QString>

class QPaintDevice;

namespace Platform {

class TextMetrics
{
public:
    TextMetrics() = default;
    virtual ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The height of a line of text in `font`, ascent and descent together.
    virtual int TextHeight(const QFont& font) const = 0;
    // From the top of a line to its baseline.
    virtual int TextAscent(const QFont& font) const = 0;
    virtual int StringWidth(const QFont& font, const QString& text) const = 0;

    // The metrics a test installed for every window and surface; nullptr when each measures on its
    // own device (always, in the program).
    static const TextMetrics* Installed();
};

// Measures on a paint device, or on the screen when there is none.
class DeviceTextMetrics final : public TextMetrics
{
public:
    explicit DeviceTextMetrics(const QPaintDevice* device = nullptr) : device_(device) {}

    int TextHeight(const QFont& font) const override;
    int TextAscent(const QFont& font) const override;
    int StringWidth(const QFont& font, const QString& text) const override;

    // The font's metrics on this device; every measurement above reads one of these.
    QFontMetrics MetricsFor(const QFont& font) const;

private:
    const QPaintDevice* device_;
};

// Every font `textHeight` high and every character `charWidth` wide; the baseline lies at
// `ascent` (three quarters of the height when not given).
class FixedTextMetrics final : public TextMetrics
{
public:
    FixedTextMetrics(int textHeight, int charWidth, int ascent = -1);

    int TextHeight(const QFont& font) const override;
    int TextAscent(const QFont& font) const override;
    int StringWidth(const QFont& font, const QString& text) const override;

private:
    int textHeight_;
    int charWidth_;
    int ascent_;
};

// Installs metrics for every window and drawing surface while it lives (tests only), and puts
// back what was installed before.
class InstallTextMetrics
{
public:
    explicit InstallTextMetrics(const TextMetrics& metrics);
    ~InstallTextMetrics();
    InstallTextMetrics(const InstallTextMetrics&) = delete;
    InstallTextMetrics& operator=(const InstallTextMetrics&) = delete;

private:
    const TextMetrics* previous_;
};

// A font whose size is in pixels: a size in points becomes the pixels it takes on the screen.
// Drawing surfaces keep their fonts in pixels, so a size means the same on every device.
QFont PixelSized(const QFont& font);

} // namespace Platform
