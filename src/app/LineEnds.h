#pragma once

// Where the lines of a text file end, for every reader of the log, the merged files, the handheld's
// upload and the preferences file. This program writes a CR after every line; files edited or copied
// elsewhere end them with LF, with CR LF, or with LF CR, and some mix them. A CR and an LF side by
// side, in either order, are one line end: read as two, every line would be followed by an empty one,
// and an empty line counts as a row inside a section. Pairs are taken from the left, so a run of line
// ends reads the same however a file is cut into pieces.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstring>

namespace LineEnds {

template <typename Char> constexpr bool IsEnd(Char c)
{
    return c == Char('\r') || c == Char('\n');
}

// The length of the line end that starts at p (1, or 2 for CR LF and LF CR); p < end and IsEnd(*p).
template <typename Char> qsizetype Length(const Char* p, const Char* end)
{
    return p + 1 < end && IsEnd(p[1]) && p[1] != p[0] ? 2 : 1;
}

// Whether the last character of [begin, end) starts a line end that a next character could complete:
// a CR or an LF that is not the second half of a pair. begin must be the start of a line or the
// start of a line end.
template <typename Char> bool EndsInOpenLineEnd(const Char* begin, const Char* end)
{
    if (begin == end || !IsEnd(end[-1]))
        return false;
    // Pairs are taken from the left of the run of line ends the last character belongs to.
    const Char* run = end - 1;
    while (run > begin && IsEnd(run[-1]))
        --run;
    while (run < end - 1)
        run += Length(run, end);
    return run == end - 1;
}

// Splits bytes into lines (without their line ends). The last line needs no line end.
class Splitter
{
public:
    explicit Splitter(QByteArrayView bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool Next(QByteArrayView& line)
    {
        if (p_ >= end_)
            return false;
        // The next CR and the next LF are each looked up once and remembered until passed, so a file
        // with one kind of line end costs one memchr per line.
        if (nextCr_ < p_)
            nextCr_ = Find('\r');
        if (nextLf_ < p_)
            nextLf_ = Find('\n');
        const char* stop = std::min(nextCr_, nextLf_);
        line = QByteArrayView(p_, stop - p_);
        p_ = stop < end_ ? stop + Length(stop, end_) : stop;
        return true;
    }

private:
    const char* Find(char c) const
    {
        const void* hit = std::memchr(p_, c, size_t(end_ - p_));
        return hit ? static_cast<const char*>(hit) : end_;
    }

    const char* p_;
    const char* end_;
    const char* nextCr_ = nullptr;
    const char* nextLf_ = nullptr;
};

// A text with every line end, of whatever kind, written as one CR.
inline QString ToCr(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        if (IsEnd(*p)) {
            out += QLatin1Char('\r');
            p += Length(p, end);
        } else {
            out += QChar(*p++);
        }
    }
    return out;
}

} // namespace LineEnds
