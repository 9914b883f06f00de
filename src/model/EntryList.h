#pragma once

#include "model/SlidingArray.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The log's entries in date order, one packed EntryRecord text each, with each entry's calendar day
// kept beside it so that date-ordered insertion, merging and the views do not parse the same date
// text again and again. Every change goes through the methods below, which keep the texts and the
// caches in step.
//
// The views that sum the log (totals, graph, calendar, selection) also read each entry's sport row,
// minutes and distance in miles from caches kept here, each parsed once on first use and dropped
// with the entry. The sport row depends on the sports table: whoever changes Globals::sport calls
// SportsChanged(), and a pass over the log calls SyncSports() first, which notices a changed table
// even when nobody said so.
class EntryList
{
public:
    qsizetype size() const { return texts_.size(); }
    bool isEmpty() const { return texts_.size() == 0; }
    const QString& operator[](qsizetype i) const { return texts_[i]; }
    const QString& at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < size());
        return texts_[i];
    }
    // All the texts as one list, made when asked (a copy that shares every text) and kept until the
    // next change. For comparing and searching whole logs; a pass over the entries reads them one by
    // one instead.
    const QList<QString>& texts() const;
    // The first entry whose text equals `text`, or -1.
    qsizetype indexOf(const QString& text) const;
    // The texts as they stand, shared: changes made to the list later never reach them.
    std::shared_ptr<const SlidingArray<QString>> SharedTexts() const { return texts_.Share(); }
    const QString* begin() const { return texts_.data(); }
    const QString* end() const { return texts_.data() + texts_.size(); }

    // Each change happens whole or not at all: one that cannot get the memory it needs throws
    // std::bad_alloc and leaves the texts, the caches and the revision as they were.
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

    // The day number of an entry's date, read as KOVX.CustomParseDate reads an expanded date text:
    // parts at characters 1-2 and 4-5, the year from characters 7-8 with the century rule, in the
    // first 8 characters of the text. A date field shorter than that ("3/5/08", from a file written
    // elsewhere) is read as the entry lists rewrite it, zero-filled (ZeroFilledDate); read by its
    // first 8 characters, "3/5/08<TAB>T" would be a day in 2000, and a merged entry would be put in
    // front of the whole log before the lists give it its real date.
    static int64_t DayNumberOfText(QStringView text, int dateFormat);

    // The date field of an entry (its text up to the first TAB) with a leading "0" given to each
    // one-character part of its three "/"-separated parts ("1/2/03" gives "01/02/03"), when that
    // makes it exactly 8 characters; an empty text for any other field (8 characters or more, not
    // three parts, or padded to another length). Every reader takes the first 8 characters as the
    // date and the 10th as the category, so "1/2/2004", padded to "01/02/2004", would read as a date
    // in 2020 with a wrong category: such a date stays as it is.
    static QString ZeroFilledDate(QStringView entryText);

    // A number that names the list's texts as they stand: every change of a text gives the list a
    // number no list had before, and a copy or a swap carries the number along with the texts. So a
    // view that keeps what it read from the entries can tell whether they are still the same.
    uint64_t Revision() const { return revision_; }

    // The sport row of entry i: KOVX.GetSportIndex of its typeAndSport field (0, "None", for an entry
    // without a sport or with a letter no sport has). Cached until the sports table changes.
    int SportRow(qsizetype i) const;
    // The minutes of entry i's time field as KOVX.ReformatTime reads it; an empty time and a time the
    // reader refuses both count 0.
    float Minutes(qsizetype i) const;
    // Entry i's distance in miles: the field without a leading "~", its last character the unit code
    // and the number before it; 0 when the unit is no known code (an empty distance included).
    float Miles(qsizetype i) const;
    // Whether entry i's time and distance fields hold any text.
    bool HasTime(qsizetype i) const { return (Values(i).flags & kHasTime) != 0; }
    bool HasDistance(qsizetype i) const { return (Values(i).flags & kHasDistance) != 0; }
    // Whether entry i's time field holds a text that the time reader refuses.
    bool TimeRefused(qsizetype i) const { return (Values(i).flags & kTimeRefused) != 0; }

    // What a pass that sums the log reads of one entry.
    struct PassValues
    {
        int64_t day = 0;
        float minutes = 0;
        float miles = 0;
        int sportRow = 0;
        bool hasTime = false;
        bool hasDistance = false;
    };
    // The values of entries from .. from + count - 1 into out[0 .. count - 1], exactly as DayNumber,
    // SportRow, Minutes, Miles, HasTime and HasDistance give them, in one call: a pass over a long
    // list reads them a block at a time instead of paying a call for every value of every entry.
    void ReadValues(qsizetype from, qsizetype count, int dateFormat, PassValues* out) const;

    // Every cached sport row of every list is stale: the sports table changed.
    static void SportsChanged();
    // Compares the sports table's letters with those the cached rows were made from and drops the
    // rows when they differ. Cheap (the table has at most 17 rows): call it once before a pass.
    static void SyncSports();

    // Parses every entry's day (in the given date order), sport row, time and distance that is not
    // cached yet, a long list spread over the machine's cores, so that the first pass over a log
    // just read does not parse a million texts one after the other. Call it from the thread that
    // owns the list; the values come out exactly as the accessors above would parse them.
    //
    // A worker thread that cannot be started leaves its share to the calling thread, and what a
    // worker's share throws is thrown again on the calling thread once every worker has ended, so
    // the caller sees a long parse fail as it would see it fail on its own thread.
    void ParseAll(int dateFormat) const;

    // How a long parse spreads over threads, for tests: `count` workers instead of as many as the
    // machine's cores and the list's length call for (0: as the machine calls for), `starting`
    // called on the calling thread before worker thread k (1, 2, ...) is started and `running`
    // called on the thread that parses share k (0 the calling thread's own) before it parses it.
    struct ParseWorkers
    {
        int count = 0;
        std::function<void(int)> starting;
        std::function<void(int)> running;
    };
    static void SetParseWorkers(ParseWorkers workers);

    // Whether every entry's day (in the given date order) is on or after the one before. Checked
    // once and then kept up to date by the changes above, so asking again costs next to nothing.
    bool InDateOrder(int dateFormat) const;

