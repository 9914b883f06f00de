#pragma once

#include <QtGlobal>

#include <memory>

struct XXH3_state_s;

// A hash of a file's whole contents, the same however the bytes arrive (in one piece or many) and
// in every process and on every machine: the note beside a copy of the handheld's upload keeps it for a later start to
// compare, so nothing seeded per process (as Qt's own hash of bytes is) may go into it. XXH3's 64 bits
// without a seed: it tells a file that another program changed from the one this program wrote, not a
// forger's, and it runs at the speed memory is read, so that hashing a big log costs next to nothing
// beside reading it.
class ContentHash
{
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void Add(const char* data, qsizetype n);
    // The hash of every byte added so far; more may be added after.
    quint64 Result() const;
    // How many bytes were added.
    qint64 Total() const { return total_; }

private:
    struct FreeState
    {
        void operator()(XXH3_state_s* state) const;
    };
    std::unique_ptr<XXH3_state_s, FreeState> state_;
    qint64 total_ = 0;
};
