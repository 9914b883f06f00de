#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// The log's entries in date order, one packed EntryRecord text each, with each entry's calendar day
// kept beside it so that date-ordered insertion, merging and the views do not parse the same date
// text again and again. Every change goes through the methods below, which keep the two in step.
class EntryList
{
public:
    qsizetype size() const { return texts_.size(); }
    bool isEmpty() const { return texts_.isEmpty(); }
    const QString& operator[](qsizetype i) const { return texts_[i]; }
    const QString& at(qsizetype i) const { return texts_.at(i); }
    const QList<QString>& texts() const { return texts_; }
    auto begin() const { return texts_.begin(); }
    auto end() const { return texts_.end(); }

    void append(const QString& text);
    void append(QString&& text);
    void insert(qsizetype i, const QString& text);
    void replace(qsizetype i, const QString& text);
    void removeAt(qsizetype i);
    void clear();
    void reserve(qsizetype n);
    // Swap in a whole list read elsewhere (the log reader builds a new list and swaps it in only
    // once the file has been read completely).
    void swap(EntryList& other) noexcept;

    // Days since 1 January 1904 of entry i's date field, read in the given date order
    // (1 month first, anything else day first). Parsed once and cached.
    int64_t DayNumber(qsizetype i, int dateFormat) const;

    // The day number of a date text's first 8 characters, read as KOVX.CustomParseDate reads an
    // expanded date text: parts at characters 1-2 and 4-5, the year from characters 7-8 with the
    // century rule.
    static int64_t DayNumberOfText(QStringView text, int dateFormat);

private:
    static constexpr int64_t kUnknown = INT64_MIN;
    void CheckFormat(int dateFormat) const;

    QList<QString> texts_;
    mutable std::vector<int64_t> days_;
    mutable int cachedFormat_ = 1;
};
