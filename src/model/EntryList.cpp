#include "model/EntryList.h"

#include "model/Date.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>
#include <vector>

namespace {

// How a long parse spreads over threads: as the machine calls for unless a test said otherwise.
EntryList::ParseWorkers& Workers()
{
    static EntryList::ParseWorkers workers;
    return workers;
}

// Runs `part` over [from, to) split into runs of at least 50,000 entries, one run per core (at most
// eight), the calling thread taking the first; returns once every run is done.
//
// No worker may end the program: a worker catches what its run throws, and a worker that cannot be
// started (the system out of threads or memory) leaves its run, and those after it, to the calling
// thread. Once every worker started has been joined, the first failure in the list's order is thrown
// again here, the one a single thread going through the runs in order would have stopped at.
template <typename Part>
void OnEveryCore(qsizetype from, qsizetype to, const Part& part)
{
    constexpr qsizetype kPerWorker = 50000;
    const qsizetype n = to - from;
    const EntryList::ParseWorkers& seam = Workers();
    qsizetype workers = 0;
    if (seam.count > 0) {
        workers = std::min<qsizetype>(seam.count, n);
    } else {
        const auto cores = qsizetype(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
        workers = std::min(cores, n / kPerWorker);
    }
    if (workers <= 1) {
        if (seam.running)
            seam.running(0);
        part(from, to);
        return;
    }
    const qsizetype chunk = (n + workers - 1) / workers;
    std::vector<std::exception_ptr> failed(static_cast<size_t>(workers));
    const auto run = [&](qsizetype k) {
        try {
            if (seam.running)
                seam.running(int(k));
            part(from + k * chunk, std::min(to, from + (k + 1) * chunk));
        } catch (...) {
            failed[size_t(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers - 1));
    qsizetype started = 1;
    try {
        for (; started < workers; ++started) {
            if (seam.starting)
                seam.starting(int(started));
            threads.emplace_back(run, started);
        }
    } catch (...) {
        // Runs `started` .. workers - 1 are done below, on this thread.
    }
    // This thread's own run, then those no worker took, in order and up to the first that fails.
    run(0);
    for (qsizetype k = started; k < workers && !failed[0]; ++k) {
        run(k);
        if (failed[size_t(k)])
            break;
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failed) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Bumped by every change of the sports table; each list compares it with the one its cached sport
// rows were made under.
uint64_t g_sportsGeneration = 1;

// The sport row of each plain (ASCII) sport letter under the sports table of g_letterRowsGeneration.
std::array<int16_t, 128> g_letterRows{};
uint64_t g_letterRowsGeneration = 0;

// The last revision handed to a list; an unchanged new list has revision 0.
uint64_t g_lastRevision = 0;

// The sports table as the sport lookup sees it: the count and each row's letter.
QString SportsKey()
{
    const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
    QString key = QString::number(last);
    for (int row = 0; row <= last; ++row) {
        key.append(u'\t');
        key.append(Globals::sport[row][Globals::kSportAbbreviation].toCaseFolded());
    }
    return key;
}

// A QString over part of an entry's text, without a copy: the readers below take QStrings, and
// every entry is read once when a log is first summed.
QString RawText(QStringView part)
{
    return QString::fromRawData(part.data(), part.size());
}

QString& SyncedSportsKey()
{
    static QString key;
    return key;
}

} // namespace

// Every change below happens whole or not at all. Each array's own change either happens or throws
// with the array as it was; of the two, the caches change first, and when the texts then cannot
// take their change (no memory for it), the caches give theirs back, which takes no memory. The
// list's revision moves only once both have changed.

void EntryList::append(const QString& text)
{
    append(QString(text));
}

void EntryList::append(QString&& text)
{
    cache_.append(EntryCache{});
    try {
        texts_.append(std::move(text));
    } catch (...) {
        cache_.removeAt(cache_.size() - 1);
        throw;
    }
    Changed();
}

void EntryList::insert(qsizetype i, const QString& text)
{
    cache_.insert(i, EntryCache{});
    try {
        texts_.insert(i, text);
    } catch (...) {
        cache_.removeAt(i);
        throw;
    }
    Changed();
    if (i < orderedUpTo_)
        orderedUpTo_ = FitsBetweenNeighbours(i) ? orderedUpTo_ + 1 : i;
}

void EntryList::replace(qsizetype i, const QString& text)
{
    // The texts may first have to be taken into an array of their own (a save still reads the
    // shared one); the caches change in place.
    texts_[i] = text;
    cache_[i] = EntryCache{};
    Changed();
    if (i < orderedUpTo_ && !FitsBetweenNeighbours(i))
        orderedUpTo_ = i;
}

void EntryList::removeAt(qsizetype i)
{
    texts_.removeAt(i);
    cache_.removeAt(i);
    Changed();
    // The neighbours of a removed entry were in order with it, so they are with each other.
    if (i < orderedUpTo_)
        --orderedUpTo_;
}

void EntryList::clear()
{
    texts_.clear();
    cache_.clear();
    Changed();
    orderedUpTo_ = 0;
}

void EntryList::reserve(qsizetype n)
{
    texts_.reserve(n);
    cache_.reserve(n);
}

void EntryList::swap(EntryList& other) noexcept
{
    texts_.swap(other.texts_);
    cache_.swap(other.cache_);
    std::swap(cachedFormat_, other.cachedFormat_);
    std::swap(sportsGeneration_, other.sportsGeneration_);
    std::swap(orderedUpTo_, other.orderedUpTo_);
    std::swap(revision_, other.revision_);
    allTexts_.swap(other.allTexts_);
    std::swap(allTextsMade_, other.allTextsMade_);
}

const QList<QString>& EntryList::texts() const
{
    if (!allTextsMade_) {
        allTexts_ = QList<QString>(begin(), end());
        allTextsMade_ = true;
    }
    return allTexts_;
}

qsizetype EntryList::indexOf(const QString& text) const
{
    for (qsizetype i = 0; i < size(); ++i) {
        if (texts_[i] == text)
            return i;
    }
    return -1;
}

void EntryList::Changed()
{
    revision_ = ++g_lastRevision;
    if (allTextsMade_) {
        allTexts_.clear();
        allTextsMade_ = false;
    }
}

void EntryList::CheckFormat(int dateFormat) const
{
    const int normalized = dateFormat == 1 ? 1 : 2;
    if (normalized != cachedFormat_) {
        for (EntryCache& entry : cache_)
            entry.day = kDayUnknown;
        cachedFormat_ = normalized;
        orderedUpTo_ = 0;
    }
}

int64_t EntryList::DayNumber(qsizetype i, int dateFormat) const
{
    CheckFormat(dateFormat);
    int32_t& cached = cache_[i].day;
    if (cached == kDayOutOfRange)
        return DayNumberOfText(texts_[i], dateFormat);
    if (cached == kDayUnknown) {
        const int64_t day = DayNumberOfText(texts_[i], dateFormat);
        if (day <= kDayOutOfRange || day > INT32_MAX) {
            cached = kDayOutOfRange;
            return day;
        }
        cached = int32_t(day);
    }
    return cached;
}

bool EntryList::FitsBetweenNeighbours(qsizetype i) const
{
    const int64_t day = DayNumber(i, cachedFormat_);
    return (i == 0 || DayNumber(i - 1, cachedFormat_) <= day) &&
           (i + 1 >= size() || day <= DayNumber(i + 1, cachedFormat_));
}

bool EntryList::InDateOrder(int dateFormat) const
{
    CheckFormat(dateFormat);
    // Only the entries not yet known to be in order are looked at; an out-of-order log stops at its
    // first entry out of place.
    const qsizetype n = size();
    if (orderedUpTo_ == 0 && n > 0)
        orderedUpTo_ = 1;
    // The first look at a freshly read log reads every day: on every core, each worker writing only
    // its own entries' days (the date order was set above, so the workers only read shared state).
    if (n - orderedUpTo_ >= 200000)
        OnEveryCore(orderedUpTo_ - 1, n, [this, dateFormat](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                DayNumber(i, dateFormat);
        });
    while (orderedUpTo_ < n && DayNumber(orderedUpTo_ - 1, dateFormat) <= DayNumber(orderedUpTo_, dateFormat))
        ++orderedUpTo_;
    return orderedUpTo_ >= n;
}

namespace {

// The day number of the date in `date`, an expanded date text's first 8 characters at most: parts at
// characters 1-2 and 4-5, the year from the last two with the century rule.
int64_t DayNumberOfDate(QStringView date, int dateFormat)
{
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

} // namespace

QString EntryList::ZeroFilledDate(QStringView entryText)
{
    qsizetype tab = entryText.indexOf(u'\t');
    if (tab < 0)
        tab = entryText.size();
    const QStringView date = entryText.left(tab);
    if (date.size() >= 8)
        return {};
    const QList<QStringView> parts = date.split(u'/');
    if (parts.size() != 3)
        return {};
    QString padded;
    for (int p = 0; p < 3; ++p) {
        if (p > 0)
            padded += u'/';
        if (parts[p].size() == 1)
            padded += u'0';
        padded += parts[p];
    }
    if (padded.size() != 8)
        return {};
    return padded;
}

int64_t EntryList::DayNumberOfText(QStringView text, int dateFormat)
{
    const QStringView date = text.left(8);
    // A text with "/" as its 3rd and 6th characters has its parts where they are read from, and
    // reads the same zero-filled or not ("12/05/8<TAB>" as "12/05/08"): a stored date is read
    // straight away, and only another text is looked at for a short date.
    if (date.size() == 8 && date[2] == u'/' && date[5] == u'/')
        return DayNumberOfDate(date, dateFormat);
    const QString filled = ZeroFilledDate(text);
    return DayNumberOfDate(filled.isEmpty() ? date : QStringView(filled), dateFormat);
}

void EntryList::SportsChanged()
{
    ++g_sportsGeneration;
}

void EntryList::SyncSports()
{
    QString key = SportsKey();
    if (key != SyncedSportsKey()) {
        SyncedSportsKey() = std::move(key);
        SportsChanged();
    }
}

void EntryList::CheckSports() const
{
    if (sportsGeneration_ != g_sportsGeneration) {
        for (EntryCache& entry : cache_)
            entry.sportRow = kNoSport;
        sportsGeneration_ = g_sportsGeneration;
    }
}

int EntryList::SportRow(qsizetype i) const
{
    CheckSports();
    int16_t& row = cache_[i].sportRow;
    if (row == kNoSport) {
        // The sport letter is the last character of the record's second field.
        const QString& text = texts_[i];
        const qsizetype tab1 = text.indexOf(u'\t');
        QStringView typeAndSport;
        if (tab1 >= 0) {
            const qsizetype tab2 = text.indexOf(u'\t', tab1 + 1);
            typeAndSport = QStringView(text).mid(tab1 + 1, tab2 < 0 ? -1 : tab2 - tab1 - 1);
        }
        // The row depends on the letter alone: each plain letter is looked up once per sports table.
        const QChar letter = typeAndSport.size() >= 2 ? typeAndSport.back() : QChar(u' ');
        if (letter.unicode() < g_letterRows.size()) {
            if (g_letterRowsGeneration != g_sportsGeneration) {
                g_letterRows.fill(kNoSport);
                g_letterRowsGeneration = g_sportsGeneration;
            }
            int16_t& known = g_letterRows[letter.unicode()];
            if (known == kNoSport)
                known = static_cast<int16_t>(LogModel::GetSportIndex(RawText(typeAndSport)));
            row = known;
        } else {
            row = static_cast<int16_t>(LogModel::GetSportIndex(RawText(typeAndSport)));
        }
    }
    return row;
}

float EntryList::Minutes(qsizetype i) const
{
    return Values(i).minutes;
}

float EntryList::Miles(qsizetype i) const
{
    return Values(i).miles;
}

const EntryList::EntryCache& EntryList::Values(qsizetype i) const
{
    EntryCache& cached = cache_[i];
    if ((cached.flags & kParsed) != 0)
        return cached;
    // Parsed aside and stored at the end, so that a parse that fails part way (no memory for a text
    // it makes) leaves the entry unparsed rather than marked parsed with half its values.
    EntryCache v;
    v.flags = kParsed;

    // Fields 2 (distance) and 3 (time), split by position.
    const QStringView text(texts_[i]);
    std::array<QStringView, 4> field;
    qsizetype start = 0;
    for (QStringView& f : field) {
        const qsizetype tab = text.indexOf(u'\t', start);
        if (tab < 0) {
            f = start <= text.size() ? text.mid(start) : QStringView();
            start = text.size() + 1;
            continue;
        }
        f = text.mid(start, tab - start);
        start = tab + 1;
    }
    const QStringView distance = field[2];
    const QStringView time = field[3];

    if (!time.isEmpty()) {
        v.flags |= kHasTime;
        float minutes = 0;
        if (LogModel::ReformatTime(RawText(time), minutes).startsWith(QLatin1String("Error:"))) {
            // A time the reader refuses counts nothing, exactly like an empty one.
            v.flags |= kTimeRefused;
            minutes = 0;
        }
        v.minutes = minutes;
    }
    if (!distance.isEmpty()) {
        v.flags |= kHasDistance;
        const QStringView number = distance.front() == u'~' ? distance.mid(1) : distance;
        if (!number.isEmpty()) {
            const auto amount = FloatVal(number.chopped(1));
            v.miles = LogModel::GetMiles(amount, RawText(number.right(1)));
        }
    }
    cached.minutes = v.minutes;
    cached.miles = v.miles;
    cached.flags = v.flags;
    return cached;
}

void EntryList::ParseAll(int dateFormat) const
{
    const qsizetype n = size();
    CheckFormat(dateFormat);
    CheckSports();
    // Every plain letter's sport row is looked up here, so that the workers below only read the
    // table (a row depends on the record's last letter alone).
    if (g_letterRowsGeneration != g_sportsGeneration) {
        g_letterRows.fill(kNoSport);
        g_letterRowsGeneration = g_sportsGeneration;
    }
    for (size_t c = 0; c < g_letterRows.size(); ++c) {
        if (g_letterRows[c] == kNoSport)
            g_letterRows[c] = static_cast<int16_t>(LogModel::GetSportIndex(QStringLiteral("T") + QChar(char16_t(c))));
    }
    // Each worker writes only its own entries' caches; the date order and the sports table were
    // checked above, so the accessors only read the list's shared state.
    const auto parse = [this, dateFormat](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const EntryCache& v = cache_[i];
            if (v.day != kDayUnknown && v.sportRow != kNoSport && (v.flags & kParsed) != 0)
                continue;
            DayNumber(i, dateFormat);
            SportRow(i);
            Values(i);
        }
    };
    OnEveryCore(0, n, parse);
}

void EntryList::SetParseWorkers(ParseWorkers workers)
{
    Workers() = std::move(workers);
}

void EntryList::ReadValues(qsizetype from, qsizetype count, int dateFormat, PassValues* out) const
{
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = from + k;
        PassValues& v = out[k];
        v.day = DayNumber(i, dateFormat);
        v.sportRow = SportRow(i);
        const EntryCache& values = Values(i);
        v.minutes = values.minutes;
        v.miles = values.miles;
        v.hasTime = (values.flags & kHasTime) != 0;
        v.hasDistance = (values.flags & kHasDistance) != 0;
    }
}
