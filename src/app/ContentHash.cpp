/*
 * Streams bytes into an unseeded XXH3 64-bit state and counts them; the digest can be read at any
 * point.
 */
#include "app/ContentHash.h"

#include <new>
#include <xxhash.h>

void ContentHash::FreeState::operator()(XXH3_state_s* state) const
{
    XXH3_freeState(state);
}

ContentHash::ContentHash() : state_(XXH3_createState())
{
    // Throws here so that Add and Result never see a null state.
    if (!state_)
        throw std::bad_alloc();
    XXH3_64bits_reset(state_.get());
}

ContentHash::~ContentHash() = default;

void ContentHash::Add(const char* data, qsizetype n)
{
    if (n <= 0)
        return;
    total_ += n;
    XXH3_64bits_update(state_.get(), data, size_t(n));
}

quint64 ContentHash::Result() const
{
    return quint64(XXH3_64bits_digest(state_.get()));
}