private:
    void CheckFormat(int dateFormat) const;

    // What is cached of one entry, parsed on first use and moved with the entry: the entries'
    // caches are one array of these, so inserting an entry shifts one short run of memory.
    static constexpr uint8_t kParsed = 1;
    static constexpr uint8_t kHasTime = 2;
    static constexpr uint8_t kHasDistance = 4;
    static constexpr uint8_t kTimeRefused = 8;
    static constexpr int32_t kDayUnknown = INT32_MIN;
    // A day too far from 1904 for 32 bits (a damaged date text): worked out again at each request.
    static constexpr int32_t kDayOutOfRange = INT32_MIN + 1;
    static constexpr int16_t kNoSport = -1;
    struct EntryCache
    {
        int32_t day = kDayUnknown;
        float minutes = 0;
        float miles = 0;
        int16_t sportRow = kNoSport;
        // kParsed and the other flags above, for the time and distance fields.
        uint8_t flags = 0;
    };
    static_assert(sizeof(EntryCache) == 16);
    static_assert(QTypeInfo<EntryCache>::isRelocatable);
    const EntryCache& Values(qsizetype i) const;
    void CheckSports() const;
    void Changed();

    SharedArray<QString> texts_;
    mutable QList<QString> allTexts_;
    mutable bool allTextsMade_ = false;
    uint64_t revision_ = 0;
    mutable SlidingArray<EntryCache> cache_;
    mutable int cachedFormat_ = 1;
    mutable uint64_t sportsGeneration_ = 0;
    // Entries 0 .. orderedUpTo_ - 1 are known to be in date order (under cachedFormat_).
    mutable qsizetype orderedUpTo_ = 0;
    // Whether entry i, now in place, keeps its neighbours in date order.
    bool FitsBetweenNeighbours(qsizetype i) const;
};
