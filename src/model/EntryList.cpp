#include "model/EntryList.h"

#include "model/Date.h"
#include "model/TextValue.h"

void EntryList::append(const QString& text)
{
    texts_.append(text);
    days_.push_back(kUnknown);
}

void EntryList::append(QString&& text)
{
    texts_.append(std::move(text));
    days_.push_back(kUnknown);
}

void EntryList::insert(qsizetype i, const QString& text)
{
    texts_.insert(i, text);
    days_.insert(days_.begin() + i, kUnknown);
}

void EntryList::replace(qsizetype i, const QString& text)
{
    texts_[i] = text;
    days_[size_t(i)] = kUnknown;
}

void EntryList::removeAt(qsizetype i)
{
    texts_.removeAt(i);
    days_.erase(days_.begin() + i);
}

void EntryList::clear()
{
    texts_.clear();
    days_.clear();
}

void EntryList::reserve(qsizetype n)
{
    texts_.reserve(n);
    days_.reserve(size_t(n));
}

void EntryList::swap(EntryList& other) noexcept
{
    texts_.swap(other.texts_);
    days_.swap(other.days_);
    std::swap(cachedFormat_, other.cachedFormat_);
}

void EntryList::CheckFormat(int dateFormat) const
{
    const int normalized = dateFormat == 1 ? 1 : 2;
    if (normalized != cachedFormat_) {
        std::fill(days_.begin(), days_.end(), kUnknown);
        cachedFormat_ = normalized;
    }
}

int64_t EntryList::DayNumber(qsizetype i, int dateFormat) const
{
    CheckFormat(dateFormat);
    int64_t& d = days_[size_t(i)];
    if (d == kUnknown)
        d = DayNumberOfText(texts_[i], dateFormat);
    return d;
}

int64_t EntryList::DayNumberOfText(QStringView text, int dateFormat)
{
    const QStringView date = text.left(8);
    const QStringView first = date.mid(0, 2);
    const QStringView second = date.size() > 3 ? date.mid(3, 2) : QStringView();
    const int a = IntVal(first);
    const int b = IntVal(second);
    int year = date.size() >= 2 ? IntVal(date.right(2)) : IntVal(date);
    year += year < 50 ? 2000 : 1900;
    const int month = dateFormat == 1 ? a : b;
    const int day = dateFormat == 1 ? b : a;
    return Date::DayNumberOf(year, month, day);
}
