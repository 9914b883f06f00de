#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// An array of relocatable values (Qt's own containers move such values with memmove) that keeps
// spare room at its front as well as at its end, so that a value goes in or out at position i by
// sliding whichever side of i is shorter. At a million entries an entry dated in the log's first
// half then moves the entries before it instead of all those after it.
template <typename T> class SlidingArray
{
    static_assert(QTypeInfo<T>::isRelocatable);

public:
    SlidingArray() = default;
    SlidingArray(const SlidingArray& other)
    {
        Allocate(other.size_, 0);
        for (qsizetype i = 0; i < other.size_; ++i)
            new (mem_ + i) T(other.mem_[other.head_ + i]);
        size_ = other.size_;
    }
    SlidingArray(SlidingArray&& other) noexcept { swap(other); }
    SlidingArray& operator=(SlidingArray other) noexcept
    {
        swap(other);
        return *this;
    }
    ~SlidingArray()
    {
        clear();
        ::operator delete(static_cast<void*>(mem_));
    }

    void swap(SlidingArray& other) noexcept
    {
        std::swap(mem_, other.mem_);
        std::swap(capacity_, other.capacity_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
    }

    qsizetype size() const { return size_; }
    const T* data() const { return mem_ + head_; }
    T* data() { return mem_ + head_; }
    const T& operator[](qsizetype i) const { return mem_[head_ + i]; }
    T& operator[](qsizetype i) { return mem_[head_ + i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

    void reserve(qsizetype n)
    {
        if (n > capacity_ - head_)
            Regrow(n, head_);
    }
    void append(T value)
    {
        if (head_ + size_ == capacity_)
            Regrow(size_ + 1 + Slack(), head_);
        new (data() + size_) T(std::move(value));
        ++size_;
    }
    void insert(qsizetype i, T value)
    {
        if (i >= size_ / 2) {
            if (head_ + size_ == capacity_)
                Regrow(size_ + 1 + 2 * Slack(), Slack());
            T* d = data();
            std::memmove(static_cast<void*>(d + i + 1), static_cast<const void*>(d + i), size_t(size_ - i) * sizeof(T));
            new (d + i) T(std::move(value));
        } else {
            if (head_ == 0)
                Regrow(size_ + 1 + 2 * Slack(), Slack() + 1);
            --head_;
            T* d = data();
            std::memmove(static_cast<void*>(d), static_cast<const void*>(d + 1), size_t(i) * sizeof(T));
            new (d + i) T(std::move(value));
        }
        ++size_;
    }
    void removeAt(qsizetype i)
    {
        T* d = data();
        d[i].~T();
        if (i >= size_ / 2) {
            std::memmove(static_cast<void*>(d + i), static_cast<const void*>(d + i + 1),
                         size_t(size_ - i - 1) * sizeof(T));
        } else {
            std::memmove(static_cast<void*>(d + 1), static_cast<const void*>(d), size_t(i) * sizeof(T));
            ++head_;
        }
        --size_;
    }
    void clear()
    {
        T* d = data();
        for (qsizetype i = 0; i < size_; ++i)
            d[i].~T();
        size_ = 0;
        head_ = 0;
    }

private:
    // Room kept on a side when the array grows: an eighth of its size, so that growing (one copy of
    // the whole array) comes once in every so many changes.
    qsizetype Slack() const { return qMax<qsizetype>(64, size_ / 8); }
    void Allocate(qsizetype capacity, qsizetype head)
    {
        mem_ = static_cast<T*>(::operator new(size_t(capacity) * sizeof(T)));
        capacity_ = capacity;
        head_ = head;
    }
    // A new block of `capacity` with the values moved to start at `head` (relocated bytewise).
    void Regrow(qsizetype capacity, qsizetype head)
    {
        capacity = qMax(capacity, head + size_);
        T* old = mem_;
        const qsizetype oldHead = head_;
        Allocate(capacity, head);
        if (old != nullptr) {
            if (size_ > 0)
                std::memcpy(static_cast<void*>(mem_ + head_), static_cast<const void*>(old + oldHead),
                            size_t(size_) * sizeof(T));
            ::operator delete(static_cast<void*>(old));
        }
    }

    T* mem_ = nullptr;
    qsizetype capacity_ = 0;
    qsizetype head_ = 0;
    qsizetype size_ = 0;
};

// An array shared by its copies until one of them changes: the copy that changes takes an array of
// its own first, so a copy taken to be read elsewhere (a save writing the log beside the window)
// costs no copying and sees the texts as they were when it was taken.
template <typename T> class SharedArray
{
public:
    qsizetype size() const { return p_ ? p_->size() : 0; }
    const T* data() const { return p_ ? std::as_const(*p_).data() : nullptr; }
    const T& operator[](qsizetype i) const { return std::as_const(*p_)[i]; }
    T& operator[](qsizetype i) { return Own()[i]; }
    void append(T value) { Own().append(std::move(value)); }
    void insert(qsizetype i, T value) { Own().insert(i, std::move(value)); }
    void removeAt(qsizetype i) { Own().removeAt(i); }
    void clear() { p_.reset(); }
    void reserve(qsizetype n) { Own().reserve(n); }
    void swap(SharedArray& other) noexcept { p_.swap(other.p_); }
    // The array as it stands, kept alive for as long as the caller holds it.
    std::shared_ptr<const SlidingArray<T>> Share() const
    {
        return p_ ? std::shared_ptr<const SlidingArray<T>>(p_) : std::make_shared<const SlidingArray<T>>();
    }

private:
    SlidingArray<T>& Own()
    {
        if (!p_)
            p_ = std::make_shared<SlidingArray<T>>();
        else if (p_.use_count() > 1)
            p_ = std::make_shared<SlidingArray<T>>(*p_);
        return *p_;
    }
    std::shared_ptr<SlidingArray<T>> p_;
};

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
    void ParseAll(int dateFormat) const;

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
